#include "app/widgets/frame/message_bar.h"

#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/glass/soft_shadow.h"
#include "app/widgets/motion/tween.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quorvel {

using namespace std::chrono_literals;

namespace {

struct MessageBarMetrics {
  int shadow = 10;  // room around the bar for its shadow
  int radius = 12;
  int paddingX = 18;
  int paddingY = 8;
  int minHeight = 48;
  int minWidth = 320;
  int maxWidth = 600;  // room for a one-line text beside its action and close button
  int bottom = 14;     // from the window's bottom edge to the bar
  int aboveGap = 8;    // between the bar and a floating button under it
  int swipeAway = 48;  // pixels of drag that dismiss
  int close = 28;      // the close button's square
  int closeGap = 2;    // between the action and the close button
  int closeGlyph = 16;
  double closeContent = 0.72;  // its glyph's opacity at rest; full on hover
  double closeHover = 0.14;
  double closePressed = 0.24;
};
constexpr MessageBarMetrics kMessageBar;

// The message's action: the label in the bar's accent, a soft wash on hover and press.
class ActionButton final : public QAbstractButton {
public:
  explicit ActionButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("message-action"));
    setCursor(Qt::PointingHandCursor);
    setFont(textFont(TextStyle::titleSmall));
    setAttribute(Qt::WA_Hover);
  }
  QSize sizeHint() const override {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text()) + 24, 36};
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& pal = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
      QColor wash = pal.accentSoft;
      wash.setAlphaF(isDown() ? 0.24 : 0.14);
      p.setPen(Qt::NoPen);
      p.setBrush(wash);
      p.drawRoundedRect(QRectF(rect()).adjusted(0, 2, 0, -2), 8, 8);
    }
    p.setPen(pal.accentSoft);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
  }
};

// Takes a message with an action away, as a swipe does: a small round cross in the bar's text colour.
class CloseButton final : public FocusRingButton {
public:
  explicit CloseButton(QWidget* parent) : FocusRingButton(parent) {
    setObjectName(QStringLiteral("message-close"));
    setToolTip(QStringLiteral("Sluiten"));
    setAccessibleName(QStringLiteral("Sluiten"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFixedSize(kMessageBar.close, kMessageBar.close);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& pal = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF round = QRectF(rect());
    const bool hot = isDown() || underMouse();
    if (hot) {
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(pal.background, isDown() ? kMessageBar.closePressed : kMessageBar.closeHover));
      p.drawEllipse(round);
    }
    const double glyph = kMessageBar.closeGlyph;
    const QRectF box(round.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph));
    paintIcon(p, box, Icon::x, IconFace::regular,
              hot ? pal.background : withOpacity(pal.background, kMessageBar.closeContent));
    if (hasKeyboardFocus()) paintFocusRing(p, round, round.height() / 2, pal.accentSoft);
  }
};

}  // namespace

MessageBar::MessageBar(QWidget* parent, Timers& timers) : QWidget(parent), _timers(timers) {
  setObjectName(QStringLiteral("message-bar"));
  setAttribute(Qt::WA_TranslucentBackground);
  setAccessibleRole(this, QAccessible::Notification);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kMessageBar.shadow + kMessageBar.paddingX, kMessageBar.shadow + kMessageBar.paddingY,
                          kMessageBar.shadow + kMessageBar.paddingX / 2, kMessageBar.shadow + kMessageBar.paddingY);
  row->setSpacing(12);
  _text = new QLabel(this);
  _text->setObjectName(QStringLiteral("message-text"));
  _text->setTextFormat(Qt::PlainText);
  _text->setWordWrap(true);
  _text->setFont(textFont(TextStyle::body));
  _text->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(_text, 1);
  auto* ends = new QHBoxLayout;
  ends->setSpacing(kMessageBar.closeGap);
  _action = new ActionButton(this);
  ends->addWidget(_action, 0, Qt::AlignVCenter);
  connect(_action, &QAbstractButton::clicked, this, &MessageBar::pressAction);
  _close = new CloseButton(this);
  ends->addWidget(_close, 0, Qt::AlignVCenter);
  row->addLayout(ends);
  connect(_close, &QAbstractButton::clicked, this, &MessageBar::dismissCurrent);
  _entrance = new Tween(this, 1.0);
  connect(_entrance, &Tween::changed, this, [this] {
    if (parentWidget()) place(parentWidget()->rect());
  });
  if (auto* theme = ThemeManager::current()) {
    connect(theme, &ThemeManager::paletteChanged, this, [this] {
      applyColors();
      update();
    });
  }
  applyColors();
  connect(qApp, &QApplication::focusChanged, this, [this] { goUnlessHeld(); });
  hide();
}

