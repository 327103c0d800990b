/*
 * Keeps one checklist line as a value without setters; a change of its done state goes through
 * copyWith, which returns a second item with the same id, card, text and position.
 */
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

// One checklist line of a card.
class ChecklistItem {
public:
  struct Fields {
    QString id;
    QString cardId;
    QString text;
    bool done = false;
    // Read as any JSON number, so fractions are kept.
    double position = 0.0;
  };

  ChecklistItem() = default;
  explicit ChecklistItem(Fields fields);

  // Fails with JsonReadError.
  static ChecklistItem fromJson(const nlohmann::json& json);

  const QString& id() const { return _fields.id; }
  const QString& cardId() const { return _fields.cardId; }
  const QString& text() const { return _fields.text; }
  bool done() const { return _fields.done; }
  double position() const { return _fields.position; }
  const Fields& fields() const { return _fields; }

  ChecklistItem copyWith(bool done) const;

private:
  Fields _fields;
};

}  // namespace quorvel
