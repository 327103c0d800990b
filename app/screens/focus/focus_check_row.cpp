#include "app/screens/focus/focus_check_row.h"

#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/kit_paint.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quorvel {

namespace {

struct FocusCheckRowMetrics {
  double height = 36;
  double box = 18;
  double boxRadius = 4;
  double boxStroke = 1.6;
  double paddingX = 8;
  double gap = 12;
  TextStyle text = TextStyle::body;
  double hover = 0.06;
  double radius = 8;
};
constexpr FocusCheckRowMetrics kFocusCheckRow;

}  // namespace

FocusCheckRow::FocusCheckRow(const ChecklistItem& item, QWidget* parent) : FocusRingButton(parent), _item(item) {
  setObjectName(QStringLiteral("focus-item-") + item.id());
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setItem(item);
}

void FocusCheckRow::setItem(const ChecklistItem& item) {
  _item = item;
  setChecked(item.done());
  setText(item.text());
  setAccessibleName(item.text());
  updateGeometry();
  update();
}

QFont FocusCheckRow::textFontOf() const {
  QFont font = textFont(kFocusCheckRow.text);
  font.setStrikeOut(_item.done());
  return font;
}

QSize FocusCheckRow::sizeHint() const {
  const QFontMetricsF metrics(textFontOf());
  const double width =
      2 * kFocusCheckRow.paddingX + kFocusCheckRow.box + kFocusCheckRow.gap + metrics.horizontalAdvance(text());
  return {int(std::ceil(width)), int(kFocusCheckRow.height)};
}

QSize FocusCheckRow::minimumSizeHint() const {
  return {int(2 * kFocusCheckRow.paddingX + kFocusCheckRow.box + kFocusCheckRow.gap), int(kFocusCheckRow.height)};
}

void FocusCheckRow::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (underMouse() || isDown()) {
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(palette.ink, kFocusCheckRow.hover));
    p.drawRoundedRect(shape, kFocusCheckRow.radius, kFocusCheckRow.radius);
  }
  if (hasKeyboardFocus()) paintFocusRing(p, shape, kFocusCheckRow.radius, palette.accent);

  const QRectF box(kFocusCheckRow.paddingX, (height() - kFocusCheckRow.box) / 2, kFocusCheckRow.box,
                   kFocusCheckRow.box);
  if (_item.done()) {
    p.setPen(Qt::NoPen);
    p.setBrush(palette.accent);
    p.drawRoundedRect(box, kFocusCheckRow.boxRadius, kFocusCheckRow.boxRadius);
    paintIcon(p, box.adjusted(2, 2, -2, -2), Icon::check, IconFace::regular, palette.onAccent);
  } else {
    p.setPen(QPen(palette.accent, kFocusCheckRow.boxStroke));
    p.setBrush(Qt::NoBrush);
    const double inset = kFocusCheckRow.boxStroke / 2;
    p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), kFocusCheckRow.boxRadius, kFocusCheckRow.boxRadius);
  }

  const QFont font = textFontOf();
  p.setFont(font);
  p.setPen(_item.done() ? palette.muted : palette.ink);
  const QRectF textArea(box.right() + kFocusCheckRow.gap, 0,
                        width() - box.right() - kFocusCheckRow.gap - kFocusCheckRow.paddingX, height());
  const QString shown = QFontMetricsF(font).elidedText(text(), Qt::ElideRight, textArea.width());
  p.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

}  // namespace quorvel
