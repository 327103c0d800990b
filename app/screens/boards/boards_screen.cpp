#include "app/screens/boards/boards_screen.h"

#include "app/theme/app_palette.h"
#include "app/widgets/plain_label.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quorvel {

namespace {

struct BoardsMetrics {
  int margin = 24;
};

}  // namespace

BoardsScreen::BoardsScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("boards-screen"));
  const BoardsMetrics m;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(m.margin, m.margin, m.margin, m.margin);
  auto* title = new PlainLabel(QStringLiteral("Jouw borden"), TextStyle::displayLarge);
  title->setObjectName(QStringLiteral("boards-title"));
  layout->addWidget(title);
  layout->addStretch(1);
}

void BoardsScreen::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), AppPalette::of(this).background); }

}  // namespace quorvel
