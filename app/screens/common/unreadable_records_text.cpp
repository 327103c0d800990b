/*
 * Words how many records could not be read. The two workspace functions take the counts and pass
 * them, with the Dutch nouns, to unreadableText, which picks singular or plural.
 */
#include "app/screens/common/unreadable_records_text.h"

#include "app/state/board_workspace.h"

#include <QStringList>

namespace quorvel {

QString unreadableText(int count, const QString& one, const QString& many) {
  if (count <= 0) return QString();
  if (count == 1) return QStringLiteral("1 %1 kon niet worden gelezen.").arg(one);
  // A count of 3 with "kaarten" gives "3 kaarten konden niet worden gelezen."
  return QStringLiteral("%1 %2 konden niet worden gelezen.").arg(count).arg(many);
}

QString unreadableCardsText(const BoardWorkspace& workspace) {
  if (workspace.unreadableCards() == 0) return QString();
  return unreadableText(workspace.unreadableCards(), QStringLiteral("kaart"), QStringLiteral("kaarten"));
}

QString unreadableRecordsText(const BoardWorkspace& workspace) {
  QStringList sentences;
  if (workspace.unreadableCards() > 0) sentences << unreadableCardsText(workspace);
  if (workspace.unreadableLists() > 0)
    sentences << unreadableText(workspace.unreadableLists(), QStringLiteral("lijst"), QStringLiteral("lijsten"));
  if (workspace.unreadableLabels() > 0)
    sentences << unreadableText(workspace.unreadableLabels(), QStringLiteral("label"), QStringLiteral("labels"));
  // With no sentences the join gives an empty string; with several, one space stands between them.
  return sentences.join(QLatin1Char(' '));
}

}  // namespace quorvel
