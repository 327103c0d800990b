#include "app/services/quick_add_parser.h"

#include <QList>
#include <QRegularExpression>
#include <vector>

#include "app/services/date_utils.h"

namespace quorvel {

namespace {

// The language's patterns, compiled on first use. Every one of them matches ASCII text only.
const QRegularExpression& _clock() {
  static const QRegularExpression re(QStringLiteral("^(\\d{1,2})[:.](\\d{2})$"));
  return re;
}
const QRegularExpression& _clockU() {
  static const QRegularExpression re(QStringLiteral("^(\\d{1,2})u(\\d{2})$"));
  return re;
}
const QRegularExpression& _bareHour() {
  static const QRegularExpression re(QStringLiteral("^(\\d{1,2})u?$"));
  return re;
}
const QRegularExpression& _durationToken() {
  static const QRegularExpression re(QStringLiteral("^(\\d+(?:[.,]\\d+)?)(uur|u|h|min|minuten|minuut|m)$"));
  return re;
}
const QRegularExpression& _number() {
  static const QRegularExpression re(QStringLiteral("^\\d+(?:[.,]\\d+)?$"));
  return re;
}
const QRegularExpression& _dayMonth() {
  static const QRegularExpression re(QStringLiteral("^(\\d{1,2})[-/](\\d{1,2})(?:[-/](\\d{2,4}))?$"));
  return re;
}
const QRegularExpression& _hoursLong() {
  static const QRegularExpression re(QStringLiteral("^(\\d{1,2})$"));
  return re;
}

struct Entry {
  QStringView word;
  int value;
};

const Entry kFullWeekdays[] = {{u"maandag", 1}, {u"dinsdag", 2},  {u"woensdag", 3}, {u"donderdag", 4},
                               {u"vrijdag", 5}, {u"zaterdag", 6}, {u"zondag", 7}};

const Entry kWeekdayAbbreviations[] = {{u"ma", 1}, {u"di", 2},   {u"wo", 3}, {u"woe", 3}, {u"do", 4}, {u"don", 4},
                                       {u"vr", 5}, {u"vrij", 5}, {u"za", 6}, {u"zat", 6}, {u"zo", 7}, {u"zon", 7}};

const Entry kMonths[] = {{u"jan", 1},   {u"januari", 1},   {u"feb", 2},       {u"februari", 2}, {u"mrt", 3},
                         {u"maart", 3}, {u"apr", 4},       {u"april", 4},     {u"mei", 5},      {u"jun", 6},
                         {u"juni", 6},  {u"jul", 7},       {u"juli", 7},      {u"aug", 8},      {u"augustus", 8},
                         {u"sep", 9},   {u"sept", 9},      {u"september", 9}, {u"okt", 10},     {u"oktober", 10},
                         {u"nov", 11},  {u"november", 11}, {u"dec", 12},      {u"december", 12}};

// The tables are a few dozen short words: a scan that first compares lengths beats hashing.
template <size_t N>
int lookup(const Entry (&table)[N], QStringView word) {
  if (word.size() < 2 || word.size() > 9) return 0;
  for (const Entry& e : table) {
    if (e.word == word) return e.value;
  }
  return 0;
}

bool _isUnit(QStringView word) {
  return word == u"uur" || word == u"u" || word == u"h" || word == u"min" || word == u"minuten" || word == u"minuut";
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Only ASCII words can match a pattern, and all but the priority word begin with a digit; the
// check keeps the patterns off ordinary words and off text that is not valid UTF-16.
bool isAscii(QStringView word) {
  for (QChar c : word) {
    if (c.unicode() > 0x7f) return false;
  }
  return true;
}

bool mayBeNumeric(QStringView word) { return !word.isEmpty() && isAsciiDigit(word[0]) && isAscii(word); }

// A small whole number from ASCII digits; anything that does not fit in four digits is -1.
int smallNumber(QStringView digits) {
  while (digits.size() > 1 && digits[0] == u'0') digits = digits.mid(1);
  if (digits.isEmpty() || digits.size() > 4) return -1;
  int value = 0;
  for (QChar c : digits) value = value * 10 + (c.unicode() - '0');
  return value;
}

// `amount` is digits with at most one "," or "." between them. The minutes are computed from the
// decimal digits themselves, so 1,025 hours is 61.5 minutes exactly and rounds up to 62.
std::optional<int> _minutesFor(QStringView unit, QStringView amount) {
  const bool inMinutes = unit == u"min" || unit == u"minuten" || unit == u"minuut" || unit == u"m";
  const int multiplier = inMinutes ? 1 : 60;
  qsizetype separator = amount.indexOf(u',');
  if (separator < 0) separator = amount.indexOf(u'.');
  const QStringView whole = separator < 0 ? amount : amount.first(separator);
  const QStringView fraction = separator < 0 ? QStringView() : amount.mid(separator + 1);
  const int wholeValue = smallNumber(whole);
  if (wholeValue < 0) return std::nullopt;
  // fraction × multiplier, digit by digit from the right: the carry out is its whole part, and the
  // first digit of what is left decides the rounding (a half or more goes up).
  int carry = 0;
  QChar firstRest = u'0';
  for (qsizetype i = fraction.size() - 1; i >= 0; --i) {
    const int product = (fraction[i].unicode() - '0') * multiplier + carry;
    carry = product / 10;
    if (i == 0) firstRest = QChar(u'0' + product % 10);
  }
  const int total = wholeValue * multiplier + carry + (firstRest >= u'5' ? 1 : 0);
  if (total < 5 || total > 1440) return std::nullopt;
  return total;
}

// The year as written, with two digits meaning this century.
int yearFrom(const QString& text) {
  const int value = smallNumber(text);
  return text.size() == 2 ? value + 2000 : value;
}

std::optional<QDate> _calendarDay(int day, int month, const std::optional<QString>& year, QDate today) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  if (year) {
    const QDate date(yearFrom(*year), month, day);
    if (!date.isValid()) return std::nullopt;
    return date;
  }
  const QDate thisYear(today.year(), month, day);
  if (thisYear.isValid() && thisYear >= today) return thisYear;
  const QDate nextYear(today.year() + 1, month, day);
  if (nextYear.isValid()) return nextYear;
  return std::nullopt;
}

// Days from `today` to the next weekday `n`: 1..7, a week when `n` is today's weekday.
int daysUntilWeekday(QDate today, int n) {
  const int d = ((n - today.dayOfWeek()) % 7 + 7) % 7;
  return d == 0 ? 7 : d;
}

// Every rule the language makes follows the calendar and carries no time zone.
RepeatRule fixedRule(RepeatUnit unit, int every, QList<int> weekdays = {}) {
  return RepeatRule({.unit = unit, .every = every, .weekdays = std::move(weekdays), .mode = RepeatBasis::fixed});
}

// A word of the line as typed and in lower case, both views: the parse runs at every keystroke
// of a line that may be thousands of words long, so no word is copied.
struct Word {
  QStringView typed;
  QStringView lower;
  bool consumed = false;
};

// The line's words, split at runs of white space, and the lower-case text their views point into.
struct Words {
  QString lowered;
  // Only where lower-casing changes the line's length (a dotted capital I) is each word lowered
  // on its own; a moved QString keeps its characters where they are.
  std::vector<QString> ownLower;
  std::vector<Word> list;
};

Words splitWords(const QString& line) {
  Words words;
  words.lowered = line.toLower();
  const bool aligned = words.lowered.size() == line.size();
  qsizetype start = -1;
  for (qsizetype i = 0; i <= line.size(); ++i) {
    const bool space = i == line.size() || line[i].isSpace();
    if (space && start >= 0) {
      const QStringView typed = QStringView(line).mid(start, i - start);
      QStringView lower;
      if (aligned) {
        lower = QStringView(words.lowered).mid(start, i - start);
      } else {
        words.ownLower.push_back(typed.toString().toLower());
        lower = words.ownLower.back();
      }
      words.list.push_back({typed, lower});
      start = -1;
    } else if (!space && start < 0) {
      start = i;
    }
  }
  return words;
}

class Parser {
public:
  Parser(const QString& line, const QDateTime& now)
      : _split(splitWords(line)), _words(_split.list), _today(localDate(now)), _nowMinute(localMinute(now)) {}
  // The words point into the parser's own lower-case text.
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  QuickAdd run(const QString& line) {
    repeatPass();
    timePass();
    durationPass();
    datePass();
    defaultsPass();
    const bool priority = priorityPass();
    QString title;
    title.reserve(line.size());
    for (const Word& w : _words) {
      if (w.consumed) continue;
      if (!title.isEmpty()) title.append(u' ');
      title.append(w.typed);
    }
    if (title.isEmpty()) return QuickAdd({.title = line});
    QuickAdd::Fields fields{.title = title, .minute = _minute, .minutes = _minutes, .repeat = _repeat};
    if (_date) fields.date = localMidnight(*_date);
    if (priority) fields.priority = 3;
    return QuickAdd(std::move(fields));
  }

private:
  bool present(qsizetype i) const { return i >= 0 && i < qsizetype(_words.size()) && !_words[i].consumed; }

