#include "app/screens/inbox/inbox_rows_view.h"

#include "app/screens/inbox/inbox_row.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace quorvel {

namespace {

struct InboxRowsViewMetrics {
  int gap = 8;
  int bottom = 20;
  int ahead = 240;  // rows made beyond the visible part, so a small scroll shows no gap
};
constexpr InboxRowsViewMetrics kInboxRowsView;

bool inboxRowsViewHasDetails(const QuorvelCard& card) {
  return card.startAt() || card.dueDate() || card.durationMinutes() || card.repeatRule();
}

}  // namespace

InboxRowsView::InboxRowsView(QScrollArea* area, MakeRow make) : QWidget(area), _area(area), _make(std::move(make)) {
  setObjectName(QStringLiteral("inbox-rows"));
  connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
}

// Rows have one of two heights, with or without a details line: measured once on a real row.
int InboxRowsView::heightOf(const QuorvelCard& card) {
  const bool detailed = inboxRowsViewHasDetails(card);
  int& known = detailed ? _detailedHeight : _plainHeight;
  if (known < 0) {
    InboxRow* sample = _make(card, this);
    known = sample->sizeHint().height();
    delete sample;
  }
  return known;
}

void InboxRowsView::setCards(const QList<QuorvelCard>& cards) {
  _cards = cards;
  _tops.clear();
  _heights.clear();
  _tops.reserve(std::size_t(cards.size()));
  _heights.reserve(std::size_t(cards.size()));
  int y = 0;
  for (const QuorvelCard& card : cards) {
    const int height = heightOf(card);
    _tops.push_back(y);
    _heights.push_back(height);
    y += height + kInboxRowsView.gap;
  }
  setFixedHeight(cards.isEmpty() ? 0 : y - kInboxRowsView.gap + kInboxRowsView.bottom);
  place();
}

void InboxRowsView::reveal(const QString& cardId) {
  for (qsizetype i = 0; i < _cards.size(); ++i) {
    if (_cards[i].id() != cardId) continue;
    const int half = _heights[size_t(i)] / 2;
    _area->ensureVisible(0, _tops[size_t(i)] + half, 0, half + kInboxRowsView.gap);
    return;
  }
}

void InboxRowsView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void InboxRowsView::place() {
  const int top = _area->verticalScrollBar()->value() - kInboxRowsView.ahead;
  const int bottom = _area->verticalScrollBar()->value() + _area->viewport()->height() + kInboxRowsView.ahead;
  // The first row that reaches into the part to show.
  const auto first = std::upper_bound(_tops.begin(), _tops.end(), top);
  std::size_t index = first == _tops.begin() ? 0 : std::size_t(first - _tops.begin()) - 1;
  QHash<QString, InboxRow*> kept;
  for (; index < _tops.size() && _tops[index] < bottom; ++index) {
    const QuorvelCard& card = _cards[qsizetype(index)];
    InboxRow* row = _live.take(card.id());
    if (row) {
      row->setCard(card);
    } else {
      row = _make(card, this);
    }
    row->setGeometry(0, _tops[index], width(), _heights[index]);
    row->show();
    kept.insert(card.id(), row);
  }
  // Out of sight or gone: deleted once control is back in the event loop, as the row may be the
  // sender of the signal that led here.
  for (InboxRow* gone : std::as_const(_live)) {
    gone->hide();
    gone->deleteLater();
  }
  _live = std::move(kept);
}

}  // namespace quorvel