MessageBar::~MessageBar() = default;

void MessageBar::showMessage(Message message) {
  _waiting.append(std::move(message));
  if (!_current) showNext();
}

void MessageBar::replace(const QString& text, std::chrono::milliseconds duration, std::optional<MessageAction> action) {
  clearMessages();
  showMessage({.text = text, .action = std::move(action), .duration = duration});
}

void MessageBar::clearMessages() {
  _waiting.clear();
  _timer.reset();
  _current.reset();
  hide();
}

void MessageBar::dismissCurrent() {
  if (!_current) return;
  _timer.reset();
  _current.reset();
  showNext();
}

void MessageBar::withdraw(const QString& tag) {
  if (tag.isEmpty()) return;
  _waiting.removeIf([&tag](const Message& message) { return message.tag == tag; });
  if (_current && _current->tag == tag) dismissCurrent();
}

void MessageBar::timeUp() {
  _timer.reset();
  _timeUp = true;
  goUnlessHeld();
}

bool MessageBar::held() const {
  if (!_current || !_current->action) return false;
  const QWidget* focus = QApplication::focusWidget();
  return _dragging || underMouse() || (focus && isAncestorOf(focus));
}

void MessageBar::goUnlessHeld() {
  if (_current && _timeUp && !held()) dismissCurrent();
}

void MessageBar::showNext() {
  if (_waiting.isEmpty()) {
    hide();
    return;
  }
  _current = _waiting.takeFirst();
  _text->setText(_current->text);
  _action->setVisible(_current->action.has_value());
  // One that waits for the user can also be put away without its action.
  _close->setVisible(_current->action.has_value());
  if (_current->action) _action->setText(_current->action->label);
  _drag = {};
  _dragging = false;
  _timeUp = false;
  _timer = _timers.start(_current->duration, false, [this] { timeUp(); });
  _entrance->run(0.0, 1.0, 250ms, motion::easeOutCubic());
  if (parentWidget()) place(parentWidget()->rect());
  show();
  raise();
  announceAccessibly(this, _current->text);
}

void MessageBar::applyColors() {
  QPalette colors = _text->palette();
  colors.setColor(QPalette::WindowText, AppPalette::of(this).background);
  _text->setPalette(colors);
}

void MessageBar::pressAction() {
  if (!_current || !_current->action) return;
  // The bar moves on first, so a message the action shows is not taken away with this one.
  const auto onPressed = _current->action->onPressed;
  dismissCurrent();
  if (onPressed) onPressed();
}

void MessageBar::place(const QRect& area) {
  const int available = area.width() - 2 * 16;
  const int contentWidth = std::clamp(oneLineWidth() - 2 * kMessageBar.shadow, kMessageBar.minWidth,
                                      std::max(kMessageBar.minWidth, kMessageBar.maxWidth));
  const int barWidth = std::max(0, std::min(contentWidth, available));
  const int width = barWidth + 2 * kMessageBar.shadow;
  const int wrapped = layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : layout()->sizeHint().height();
  const int height = std::max(wrapped, kMessageBar.minHeight + 2 * kMessageBar.shadow);
  const int travel = height + kMessageBar.bottom;
  const int x = area.left() + (area.width() - width) / 2 + _drag.x();
  int bottom = area.bottom() + 1 - kMessageBar.bottom;
  for (const QPointer<QWidget>& button : _above) {
    if (!button || !button->isVisible() || !parentWidget() || !parentWidget()->isAncestorOf(button)) continue;
    const QRect at(button->mapTo(parentWidget(), QPoint(0, 0)), button->size());
    const bool meets = at.left() < x + width - kMessageBar.shadow && at.right() >= x + kMessageBar.shadow;
    if (meets) bottom = std::min(bottom, at.top() - kMessageBar.aboveGap);
  }
  const int y =
      bottom - height + kMessageBar.shadow + static_cast<int>((1.0 - _entrance->value()) * travel) + _drag.y();
  setGeometry(x, y, width, height);
}