  // The lower-case form of a present neighbour; an absent one reads as a word matching nothing.
  QStringView at(qsizetype i) const { return present(i) ? _words[i].lower : QStringView(); }

  void consume(qsizetype i) { _words[i].consumed = true; }

  qsizetype count() const { return qsizetype(_words.size()); }

  void repeatPass() {
    for (qsizetype i = 0; i < count(); ++i) {
      if (at(i) != u"elke" || !present(i + 1)) continue;
      const QStringView next = at(i + 1);
      std::optional<RepeatRule> rule;
      qsizetype used = 2;
      if (next == u"dag") {
        rule = fixedRule(RepeatUnit::day, 1);
      } else if (next == u"werkdag") {
        rule = fixedRule(RepeatUnit::week, 1, {1, 2, 3, 4, 5});
      } else if (next == u"week") {
        rule = fixedRule(RepeatUnit::week, 1);
      } else if (next == u"maand") {
        rule = fixedRule(RepeatUnit::month, 1);
      } else if (const int weekday = lookup(kFullWeekdays, next)) {
        rule = fixedRule(RepeatUnit::week, 1, {weekday});
        _repeatWeekday = weekday;
      } else if (mayBeNumeric(next) && _hoursLong().match(next).hasMatch()) {
        const int every = next.toInt();
        const QStringView unit = at(i + 2);
        if (every >= 1 && (unit == u"dagen" || unit == u"weken" || unit == u"maanden")) {
          const RepeatUnit u = unit == u"dagen"   ? RepeatUnit::day
                               : unit == u"weken" ? RepeatUnit::week
                                                  : RepeatUnit::month;
          rule = fixedRule(u, every);
          used = 3;
        }
      }
      if (!rule) continue;
      _repeat = rule;
      for (qsizetype k = 0; k < used; ++k) consume(i + k);
      return;
    }
  }

