/*
 * Builds a page with fixed Dutch sample texts, so that it has the same content each time.
 * makeDemoPage() stacks a heading, a date line and three cards in a column; each card paints
 * itself, looking up its palette and fonts at every paint.
 */
#include "tests/widgets/frame/frame_demo.h"

#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvel::test {

namespace {

// A card of the demo: a surface with a hairline, a colour dot, a title and a muted line.
class DemoCard final : public QWidget {
public:
  DemoCard(QString title, QString detail, int color, QWidget* parent)
      : QWidget(parent), _title(std::move(title)), _detail(std::move(detail)), _color(color) {
    setFixedHeight(72);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& pal = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(pal.line, 1));
    p.setBrush(pal.surface);
    // A 1 px pen is centred on its path; the half-pixel inset puts the line on whole pixels and
    // keeps it inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.boardColors.value(_color));
    // Centres the 12 px dot vertically: at the fixed height of 72 it spans 30 to 42.
    p.drawEllipse(QRectF(18, height() / 2.0 - 6, 12, 12));
    p.setPen(pal.ink);
    p.setFont(textFont(TextStyle::titleMedium));
    // Text starts at 44, past the dot that ends at 30, and the 60 taken off the width leaves 16
    // free on the right.
    p.drawText(QRect(44, 14, width() - 60, 24), Qt::AlignLeft | Qt::AlignVCenter, _title);
    p.setPen(pal.muted);
    p.setFont(textFont(TextStyle::small));
    p.drawText(QRect(44, 38, width() - 60, 20), Qt::AlignLeft | Qt::AlignVCenter, _detail);
  }

private:
  QString _title;
  QString _detail;
  int _color;
};

}  // namespace

// The page has no parent, so the caller must take ownership, for instance by pushing it on a
// Navigator.
QWidget* makeDemoPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("demo-page"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(48, 40, 48, 40);
  column->setSpacing(12);
  auto* heading = new QLabel(QStringLiteral("Vandaag"), page);
  heading->setFont(textFont(TextStyle::displayMedium));
  column->addWidget(heading);
  auto* date = new QLabel(QStringLiteral("dinsdag 15 december"), page);
  date->setFont(textFont(TextStyle::body));
  date->setForegroundRole(QPalette::PlaceholderText);
  column->addWidget(date);
  column->addSpacing(12);
  column->addWidget(new DemoCard(QStringLiteral("Offerte nakijken"), QStringLiteral("09:30 · 45 min"), 0, page));
  column->addWidget(new DemoCard(QStringLiteral("Tandarts"), QStringLiteral("vrijdag 14:00 · 1 uur"), 3, page));
  column->addWidget(new DemoCard(QStringLiteral("Boodschappen"), QStringLiteral("Inbox"), 2, page));
  // Takes up the spare height, so the cards stay together at the top.
  column->addStretch(1);
  return page;
}

}  // namespace quorvel::test
