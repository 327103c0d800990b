/*
 * Builds and paints the common frame of the dialogs: a panel with a shadow, a headline, wrapped
 * texts and a closing row of buttons. A subclass calls titledColumn first and passes the column it
 * returns to the other helpers. Parts given to fitWidth record the widest width asked for in
 * _askedWidth, and sizeHint turns that into the dialog's width and then into the height its texts
 * need.
 */
#include "app/widgets/dialogs/dialog_surface.h"

#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/glass/soft_shadow.h"
#include "app/widgets/text/clamped_label.h"
#include "app/widgets/text/plain_label.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

DialogSurface::DialogSurface(Metrics metrics, QWidget* parent) : QWidget(parent), _m(metrics) {
  setAttribute(Qt::WA_TranslucentBackground);
}

// Installs the layout on the dialog itself, so call it once per dialog: a widget takes one layout.
QVBoxLayout* DialogSurface::titledColumn(const Title& title, int padding, int titleGap, int bottomTrim) {
  auto* column = new QVBoxLayout(this);
  const int edge = shadowMargin() + padding;
  column->setContentsMargins(edge, edge, edge, edge - bottomTrim);
  column->setSpacing(0);
  QWidget* headline = nullptr;
  // Both values are needed for a clamped headline; maxLines without a wrapWidth is ignored and
  // gives a plain label on the other branch.
  if (title.maxLines > 0 && title.wrapWidth > 0) {
    headline = new ClampedLabel(title.text, textFont(title.style), Tone::ink, title.maxLines, this);
    fitWidth(headline, title.wrapWidth);
  } else {
    auto* label = new PlainLabel(title.text, title.style, Tone::ink, this);
    _headline = label;
    headline = label;
    if (title.wrapWidth > 0) {
      label->setWordWrap(true);
      fitWidth(label, title.wrapWidth);
    }
  }
  headline->setObjectName(title.key);
  if (title.trailing.isEmpty()) {
    column->addWidget(headline);
  } else {
    auto* row = new QHBoxLayout;
    // The headline takes the spare width, which keeps the trailing widgets at the right edge.
    row->addWidget(headline, 1);
    for (QWidget* widget : title.trailing) row->addWidget(widget);
    column->addLayout(row);
  }
  column->addSpacing(titleGap);
  return column;
}

// The buttons come back unconnected; the caller decides what each one does.
DialogSurface::Actions DialogSurface::addActions(QVBoxLayout* column, const QString& cancel, const QString& confirm) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addStretch(1);
  const Actions actions{new Button(ButtonKind::text, cancel, this), new Button(ButtonKind::filled, confirm, this)};
  row->addWidget(actions.cancel);
  row->addWidget(actions.confirm);
  column->addLayout(row);
  return actions;
}

PlainLabel* DialogSurface::addWrappedText(QVBoxLayout* column, const QString& text, int width, TextStyle style,
                                          Tone tone) {
  auto* label = new PlainLabel(text, style, tone, this);
  label->setWordWrap(true);
  fitWidth(label, width);
  column->addWidget(label);
  return label;
}

QWidget* DialogSurface::fitWidth(QWidget* widget, int width) {
  // Never wider than asked, narrower where the window is: no fixed minimum, and a policy that lets
  // the column stretch it up to the asked width.
  widget->setMinimumWidth(0);
  // An upper bound and not a fixed width, so the column can still make the widget narrower.
  widget->setMaximumWidth(width);
  QSizePolicy policy = widget->sizePolicy();
  policy.setHorizontalPolicy(QSizePolicy::Preferred);
  widget->setSizePolicy(policy);
  // Keeps the largest request: 340 followed by 300 stays 340. It never goes down, even if the
  // widget is later removed.
  _askedWidth = std::max(_askedWidth, width);
  return widget;
}

// Width comes first, because the height of wrapped text depends on it. A part asking for 340
// inside margins of 42 gives at least 340 + 84 = 424, more if the layout's own hint is wider.
QSize DialogSurface::sizeHint() const {
  QSize hint = QWidget::sizeHint();
  // Before titledColumn there is no layout, and so no margins to read.
  if (!layout()) return hint;
  if (_askedWidth > 0) {
    const QMargins margins = layout()->contentsMargins();
    hint.setWidth(std::max(hint.width(), _askedWidth + margins.left() + margins.right()));
  }
  if (hasHeightForWidth()) hint.setHeight(heightForWidth(hint.width()));
  return hint;
}

void DialogSurface::paintEvent(QPaintEvent*) {
  const AppPalette& pal = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The panel is the widget less the shadow's room on each side: 424 wide with a shadow of 18
  // leaves 388.
  const QRectF panel = QRectF(rect()).adjusted(_m.shadow, _m.shadow, -_m.shadow, -_m.shadow);
  paintSoftShadow(p, panel, _m.radius, _m.shadow - 6, 0.2, 6);
  // A hairline keeps the panel's edge where the scrim and the panel are close in tone (dark).
  p.setPen(QPen(pal.line, 1));
  p.setBrush(pal.background);
  // Moved in by half a pixel so that the 1 pixel outline covers whole pixels and stays sharp.
  p.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), _m.radius, _m.radius);
}

}  // namespace quorvel
