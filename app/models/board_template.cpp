/*
 * Supplies the fixed choices for a new board as one list, built on the first call and handed out
 * by reference afterwards.
 */
#include "app/models/board_template.h"

namespace quorvel {

BoardTemplate::BoardTemplate(Fields fields) : _fields(std::move(fields)) {}

const QList<BoardTemplate>& boardTemplates() {
  // C++ runs this initialiser once, even when two threads make the first call together, and both
  // then get the same list.
  static const QList<BoardTemplate> templates{
      BoardTemplate({.name = QStringLiteral("Leeg bord"), .listNames = {}}),
      BoardTemplate({.name = QStringLiteral("Weekplanning"),
                     .listNames = {QStringLiteral("Maandag"), QStringLiteral("Dinsdag"), QStringLiteral("Woensdag"),
                                   QStringLiteral("Donderdag"), QStringLiteral("Vrijdag"), QStringLiteral("Zaterdag"),
                                   QStringLiteral("Zondag")}}),
      BoardTemplate({.name = QStringLiteral("Project"),
                     .listNames = {QStringLiteral("Backlog"), QStringLiteral("In uitvoering"), QStringLiteral("Review"),
                                   QStringLiteral("Klaar")}}),
  };
  return templates;
}

}  // namespace quorvel
