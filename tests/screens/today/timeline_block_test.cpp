#include "app/screens/today/timeline_block.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "tests/support/bundled_fonts.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quorvel::test {
namespace {

TimelineBlockShown blockTestShown() {
  TimelineBlockShown s;
  s.id = QStringLiteral("a");
  s.title = QStringLiteral("Offerte voor de verbouwing nalopen");
  s.meta = QStringLiteral("Werk");
  s.color = QColor(0x5f7ea6);
  s.placedStart = s.start = 600;
  s.minutes = 60;
  return s;
}

// The block and its check over nothing: a grab would fill in the window colour of the widget's
// own palette, which follows a theme change later than the painted colours do.
QImage blockTestLook(TimelineBlock& block) {
  QImage image(block.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  block.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// A block keeps its painted picture between paints: after any change it must look exactly like a
// block made afresh with what it now shows, never like what it showed before.
TEST(TimelineBlockPicture, AfterEveryChangeABlockLooksLikeOneMadeAfresh) {
  loadTestFonts();
  motion::setDurationScale(0);
  ThemeManager theme;
  theme.setThemeMode(ThemeMode::light);
  const QSize size(180, 56);
  struct Change {
    const char* what;
    std::function<void(TimelineBlockShown&)> shown;
    QSize size;
    ThemeMode mode = ThemeMode::light;
  };
  const std::vector<Change> changes{
      {"title", [](TimelineBlockShown& s) { s.title = QStringLiteral("Tegels kiezen"); }, size},
      {"completed", [](TimelineBlockShown& s) { s.completed = true; }, size},
      {"priority mark", [](TimelineBlockShown& s) { s.highPriority = true; }, size},
      {"board colour", [](TimelineBlockShown& s) { s.color = QColor(0xe0643c); }, size},
      {"dragged with its range",
       [](TimelineBlockShown& s) {
         s.dragged = true;
         s.start = 660;
         s.meta = QStringLiteral("11:00 – 12:00");
       },
       size},
      {"viewer", [](TimelineBlockShown& s) { s.editable = false; }, size},
      {"taller", [](TimelineBlockShown& s) { s.minutes = 120; }, QSize(180, 112)},
      {"narrower", [](TimelineBlockShown&) {}, QSize(90, 56)},
      {"dark theme", [](TimelineBlockShown& s) { s.dark = true; }, size, ThemeMode::dark},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    theme.setThemeMode(ThemeMode::light);
    TimelineBlock kept(blockTestShown());
    kept.resize(size);
    const QImage before = blockTestLook(kept);

    TimelineBlockShown now = blockTestShown();
    c.shown(now);
    theme.setThemeMode(c.mode);
    kept.setShown(now);
    kept.resize(c.size);
    TimelineBlock fresh(now);
    fresh.resize(c.size);
    const QImage after = blockTestLook(kept);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, blockTestLook(fresh));
  }
}

}  // namespace
}  // namespace quorvel::test
