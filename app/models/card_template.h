/*
 * Holds a card template as a value: Fields carries the data, fromJson fills it from a reply, and
 * the accessors give read-only views of it.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quorvel {

// A saved card template.
class CardTemplate {
public:
  struct Fields {
    QString id;
    QString name;   // the template's name in lists
    QString title;  // title of the cards made from it
    std::optional<QString> description;
    // Within 0 to 1440 when read by fromJson; the constructor takes Fields unchecked.
    std::optional<int> durationMinutes;
    std::optional<int> priority;
    std::optional<int> energy;
    // Empty both for an empty list and for a reply without one.
    QStringList checklist;
  };

  CardTemplate() = default;
  explicit CardTemplate(Fields fields);

  // Fails with JsonReadError.
  static CardTemplate fromJson(const nlohmann::json& json);

  // The references point into this object, so they must not outlive it.
  const QString& id() const { return _fields.id; }
  const QString& name() const { return _fields.name; }
  const QString& title() const { return _fields.title; }
  const std::optional<QString>& description() const { return _fields.description; }
  const std::optional<int>& durationMinutes() const { return _fields.durationMinutes; }
  const std::optional<int>& priority() const { return _fields.priority; }
  const std::optional<int>& energy() const { return _fields.energy; }
  const QStringList& checklist() const { return _fields.checklist; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
