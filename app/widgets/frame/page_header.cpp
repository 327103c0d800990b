/*
 * Keeps one process-wide list of marked page headers and tells the frame around a header when that
 * header moves. Marking a header also gives it an event filter, which climbs the parent chain to
 * the nearest widget bearing the frame's object name and sends it a layout request.
 */
#include "app/widgets/frame/page_header.h"

#include <QCoreApplication>
#include <QEvent>

namespace quorvel {

namespace {

std::vector<QPointer<QWidget>>& markedHeaders() {
  static std::vector<QPointer<QWidget>> headers;
  return headers;
}

// Tells the frame around a header that the header moved, so the banners follow it.
class PageHeaderWatch final : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        for (QWidget* w = static_cast<QWidget*>(watched)->parentWidget(); w; w = w->parentWidget()) {
          if (w->objectName() == QLatin1String(kPageHeaderFrameName)) {
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(w, &request);
            break;
          }
        }
        break;
      default:
        break;
    }
    return false;
  }
};

}  // namespace

void markPageHeader(QWidget* header) {
  auto& headers = markedHeaders();
  // A destroyed header leaves a null QPointer here until the next mark, so readers of the list
  // check each entry.
  std::erase_if(headers, [](const QPointer<QWidget>& h) { return h.isNull(); });
  headers.emplace_back(header);
  // The header owns its watch, so both go together.
  header->installEventFilter(new PageHeaderWatch(header));
}

const std::vector<QPointer<QWidget>>& markedPageHeaders() { return markedHeaders(); }

}  // namespace quorvel
