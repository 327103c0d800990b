#include "app/theme/text_styles.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace quorvel {

namespace {

struct Row {
  TextStyle style;
  TextStyleSpec spec;
};

// The one table of the type scale.
constexpr Row kTable[] = {
    {TextStyle::displayLarge, {true, 34, QFont::DemiBold}},  {TextStyle::displayMedium, {true, 28, QFont::DemiBold}},
    {TextStyle::headlineLarge, {false, 32, QFont::Normal}},  {TextStyle::headlineMedium, {true, 22, QFont::DemiBold}},
    {TextStyle::headlineSmall, {true, 18, QFont::DemiBold}}, {TextStyle::title, {false, 17, QFont::DemiBold}},
    {TextStyle::titleMedium, {false, 16, QFont::DemiBold}},  {TextStyle::titleSmall, {false, 14, QFont::DemiBold}},
    {TextStyle::bodyLarge, {false, 16, QFont::Normal}},      {TextStyle::body, {false, 14, QFont::Normal}},
    {TextStyle::bodySmall, {false, 13, QFont::Normal}},      {TextStyle::small, {false, 12.5, QFont::Normal}},
    {TextStyle::caption, {false, 12, QFont::Normal}},        {TextStyle::captionSmall, {false, 11, QFont::Normal}},
    {TextStyle::captionTiny, {false, 10, QFont::Normal}},    {TextStyle::labelLarge, {false, 13, QFont::DemiBold}},
    {TextStyle::label, {false, 12, QFont::DemiBold}},        {TextStyle::labelSmall, {false, 11, QFont::DemiBold}},
    {TextStyle::labelTiny, {false, 10, QFont::DemiBold}},    {TextStyle::recapTitle, {true, 40, QFont::DemiBold}},
    {TextStyle::recapNumber, {true, 96, QFont::DemiBold}},   {TextStyle::inviteCode, {false, 28, QFont::Bold}},
    {TextStyle::avatarInitials, {false, 13, QFont::Bold}},   {TextStyle::timelineTitle, {false, 13, QFont::Medium}},
    {TextStyle::timelineEvent, {false, 12, QFont::Medium}},  {TextStyle::filterChip, {false, 12.5, QFont::DemiBold}},
    {TextStyle::monthChip, {false, 10.5, QFont::Normal}},    {TextStyle::navLabel, {false, 14, QFont::Medium}},
};

}  // namespace

TextStyleSpec textStyleSpec(TextStyle style) {
  for (const Row& row : kTable) {
    if (row.style == style) return row.spec;
  }
  return kTable[0].spec;
}

const QStringList& firstFrameFontFiles() {
  // Regular and semibold sans; the serif's semibold resolves to its bold.
  static const QStringList files{QStringLiteral("Figtree_400Regular.ttf"), QStringLiteral("Figtree_600SemiBold.ttf"),
                                 QStringLiteral("InriaSerif_700Bold.ttf"), QStringLiteral("Phosphor.ttf")};
  return files;
}

QString serifFamily() { return QStringLiteral("InriaSerif"); }
QString sansFamily() { return QStringLiteral("Figtree"); }

void setLogicalPixelSize(QFont& font, double pixels) {
  if (pixels == std::floor(pixels)) {
    font.setPixelSize(int(pixels));
    return;
  }
  // Pixel sizes are whole numbers in QFont; a point size at the screen's logical resolution is not.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  font.setPointSizeF(pixels * 72.0 / dpi);
}

QFont textFont(TextStyle style) {
  // Painting asks for fonts on every frame; copying a made one is cheap. Never freed: fonts must not
  // outlive the application's font cache at exit.
  static auto& made = *new std::unordered_map<int, QFont>;
  if (auto found = made.find(int(style)); found != made.end()) return found->second;
  const TextStyleSpec spec = textStyleSpec(style);
  QFont font(spec.serif ? serifFamily() : sansFamily());
  setLogicalPixelSize(font, spec.pixelSize);
  font.setWeight(spec.weight);
  return made.emplace(int(style), font).first->second;
}

}  // namespace quorvel

namespace quorvel {

double textPixelSize(TextStyle style) { return textStyleSpec(style).pixelSize; }

QFont textFontBetween(TextStyle from, TextStyle to, double t) {
  // Painted in every frame of the float; never freed, as above.
  static auto& made = *new std::map<std::pair<int, int>, QFont>;
  const double size = textPixelSize(from) + (textPixelSize(to) - textPixelSize(from)) * t;
  const auto key = std::make_pair(int(from), std::max(1, int(std::lround(size))));
  if (auto found = made.find(key); found != made.end()) return found->second;
  QFont font = textFont(from);
  setLogicalPixelSize(font, key.second);
  return made.emplace(key, font).first->second;
}

}  // namespace quorvel
