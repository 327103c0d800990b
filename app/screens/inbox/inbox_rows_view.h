#pragma once

#include "app/models/quorvel_card.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;

namespace quorvel {

class InboxRow;

// The inbox's rows inside their scroll area. Only the rows in and near the visible part exist as
// widgets, matched to the cards by id: a long inbox costs what a screenful costs, and a change of
// one card touches one row.
class InboxRowsView final : public QWidget {
public:
  using MakeRow = std::function<InboxRow*(const QuorvelCard& card, QWidget* parent)>;

  InboxRowsView(QScrollArea* area, MakeRow make);

  void setCards(const QList<QuorvelCard>& cards);
  const QList<QuorvelCard>& cards() const { return _cards; }
  // Scrolls the area so the card's row is in view; nothing for a card not shown.
  void reveal(const QString& cardId);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  int heightOf(const QuorvelCard& card);
  void place();

  QScrollArea* _area;
  MakeRow _make;
  QList<QuorvelCard> _cards;
  std::vector<int> _tops;
  std::vector<int> _heights;
  QHash<QString, InboxRow*> _live;
  int _plainHeight = -1;
  int _detailedHeight = -1;
};

}  // namespace quorvel
