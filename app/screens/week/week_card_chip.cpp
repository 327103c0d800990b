/*
 * Turns one card into a chip of the week and paints it: the first line above the title, on a shape
 * with the board's colour as its stripe. weekCardChipShownOf reduces the card and its day to the
 * values that reach the screen, and setCard compares them with those shown before, so a refresh
 * that changes nothing visible costs no repaint. weekCardChipHeight adds up what paintChip draws,
 * from the same metrics and fonts, so a change to one needs the same change in the other.
 */
#include "app/screens/week/week_card_chip.h"

#include "app/screens/week/week_chip_lines.h"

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

// The strike-out is part of the font, so the title is counted and painted in one and the same
// font, and a completed card's title has its own entry among the counted lines.
QFont weekCardChipTitleFont(bool completed) {
  QFont font = textFont(kWeekCardChip.titleText);
  font.setStrikeOut(completed);
  return font;
}

// The title's lines counted, not shaped: a chip shapes its text when it paints.
double weekCardChipHeight(const QString& title, bool completed, bool withLine, double width) {
  const WeekChipMetrics& m = kWeekCardChip;
  // At a width of 130 the text gets 130 - 2 * 8 - 3 = 111; a chip narrower than its own padding
  // and stripe still gets a width of 1.
  const double textWidth = std::max(1.0, width - 2 * m.padding - m.stripe);
  const QFont titleFont = weekCardChipTitleFont(completed);
  // An empty title still takes the height of one line.
  const int lines = std::max(1, weekChipLineCount(title, titleFont, textWidth, m.titleLines));
  double height = 2 * m.padding + lines * QFontMetricsF(titleFont).height();
  if (withLine) height += QFontMetricsF(weekCardChipLineFont()).height() + m.lineGap;
  return std::ceil(height);
}

int weekCardChipLooks = 0;
int weekCardChipMeasures = 0;

}  // namespace

WeekCardChip::WeekCardChip(const UpcomingCard& card, const QDateTime& day, QWidget* parent)
    : WeekChip(QStringLiteral("week-card-") + idOf(card), parent),
      _card(card),
      _day(day),
      _shown(weekCardChipShownOf(card, day)) {
  ++weekCardChipLooks;
  setToolTip(_shown.title);
  nameForReaders();
}

void WeekCardChip::nameForReaders() {
  setAccessibleName(_shown.line.text.isEmpty() ? _shown.title : _shown.title + QStringLiteral(", ") + _shown.line.text);
}

void WeekCardChip::setCard(const UpcomingCard& card, const QDateTime& day) {
  _card = card;
  _day = day;
  // A chip taken again for another card answers to that card's key.
  const QString key = QStringLiteral("week-card-") + idOf(card);
  if (objectName() != key) setObjectName(key);
  WeekCardChipShown shown = weekCardChipShownOf(card, day);
  // The record and the key are already stored, so card() and day() give the new ones even when
  // nothing shown has changed.
  if (shown == _shown) return;
  ++weekCardChipLooks;
  // Only the presence of the first line counts, since it takes one line whatever it says; a new
  // time or board colour only repaints.
  const bool resized = shown.title != _shown.title || shown.line.text.isEmpty() != _shown.line.text.isEmpty() ||
                       shown.completed != _shown.completed;
  _shown = std::move(shown);
  setToolTip(_shown.title);
  nameForReaders();
  if (resized) updateGeometry();
  update();
}

void WeekCardChip::setDragged(bool dragged) {
  if (_dragged == dragged) return;
  _dragged = dragged;
  update();
}

double WeekCardChip::heightFor(const WeekCardChipShown& shown, double width) {
  return weekCardChipHeight(shown.title, shown.completed, !shown.line.text.isEmpty(), width);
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

int WeekCardChip::heightForWidth(int width) const { return int(heightFor(_shown, width)); }

int WeekCardChip::heightOf(const UpcomingCard& card, const QDateTime& day, int width) {
  ++weekCardChipMeasures;
  // hasCardChipLine has to agree with whether the text of cardChipLine is empty, or the row gets
  // another height than heightFor gives the chip.
  return int(weekCardChipHeight(titleOf(card), isDone(card), hasCardChipLine(card, day), width));
}

int WeekCardChip::lookCount() { return weekCardChipLooks; }

int WeekCardChip::measureCount() { return weekCardChipMeasures; }

QSize WeekCardChip::sizeHint() const {
  // Layouts ask for the height at the real width; a hint without laying out the title keeps the
  // columns from laying out every title once more at a width nobody shows.
  const WeekChipMetrics& m = kWeekCardChip;
  double height = 2 * m.padding + QFontMetricsF(weekCardChipTitleFont(false)).height();
  if (!_shown.line.text.isEmpty()) height += QFontMetricsF(weekCardChipLineFont()).height() + m.lineGap;
  return {m.previewWidth, int(std::ceil(height))};
}

void WeekCardChip::paintBody(QPainter& p, const AppPalette& palette) {
  // Set outside paintChip's save and restore, so the focus ring that paintEvent draws afterwards
  // with this painter fades as well.
  if (_dragged) p.setOpacity(kWeekCardChip.draggedOpacity);
  paintChip(p, QRectF(rect()), _shown, palette, _text);
}

}  // namespace quorvel