  void timePass() {
    for (qsizetype i = 0; i < count(); ++i) {
      if (!present(i)) continue;
      const QStringView word = at(i);
      if (!mayBeNumeric(word)) continue;
      const bool prevOm = at(i - 1) == u"om";
      std::optional<int> time;
      QRegularExpressionMatch m = _clock().match(word);
      if (!m.hasMatch()) m = _clockU().match(word);
      if (m.hasMatch()) {
        if (_isUnit(at(i + 1))) continue;  // "1.30 uur" is a duration
        const int hours = m.captured(1).toInt();
        const int mins = m.captured(2).toInt();
        if (hours <= 23 && mins <= 59) time = hours * 60 + mins;
      } else if (const QRegularExpressionMatch bare = _bareHour().match(word); bare.hasMatch()) {
        const int hour = bare.captured(1).toInt();
        if (prevOm) {
          if (hour <= 23) {
            time = hour * 60;
            if (at(i + 1) == u"uur" || at(i + 1) == u"u") consume(i + 1);
          }
        } else if (word.endsWith(u'u') && hour >= 7 && hour <= 23) {
          time = hour * 60;
        }
      }
      if (!time) continue;
      _minute = time;
      consume(i);
      if (prevOm) consume(i - 1);
      return;
    }
  }

  void durationPass() {
    for (qsizetype i = 0; i < count(); ++i) {
      if (!present(i)) continue;
      const QStringView word = at(i);
      std::optional<int> found;
      qsizetype used = 1;
      if (word == u"kwartier") {
        found = 15;
      } else if (word == u"halfuur") {
        found = 30;
      } else if (word == u"half" && at(i + 1) == u"uur") {
        found = 30;
        used = 2;
      } else if (mayBeNumeric(word)) {
        if (const QRegularExpressionMatch m = _durationToken().match(word); m.hasMatch()) {
          found = _minutesFor(m.captured(2), m.captured(1));
        } else if (_isUnit(at(i + 1)) && _number().match(word).hasMatch()) {
          found = _minutesFor(at(i + 1), word);
          used = 2;
        }
      }
      if (!found) continue;
      _minutes = found;
      for (qsizetype k = 0; k < used; ++k) consume(i + k);
      return;
    }
  }

