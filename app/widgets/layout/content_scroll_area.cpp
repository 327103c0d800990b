#include "app/widgets/layout/content_scroll_area.h"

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
  const int width = measuredWidth(*content);
  const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
  return {width + barWidth(), height};
}

QSize ContentScrollArea::minimumSizeHint() const {
  const QWidget* content = widget();
  const int width = content ? content->minimumSizeHint().width() : 0;
  return {width + barWidth(), 0};
}

bool ContentScrollArea::hasHeightForWidth() const {
  const QWidget* content = widget();
  return content && hasAskedWidth(*content) && content->hasHeightForWidth();
}

int ContentScrollArea::heightForWidth(int width) const {
  const QWidget* content = widget();
  if (!content || !hasAskedWidth(*content)) return QScrollArea::heightForWidth(width);
  // Narrower than asked, it keeps the height its content needs beside the bar: a bar shown on the
  // way (at a size the area had before) then goes again instead of cutting the content.
  const bool narrowed = width < measuredWidth(*content) + barWidth();
  const int room = width - (narrowed ? verticalScrollBar()->sizeHint().width() : barWidth());
  return content->heightForWidth(
      std::clamp(room, content->minimumWidth(), std::max(content->minimumWidth(), content->maximumWidth())));
}

bool ContentScrollArea::hasAskedWidth(const QWidget& content) { return content.maximumWidth() < QWIDGETSIZE_MAX; }

int ContentScrollArea::measuredWidth(const QWidget& content) {
  // A content of an asked width is laid out at that width, whatever its parts would prefer.
  const int least = content.minimumWidth();
  if (hasAskedWidth(content)) return std::max(least, content.maximumWidth());
  return std::max(least, content.sizeHint().width());
}

int ContentScrollArea::barWidth() const {
  const QScrollBar* bar = verticalScrollBar();
  return bar->isVisibleTo(this) ? bar->sizeHint().width() : 0;
}

bool ContentScrollArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
  if (watched == verticalScrollBar() &&
      (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
    updateGeometry();
  return QScrollArea::eventFilter(watched, event);
}

}  // namespace quorvel
