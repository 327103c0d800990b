/*
 * Times parseQuickAdd on ordinary Dutch lines and on input meant to make it work hard. Each case
 * builds its text first and hands it to parseLine, which times the parsing alone and labels the
 * result with the text's length.
 */
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QStringList>

#include "app/services/quick_add_parser.h"

namespace {

using quorvel::parseQuickAdd;

// Fixed, so that words such as "vrijdag" are read against the same day on every run.
const QDateTime kNow(QDate(2026, 3, 11), QTime(10, 15), Qt::LocalTime);

// Ordinary lines that use every rule, repeated and cut to `length` characters at a word boundary.
QString lineOf(int length) {
  static const QStringList pieces = {
      QStringLiteral("vrijdag 14:00 kapper 1 uur"),   QStringLiteral("elke maandag 9u stand-up met het team"),
      QStringLiteral("boodschappen om 9 uur"),        QStringLiteral("verslag schrijven 1,5u !!"),
      QStringLiteral("op vr rapport 12-5 inleveren"), QStringLiteral("volgende week vrijdag sprint review"),
      QStringLiteral("12 mei 2027 lezen kwartier")};
  QString line;
  for (int i = 0; line.size() < length; ++i) {
    if (!line.isEmpty()) line += u' ';
    line += pieces[i % pieces.size()];
  }
  // The loop stops at or past `length`, so this makes the line exactly that long.
  line.truncate(length);
  return line;
}

void parseLine(benchmark::State& state, const QString& line) {
  for (auto _ : state) benchmark::DoNotOptimize(parseQuickAdd(line, kNow));
  state.SetLabel(std::to_string(line.size()) + " chars");
}

void BM_QuickAdd200(benchmark::State& state) { parseLine(state, lineOf(200)); }
void BM_QuickAdd10000(benchmark::State& state) { parseLine(state, lineOf(10'000)); }

// Worst cases: every word a number the time, duration and date rules all try.
void BM_QuickAddDigits10000(benchmark::State& state) {
  QStringList words;
  while (words.join(u' ').size() < 10'000) words.append(QStringLiteral("1.30 12-5 99"));
  parseLine(state, words.join(u' ').left(10'000));
}
void BM_QuickAddElke(benchmark::State& state) {
  QStringList words;
  // The count comes from Arg below: 10,000 words of four letters and 9,999 spaces make 49,999
  // characters.
  for (int i = 0; i < state.range(0); ++i) words.append(QStringLiteral("elke"));
  parseLine(state, words.join(u' '));
}
// One word of 100,000 nines, far beyond what any built-in integer type holds.
void BM_QuickAddHugeNumber(benchmark::State& state) { parseLine(state, QString(100'000, u'9')); }

}  // namespace

BENCHMARK(BM_QuickAdd200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuickAdd10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuickAddDigits10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuickAddElke)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuickAddHugeNumber)->Unit(benchmark::kMicrosecond);
