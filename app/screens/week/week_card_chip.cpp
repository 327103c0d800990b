#include "app/screens/week/week_card_chip.h"

#include "app/services/record_facts.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/text_styles.h"
#include "app/widgets/kit_paint.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quorvel {

namespace {

constexpr WeekChipMetrics kWeekCardChip;

WeekCardChipShown weekCardChipShownOf(const UpcomingCard& card, const QDateTime& day) {
  return {titleOf(card), cardChipLine(card, day), isDone(card), boardColorOf(card.boardColor())};
}

QFont weekCardChipLineFont() { return textFont(TextStyle::label, kWeekCardChip.lineText); }

QFont weekCardChipTitleFont(bool completed) {
  QFont font = textFont(TextStyle::body, kWeekCardChip.titleText);
  font.setStrikeOut(completed);
  return font;
}

}  // namespace

WeekCardChip::WeekCardChip(const UpcomingCard& card, const QDateTime& day, QWidget* parent)
    : QWidget(parent), _card(card), _day(day), _shown(weekCardChipShownOf(card, day)) {
  setObjectName(QStringLiteral("week-card-") + idOf(card));
  // Tab reaches it; a click does not leave a ring behind.
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  // Preferred, not Fixed: a fixed height would cap the height for the width at the hint.
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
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

double WeekCardChip::heightFor(const WeekCardChipShown& shown, double width, TextFit& fit) {
  const WeekChipMetrics& m = kWeekCardChip;
  const double textWidth = std::max(1.0, width - 2 * m.padding - m.stripe);
  const QFont titleFont = weekCardChipTitleFont(shown.completed);
  const int lines = std::max<int>(1, int(fit.lines(shown.title, titleFont, textWidth, m.titleLines).size()));
  double height = 2 * m.padding + lines * QFontMetricsF(titleFont).height();
  if (!shown.line.text.isEmpty()) height += QFontMetricsF(weekCardChipLineFont()).height() + m.lineGap;
  return std::ceil(height);
}

void WeekCardChip::paintChip(QPainter& p, const QRectF& box, const WeekCardChipShown& shown, const AppPalette& palette,
                             TextFit& fit) {
  const WeekChipMetrics& m = kWeekCardChip;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(palette.background);
  p.drawRoundedRect(box, m.radius, m.radius);
  // The board's colour along the start edge, inside the rounded shape.
  QPainterPath shape;
  shape.addRoundedRect(box, m.radius, m.radius);
  p.setClipPath(shape);
  p.fillRect(QRectF(box.left(), box.top(), m.stripe, box.height()), shown.boardColor);
  p.setClipping(false);

  const double left = box.left() + m.stripe + m.padding;
  const double textWidth = std::max(1.0, box.width() - 2 * m.padding - m.stripe);
  double y = box.top() + m.padding;
  if (!shown.line.text.isEmpty()) {
    const QFont font = weekCardChipLineFont();
    const QFontMetricsF metrics(font);
    p.setFont(font);
    p.setPen(shown.line.late ? palette.danger : palette.muted);
    // At a baseline point, not in a box with flags: the box form lays the text out once more.
    p.drawText(QPointF(left, y + metrics.ascent()), fit.elided(shown.line.text, font, textWidth));
    y += metrics.height() + m.lineGap;
  }
  const QFont font = weekCardChipTitleFont(shown.completed);
  const QFontMetricsF metrics(font);
  p.setFont(font);
  p.setPen(shown.completed ? palette.muted : palette.ink);
  for (const QString& line : fit.lines(shown.title, font, textWidth, m.titleLines)) {
    p.drawText(QPointF(left, y + metrics.ascent()), line);
    y += metrics.height();
  }
  p.restore();
}

int WeekCardChip::heightForWidth(int width) const { return int(heightFor(_shown, width, _fit)); }

QSize WeekCardChip::sizeHint() const {
  // Layouts ask for the height at the real width; a hint without laying out the title keeps the
  // columns from laying out every title once more at a width nobody shows.
  const WeekChipMetrics& m = kWeekCardChip;
  double height = 2 * m.padding + QFontMetricsF(weekCardChipTitleFont(false)).height();
  if (!_shown.line.text.isEmpty()) height += QFontMetricsF(weekCardChipLineFont()).height() + m.lineGap;
  return {m.previewWidth, int(std::ceil(height))};
}

void WeekCardChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const AppPalette& palette = AppPalette::of(this);
  if (_dragged) p.setOpacity(kWeekCardChip.draggedOpacity);
  paintChip(p, QRectF(rect()), _shown, palette, _fit);
  if (hasFocus()) {
    p.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(p, QRectF(rect()), kWeekCardChip.radius, palette.accent);
  }
}

void WeekCardChip::mousePressEvent(QMouseEvent* event) {
  _pressed = _handlesTaps && event->button() == Qt::LeftButton;
  QWidget::mousePressEvent(event);
}

void WeekCardChip::mouseReleaseEvent(QMouseEvent* event) {
  const bool tap = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  _pressed = false;
  if (tap && !_dragged) emit opened();
  QWidget::mouseReleaseEvent(event);
}

void WeekCardChip::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
    emit opened();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace quorvel
