#include "app/widgets/content_scroll_area.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace quorvel {

ContentScrollArea::ContentScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  setWidget(content);
  // After setWidget, which fills the content's background: the content shows what lies under the area.
  content->setAutoFillBackground(false);
  // A change of the content's size hint must reach the dialog around the area.
  content->installEventFilter(this);
  // So does the scroll bar's coming and going: the area grows by its width rather than cut the content.
  verticalScrollBar()->installEventFilter(this);
}

QSize ContentScrollArea::sizeHint() const {
  const QWidget* content = widget();
  if (!content) return QScrollArea::sizeHint();
  // A content of fixed width is laid out at that width, whatever its parts would prefer.
  const QSize hint = content->sizeHint();
  const int width =
      std::clamp(hint.width(), content->minimumWidth(), std::max(content->minimumWidth(), content->maximumWidth()));
  const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : hint.height();
  const QScrollBar* bar = verticalScrollBar();
  return {width + (bar->isVisibleTo(this) ? bar->sizeHint().width() : 0), height};
}

QSize ContentScrollArea::minimumSizeHint() const {
  const QWidget* content = widget();
  const int width = content ? content->minimumSizeHint().width() : 0;
  const QScrollBar* bar = verticalScrollBar();
  return {width + (bar->isVisibleTo(this) ? bar->sizeHint().width() : 0), 0};
}

bool ContentScrollArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
  if (watched == verticalScrollBar() &&
      (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
    updateGeometry();
  return QScrollArea::eventFilter(watched, event);
}

}  // namespace quorvel
