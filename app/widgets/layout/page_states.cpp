#include "app/widgets/layout/page_states.h"

#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/controls/quorvel_spinner.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/text/plain_label.h"

#include <QLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace quorvel {

PageStates::PageStates(const QString& name, PageStatesLook look, QWidget* parent)
    : QStackedWidget(parent), _fitShownPage(look.fitShownPage) {
  _loading = new QWidget(this);
  auto* loadingLayout = new QVBoxLayout(_loading);
  if (look.spinnerPadding >= 0) loadingLayout->setContentsMargins(0, look.spinnerPadding, 0, look.spinnerPadding);
  _spinner = new QuorvelSpinner(look.spinner, std::nullopt, _loading);
  _spinner->setObjectName(name + QStringLiteral("-loading"));
  loadingLayout->addWidget(_spinner, 0, Qt::AlignCenter);
  addWidget(_loading);

  _failure = new PlainLabel(QString(), TextStyle::body, look.failureTone, this);
  _failure->setObjectName(name + QStringLiteral("-error"));
  setAccessibleRole(_failure, QAccessible::Notification);
  _failure->setAlignment(look.failureAlignment);
  _failure->setWordWrap(true);
  addWidget(_failure);
  if (look.minimumHeight > 0) {
    _loading->setMinimumHeight(look.minimumHeight);
    _failure->setMinimumHeight(look.minimumHeight);
  }
  // A page that loads has its controls once it shows them: the focus, held by its route for want
  // of them, goes there. Late, so the owner has filled the page it shows.
  connect(this, &QStackedWidget::currentChanged, this, [this] {
    if (currentWidget() == _loading) return;
    QTimer::singleShot(0, this, [this] {
      if (Route* route = Route::of(this)) route->controlsArrived();
    });
  });
  if (_fitShownPage) {
    // Otherwise the layout holds the widget at least as large as its largest page.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
  }
}

void PageStates::showLoading() {
  _announced.clear();
  setCurrentWidget(_loading);
}

void PageStates::showFailure(const QString& text) {
  _failure->setText(text);
  setCurrentWidget(_failure);
  // Once per failure: a page that renders the same failure again is not read out again.
  if (text == _announced) return;
  _announced = text;
  announceAccessibly(_failure, text);
}

bool PageStates::isLoading() const { return currentWidget() == _loading; }

QLayoutItem* PageStates::shownItem() const {
  if (!_fitShownPage || currentIndex() < 0) return nullptr;
  return layout()->itemAt(currentIndex());
}

QSize PageStates::sizeHint() const {
  const QLayoutItem* shown = shownItem();
  return shown ? shown->sizeHint() : QStackedWidget::sizeHint();
}

QSize PageStates::minimumSizeHint() const {
  const QLayoutItem* shown = shownItem();
  return shown ? shown->minimumSize() : QStackedWidget::minimumSizeHint();
}

bool PageStates::hasHeightForWidth() const {
  const QLayoutItem* shown = shownItem();
  return shown ? shown->hasHeightForWidth() : QStackedWidget::hasHeightForWidth();
}

int PageStates::heightForWidth(int width) const {
  const QLayoutItem* shown = shownItem();
  return shown ? shown->heightForWidth(width) : QStackedWidget::heightForWidth(width);
}

}  // namespace quorvel
