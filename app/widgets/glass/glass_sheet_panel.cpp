/*
 * Builds a sheet's content from the inside out: the title and close button, then the scroll area
 * with the body, then the glass panel around them. The constructor runs these steps in that order,
 * since each one adds rows under the earlier ones or wraps them. The metrics decide whether the
 * panel can be dragged and whether the header scrolls along with the body.
 */
#include "app/widgets/glass/glass_sheet_panel.h"

#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/dialogs/sheet_handle.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/glass/glass_surface.h"
#include "app/widgets/layout/content_scroll_area.h"
#include "app/widgets/text/plain_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {
constexpr int kGlassSheetHandleGap = 8;
}  // namespace

GlassSheetPanel::GlassSheetPanel(const QString& title, QWidget* body, GlassSheetPanelMetrics metrics, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("sheet-content"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(metrics.margin, metrics.margin, metrics.margin, metrics.margin);
  // Takes the free height, so that a panel added after it rests at the bottom.
  column->addStretch(1);

  auto* inner = new QWidget;
  auto* rows = new QVBoxLayout(inner);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  // Where the handle and the header stand: above the scrolling body, or at the top of what scrolls.
  const bool scrolls = metrics.drag && metrics.headerScrolls;
  QWidget* top = inner;
  QVBoxLayout* topRows = rows;
  if (scrolls) {
    top = new QWidget;
    topRows = new QVBoxLayout(top);
    topRows->setContentsMargins(0, 0, 0, 0);
    topRows->setSpacing(0);
  }
  SheetHandle* handle = buildHeader(title, top, topRows, metrics);
  if (scrolls) {
    // The body joins the handle and header as the last row of `top`, so the scroll area moves them
    // as one.
    topRows->addWidget(body, 1);
    _body = new ContentScrollArea(top, inner);
  } else {
    _body = new ContentScrollArea(body, inner);
  }
  _body->setObjectName(QStringLiteral("sheet-body"));
  // A sheet without a control holds the focus in its body, which a reader then names by the sheet.
  _body->setAccessibleName(title);
  rows->addWidget(_body, 1);
  buildPanel(inner, handle, column, metrics);

  if (_close) {
    connect(_close, &QAbstractButton::clicked, this, [this] {
      // Looked up at the click, not at construction: the content is built before the route that
      // will hold it.
      if (Route* route = Route::of(this)) route->close();
    });
  }
}

SheetHandle* GlassSheetPanel::buildHeader(const QString& title, QWidget* top, QVBoxLayout* topRows,
                                          const GlassSheetPanelMetrics& metrics) {
  _title = new PlainLabel(title, metrics.titleStyle, Tone::ink, top);
  _title->setObjectName(QStringLiteral("sheet-title"));
  // Half the height by which the close button exceeds the title; 0 without a button or beside a
  // taller title. A button of 40 and a title of 28 give 6, so gaps of 8 and 12 shrink to 2 and 6.
  int slack = 0;
  if (metrics.closeButton) {
    _close = new Button(Icon::x, QStringLiteral("Sluiten"), top);
    _close->setObjectName(QStringLiteral("sheet-close"));
    // The gaps around the header are the title's: the taller close button takes them in part.
    slack = std::max(0, _close->sizeHint().height() - _title->sizeHint().height()) / 2;
  }
  SheetHandle* handle = nullptr;
  if (metrics.drag) {
    handle = new SheetHandle(top);
    topRows->addWidget(handle);
    topRows->addSpacing(std::max(0, kGlassSheetHandleGap - slack));
  }
  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->addWidget(_title, 1);
  if (_close) header->addWidget(_close, 0, Qt::AlignVCenter);
  topRows->addLayout(header);
  topRows->addSpacing(std::max(0, metrics.headerGap - slack));
  return handle;
}

void GlassSheetPanel::buildPanel(QWidget* inner, SheetHandle* handle, QVBoxLayout* column,
                                 const GlassSheetPanelMetrics& metrics) {
  QMargins padding = metrics.padding;
  // A top padding of 22 leaves 14 here, and a top padding below the handle gap becomes 0 rather
  // than negative.
  if (metrics.drag) {
    // The handle's own area stands in for part of the top padding.
    padding.setTop(std::max(0, padding.top() - kGlassSheetHandleGap));
    padding.setBottom(padding.bottom() + metrics.drag->overhang);
  }
  _panel = new GlassSurface(
      inner, {.borderRadius = metrics.borderRadius, .opacity = metrics.opacity, .padding = padding}, this);
  _panel->setObjectName(QStringLiteral("sheet-panel"));
  if (metrics.drag) {
    SheetDragMetrics drag = *metrics.drag;
    // Replaces any margins the caller set in `drag`; the bottom gets none.
    drag.margins = QMargins(metrics.margin, metrics.margin, metrics.margin, 0);
    _drag = new SheetDrag(this, _panel, handle, drag);
  } else {
    // Only a panel that can't be dragged joins the column and heeds `minHeight`.
    _panel->setMinimumHeight(metrics.minHeight);
    column->addWidget(_panel);
  }
}

}  // namespace quorvel
