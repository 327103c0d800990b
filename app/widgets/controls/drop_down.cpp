/*
 * Paints the closed box and runs its list as a coroutine. Mouse and opening keys all arrive as a
 * click, whose signal starts openList(). A choice from the list and a step with the arrow keys
 * both end in setCurrentIndex(), the one place that changes the index and emits the signal.
 * `_open` is set while the list is up: it bars a second list and turns the caret.
 */
#include "app/widgets/controls/drop_down.h"

#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/widgets/controls/anchored_menu.h"
#include "app/widgets/glass/glass_surface.h"
#include "platform/detach.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quorvel {

DropDown::DropDown(Navigator& navigator, QList<Choice> choices, QWidget* parent, DropDownMetrics metrics)
    : FocusRingButton(parent), _navigator(navigator), _choices(std::move(choices)), _m(metrics) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAccessibleName(currentText());
  connect(this, &QAbstractButton::clicked, this, [this] { detach(openList(), "a drop-down's list"); });
}

// Invalid when there are no choices, since the index starts at 0 even then.
QVariant DropDown::currentValue() const {
  return _current >= 0 && _current < _choices.size() ? _choices[_current].value : QVariant();
}

QString DropDown::currentText() const {
  return _current >= 0 && _current < _choices.size() ? _choices[_current].text : QString();
}

// An index out of range or already current is ignored without a signal. The new index is stored
// before the signal goes out, so slots read the new value and text.
void DropDown::setCurrentIndex(int index) {
  if (index < 0 || index >= _choices.size() || index == _current) return;
  _current = index;
  setAccessibleName(currentText());
  update();
  emit currentIndexChanged(index);
}

QSize DropDown::sizeHint() const {
  const QFontMetricsF metrics(textFont(_m.text));
  double widest = 0;
  // Measures all choices and not just the current one, so the box keeps its width when the choice
  // changes.
  for (const Choice& choice : _choices) widest = std::max(widest, metrics.horizontalAdvance(choice.text));
  return {int(std::ceil(2 * _m.paddingX + widest + _m.caretGap + _m.caretSize)),
          int(std::ceil(2 * _m.paddingY + metrics.height()))};
}

// Room for padding and caret alone, 2 * 16 + 8 + 18 = 58 by default; paintEvent shortens the text
// to what is left.
QSize DropDown::minimumSizeHint() const {
  return {int(std::ceil(2 * _m.paddingX + _m.caretGap + _m.caretSize)), sizeHint().height()};
}

void DropDown::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF box(rect());
  p.setPen(Qt::NoPen);
  p.setBrush(GlassSurface::inputFillOf(this).value_or(palette.sunken));
  p.drawRoundedRect(box, _m.radius, _m.radius);
  const StateLayer layer;
  if (isEnabled() && (isDown() || underMouse() || _open)) {
    p.setBrush(withOpacity(palette.ink, isDown() ? layer.pressed : layer.hover));
    p.drawRoundedRect(box, _m.radius, _m.radius);
  }
  if (hasKeyboardFocus()) paintFocusRing(p, box, _m.radius, palette.accent);

  const QColor ink = isEnabled() ? palette.ink : withOpacity(palette.ink, layer.disabledContent);
  const QRectF caret(box.right() - _m.paddingX - _m.caretSize, (height() - _m.caretSize) / 2, _m.caretSize,
                     _m.caretSize);
  paintIcon(p, caret, _open ? Icon::caretUp : Icon::caretDown, IconFace::regular, palette.muted);
  const QFont font = textFont(_m.text);
  p.setFont(font);
  p.setPen(ink);
  // The text ends a gap before the caret. In a box 200 wide the caret starts at 200 - 16 - 18 =
  // 166, which leaves the text 166 - 8 - 16 = 142.
  const QRectF text(_m.paddingX, 0, std::max(0.0, caret.left() - _m.caretGap - _m.paddingX), height());
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
             QFontMetricsF(font).elidedText(currentText(), Qt::ElideRight, text.width()));
}

void DropDown::keyPressEvent(QKeyEvent* event) {
  // Keys on the number pad carry a modifier of their own, which would fail the exact comparisons
  // below.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  if ((key == Qt::Key_Down && mods == Qt::AltModifier) || (key == Qt::Key_F4 && mods == Qt::NoModifier) ||
      ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier)) {
    click();
    return;
  }
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::NoModifier) {
    setCurrentIndex(std::clamp(_current + (key == Qt::Key_Down ? 1 : -1), 0, int(_choices.size()) - 1));
    return;
  }
  FocusRingButton::keyPressEvent(event);
}

QCoro::Task<void> DropDown::openList() {
  if (_open || _choices.isEmpty()) co_return;
  // The box may be deleted while the list is open, so this is checked after the wait before any
  // member is touched.
  QPointer<DropDown> self(this);
  QList<AnchoredMenuItem> items;
  // Each item answers with its index, not the choice's value, so choices with equal values stay
  // distinct.
  for (int i = 0; i < _choices.size(); ++i)
    items.append({.text = _choices[i].text, .key = _choices[i].key, .value = i, .checked = i == _current});
  AnchoredMenuMetrics metrics;
  // Takes the menu's padding off both sides: a box 200 wide gives 200 - 2 * 6 = 188.
  metrics.width = std::max(1, width() - 2 * metrics.padding);
  metrics.alignLeft = true;
  // Set before the wait, so that another click meanwhile returns at the top.
  _open = true;
  update();
  const std::optional<int> chosen = co_await showAnchoredMenu<int>(_navigator, this, std::move(items),
                                                                   objectName() + QStringLiteral("-menu"), metrics);
  if (!self) co_return;
  _open = false;
  update();
  // A dismissed list gives no index and leaves the choice alone. `_open` is already false here, so
  // slots find the box closed.
  if (chosen) setCurrentIndex(*chosen);
}

}  // namespace quorvel