  void datePass() {
    static const QRegularExpression dayNumber(QStringLiteral("^\\d{1,2}$"));
    static const QRegularExpression yearWord(QStringLiteral("^\\d{4}$"));
    for (qsizetype i = 0; i < count(); ++i) {
      if (!present(i)) continue;
      const QStringView word = at(i);
      std::optional<QDate> date;
      qsizetype first = i;
      qsizetype last = i;
      if (word == u"vandaag") {
        date = _today;
      } else if (word == u"morgen") {
        date = _today.addDays(1);
      } else if (word == u"overmorgen") {
        date = _today.addDays(2);
      } else if (const int full = lookup(kFullWeekdays, word), abbr = lookup(kWeekdayAbbreviations, word);
                 full || abbr) {
        const bool prevVolgende = at(i - 1) == u"volgende" || at(i - 1) == u"komende";
        const bool prevVolgendeWeek = at(i - 1) == u"week" && (at(i - 2) == u"volgende" || at(i - 2) == u"komende");
        const bool prevOp = at(i - 1) == u"op";
        if (full || prevOp || prevVolgende || prevVolgendeWeek || _minute) {
          const int n = full ? full : abbr;
          if (prevVolgendeWeek) {
            const QDate monday = _today.addDays(8 - _today.dayOfWeek());
            date = monday.addDays(n - 1);
            first = i - 2;
          } else {
            date = _today.addDays(daysUntilWeekday(_today, n));
            if (prevVolgende) first = i - 1;
          }
        }
      } else if (mayBeNumeric(word)) {
        if (const QRegularExpressionMatch m = _dayMonth().match(word); m.hasMatch()) {
          std::optional<QString> year;
          if (m.hasCaptured(3)) year = m.captured(3);
          date = _calendarDay(m.captured(1).toInt(), m.captured(2).toInt(), year, _today);
        } else if (const int month = lookup(kMonths, at(i + 1)); month && dayNumber.match(word).hasMatch()) {
          std::optional<QString> year;
          if (mayBeNumeric(at(i + 2)) && yearWord.match(at(i + 2)).hasMatch()) year = at(i + 2).toString();
          date = _calendarDay(word.toInt(), month, year, _today);
          last = year ? i + 2 : i + 1;
        }
      }
      if (!date) continue;
      _date = date;
      for (qsizetype k = first; k <= last; ++k) consume(k);
      if (at(first - 1) == u"op") consume(first - 1);
      return;
    }
  }

  void defaultsPass() {
    if (_date) return;
    const bool past = _minute && _nowMinute >= *_minute;
    if (_repeat) {
      _date = _repeatWeekday ? _today.addDays(daysUntilWeekday(_today, _repeatWeekday)) : _today.addDays(past ? 1 : 0);
    } else if (_minute) {
      _date = _today.addDays(past ? 1 : 0);
    }
  }

  bool priorityPass() {
    static const QRegularExpression marks(QStringLiteral("^!+$"));
    bool found = false;
    for (qsizetype i = 0; i < count(); ++i) {
      if (!present(i) || !at(i).startsWith(u'!') || !isAscii(at(i))) continue;
      if (!marks.match(at(i)).hasMatch()) continue;
      consume(i);
      found = true;
    }
    return found;
  }

  Words _split;
  std::vector<Word>& _words;
  QDate _today;
  int _nowMinute;
  std::optional<RepeatRule> _repeat;
  int _repeatWeekday = 0;
  std::optional<int> _minute;
  std::optional<int> _minutes;
  std::optional<QDate> _date;
};

}  // namespace

QuickAdd parseQuickAdd(const QString& raw, const QDateTime& now) {
  const QString line = raw.trimmed();
  return Parser(line, now).run(line);
}

}  // namespace quorvel
