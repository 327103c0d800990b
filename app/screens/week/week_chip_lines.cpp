/*
 * Counts the lines a chip's text takes and remembers the count per text, font, width and line
 * limit, so the same question is laid out once. Access goes through weekChipLineCache, which ties
 * the counts to the running application; only the handler for changed fonts goes straight to the
 * store.
 */
#include "app/screens/week/week_chip_lines.h"

#include "app/widgets/text/clamped_label.h"

#include <QGuiApplication>
#include <QHash>
#include <QPointer>

namespace quorvel {

namespace {

// A few widths of a few busy weeks stay far below this; beyond it the cache starts over.
constexpr qsizetype kWeekChipLineEntries = 1 << 15;

struct WeekChipLineKey {
  QString text;
  QFont font;
  double width;
  int maxLines;
  bool operator==(const WeekChipLineKey&) const = default;
  friend size_t qHash(const WeekChipLineKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.text, key.font, key.width, key.maxLines);
  }
};

struct WeekChipLineCache {
  QHash<WeekChipLineKey, int> counts;
  QPointer<QCoreApplication> watched;
  int layouts = 0;
};

WeekChipLineCache& weekChipLineStore() {
  // Never freed: fonts must not outlive the application's font cache at exit.
  static auto& cache = *new WeekChipLineCache;
  return cache;
}

WeekChipLineCache& weekChipLineCache() {
  WeekChipLineCache& cache = weekChipLineStore();
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // The QPointer turns null when its application goes, so a next one in the same process starts
  // with no counts and gets its own connection.
  if (app && cache.watched != app) {
    cache.watched = app;
    cache.counts.clear();
    QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { weekChipLineStore().counts.clear(); });
  }
  return cache;
}

}  // namespace

int weekChipLineCount(const QString& text, const QFont& font, double width, int maxLines) {
  WeekChipLineCache& cache = weekChipLineCache();
  WeekChipLineKey key{text, font, width, maxLines};
  if (auto found = cache.counts.constFind(key); found != cache.counts.cend()) return *found;
  // Cleared before the insert, so the cache holds at most 32768 counts; a text asked for again
  // after that is simply laid out anew.
  if (cache.counts.size() >= kWeekChipLineEntries) cache.counts.clear();
  ++cache.layouts;
  const int lines = int(clampLines(text, font, width, maxLines, LongWords::cut).size());
  cache.counts.insert(std::move(key), lines);
  return lines;
}

int weekChipLineLayouts() { return weekChipLineCache().layouts; }

}  // namespace quorvel
