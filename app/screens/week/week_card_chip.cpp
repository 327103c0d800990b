#include "app/screens/week/week_card_chip.h"

#include "app/services/record_facts.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr WeekChipMetrics kWeekCardChip;

WeekCardChipShown weekCardChipShownOf(const UpcomingCard& card, const QDateTime& day) {
  return {titleOf(card), cardChipLine(card, day), isDone(card), boardColorOf(card.boardColor())};
}

QFont weekCardChipLineFont() { return textFont(kWeekCardChip.lineText); }

QFont weekCardChipTitleFont(bool completed) {
  QFont font = textFont(kWeekCardChip.titleText);
  font.setStrikeOut(completed);
  return font;
}

// The title's length against the line's width; the exact lines come once the chip nears the view.
int weekCardChipEstimate(const QString& title, bool hasLine, bool completed, int width) {
  const WeekChipMetrics& m = kWeekCardChip;
  const WeekChipFontFacts titleFacts = weekChipFontFacts(weekCardChipTitleFont(completed));
  const double textWidth = std::max(1.0, width - 2 * m.padding - m.stripe);
  const double lines =
      std::clamp(std::ceil(title.size() * titleFacts.charWidth / textWidth), 1.0, double(m.titleLines));
  double height = 2 * m.padding + lines * titleFacts.height;
  if (hasLine) height += weekChipFontFacts(weekCardChipLineFont()).height + m.lineGap;
  return int(std::ceil(height));
}

}  // namespace

WeekCardChip::WeekCardChip(const UpcomingCard& card, const QDateTime& day, QWidget* parent)
    : WeekChip(QStringLiteral("week-card-") + idOf(card), parent),
      _card(card),
      _day(day),
      _shown(weekCardChipShownOf(card, day)) {
  setToolTip(_shown.title);
}

void WeekCardChip::setCard(const UpcomingCard& card, const QDateTime& day) {
  _card = card;
  _day = day;
  WeekCardChipShown shown = weekCardChipShownOf(card, day);
  if (shown == _shown) return;
  const bool resized = shown.title != _shown.title || shown.line.text.isEmpty() != _shown.line.text.isEmpty() ||
                       shown.completed != _shown.completed;
  _shown = std::move(shown);
  setToolTip(_shown.title);
  if (resized) updateGeometry();
  update();
}

void WeekCardChip::setDragged(bool dragged) {
  if (_dragged == dragged) return;
  _dragged = dragged;
  update();
}

double WeekCardChip::heightFor(const WeekCardChipShown& shown, double width, Text& text) {
  const WeekChipMetrics& m = kWeekCardChip;
  const double textWidth = std::max(1.0, width - 2 * m.padding - m.stripe);
  const QFont titleFont = weekCardChipTitleFont(shown.completed);
  const int lines = std::max(1, text.title.lineCount(shown.title, titleFont, textWidth, m.titleLines));
  double height = 2 * m.padding + lines * QFontMetricsF(titleFont).height();
  if (!shown.line.text.isEmpty()) height += QFontMetricsF(weekCardChipLineFont()).height() + m.lineGap;
  return std::ceil(height);
}

void WeekCardChip::paintChip(QPainter& p, const QRectF& box, const WeekCardChipShown& shown, const AppPalette& palette,
                             Text& text) {
  const WeekChipMetrics& m = kWeekCardChip;
  p.save();
  paintWeekChipShape(p, box, {.fill = palette.background, .stripe = shown.boardColor});
  const double left = box.left() + m.stripe + m.padding;
  const double textWidth = std::max(1.0, box.width() - 2 * m.padding - m.stripe);
  double y = box.top() + m.padding;
  if (!shown.line.text.isEmpty()) {
    const QFont font = weekCardChipLineFont();
    const double height = QFontMetricsF(font).height();
    p.setPen(shown.line.late ? palette.danger : palette.muted);
    text.line.draw(p, left, y, shown.line.text, font, textWidth, 1, height);
    y += height + m.lineGap;
  }
  const QFont font = weekCardChipTitleFont(shown.completed);
  p.setPen(shown.completed ? palette.muted : palette.ink);
  text.title.draw(p, left, y, shown.title, font, textWidth, m.titleLines, QFontMetricsF(font).height());
  p.restore();
}

int WeekCardChip::heightForWidth(int width) const { return int(heightFor(_shown, width, _text)); }

int WeekCardChip::estimatedHeightOf(const UpcomingCard& card, const QDateTime& day, int width) {
  return weekCardChipEstimate(titleOf(card), hasCardChipLine(card, day), isDone(card), width);
}

QSize WeekCardChip::sizeHint() const {
  // Layouts ask for the height at the real width; a hint without laying out the title keeps the
  // columns from laying out every title once more at a width nobody shows.
  const WeekChipMetrics& m = kWeekCardChip;
  double height = 2 * m.padding + QFontMetricsF(weekCardChipTitleFont(false)).height();
  if (!_shown.line.text.isEmpty()) height += QFontMetricsF(weekCardChipLineFont()).height() + m.lineGap;
  return {m.previewWidth, int(std::ceil(height))};
}

void WeekCardChip::paintBody(QPainter& p, const AppPalette& palette) {
  if (_dragged) p.setOpacity(kWeekCardChip.draggedOpacity);
  paintChip(p, QRectF(rect()), _shown, palette, _text);
}

}  // namespace quorvel
