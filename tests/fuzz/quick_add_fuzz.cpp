// The quick-add line. The input is a "now" (local "yyyy-MM-ddTHH:mm" on the first line) and the
// typed line after it. Whatever is typed: the minute lies in 0..1439, the duration in 5..1440,
// the date at local midnight, the start exists on that day; a line that sets anything keeps a
// title made of its own words, and one that sets nothing keeps the whole line.

#include "tests/fuzz/fuzz_support.h"

#include "app/services/quick_add_parser.h"

using namespace quorvel;
using namespace quorvel::fuzz;

namespace {

bool atLocalMidnight(const QDateTime& date) {
  // Where the clock skips midnight, the day starts at the first moment after the gap.
  return date.isValid() && date.timeSpec() == Qt::LocalTime && date.addSecs(-1).date() < date.date();
}

QStringList wordsOf(const QString& text) {
  QStringList words;
  QString word;
  for (const QChar c : text + QLatin1Char(' ')) {
    if (!c.isSpace()) {
      word += c;
    } else if (!word.isEmpty()) {
      words.append(word);
      word.clear();
    }
  }
  return words;
}

// The title's words in order, each one of the line's words.
bool wordsOfLine(const QString& title, const QString& line) {
  const QStringList words = wordsOf(line);
  qsizetype next = 0;
  for (const QString& word : wordsOf(title)) {
    while (next < words.size() && words[next] != word) ++next;
    if (next == words.size()) return false;
    ++next;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString input = QString::fromUtf8(bytesOf(data, size));
  const qsizetype newline = input.indexOf(QLatin1Char('\n'));
  if (newline < 0) return 0;
  const QDateTime now = QDateTime::fromString(input.left(newline), QStringLiteral("yyyy-MM-ddTHH:mm"));
  if (!now.isValid()) return 0;
  const QString line = input.mid(newline + 1);

  const QuickAdd add = parseQuickAdd(line, now);
  if (add.minute()) expect(*add.minute() >= 0 && *add.minute() <= 1439, "a minute in 0..1439");
  if (add.minutes()) expect(*add.minutes() >= 5 && *add.minutes() <= 1440, "a duration in 5..1440");
  if (add.date()) expect(atLocalMidnight(*add.date()), "a date at local midnight");
  if (add.priority()) expect(*add.priority() == 3, "priority 3");
  if (add.repeat()) {
    expect(add.repeat()->every() >= 1 && add.repeat()->every() <= 99, "a repeat every 1..99");
    for (const int weekday : add.repeat()->weekdays()) expect(weekday >= 1 && weekday <= 7, "weekdays 1..7");
  }
  if (const std::optional<QDateTime> start = add.startAt()) {
    expect(start->isValid() && start->date() == add.date()->date(), "a start on the card's day");
  }
  add.dueDate();

  const bool setsAnything = add.date() || add.minute() || add.minutes() || add.repeat() || add.priority();
  if (setsAnything)
    expect(!add.title().isEmpty() && wordsOfLine(add.title(), line), "a title of the line's own words");
  else
    expect(add.title() == line.trimmed() || wordsOfLine(add.title(), line), "the title from the line");
  return 0;
}
