/*
 * Lays out a row with a back button and a heading, held at the top by a stretch, on the palette's
 * background. The back button closes the route around the page, which is looked up only at the
 * click. The search variant ties a global flag to the page's lifetime, from creation to
 * destruction.
 */
#include "app/screens/placeholder/placeholder_page.h"

#include "app/shell/app_actions.h"
#include "app/shell/navigator.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/button.h"
#include "app/widgets/plain_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvel {

namespace {
struct PlaceholderPageMetrics {
  int margin = 20;
  int gap = 8;
};
constexpr PlaceholderPageMetrics kPlaceholderPage;
}  // namespace

PlaceholderPage::PlaceholderPage(const QString& title, const QString& key, QWidget* parent)
    : QWidget(parent), _title(title) {
  setObjectName(key);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPlaceholderPage.margin, kPlaceholderPage.margin, kPlaceholderPage.margin,
                             kPlaceholderPage.margin);
  auto* row = new QHBoxLayout;
  row->setSpacing(kPlaceholderPage.gap);
  _back = new Button(Icon::arrowLeft, QStringLiteral("Terug"), this);
  _back->setObjectName(QStringLiteral("page-back"));
  row->addWidget(_back);
  auto* heading = new PlainLabel(title, TextStyle::displayMedium, Tone::ink, this);
  heading->setObjectName(QStringLiteral("page-title"));
  row->addWidget(heading, 1);
  column->addLayout(row);
  column->addStretch(1);
  connect(_back, &QAbstractButton::clicked, this, [this] {
    // Outside a route there is nothing to close, and the click has no effect.
    if (Route* route = Route::of(this)) route->close();
  });
}

void PlaceholderPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppPalette::of(this).background);
}

QWidget* newSearchPlaceholder() {
  auto* page = new PlaceholderPage(QStringLiteral("Zoeken"), QStringLiteral("search-page"));
  searchScreenOpen = true;
  // The flag waits for the page's destruction, not for its route to close. The lambda captures
  // nothing, so it never touches the page while that is being torn down.
  QObject::connect(page, &QObject::destroyed, [] { searchScreenOpen = false; });
  return page;
}

}  // namespace quorvel
