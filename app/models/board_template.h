#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvel {

// The starting shape of a new board: its name and the lists it starts with, in order.
class BoardTemplate {
public:
  struct Fields {
    QString name;
    QStringList listNames;
  };

  BoardTemplate() = default;
  explicit BoardTemplate(Fields fields);

  const QString& name() const { return _fields.name; }
  const QStringList& listNames() const { return _fields.listNames; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

// "Leeg bord" (no lists, the preselected one), "Weekplanning", "Project", in this order.
const QList<BoardTemplate>& boardTemplates();

}  // namespace quorvel
