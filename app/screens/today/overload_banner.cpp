/*
 * Draws a rounded, tinted strip with a warning icon, a wrapped message and, when there is an
 * action to run, a chevron. The message is a real label in a layout, while the background and both
 * icons are painted, so the layout margins must leave room for what paintEvent draws. setWarning
 * stores the text and the action; whether _onTap holds something then decides margin, cursor,
 * focus, chevron and input handling alike.
 */
#include "app/screens/today/overload_banner.h"

#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/text/plain_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quorvel {

namespace {

struct OverloadBannerMetrics {
  int padding = 12;
  int radius = 12;
  int icon = 18;
  int iconGap = 10;
  int chevron = 14;
  TextStyle text = TextStyle::bodySmall;
  double tint = 0.12;
};
constexpr OverloadBannerMetrics kOverloadBanner;

}  // namespace

OverloadBanner::OverloadBanner(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("overload-banner"));
  auto* row = new QHBoxLayout(this);
  // The left margin is 12 + 18 + 10 = 40, which keeps the text clear of the icon painted at x 12
  // to 30.
  row->setContentsMargins(kOverloadBanner.padding + kOverloadBanner.icon + kOverloadBanner.iconGap,
                          kOverloadBanner.padding, kOverloadBanner.padding, kOverloadBanner.padding);
  auto* text = new PlainLabel(QString(), kOverloadBanner.text, Tone::ink, this);
  text->setObjectName(QStringLiteral("overload-message"));
  text->setWordWrap(true);
  // The label covers much of the strip; letting the mouse through it makes presses on the text
  // land on the banner.
  text->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(text, 1);
  _text = text;
}

void OverloadBanner::setWarning(const QString& message, std::function<void()> onTap) {
  // Worked out before the two assignments below overwrite what it compares. Two std::function
  // values cannot be compared, so just the presence of an action counts; the new action is stored
  // even when the strip looks the same.
  const bool same = message == _text->text() && bool(onTap) == bool(_onTap);
  _text->setText(message);
  _onTap = std::move(onTap);
  // The day view says it again at every build; an unchanged strip is not painted again.
  if (same) return;
  QMargins margins = layout()->contentsMargins();
  // With an action the right margin is 12 + 14 + 10 = 36, otherwise 12.
  margins.setRight(kOverloadBanner.padding + (_onTap ? kOverloadBanner.chevron + kOverloadBanner.iconGap : 0));
  layout()->setContentsMargins(margins);
  setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setFocusPolicy(_onTap ? Qt::StrongFocus : Qt::NoFocus);
  update();
}

QString OverloadBanner::message() const { return _text->text(); }

void OverloadBanner::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(withOpacity(palette.danger, kOverloadBanner.tint));
  p.drawRoundedRect(QRectF(rect()), kOverloadBanner.radius, kOverloadBanner.radius);
  const double middle = height() / 2.0;
  paintIcon(
      p,
      QRectF(kOverloadBanner.padding, middle - kOverloadBanner.icon / 2.0, kOverloadBanner.icon, kOverloadBanner.icon),
      Icon::warning, IconFace::regular, palette.danger);
  if (_onTap) {
    paintIcon(p,
              QRectF(width() - kOverloadBanner.padding - kOverloadBanner.chevron,
                     middle - kOverloadBanner.chevron / 2.0, kOverloadBanner.chevron, kOverloadBanner.chevron),
              Icon::caretRight, IconFace::regular, palette.muted);
  }
}

void OverloadBanner::mousePressEvent(QMouseEvent* event) {
  if (_onTap && event->button() == Qt::LeftButton) {
    // Accepting the press makes Qt send the matching release here too; the base class would ignore
    // it and pass it to the parent.
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void OverloadBanner::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the strip does not run the action, so a press can be called off by dragging
  // away.
  if (_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    // The action may show another day, which replaces this banner's warning: call a copy.
    const auto tap = _onTap;
    tap();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void OverloadBanner::keyPressEvent(QKeyEvent* event) {
  if (_onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
    // Copied for the same reason as in mouseReleaseEvent: the action may end up replacing _onTap
    // while it runs.
    const auto tap = _onTap;
    tap();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace quorvel
