/*
 * Mirrors a scroll area's hidden range, page step and value on a separate bar, through signals in
 * both directions.
 */
#include "app/widgets/controls/overlay_scroll_bar.h"

#include <QScrollArea>
#include <QScrollBar>

namespace quorvel {

QScrollBar* overlayScrollBar(QScrollArea* area, QWidget* host) {
  auto* bar = new QScrollBar(Qt::Vertical, host);
  bar->hide();
  QScrollBar* inner = area->verticalScrollBar();
  QObject::connect(inner, &QScrollBar::rangeChanged, bar, [bar, inner](int min, int max) {
    bar->setRange(min, max);
    bar->setPageStep(inner->pageStep());
    bar->setVisible(max > min);
    bar->raise();
  });
  // The two links don't loop, because setValue emits valueChanged only when the value differs.
  QObject::connect(inner, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
  QObject::connect(bar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
  return bar;
}

}  // namespace quorvel
