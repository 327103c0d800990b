/*
 * Checks two caches by counting the work they avoid and comparing what they draw. The text part
 * puts three widgets in a shown window, then reads a running layout count around groups of
 * repaints: unchanged widgets must add nothing, a changed one at least one layout and then nothing
 * more. The shadow part paints each case twice, once with plain stacked rings as the reference and
 * once with the function under test, and compares the images pixel by pixel. Both counters are
 * running totals, so the tests compare differences and never absolute values.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "app/theme/text_styles.h"
#include "app/widgets/glass/soft_shadow.h"
#include "app/widgets/text/clamped_label.h"
#include "app/widgets/text/elided_label.h"
#include "app/widgets/text/text_field.h"
#include "app/widgets/text/text_fit.h"
#include "tests/widgets/kit_fixture.h"

namespace quorvel {
namespace {

using test::KitTest;

// Must be too long for two lines at 180 wide and for one line at 180 and 120, since the checks
// below expect an ellipsis.
const QString kFitTitle =
    QStringLiteral("Een lange titel die over meerdere regels loopt en daarna wordt afgekapt met puntjes");

// Layouts a few repaints and height queries cause.
template <typename Act>
int fitLayoutsOf(Act act) {
  const int before = TextFit::layoutCount();
  act();
  return TextFit::layoutCount() - before;
}

TEST_F(KitTest, ClampedAndElidedTextIsLaidOutOncePerTextWidthAndFont) {
  auto* clamped = new ClampedLabel(kFitTitle, textFont(TextStyle::body), Tone::ink, 2, &window);
  clamped->setGeometry(10, 10, 180, 60);
  auto* elided = new ElidedLabel(kFitTitle, TextStyle::body, Tone::ink, &window);
  elided->setGeometry(10, 100, 180, 24);
  auto* viewer = new TextField(QStringLiteral("Link"), TextField::Mode::readOnly, &window);
  viewer->setText(QStringLiteral("https://voorbeeld.nl/") + QString(200, u'x'));
  // The height is asked for at the width the field gets, so the later query for 300 repeats a
  // known width.
  viewer->setGeometry(10, 140, 300, viewer->heightForWidth(300));
  showWindow();
  const QStringList lines = clamped->shownLines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
  const QString shown = elided->shownText();
  ASSERT_TRUE(shown.endsWith(QChar(0x2026)));

  // Again and again at the same widths: nothing is laid out.
  EXPECT_EQ(fitLayoutsOf([&] {
              for (int i = 0; i < 3; ++i) {
                clamped->repaint();
                elided->repaint();
                viewer->repaint();
                // 180 is the label's current width; another number here would be a new width and
                // could cost a layout.
                clamped->heightForWidth(180);
                viewer->heightForWidth(300);
              }
            }),
            0);
  EXPECT_EQ(clamped->shownLines(), lines);
  EXPECT_EQ(elided->shownText(), shown);

  // A new width, text or font is laid out once, then kept.
  struct Change {
    const char* what;
    std::function<void()> change;
  };
  // The changes run in this order and add up: each starts from the state the last one left, and
  // the checks after the loop read the final state.
  const std::vector<Change> changes{
      {"clamped width", [&] { clamped->resize(120, 60); }},
      {"clamped text", [&] { clamped->setText(QStringLiteral("Kort")); }},
      {"clamped font", [&] { clamped->setFont(textFont(TextStyle::title)); }},
      {"elided width", [&] { elided->resize(120, 24); }},
      {"elided text", [&] { elided->setText(kFitTitle + QStringLiteral(" meer")); }},
      {"elided font", [&] { elided->setTextStyle(TextStyle::small); }},
      {"viewer text", [&] { viewer->setText(QStringLiteral("Ander")); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // Only a lower bound, because a single change may lay text out more than once; the second
    // round below demands exactly zero.
    EXPECT_GE(fitLayoutsOf([&] {
                c.change();
                clamped->repaint();
                elided->repaint();
                viewer->repaint();
              }),
              1);
    EXPECT_EQ(fitLayoutsOf([&] {
                clamped->repaint();
                elided->repaint();
                viewer->repaint();
              }),
              0);
  }
  EXPECT_EQ(clamped->shownLines(), QStringList{QStringLiteral("Kort")});
  // By now the label is 120 wide with the longer text and the small style, so Qt's own eliding
  // with that font gives the expected string.
  EXPECT_EQ(elided->shownText(), QFontMetricsF(elided->font()).elidedText(elided->text(), Qt::ElideRight, 120));
}

// The shadow as it was painted before it came from a picture: rings stacked straight onto the
// painter.
void paintRingsAsBefore(QPainter& painter, const QRectF& panel, double radius, int spread, double opacity,
                        double drop) {
  // Each ring's alpha is chosen so that all of them stacked reach the full opacity. With opacity
  // 0.5 and spread 4 it is 1 - 0.5^(1/4), about 0.16, and four layers let 0.84^4, about 0.5, of
  // the page through.
  const double share = 1.0 - std::pow(1.0 - opacity, 1.0 / spread);
  QColor shade(0, 0, 0);
  shade.setAlphaF(share);
  painter.setPen(Qt::NoPen);
  painter.setBrush(shade);
  const QRectF base = panel.translated(0, drop);
  // Ring i reaches i beyond the panel on every side, so the shade fades outwards: with spread 4, a
  // point 2.5 outside a straight edge lies under rings 4 and 3 only.
  for (int i = spread; i >= 1; --i) {
    QPainterPath ring;
    ring.addRoundedRect(base.adjusted(-i, -i, i, i), radius + i, radius + i);
    painter.drawPath(ring);
  }
}

// Walks the pixels of a, so b must be at least as large.
int largestChannelDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  }
  return largest;
}

TEST(SoftShadow, SlicesOfOnePictureLookLikeTheRingsAtEverySizeAndRatio) {
  struct Case {
    QRectF panel;
    double radius;
    int spread;
    double opacity;
    double drop;
    int ratio;
    int tolerance;
  };
  const Case cases[] = {
      // Rings stacked on the page round at every ring, the picture's rings once more over the
      // page: a few levels of 255 apart where many rings overlap, never more.
      {{40, 30, 320, 120}, 20, 18, 0.2, 6, 1, 6},  // a dialog
      {{30, 20, 400, 48}, 14, 9, 0.18, 3, 1, 3},   // the message bar
      {{30, 20, 400, 48}, 14, 9, 0.18, 3, 2, 3},   // on a screen of ratio 2
      {{25, 25, 60, 60}, 7.5, 4, 0.5, 0, 1, 3},    // a fractional radius, a small panel
      {{25.5, 25, 200, 80}, 12, 6, 0.3, 2, 1, 0},  // a fractional place: drawn as rings
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel.width());
    // Leaves 40 beyond the shadow's right and bottom reach. The dialog case gives 40 + 320 + 18 +
    // 40 = 418 by 30 + 120 + 18 + 6 + 40 = 214.
    const QSize size(int(c.panel.right() + c.spread + 40), int(c.panel.bottom() + c.spread + c.drop + 40));
    QImage expected(size * c.ratio, QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(c.ratio);
    expected.fill(QColor(240, 236, 228));
    // Copied after the ratio and the fill are set, so both images start out identical.
    QImage painted = expected.copy();
    {
      // The block ends the painter before the image is read.
      QPainter p(&expected);
      p.setRenderHint(QPainter::Antialiasing);
      paintRingsAsBefore(p, c.panel, c.radius, c.spread, c.opacity, c.drop);
    }
    {
      QPainter p(&painted);
      p.setRenderHint(QPainter::Antialiasing);
      paintSoftShadow(p, c.panel, c.radius, c.spread, c.opacity, c.drop);
    }
    EXPECT_LE(largestChannelDifference(expected, painted), c.tolerance);
  }

  // Another size of the same shadow draws no new picture.
  QImage canvas(600, 400, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&canvas);
  p.setRenderHint(QPainter::Antialiasing);
  paintSoftShadow(p, QRectF(40, 30, 320, 120), 20, 18, 0.2, 6);
  // Taken after the first paint, so it does not matter whether the dialog case above already made
  // this picture.
  const int drawn = softShadowRenders();
  paintSoftShadow(p, QRectF(10, 10, 500, 300), 20, 18, 0.2, 6);
  paintSoftShadow(p, QRectF(40, 30, 320, 120), 20, 18, 0.2, 6);
  EXPECT_EQ(softShadowRenders(), drawn);
}

}  // namespace
}  // namespace quorvel
