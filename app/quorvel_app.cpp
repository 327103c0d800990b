/*
 * Sets up the root widget: it makes the state scope, lays one frame over the whole area and pushes
 * a painted placeholder as the first page.
 */
#include "app/quorvel_app.h"

#include "app/navigator.h"
#include "app/root_frame.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <QPainter>

namespace quorvel {

namespace {

// Stands in for the first screen until the gate is built.
class Placeholder final : public QWidget {
protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0xF6, 0xF3, 0xEE));
    p.setPen(QColor(0x1F, 0x1B, 0x16));
    QFont title(QStringLiteral("InriaSerif"));
    title.setPixelSize(72);
    p.setFont(title);
    // At height 600 the title rests on the bottom of a box ending at 320, and the line below it
    // starts at 336.
    const QRect upper(0, 0, width(), height() / 2 + 20);
    p.drawText(upper, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Quorvel"));
    QFont body(QStringLiteral("Figtree"));
    body.setPixelSize(18);
    p.setFont(body);
    p.setPen(QColor(0x6B, 0x63, 0x5A));
    p.drawText(QRect(0, height() / 2 + 36, width(), 40), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("Plannen, borden en focus"));
  }
};

}  // namespace

QuorvelApp::QuorvelApp(QWidget* parent)
    : QWidget(parent), _scope(std::make_unique<ProviderContainer>()), _frame(new RootFrame(this)) {
  setObjectName(QStringLiteral("quorvel-app"));
  setWindowTitle(QStringLiteral("Quorvel"));
  detach(_frame->navigator().pushPage(new Placeholder), "the first page");
}

// Left to the QWidget destructor, the children would outlive _scope, because members are destroyed
// before the base class.
QuorvelApp::~QuorvelApp() {
  // The screens hold subscriptions into the scope: they go before it.
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

// The frame is in no layout, so it gets its size here.
void QuorvelApp::resizeEvent(QResizeEvent*) { _frame->setGeometry(rect()); }

}  // namespace quorvel