void MessageBar::standAbove(QWidget* button) {
  _above.removeIf([](const QPointer<QWidget>& b) { return !b; });
  _above.append(button);
  button->installEventFilter(this);
  if (isVisible() && parentWidget()) place(parentWidget()->rect());
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
      if (watched != this && isVisible() && parentWidget()) place(parentWidget()->rect());
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

int MessageBar::oneLineText() const {
  // The label lays its text out as a document, which asks a little more than the text's advance.
  const int advance = int(std::ceil(QFontMetricsF(_text->font()).horizontalAdvance(_text->text())));
  if (advance >= kMessageBar.maxWidth) return advance;  // it wraps anyway
  int width = advance;
  while (width < advance + kMessageBar.paddingX &&
         _text->heightForWidth(width) > _text->heightForWidth(QWIDGETSIZE_MAX))
    ++width;
  return width;
}

int MessageBar::oneLineWidth() const {
  // A wrapping label hints at a width narrower than its text: the bar asks for the text on one
  // line, and wraps only where that is wider than the bar may be.
  QLayout* row = layout();
  const QMargins m = row->contentsMargins();
  int width = m.left() + m.right();
  int items = 0;
  for (int i = 0; i < row->count(); ++i) {
    QLayoutItem* item = row->itemAt(i);
    if (item->isEmpty()) continue;
    // A nested row keeps the size it had before its buttons were shown while the bar was hidden.
    if (QLayout* inner = item->layout()) inner->invalidate();
    width += item->widget() == _text ? oneLineText() : item->sizeHint().width();
    ++items;
  }
  if (auto* box = qobject_cast<QBoxLayout*>(row); box && items > 1) width += box->spacing() * (items - 1);
  return width;
}

void MessageBar::paintEvent(QPaintEvent*) {
  const AppPalette& pal = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF bar =
      QRectF(rect()).adjusted(kMessageBar.shadow, kMessageBar.shadow, -kMessageBar.shadow, -kMessageBar.shadow);
  paintSoftShadow(p, bar, kMessageBar.radius, kMessageBar.shadow - 3, 0.18, 3);
  p.setPen(Qt::NoPen);
  // The bar inverts the page: ink behind, the background's colour for the text.
  p.setBrush(pal.ink);
  p.drawRoundedRect(bar, kMessageBar.radius, kMessageBar.radius);
}

void MessageBar::mousePressEvent(QMouseEvent* event) {
  // Global positions: the bar itself moves while it is dragged.
  _pressAt = event->globalPosition().toPoint();
  _dragging = true;
  event->accept();
}

void MessageBar::mouseMoveEvent(QMouseEvent* event) {
  if (!_dragging) return;
  const QPoint delta = event->globalPosition().toPoint() - _pressAt;
  // Sideways or down; never up past its place.
  _drag = std::abs(delta.x()) > delta.y() ? QPoint(delta.x(), 0) : QPoint(0, std::max(0, delta.y()));
  if (parentWidget()) place(parentWidget()->rect());
}

void MessageBar::mouseReleaseEvent(QMouseEvent* event) {
  if (!_dragging) return;
  _dragging = false;
  const bool away = std::abs(_drag.x()) >= kMessageBar.swipeAway || _drag.y() >= kMessageBar.swipeAway / 2;
  _drag = {};
  if (away) {
    dismissCurrent();
  } else {
    if (parentWidget()) place(parentWidget()->rect());
    goUnlessHeld();
  }
  event->accept();
}

void MessageBar::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  goUnlessHeld();
}

}  // namespace quorvel
