/*
 * Answers a board program's HTTP API from one store of JSON records, with helpers in front that
 * check input and derive values. A request first meets the fault hook, which counts it and may
 * delay, drop or fail it; otherwise it goes on to its handler. A handler checks the caller's
 * rights, reads the body, changes the store and builds its reply from the changed records. Bad
 * input leaves through fail, and the code after such a call relies on it not returning. Handlers
 * share the store and the login failures, so records are changed only after the fields they depend
 * on have been read.
 */
#include "tests/peer/peer_impl.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

namespace quorvel::peer {

namespace {

// Counted per user, with switched-off calendars included.
constexpr int maxCalendars = 5;
// Counted per board; used-up, expired and revoked invitations do not count.
constexpr int maxOpenInvites = 10;
// Tested when an invitation is redeemed, before the new member is added.
constexpr int maxMembers = 20;
constexpr int maxFailedLogins = 10;
// Fifteen minutes, 900000 ms. A failed login older than this no longer counts towards
// maxFailedLogins.
constexpr std::int64_t loginWindowMs = 15 * 60 * 1000;

// Counts code points rather than bytes by skipping UTF-8 continuation bytes, whose top two bits
// are 10. "é" is the bytes C3 A9; A9 & C0 gives 80, so only C3 counts and the result is 1.
std::size_t characters(const std::string& utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool plausibleEmail(const std::string& email) {
  const auto at = email.find('@');
  return email.size() <= 254 && at != std::string::npos && at > 0 && at + 1 < email.size() &&
         email.find('@', at + 1) == std::string::npos && email.find(' ') == std::string::npos &&
         email.find('.', at) != std::string::npos;
}

// Trimming serves the test for emptiness only; the text comes back with its outer spaces. The
// limit counts characters, so accented text gets as much room as plain text.
std::string nonEmptyText(const json& body, const char* key, std::size_t most = 500) {
  std::string text = requiredText(body, key);
  if (QString::fromStdString(text).trimmed().isEmpty()) fail(400, std::string(key) + " may not be empty");
  if (characters(text) > most) fail(400, std::string(key) + " is too long");
  return text;
}

// Builds a new object from the known keys, so anything else the client sent is dropped. What comes
// out has a valid unit, an every from 1 to 999 and a mode, which addRepeatOccurrence reads without
// checking again.
json readRepeatRule(const json& rule) {
  if (!rule.is_object()) fail(400, "repeatRule must be an object");
  const std::string unit = requiredText(rule, "unit");
  if (unit != "day" && unit != "week" && unit != "month") fail(400, "repeatRule.unit must be day, week or month");
  json out = {{"unit", unit}, {"every", requiredInteger(rule, "every", 1, 999)}};
  if (const json* days = field(rule, "weekdays")) {
    if (!days->is_array()) fail(400, "repeatRule.weekdays must be a list");
    std::vector<int> sorted;
    for (const json& day : *days) {
      if (!day.is_number_integer() || day.get<int>() < 1 || day.get<int>() > 7)
        fail(400, "repeatRule.weekdays holds 1 to 7");
      sorted.push_back(day.get<int>());
    }
    // Duplicate days stay in the list; they do no harm, as the list is only searched for a day.
    std::sort(sorted.begin(), sorted.end());
    // An empty list is left out, which makes the rule a plain step of whole weeks.
    if (!sorted.empty()) out["weekdays"] = sorted;
  }
  // A missing or unknown mode becomes "fixed" instead of an error.
  const auto mode = optionalText(rule, "mode");
  out["mode"] = mode == "after_completion" ? "after_completion" : "fixed";
  // The zone name is stored unchecked; addRepeatOccurrence falls back to the system zone when it
  // is not valid.
  if (const auto tz = optionalText(rule, "tz")) out["tz"] = *tz;
  return out;
}

// Merges the given days into a copy of the stored week. A day that is absent keeps its window,
// null clears it, and keys other than "1" to "7" are ignored. As week is a copy, a bad day halfway
// leaves the stored preferences as they were.
json readAvailability(const json& given, json week) {
  if (!given.is_object()) fail(400, "availability must be an object");
  for (int day = 1; day <= 7; ++day) {
    const std::string key = std::to_string(day);
    const auto it = given.find(key);
    if (it == given.end()) continue;
    if (it->is_null()) {
      week[key] = nullptr;
      continue;
    }
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number_integer() || !(*it)[1].is_number_integer())
      fail(400, "availability." + key + " must be null or two whole minutes");
    const int start = (*it)[0].get<int>(), end = (*it)[1].get<int>();
    // Minutes since midnight, with 1440 as the end of the day. [540, 1020] is 09:00 to 17:00;
    // [1320, 120] is refused, so a window cannot run past midnight.
    if (start < 0 || end > 1440 || start >= end) fail(400, "availability." + key + " is not a window of the day");
    week[key] = {start, end};
  }
  return week;
}

// The code is put in as it is, so it must consist of characters that need no escaping in a URL.
std::string withQuery(const std::string& base, const std::string& code) { return base + "/app?join=" + code; }

// Events that an https feed "holds": a few per week, the same for the same feed on every fetch.
ojson eventsOf(const json& calendar, std::int64_t from, std::int64_t to) {
  static const char* titles[] = {"Overleg",     "Lunch met Sam",       "Tandarts", "Sportschool",
                                 "Teamoverleg", "Bellen met de klant", "Yoga",     "Ouderavond"};
  static const char* places[] = {"Kantoor", "Online", "Centrum"};
  ojson out = ojson::array();
  // The URL alone decides the events, so two calendars with the same link show the same ones.
  // std::hash promises equal results only within one run of the program.
  const std::uint64_t seed = std::hash<std::string>{}(calendar.at("url").get<std::string>());
  // Starts one day early as a margin; add drops what has ended by then. The end is exclusive,
  // hence to - 1: a window that ends at midnight does not take in the day that starts there.
  const QDate first = localDate(from).addDays(-1), last = localDate(to - 1);
  for (QDate day = first; day <= last && first.daysTo(day) < 400; day = day.addDays(1)) {
    // Unsigned, so an overflow simply wraps. The remainders of n make the choices: n = 10 gives
    // titles[2], places[1], a start at 11:00 (9 + 2), a length of 60 minutes (30 + 30 * 1) and no
    // day off, as 10 % 7 is 3.
    const std::uint64_t n = seed + static_cast<std::uint64_t>(day.toJulianDay());
    // Adds an event only if it overlaps the half-open window: one that ends exactly at from or
    // starts exactly at to stays out. The index keeps the uids of a meeting and a day off on the
    // same date apart.
    auto add = [&](std::int64_t start, std::int64_t end, bool allDay, int index, const char* title) {
      if (end <= from || start >= to) return;
      ojson event = {{"calendar_id", calendar.at("id")},
                     {"calendar_name", calendar.at("name")},
                     {"color", calendar.at("color")},
                     {"uid", calendar.at("id").get<std::string>() + "-" + day.toString(Qt::ISODate).toStdString() +
                                 "-" + std::to_string(index)},
                     {"title", title},
                     {"location", index == 0 ? ojson(places[n % 3]) : ojson(nullptr)},
                     {"all_day", allDay}};
      // An all-day event carries bare dates, and its end date is exclusive: a day off on the 3rd
      // ends on the 4th.
      if (allDay) {
        event["start"] = day.toString(Qt::ISODate).toStdString();
        event["end"] = day.addDays(1).toString(Qt::ISODate).toStdString();
      } else {
        event["start"] = isoOf(start);
        event["end"] = isoOf(end);
      }
      out.push_back(std::move(event));
    };
    const std::int64_t midnight = localMidnight(day);
    // Every working day has a meeting; a weekend day now and then.
    if (day.dayOfWeek() <= 5 || n % 3 == 0) {
      // Starts between 09:00 and 16:00 and lasts 30, 60 or 90 minutes, so a meeting stays within
      // its day. The hours are counted from midnight, so the clock time shifts on a day when the
      // clocks change before it.
      const std::int64_t start = midnight + static_cast<std::int64_t>(9 + n % 8) * 3600 * 1000;
      add(start, start + static_cast<std::int64_t>(30 + 30 * (n % 3)) * 60 * 1000, false, 0, titles[n % 8]);
    }
    // Ends at the next local midnight, not 24 hours on, because a day with a clock change has 23
    // or 25 hours.
    if (n % 7 == 0) add(midnight, localMidnight(day.addDays(1)), true, 1, "Vrije dag");
  }
  // Compares instants and not texts, since dates and full times are mixed here. A start that does
  // not parse counts as 0 and comes first; equal starts keep the order in which they were added.
  std::stable_sort(out.begin(), out.end(), [](const ojson& a, const ojson& b) {
    return parseInstant(a["start"].get<std::string>()).value_or(0) <
           parseInstant(b["start"].get<std::string>()).value_or(0);
  });
  return out;
}

// Gives the callers a window that is not empty and at most 400 days long, which also bounds the
// day loop in eventsOf. Callers treat from as inclusive and to as exclusive.
std::pair<std::int64_t, std::int64_t> window(const Peer::Impl::Call& call) {
  const auto from = parseInstant(call.query("from"));
  const auto to = parseInstant(call.query("to"));
  if (!from || !to) fail(400, "from and to must be ISO 8601 instants");
  if (*from >= *to) fail(400, "from must lie before to");
  if (*to - *from > 400 * dayMs) fail(400, "the window is too long");
  return {*from, *to};
}

// Escapes the characters that have a meaning in iCalendar text: "Lunch; Sam" becomes "Lunch\;
// Sam".
std::string icsText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == ';' || c == ',') out += '\\';
    // A raw line break would end the property and turn the rest of the title into a line of its
    // own, so it becomes a backslash and an n.
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

// Written in UTC, so the feed needs no time zone definitions; 0 gives 19700101T000000Z. The quotes
// in the format make T and Z plain letters.
std::string icsTime(std::int64_t ms) {
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toStdString();
}

}  // namespace

// Moves the card itself on to its next occurrence instead of making a new card. The caller must
// pass a card with a due date and a rule made by readRepeatRule, as both are read here without a
// test. Only the given object changes; storing it is up to the caller.
void Peer::Impl::addRepeatOccurrence(json& card, std::int64_t completedAt) const {
  const json& rule = card["repeat_rule"];
  // The zone decides on which calendar day an instant falls, so it is needed before a date is
  // taken. A missing or unknown name means the system zone.
  const QTimeZone zone =
      rule.contains("tz") && QTimeZone(QByteArray::fromStdString(rule["tz"].get<std::string>())).isValid()
          ? QTimeZone(QByteArray::fromStdString(rule["tz"].get<std::string>()))
          : QTimeZone::systemTimeZone();
  const std::int64_t due = *storedInstant(card, "due_date");
  const QDateTime dueLocal = QDateTime::fromMSecsSinceEpoch(due, zone);
  const std::string unit = rule["unit"].get<std::string>();
  const int every = rule["every"].get<int>();
  const bool afterCompletion = rule.value("mode", "fixed") == "after_completion";
  // A fixed rule counts from the due date, the other mode from the day of completion. Due on the
  // 1st, every 3 days, done on the 5th: fixed gives the 4th, after completion gives the 8th. A
  // fixed card that is long overdue can thus get a date that has passed already.
  const QDate base = afterCompletion ? QDateTime::fromMSecsSinceEpoch(completedAt, zone).date() : dueLocal.date();
  // Starts out invalid, which means "nothing found yet" to the weekday loop and to the fallback
  // after it.
  QDate next;
  // Qt shortens a month step to the last day that exists: 31 January plus one month is 28 or 29
  // February. The step after that counts from the shortened date.
  if (unit == "day")
    next = base.addDays(every);
  else if (unit == "month")
    next = base.addMonths(every);
  else if (!afterCompletion && rule.contains("weekdays")) {
    const std::vector<int> days = rule["weekdays"].get<std::vector<int>>();
    // Weeks run from Monday to Sunday, and the repeat interval is counted from the Monday of the
    // base week.
    const QDate monday = base.addDays(1 - base.dayOfWeek());
    // Starting at 1 makes the result later than the base. The range reaches the end of the week
    // that lies "every" weeks ahead whatever day the base is, so one of the listed days is found.
    for (int i = 1; i <= 7 * every + 7 && !next.isValid(); ++i) {
      const QDate candidate = base.addDays(i);
      // Counts between Mondays, not in days. Every 2 weeks on days 1 and 4, from a Thursday:
      // Monday at +4 is week 1 and is skipped, Monday at +11 is week 2 and is taken. From the
      // Monday, the Thursday of that same week is week 0 and counts.
      const qint64 weeks = monday.daysTo(candidate.addDays(1 - candidate.dayOfWeek())) / 7;
      if (weeks % every == 0 && std::find(days.begin(), days.end(), candidate.dayOfWeek()) != days.end())
        next = candidate;
    }
  }
  // The step for weekly rules without weekdays, and for weekly rules that count from completion,
  // where weekdays play no part.
  if (!next.isValid()) next = base.addDays(7 * every);
  // Puts the old clock time on the new date in the rule's zone, so 09:00 stays 09:00 across a
  // clock change. Adding whole days in milliseconds would move it by an hour.
  const std::int64_t nextDue = QDateTime(next, dueLocal.time(), zone).toMSecsSinceEpoch();
  card["due_date"] = isoOf(nextDue);
  // The start moves by exactly as much as the deadline, so a block that began two hours before it
  // still does.
  if (const auto start = storedInstant(card, "start_at")) card["start_at"] = isoOf(*start + (nextDue - due));
  // The next occurrence is open again, so the completion time has to go with it.
  card["completed"] = false;
  card["completed_at"] = nullptr;
}

// Installs the hook that runs before routing, and the two handlers that give a reply to requests
// that went wrong without one.
void Peer::Impl::installFaults() {
  server.set_pre_routing_handler([this](const Request& req, Response& res) {
    // Collects what applies to this request, so that the waiting and the answering can happen
    // after the lock is released.
    Fault hit;
    {
      std::lock_guard lock(mutex);
      // Counted before the faults apply, so requests that are delayed, dropped or failed are in
      // the counts too, under keys such as "GET /api/boards".
      ++counts[req.method + " " + req.path];
      // Faults whose patterns match the same path combine: the longest delay counts, not the sum,
      // the last status wins, and one drop is enough.
      for (auto& [pattern, fault] : faults) {
        if (!pathMatches(pattern, req.path)) continue;
        hit.delayMs = std::max(hit.delayMs, fault.delayMs);
        // A positive statusTimes counts down to 0, which means used up; a negative one never runs
        // out. dropTimes below works the same way.
        if (fault.status && fault.statusTimes != 0) {
          hit.status = fault.status;
          if (fault.statusTimes > 0) --fault.statusTimes;
        }
        if (fault.dropTimes != 0) {
          hit.dropTimes = 1;
          if (fault.dropTimes > 0) --fault.dropTimes;
        }
      }
    }
    // Outside the lock, or one delayed request would hold up others that need the mutex.
    if (hit.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(hit.delayMs));
    // A drop goes before a status. If both hit, the client sees only the broken connection, though
    // the count of the status has gone down as well.
    if (hit.dropTimes) {
      // Promises a body and closes the connection instead.
      res.set_content_provider(64, "application/json",
                               [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
      // Handled keeps the request from its route, so the injected fault leaves the stored records
      // alone.
      return httplib::Server::HandlerResponse::Handled;
    }
    if (hit.status) {
      writeError(res, hit.status, "injected failure");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Fills in a reply only where there is none, as for an unknown path. A handler's own error text
  // stays.
  server.set_error_handler([](const Request&, Response& res) {
    if (res.body.empty() && !res.content_provider_)
      writeError(res, res.status, res.status == 404 ? "not found" : "error");
  });
  // The client gets a general text; what the exception says is not passed on.
  server.set_exception_handler(
      [](const Request&, Response& res, std::exception_ptr) { writeError(res, 500, "internal error"); });
}

// Ties paths to handlers. c.param(n) is the nth group of the path pattern. Helper lambdas such as
// labelOfCard are captured by value, because the handlers run after this function has returned and
// its locals are gone.
void Peer::Impl::installRoutes() {
  const Guard open = Guard::open, signedIn = Guard::signedIn;

  // --- accounts -----------------------------------------------------------------------------

  route("POST", "/api/auth/register", open, [](Impl& p, Call& c) {
    const auto email = optionalText(c.body, "email");
    const auto password = optionalText(c.body, "password");
    const auto displayName = optionalText(c.body, "displayName");
    // Every fault in the input gets the same 400. The password must have 10 to 200 characters,
    // counted as characters and not bytes; the display name may be missing.
    if (!email || !plausibleEmail(*email) || !password || characters(*password) < 10 || characters(*password) > 200 ||
        (displayName && characters(*displayName) > 100))
      fail(400, "a valid e-mail address and a password of at least 10 characters are needed");
    if (!p.store.userByEmail(*email).empty()) fail(409, "an account with this e-mail address exists");
    const std::string user = p.store.createUser(*email, *password, displayName, p.now());
    writeJson(c.res, 201, p.tokensFor(user));
  });

  route("POST", "/api/auth/login", open, [](Impl& p, Call& c) {
    const auto email = optionalText(c.body, "email");
    const auto password = optionalText(c.body, "password");
    if (!email || !password) fail(400, "email and password are required");
    // Failures are counted per account, so different spellings that userByEmail takes for one
    // account share a counter. An address without an account is counted under its own text.
    const std::string key = p.store.userByEmail(*email).empty() ? *email : p.store.userByEmail(*email);
    // The oldest failure is in front, so clearing out can stop at the first one that still falls
    // within the window.
    auto& failures = p.failedLogins[key];
    while (!failures.empty() && failures.front() <= p.now() - loginWindowMs) failures.pop_front();
    // Tested before the password, so even the right one is refused now. With ten failures at
    // minutes 0 to 9, the next try is looked at from minute 15, when the first one drops out.
    if (failures.size() >= maxFailedLogins) fail(429, "too many attempts");
    const std::string user = p.store.userByEmail(*email);
    // An unknown address and a wrong password give the same answer and both count as a failure.
    if (user.empty() || !checkPassword(p.store.users()[user]["password"], *password)) {
      failures.push_back(p.now());
      fail(401, "wrong e-mail address or password");
    }
    // A successful login wipes the earlier failures, so the next mistake starts at one.
    failures.clear();
    writeJson(c.res, 200, p.tokensFor(user));
  });

  route("POST", "/api/auth/refresh", open, [](Impl& p, Call& c) {
    const auto token = optionalText(c.body, "refreshToken");
    if (!token) fail(400, "refreshToken is required");
    // Refresh tokens are looked up by their hash; the token as the client sends it is not a key in
    // the store.
    const std::string key = sha256Hex(*token);
    if (!p.store.refreshTokens().contains(key)) fail(401, "refresh token not valid");
    const std::string user = p.store.refreshTokens()[key].get<std::string>();
    // Rotation: a refresh token works once.
    p.store.refreshTokens().erase(key);
    // Comes after the erase, so a token whose user is gone is used up as well.
    if (!p.store.users().contains(user)) fail(401, "refresh token not valid");
    writeJson(c.res, 200, p.tokensFor(user));
  });

  // Needs no sign-in, as holding the refresh token is enough. A missing or unknown token also
  // gives 204, so logging out twice is no error.
  route("POST", "/api/auth/logout", open, [](Impl& p, Call& c) {
    if (const auto token = optionalText(c.body, "refreshToken")) p.store.refreshTokens().erase(sha256Hex(*token));
    c.res.status = 204;
  });

  // --- boards, lists, cards -----------------------------------------------------------------

  route("GET", "/api/boards", signedIn, [](Impl& p, Call& c) {
    ojson out = ojson::array();
    // Board ids with the user's role. The inbox board is left out of the list below; the client
    // finds it through /api/inbox.
    const auto mine = p.store.boardsOf(c.user);
    for (const std::string& id : p.store.sortedIds(p.store.boards(), [&](const json& b) {
           return mine.count(b["id"].get<std::string>()) && !b.contains("inbox_of");
         }))
      out.push_back(p.store.boardReply(id, c.user));
    writeJson(c.res, 200, out);
  });

  route("POST", "/api/boards", signedIn, [](Impl& p, Call& c) {
    const std::string name = nonEmptyText(c.body, "name", 100);
    const std::string color = requiredColor(c.body, "color");
    writeJson(c.res, 201, p.store.boardReply(p.store.createBoard(c.user, name, color), c.user));
  });

  route("GET", R"(/api/boards/([^/]+)/full)", signedIn, [](Impl& p, Call& c) {
    const std::string boardId = c.param(1);
    const int role = p.requireBoard(boardId, c.user, viewer);
    // Counted once for all cards and handed to each cardReply, instead of going through the
    // checklist items again for every card.
    const auto counts = p.store.checklistCounts();
    ojson lists = ojson::array(), cards = ojson::array(), labels = ojson::array(), cardLabels = ojson::array(),
          items = ojson::array();
    // The ids of the cards met in the lists. Card labels and checklist items name only a card, not
    // a board, so this has to be filled before they can be filtered.
    std::map<std::string, bool> onBoard;
    // Archived lists and cards are sent too; telling them apart is left to the client.
    for (const std::string& listId :
         p.store.sortedIds(p.store.lists(), [&](const json& l) { return l["board_id"] == boardId; })) {
      lists.push_back(p.store.listReply(listId));
      for (const std::string& cardId :
           p.store.sortedIds(p.store.cards(), [&](const json& card) { return card["list_id"] == listId; })) {
        cards.push_back(p.store.cardReply(cardId, counts));
        onBoard[cardId] = true;
      }
    }
    for (const std::string& id :
         p.store.sortedIds(p.store.labels(), [&](const json& l) { return l["board_id"] == boardId; }))
      labels.push_back(p.store.labelReply(id));
    for (const json& entry : p.store.cardLabels())
      if (onBoard.count(entry["card_id"].get<std::string>())) cardLabels.push_back(ojson(entry));
    for (const std::string& id : p.store.sortedIds(
             p.store.items(), [&](const json& i) { return onBoard.count(i["card_id"].get<std::string>()) > 0; }))
      items.push_back(p.store.itemReply(id));
    ojson board = p.store.boardReply(boardId, c.user);
    writeJson(c.res, 200,
              ojson{{"board", board},
                    {"role", roleName(role)},
                    {"lists", lists},
                    {"cards", cards},
                    {"labels", labels},
                    {"cardLabels", cardLabels},
                    {"checklistItems", items}});
  });

  route("POST", R"(/api/boards/([^/]+)/lists)", signedIn, [](Impl& p, Call& c) {
    // Rights are checked before the body is read, so a caller without them gets that error and not
    // one about a field.
    p.requireBoard(c.param(1), c.user, editor);
    const std::string name = nonEmptyText(c.body, "name", 100);
    const double position = requiredNumber(c.body, "position");
    writeJson(c.res, 201, p.store.listReply(p.store.createList(c.param(1), name, position)));
  });

  route("PATCH", R"(/api/lists/([^/]+))", signedIn, [](Impl& p, Call& c) {
    p.requireList(c.param(1), c.user, editor);
    // Both fields are read before the list is touched, so a bad second field cannot leave the
    // first one changed.
    const auto position = optionalNumber(c.body, "position");
    const auto archived = optionalBool(c.body, "archived");
    json& list = p.store.lists()[c.param(1)];
    if (position) list["position"] = *position;
    if (archived) list["archived"] = *archived;
    writeJson(c.res, 200, p.store.listReply(c.param(1)));
  });

  route("DELETE", R"(/api/lists/([^/]+))", signedIn, [](Impl& p, Call& c) {
    const std::string boardId = p.requireList(c.param(1), c.user, editor);
    // Looks at the inbox lists of all users. Each user record refers to its inbox list by id, and
    // /api/inbox depends on that list.
    for (const auto& [user, info] : p.store.users().items())
      if (info.value("inbox_list", "") == c.param(1)) fail(409, "the inbox list cannot be deleted");
    // Ids are collected first, because removing cards while walking through them would spoil the
    // iteration.
    std::vector<std::string> doomed;
    for (const auto& [id, card] : p.store.cards().items())
      if (card["list_id"] == c.param(1)) doomed.push_back(id);
    // The cards go before their list. The board of a card is found through its list, so a card
    // left behind would point at nothing.
    for (const std::string& id : doomed) p.store.removeCard(id);
    p.store.lists().erase(c.param(1));
    c.res.status = 204;
  });

  route("POST", R"(/api/lists/([^/]+)/cards)", signedIn, [](Impl& p, Call& c) {
    p.requireList(c.param(1), c.user, editor);
    // Only what the client gave goes into fields; it is up to createCard to complete the record.
    json fields = {{"title", nonEmptyText(c.body, "title")}, {"position", requiredNumber(c.body, "position")}};
    if (const auto text = optionalText(c.body, "description")) fields["description"] = *text;
    if (const auto energy = optionalInteger(c.body, "energy", 1, 3)) fields["energy"] = *energy;
    if (const auto due = optionalInstant(c.body, "dueDate")) fields["due_date"] = *due;
    if (const auto start = optionalInstant(c.body, "startAt")) fields["start_at"] = *start;
    // At most 10080 minutes, which is seven days.
    if (const auto minutes = optionalInteger(c.body, "durationMinutes", 1, 10080))
      fields["duration_minutes"] = *minutes;
    if (const auto priority = optionalInteger(c.body, "priority", 1, 3)) fields["priority"] = *priority;
    if (const json* rule = field(c.body, "repeatRule")) fields["repeat_rule"] = readRepeatRule(*rule);
    fields["created_at"] = isoOf(p.now());
    const std::string id = p.store.createCard(c.param(1), std::move(fields));
    writeJson(c.res, 201, p.store.cardReply(id, p.store.checklistCounts()));
  });

  route("PATCH", R"(/api/cards/([^/]+))", signedIn, [](Impl& p, Call& c) {
    const std::string cardId = c.param(1);
    const std::string fromBoard = p.requireCard(cardId, c.user, editor);
    // Works on a copy that is stored in one go near the end, so a bad field halfway leaves the
    // card as it was.
    json changed = p.store.cards()[cardId];
    const json& b = c.body;
    // Tells three cases apart: a missing key changes nothing, null clears the stored value, and
    // anything else goes through read. The readers below may dereference their optional because
    // they are not called for a missing key or null.
    auto clearable = [&](const char* key, const char* stored, auto read) {
      const auto it = b.find(key);
      if (it == b.end()) return;
      changed[stored] = it->is_null() ? json(nullptr) : read(key);
    };
    clearable("durationMinutes", "duration_minutes",
              [&](const char* k) { return json(*optionalInteger(b, k, 1, 10080)); });
    clearable("startAt", "start_at", [&](const char* k) { return json(*optionalInstant(b, k)); });
    clearable("priority", "priority", [&](const char* k) { return json(*optionalInteger(b, k, 1, 3)); });
    clearable("energy", "energy", [&](const char* k) { return json(*optionalInteger(b, k, 1, 3)); });
    clearable("repeatRule", "repeat_rule", [&](const char* k) { return readRepeatRule(b.at(k)); });
    // Up to 40320 minutes, which is 28 days; 0 is allowed here, unlike for the duration.
    clearable("remindMinutesBefore", "remind_minutes_before",
              [&](const char* k) { return json(*optionalInteger(b, k, 0, 40320)); });
    // Not clearable: a title can be replaced, but a blank one is refused.
    if (b.contains("title")) changed["title"] = nonEmptyText(b, "title");
    clearable("description", "description", [&](const char* k) { return json(*optionalText(b, k)); });
    if (const auto position = optionalNumber(b, "position")) changed["position"] = *position;
    std::string toBoard = fromBoard;
    // A move to another list needs editor rights there as well. The board is kept for comparison,
    // since a change of board costs the card its labels.
    if (const auto listId = optionalText(b, "listId")) {
      toBoard = p.requireList(*listId, c.user, editor);
      changed["list_id"] = *listId;
    }
    clearable("dueDate", "due_date", [&](const char* k) { return json(*optionalInstant(b, k)); });
    // Only read here. It is applied after the dates and the rule, because completing a repeating
    // card depends on their new values.
    const auto completed = optionalBool(b, "completed");
    if (const auto archived = optionalBool(b, "archived")) changed["archived"] = *archived;
    clearable("coverColor", "cover_color", [&](const char* k) {
      const std::string color = *optionalText(b, k);
      if (!isColor(color)) fail(400, "coverColor must be # and six hexadecimal digits");
      return json(color);
    });
    clearable("coverImageUrl", "cover_image_url", [&](const char* k) { return json(*optionalText(b, k)); });

    // Refers to the stored card, which keeps its old values until the copy is moved over it below;
    // it must not be used for the old state after that.
    const json& before = p.store.cards()[cardId];
    // An open card whose date moves to a later day was postponed. The count is net: a move to an
    // earlier day takes one postponement back (an undone one leaves no trace), and a card brought
    // forward first counts only the moves later than that.
    for (const char* key : {"due_date", "start_at"}) {
      const auto was = storedInstant(before, key), is = storedInstant(changed, key);
      // Nothing counts when the card was done, when a date is set for the first time or cleared,
      // or when only the time within the same local day changes.
      if (before["completed"].get<bool>() || !was || !is || localDate(*is) == localDate(*was)) continue;
      // At most one of the two counters is above 0. From count 1: a move to an earlier day gives
      // count 0, a second one gives forward 1, a later day takes forward back to 0, and only the
      // next later day makes count 1 again.
      const int count = changed.value("postponed_count", 0), forward = changed.value("brought_forward", 0);
      if (localDate(*is) < localDate(*was)) {
        if (count > 0) {
          changed["postponed_count"] = count - 1;
          // The time goes only with the last postponement. From 2 to 1 it stays, as the card still
          // counts as postponed.
          if (count == 1) changed["postponed_at"] = nullptr;
        } else {
          changed["brought_forward"] = forward + 1;
        }
      } else if (forward > 0) {
        changed["brought_forward"] = forward - 1;
      } else {
        changed["postponed_count"] = count + 1;
        changed["postponed_at"] = isoOf(p.now());
      }
      // One request counts as one move even if it shifts both dates. The deadline goes first; the
      // start is looked at only if the deadline gave nothing to count.
      break;
    }
    // The body has been read completely by now, so a bad field can no longer leave the store half
    // changed.
    bool recurred = false;
    if (completed) {
      // Completing an open card that repeats moves it on instead of closing it. This looks at the
      // changed copy, so a rule or date from this same request counts; without a due date there is
      // nothing to move and the card is simply completed.
      if (*completed && !before["completed"].get<bool>() && changed["repeat_rule"].is_object() &&
          storedInstant(changed, "due_date")) {
        // Runs after the counting of postponements, so the jump to the next occurrence is not
        // taken for one.
        p.addRepeatOccurrence(changed, p.now());
        recurred = true;
        // The next occurrence starts with its whole checklist open.
        for (auto& [id, item] : p.store.items().items())
          if (item["card_id"] == cardId) item["done"] = false;
      } else {
        changed["completed"] = *completed;
        // Only a real change touches the time, so sending completed twice keeps the first moment.
        if (*completed != before["completed"].get<bool>())
          changed["completed_at"] = *completed ? json(isoOf(p.now())) : json(nullptr);
      }
    }
    if (toBoard != fromBoard) p.store.detachLabels(cardId);  // labels belong to the old board
    p.store.cards()[cardId] = std::move(changed);
    ojson reply = p.store.cardReply(cardId, p.store.checklistCounts());
    // Tells the client why the card is still open although it asked to complete it.
    reply["recurred"] = recurred;
    writeJson(c.res, 200, reply);
  });

  route("POST", R"(/api/cards/([^/]+)/move)", signedIn, [](Impl& p, Call& c) {
    const std::string cardId = c.param(1);
    const std::string fromBoard = p.requireCard(cardId, c.user, editor);
    const std::string listId = requiredText(c.body, "listId");
    const std::string toBoard = p.requireList(listId, c.user, editor);
    json card = p.store.cards()[cardId];
    // The body names only a list, so the card takes the position that endPosition gives for it.
    card["position"] = p.store.endPosition(listId);
    card["list_id"] = listId;
    if (toBoard != fromBoard) p.store.detachLabels(cardId);  // labels belong to the old board
    p.store.cards()[cardId] = std::move(card);
    writeJson(c.res, 200, p.store.cardReply(cardId, p.store.checklistCounts()));
  });

  route("DELETE", R"(/api/cards/([^/]+))", signedIn, [](Impl& p, Call& c) {
    p.requireCard(c.param(1), c.user, editor);
    p.store.removeCard(c.param(1));
    c.res.status = 204;
  });

  // --- checklists and labels ----------------------------------------------------------------

  route("GET", R"(/api/cards/([^/]+)/checklist-items)", signedIn, [](Impl& p, Call& c) {
    p.requireCard(c.param(1), c.user, viewer);
    ojson out = ojson::array();
    for (const std::string& id :
         p.store.sortedIds(p.store.items(), [&](const json& i) { return i["card_id"] == c.param(1); }))
      out.push_back(p.store.itemReply(id));
    writeJson(c.res, 200, out);
  });

  route("POST", R"(/api/cards/([^/]+)/checklist-items)", signedIn, [](Impl& p, Call& c) {
    p.requireCard(c.param(1), c.user, editor);
    const std::string text = nonEmptyText(c.body, "text");
    const double position = requiredNumber(c.body, "position");
    writeJson(c.res, 201, p.store.itemReply(p.store.createItem(c.param(1), text, position)));
  });

  route("PATCH", R"(/api/checklist-items/([^/]+))", signedIn, [](Impl& p, Call& c) {
    // This test must come first: reading a missing key with [] would add an empty record. An item
    // knows only its card, so rights are checked through that.
    if (!p.store.items().contains(c.param(1))) fail(404, "checklist item not found");
    p.requireCard(p.store.items()[c.param(1)]["card_id"].get<std::string>(), c.user, editor);
    p.store.items()[c.param(1)]["done"] = requiredBool(c.body, "done");
    writeJson(c.res, 200, p.store.itemReply(c.param(1)));
  });

  route("DELETE", R"(/api/checklist-items/([^/]+))", signedIn, [](Impl& p, Call& c) {
    if (!p.store.items().contains(c.param(1))) fail(404, "checklist item not found");
    p.requireCard(p.store.items()[c.param(1)]["card_id"].get<std::string>(), c.user, editor);
    p.store.items().erase(c.param(1));
    c.res.status = 204;
  });

  route("POST", R"(/api/boards/([^/]+)/labels)", signedIn, [](Impl& p, Call& c) {
    p.requireBoard(c.param(1), c.user, editor);
    const std::string name = nonEmptyText(c.body, "name", 50);
    const std::string color = requiredColor(c.body, "color");
    writeJson(c.res, 201, p.store.labelReply(p.store.createLabel(c.param(1), name, color)));
  });

  auto labelOfCard = [](Impl& p, Call& c) {
    // Checks the caller's rights on the card, then that the label is from the same board. A label
    // of another board gives the same 404 as one that does not exist.
    const std::string boardId = p.requireCard(c.param(1), c.user, editor);
    if (!p.store.labels().contains(c.param(2)) || p.store.labels()[c.param(2)]["board_id"] != boardId)
      fail(404, "label not found on this board");
  };
  route("PUT", R"(/api/cards/([^/]+)/labels/([^/]+))", signedIn, [labelOfCard](Impl& p, Call& c) {
    labelOfCard(p, c);
    p.store.attachLabel(c.param(1), c.param(2));
    c.res.status = 204;
  });
  route("DELETE", R"(/api/cards/([^/]+)/labels/([^/]+))", signedIn, [labelOfCard](Impl& p, Call& c) {
    labelOfCard(p, c);
    // Keeps the entries that differ in card or label. They are moved out of the old array, which
    // is therefore replaced right after. Taking off a label the card does not have gives 204 as
    // well.
    json kept = json::array();
    for (json& entry : p.store.cardLabels())
      if (entry["card_id"] != c.param(1) || entry["label_id"] != c.param(2)) kept.push_back(std::move(entry));
    p.store.cardLabels() = std::move(kept);
    c.res.status = 204;
  });

  // --- inbox and dated views ----------------------------------------------------------------

  route("GET", "/api/inbox", signedIn, [](Impl& p, Call& c) {
    const json& user = p.store.users()[c.user];
    const std::string listId = user["inbox_list"].get<std::string>();
    // Counts only cards that are neither done nor archived; each test adds 0 or 1.
    int count = 0;
    for (const auto& [id, card] : p.store.cards().items())
      count += card["list_id"] == listId && !card["completed"].get<bool>() && !card["archived"].get<bool>();
    writeJson(c.res, 200, ojson{{"board_id", user["inbox_board"]}, {"list_id", listId}, {"card_count", count}});
  });

  // The user's cards that live on an active list, with the role on their board.
  auto datedCards = [](Impl& p, const std::string& user,
                       const std::function<std::optional<std::int64_t>(const json&)>& when) {
    const auto boards = p.store.boardsOf(user);
    // "when" gives the moment a card is listed under, or nothing to leave it out. Sorting the
    // pairs orders by that moment and then by id, so equal moments come in the same order each
    // time.
    std::vector<std::pair<std::int64_t, std::string>> found;
    for (const auto& [id, card] : p.store.cards().items()) {
      if (card["archived"].get<bool>()) continue;
      // A card has no board of its own, so access goes through its list. An archived list hides
      // its cards even if they are not archived themselves.
      const json& list = p.store.lists()[card["list_id"].get<std::string>()];
      if (list["archived"].get<bool>() || !boards.count(list["board_id"].get<std::string>())) continue;
      if (const auto at = when(card)) found.emplace_back(*at, id);
    }
    std::sort(found.begin(), found.end());
    const auto counts = p.store.checklistCounts();
    ojson out = ojson::array();
    for (const auto& [at, id] : found)
      out.push_back(p.store.upcomingReply(id, boards.at(p.store.boardOfCard(id)), counts));
    return out;
  };

  // The coming two weeks: open cards planned in them or due by their end (overdue ones too). Starts
  // from yesterday on stay in, so a block that began a while ago can still remind late.
  route("GET", "/api/cards/upcoming", signedIn, [datedCards](Impl& p, Call& c) {
    const QDate today = localDate(p.now());
    // "until" is the midnight that begins day 15, so today and the 14 days after it are in. Local
    // midnights keep this right when a clock change makes a day shorter or longer.
    const std::int64_t from = localMidnight(today.addDays(-1)), until = localMidnight(today.addDays(15));
    writeJson(c.res, 200, datedCards(p, c.user, [&](const json& card) -> std::optional<std::int64_t> {
                if (card["completed"].get<bool>()) return std::nullopt;
                const auto start = storedInstant(card, "start_at");
                // A start within the window decides the place in the list, even if the deadline is
                // earlier.
                if (start && *start >= from && *start < until) return start;
                const auto due = storedInstant(card, "due_date");
                // No lower bound here, which is what lets overdue cards in.
                if (due && *due < until) return due;
                return std::nullopt;
              }));
  });

  route("GET", "/api/cards/calendar", signedIn, [datedCards](Impl& p, Call& c) {
    const QDate today = localDate(p.now());
    // Runs from the first of last month up to, but not including, the first of the month three
    // ahead. On a day in May that is 1 April to 1 August.
    const std::int64_t from = localMidnight(QDate(today.year(), today.month(), 1).addMonths(-1));
    const std::int64_t to = localMidnight(QDate(today.year(), today.month(), 1).addMonths(3));
    writeJson(c.res, 200, datedCards(p, c.user, [&](const json& card) -> std::optional<std::int64_t> {
                auto at = storedInstant(card, "start_at");
                // The deadline counts only if there is no start. A card whose start lies outside
                // the window stays out even if its deadline is inside; completed cards are
                // included.
                if (!at) at = storedInstant(card, "due_date");
                if (!at || *at < from || *at >= to) return std::nullopt;
                return at;
              }));
  });

  // A window that holds now also holds the open cards whose deadline has passed: they are today's
  // to do.
  route("GET", "/api/cards/agenda", signedIn, [datedCards](Impl& p, Call& c) {
    const auto [windowFrom, windowTo] = window(c);
    // Copied to plain variables because C++17 does not let a lambda capture structured bindings.
    const std::int64_t from = windowFrom, to = windowTo, now = p.now();
    const bool holdsNow = from <= now && now < to;
    writeJson(c.res, 200, datedCards(p, c.user, [&](const json& card) -> std::optional<std::int64_t> {
                const auto start = storedInstant(card, "start_at");
                if (start && *start >= from && *start < to) return start;
                const auto due = storedInstant(card, "due_date");
                if (due && *due >= from && *due < to) return due;
                // With a window of today, an open card due yesterday is in; with a window of
                // tomorrow it is not, since that one does not hold now.
                if (holdsNow && due && *due < from && !card["completed"].get<bool>()) return due;
                return std::nullopt;
              }));
  });

  route("GET", "/api/search", signedIn, [](Impl& p, Call& c) {
    const QString text = QString::fromStdString(c.query("q")).trimmed();
    const QString label = QString::fromStdString(c.query("label"));
    const bool hasDue = c.query("hasDue") == "true", openOnly = c.query("openOnly") == "true";
    ojson out = ojson::array();
    // Without a filter the answer is an empty list, not all cards.
    if (text.isEmpty() && label.isEmpty() && !hasDue && !openOnly) return writeJson(c.res, 200, out);
    const auto boards = p.store.boardsOf(c.user);
    // The pointers refer to records in the store, so they serve only within this request, while
    // the labels stay as they are.
    std::map<std::string, std::vector<const json*>> labelsOf;
    for (const json& entry : p.store.cardLabels())
      labelsOf[entry["card_id"].get<std::string>()].push_back(&p.store.labels()[entry["label_id"].get<std::string>()]);
    const auto counts = p.store.checklistCounts();
    // Words in a card's checklist find the card too.
    std::map<std::string, QString> checklistOf;
    // The line break between items keeps a search from matching the end of one item joined to the
    // start of the next.
    for (const auto& [itemId, item] : p.store.items().items())
      checklistOf[item["card_id"].get<std::string>()] += QString::fromStdString(item["text"].get<std::string>()) + '\n';
    for (const std::string& id : p.store.sortedIds(p.store.cards(), [](const json&) { return true; })) {
      const json& card = p.store.cards()[id];
      const std::string boardId = p.store.boardOfCard(id);
      // The filters from here on add up: a card must pass each one that was given.
      if (!boards.count(boardId) || card["archived"].get<bool>()) continue;
      if (hasDue && card["due_date"].is_null()) continue;
      if (openOnly && card["completed"].get<bool>()) continue;
      const QString title = QString::fromStdString(card["title"].get<std::string>());
      const QString description =
          QString::fromStdString(card["description"].is_string() ? card["description"].get<std::string>() : "");
      if (!text.isEmpty() && !title.contains(text, Qt::CaseInsensitive) &&
          !description.contains(text, Qt::CaseInsensitive) && !checklistOf[id].contains(text, Qt::CaseInsensitive))
        continue;
      const auto& cardLabels = labelsOf[id];
      // A label must match by its whole name, in any case, whereas the search text may match a
      // part. A card without labels has an empty list here and so drops out.
      if (!label.isEmpty() && std::none_of(cardLabels.begin(), cardLabels.end(), [&](const json* l) {
            return QString::fromStdString((*l)["name"].get<std::string>()).compare(label, Qt::CaseInsensitive) == 0;
          }))
        continue;
      ojson hit = p.store.upcomingReply(id, boards.at(boardId), counts);
      ojson names = ojson::array();
      for (const json* l : cardLabels) names.push_back({{"name", (*l)["name"]}, {"color", (*l)["color"]}});
      hit["label_list"] = names;
      out.push_back(std::move(hit));
      // Stops at 100 hits; the order of sortedIds decides which ones those are.
      if (out.size() >= 100) break;
    }
    writeJson(c.res, 200, out);
  });

  // --- linked calendars ---------------------------------------------------------------------

  auto ownCalendar = [](Impl& p, Call& c) -> json& {
    // Somebody else's calendar gives the same 404 as one that does not exist. What comes back
    // refers to the store itself, so changes through it stick, and it must not be used once the
    // calendar is erased.
    if (!p.store.calendars().contains(c.param(1)) || p.store.calendars()[c.param(1)]["user_id"] != c.user)
      fail(404, "calendar not found");
    return p.store.calendars()[c.param(1)];
  };

  route("GET", "/api/calendars", signedIn, [](Impl& p, Call& c) {
    ojson out = ojson::array();
    for (const std::string& id :
         p.store.sortedIds(p.store.calendars(), [&](const json& cal) { return cal["user_id"] == c.user; }))
      out.push_back(p.store.calendarReply(id));
    writeJson(c.res, 200, out);
  });

  route("POST", "/api/calendars", signedIn, [](Impl& p, Call& c) {
    // A link too long to be one is a wrong link, as the client's message for it says.
    if (const json* given = field(c.body, "url");
        given && given->is_string() && given->get_ref<const std::string&>().size() > maxUrlBytes)
      return writeJson(c.res, 400, ojson{{"error", "invalid-url"}});
    const std::string url = requiredText(c.body, "url");
    const std::string host = calendarHost(url);
    // The peer fetches nothing; it answers as a server that refuses what it could not safely fetch.
    if (host.empty()) return writeJson(c.res, 400, ojson{{"error", "invalid-url"}});
    if (isPrivateHost(host)) return writeJson(c.res, 400, ojson{{"error", "blocked"}});
    // Checked after the link, so a wrong link is reported as such even when the limit has been
    // reached.
    int count = 0;
    for (const auto& [id, cal] : p.store.calendars().items()) count += cal["user_id"] == c.user;
    if (count >= maxCalendars) return writeJson(c.res, 409, ojson{{"error", "too-many-calendars"}});
    writeJson(c.res, 201, p.store.calendarReply(p.store.createCalendar(c.user, url, p.now())));
  });

  route("GET", "/api/calendars/events", signedIn, [](Impl& p, Call& c) {
    const auto [from, to] = window(c);
    ojson out = ojson::array();
    for (const std::string& id : p.store.sortedIds(p.store.calendars(), [&](const json& cal) {
           return cal["user_id"] == c.user && cal["enabled"].get<bool>();
         }))
      for (auto& event : eventsOf(p.store.calendars()[id], from, to)) out.push_back(std::move(event));
    // The lists of the calendars are each sorted, but put one after another they are not. Equal
    // starts keep the order of the calendars.
    std::stable_sort(out.begin(), out.end(), [](const ojson& a, const ojson& b) {
      return parseInstant(a["start"].get<std::string>()).value_or(0) <
             parseInstant(b["start"].get<std::string>()).value_or(0);
    });
    writeJson(c.res, 200, out);
  });

  route("PATCH", R"(/api/calendars/([^/]+))", signedIn, [ownCalendar](Impl& p, Call& c) {
    json& calendar = ownCalendar(p, c);
    calendar["enabled"] = requiredBool(c.body, "enabled");
    writeJson(c.res, 200, p.store.calendarReply(c.param(1)));
  });

  route("POST", R"(/api/calendars/([^/]+)/refresh)", signedIn, [ownCalendar](Impl& p, Call& c) {
    json& calendar = ownCalendar(p, c);
    // Only the time and the error change. The events follow from the URL and stay the same.
    calendar["fetched_at"] = isoOf(p.now());
    calendar["error"] = nullptr;
    writeJson(c.res, 200, p.store.calendarReply(c.param(1)));
  });

  route("DELETE", R"(/api/calendars/([^/]+))", signedIn, [ownCalendar](Impl& p, Call& c) {
    // Called for its check alone; the reference is not kept, as the record goes next.
    ownCalendar(p, c);
    p.store.calendars().erase(c.param(1));
    c.res.status = 204;
  });

  // --- preferences and the feed -------------------------------------------------------------

  route("GET", "/api/preferences", signedIn, [](Impl& p, Call& c) {
    writeJson(c.res, 200, ojson{{"availability", p.store.preferences()[c.user]["availability"]}});
  });

  route("PATCH", "/api/preferences", signedIn, [](Impl& p, Call& c) {
    const json* given = field(c.body, "availability");
    if (!given) fail(400, "availability is required");
    json& prefs = p.store.preferences()[c.user];
    // The new week is complete before it is assigned, so a refused one leaves the old in place.
    // Sending {"6": null} clears day 6 and keeps the other six.
    prefs["availability"] = readAvailability(*given, prefs["availability"]);
    writeJson(c.res, 200, ojson{{"availability", prefs["availability"]}});
  });

  auto feedUrl = [](Impl& p, const std::string& token) { return p.publicBase() + "/feed/" + token + ".ics"; };
  // Feeds are stored by token, so finding a user's token means going through them. It relies on a
  // user having at most one, which the POST below ensures; an empty text means none.
  auto feedToken = [](Impl& p, const std::string& user) -> std::string {
    for (const auto& [token, owner] : p.store.feeds().items())
      if (owner == user) return token;
    return {};
  };

  route("GET", "/api/preferences/feed", signedIn, [feedUrl, feedToken](Impl& p, Call& c) {
    const std::string token = feedToken(p, c.user);
    writeJson(c.res, 200, ojson{{"url", token.empty() ? ojson(nullptr) : ojson(feedUrl(p, token))}});
  });

  route("POST", "/api/preferences/feed", signedIn, [feedUrl, feedToken](Impl& p, Call& c) {
    // A new link replaces the old one, which stops working.
    if (const std::string old = feedToken(p, c.user); !old.empty()) p.store.feeds().erase(old);
    // The feed route accepts only digits and the letters a to f, so the token may hold nothing
    // else.
    const std::string token = randomToken(24);
    p.store.feeds()[token] = c.user;
    writeJson(c.res, 201, ojson{{"url", feedUrl(p, token)}});
  });

  route("DELETE", "/api/preferences/feed", signedIn, [feedToken](Impl& p, Call& c) {
    if (const std::string old = feedToken(p, c.user); !old.empty()) p.store.feeds().erase(old);
    c.res.status = 204;
  });

  // Registered on the server itself, without a signed-in user: the token in the path decides whose
  // cards are shown. It therefore takes the mutex itself before it reads the store.
  server.Get(R"(/feed/([0-9a-f]+)\.ics)", [this](const Request& req, Response& res) {
    std::lock_guard lock(mutex);
    const std::string token = req.matches[1].str();
    if (!store.feeds().contains(token)) return writeError(res, 404, "not found");
    const std::string user = store.feeds()[token].get<std::string>();
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//quorvel peer//NL\r\n";
    const auto boards = store.boardsOf(user);
    for (const auto& [id, card] : store.cards().items()) {
      // Only cards with a start become events; a deadline alone does not. Completed cards stay in.
      const auto start = storedInstant(card, "start_at");
      if (!start || card["archived"].get<bool>() || !boards.count(store.boardOfCard(id))) continue;
      // A card without a duration gets 30 minutes, so a start at 10:00 ends at 10:30.
      const int minutes = card["duration_minutes"].is_number_integer() ? card["duration_minutes"].get<int>() : 30;
      // The card's id as UID stays the same over fetches, so a calendar program can recognise an
      // event it already has.
      ics += "BEGIN:VEVENT\r\nUID:" + id + "\r\nDTSTAMP:" + icsTime(now()) + "\r\nDTSTART:" + icsTime(*start) +
             "\r\nDTEND:" + icsTime(*start + minutes * 60000LL) +
             "\r\nSUMMARY:" + icsText(card["title"].get<std::string>()) + "\r\nEND:VEVENT\r\n";
    }
    ics += "END:VCALENDAR\r\n";
    res.set_content(ics, "text/calendar; charset=utf-8");
  });

  // --- templates ----------------------------------------------------------------------------

  route("GET", "/api/templates", signedIn, [](Impl& p, Call& c) {
    ojson out = ojson::array();
    std::vector<std::string> ids =
        p.store.sortedIds(p.store.templates(), [&](const json& t) { return t["user_id"] == c.user; });
    // By name, as a person reads them; equal names in the order they were made.
    const auto nameOf = [&](const std::string& id) {
      return QString::fromStdString(p.store.templates()[id]["name"].get<std::string>());
    };
    std::stable_sort(ids.begin(), ids.end(), [&](const std::string& a, const std::string& b) {
      return nameOf(a).compare(nameOf(b), Qt::CaseInsensitive) < 0;
    });
    for (const std::string& id : ids) out.push_back(p.store.templateReply(id));
    writeJson(c.res, 200, out);
  });

  route("POST", "/api/templates", signedIn, [](Impl& p, Call& c) {
    json t = {{"name", nonEmptyText(c.body, "name", 100)}, {"title", nonEmptyText(c.body, "title")}};
    // Optional values that are missing are stored as null, so every template made here has the
    // same keys.
    t["description"] = optionalText(c.body, "description") ? json(*optionalText(c.body, "description")) : json(nullptr);
    const auto minutes = optionalInteger(c.body, "durationMinutes", 1, 10080);
    const auto priority = optionalInteger(c.body, "priority", 1, 3);
    const auto energy = optionalInteger(c.body, "energy", 1, 3);
    t["duration_minutes"] = minutes ? json(*minutes) : json(nullptr);
    t["priority"] = priority ? json(*priority) : json(nullptr);
    t["energy"] = energy ? json(*energy) : json(nullptr);
    // The checklist is required but may be empty. All lines are checked before anything is stored.
    const json* lines = field(c.body, "checklist");
    if (!lines || !lines->is_array()) fail(400, "checklist must be a list of texts");
    for (const json& line : *lines)
      if (!line.is_string()) fail(400, "checklist must be a list of texts");
    t["checklist"] = *lines;
    const std::string id = p.store.newId("t");
    t["id"] = id;
    // The owner comes from the session, and only known fields were copied, so the body cannot make
    // a template for somebody else.
    t["user_id"] = c.user;
    t["seq"] = p.store.nextSeq();
    p.store.templates()[id] = std::move(t);
    writeJson(c.res, 201, p.store.templateReply(id));
  });

  route("DELETE", R"(/api/templates/([^/]+))", signedIn, [](Impl& p, Call& c) {
    // Another user's template gives the same 404 as an unknown id. Testing contains first matters,
    // as [] would add an empty record.
    if (!p.store.templates().contains(c.param(1)) || p.store.templates()[c.param(1)]["user_id"] != c.user)
      fail(404, "template not found");
    p.store.templates().erase(c.param(1));
    c.res.status = 204;
  });

  // --- members and invitations --------------------------------------------------------------

  auto shareable = [](Impl& p, const std::string& boardId) {
    // A user's inbox is a board too, marked by inbox_of. Inviting others to it is refused.
    if (p.store.boards()[boardId].contains("inbox_of")) fail(403, "the inbox cannot be shared");
  };
  auto owners = [](Impl& p, const std::string& boardId) {
    // Used to keep the last owner from being demoted or removed.
    int n = 0;
    for (const json& m : p.store.boards()[boardId]["members"]) n += m["role"] == "owner";
    return n;
  };

  route("GET", R"(/api/boards/([^/]+)/members)", signedIn, [](Impl& p, Call& c) {
    p.requireBoard(c.param(1), c.user, viewer);
    ojson out = ojson::array();
    for (const json& member : p.store.boards()[c.param(1)]["members"]) {
      // A member entry holds only the user's id and role; the name and address come from the user
      // record.
      const json& user = p.store.users()[member["user_id"].get<std::string>()];
      out.push_back({{"user_id", member["user_id"]},
                     {"display_name", user["display_name"]},
                     {"email", user["email"]},
                     {"role", member["role"]},
                     {"is_you", member["user_id"] == c.user}});
    }
    writeJson(c.res, 200, out);
  });

  route("PATCH", R"(/api/boards/([^/]+)/members/([^/]+))", signedIn, [owners](Impl& p, Call& c) {
    p.requireBoard(c.param(1), c.user, owner);
    const int role = roleOf(requiredText(c.body, "role"));
    if (role == noRole) fail(400, "role must be owner, editor or viewer");
    const int was = p.store.roleOn(c.param(1), c.param(2));
    if (was == noRole) fail(404, "member not found");
    // Holds for an owner who demotes themselves as well. Setting an owner to owner again changes
    // nothing and passes.
    if (was == owner && role != owner && owners(p, c.param(1)) == 1) fail(409, "a board needs at least one owner");
    p.store.addMember(c.param(1), c.param(2), role);
    c.res.status = 204;
  });

  route("DELETE", R"(/api/boards/([^/]+)/members/([^/]+))", signedIn, [owners](Impl& p, Call& c) {
    // Anyone may leave; only an owner removes someone else.
    p.requireBoard(c.param(1), c.user, c.param(2) == c.user ? viewer : owner);
    const int was = p.store.roleOn(c.param(1), c.param(2));
    if (was == noRole) fail(404, "member not found");
    // The last owner cannot leave either, or nobody could manage the members any more.
    if (was == owner && owners(p, c.param(1)) == 1) fail(409, "a board needs at least one owner");
    json& members = p.store.boards()[c.param(1)]["members"];
    members.erase(
        std::remove_if(members.begin(), members.end(), [&](const json& m) { return m["user_id"] == c.param(2); }),
        members.end());
    c.res.status = 204;
  });

  // An invitation closes in three ways: revoked, used up or expired. At the exact moment of
  // expires_at it is closed already.
  auto isOpen = [](Impl& p, const json& invite) {
    return !invite.value("revoked", false) && invite["uses"].get<int>() < invite["max_uses"].get<int>() &&
           instantOf(invite["expires_at"]) > p.now();
  };

  route("GET", R"(/api/boards/([^/]+)/invites)", signedIn, [isOpen](Impl& p, Call& c) {
    p.requireBoard(c.param(1), c.user, owner);
    ojson out = ojson::array();
    for (const std::string& id : p.store.sortedIds(
             p.store.invites(), [&](const json& i) { return i["board_id"] == c.param(1) && isOpen(p, i); }))
      out.push_back(p.store.inviteReply(id));
    writeJson(c.res, 200, out);
  });

  route("POST", R"(/api/boards/([^/]+)/invites)", signedIn, [isOpen, shareable](Impl& p, Call& c) {
    p.requireBoard(c.param(1), c.user, owner);
    shareable(p, c.param(1));
    const int role = roleOf(requiredText(c.body, "role"));
    // Ownership cannot be given by invitation; an owner can raise a member's role later.
    if (role != editor && role != viewer) fail(400, "role must be editor or viewer");
    const auto days = requiredInteger(c.body, "expiresInDays", 1, 30);
    const auto uses = requiredInteger(c.body, "maxUses", 1, 100);
    // Only open invitations of this board count, so revoking one makes room at once.
    int open = 0;
    for (const auto& [id, invite] : p.store.invites().items())
      open += invite["board_id"] == c.param(1) && isOpen(p, invite);
    if (open >= maxOpenInvites) fail(409, "too many open invitations");
    const std::string id = p.store.newId("inv");
    const std::string code = inviteCode();
    p.store.invites()[id] = {{"id", id},
                             {"board_id", c.param(1)},
                             {"role", roleName(role)},
                             {"expires_at", isoOf(p.now() + days * dayMs)},
                             {"max_uses", uses},
                             {"uses", 0},
                             {"code", code},
                             {"seq", p.store.nextSeq()}};
    // The reply adds the code and the ready-made link, with which the invitation can be passed on
    // right away.
    ojson reply = p.store.inviteReply(id);
    reply["code"] = code;
    reply["link"] = withQuery(p.publicBase(), code);
    writeJson(c.res, 201, reply);
  });

  route("DELETE", R"(/api/boards/([^/]+)/invites/([^/]+))", signedIn, [](Impl& p, Call& c) {
    p.requireBoard(c.param(1), c.user, owner);
    if (!p.store.invites().contains(c.param(2)) || p.store.invites()[c.param(2)]["board_id"] != c.param(1))
      fail(404, "invitation not found");
    // Marked and not erased, so the record stays; isOpen then refuses it. Revoking twice gives 204
    // both times.
    p.store.invites()[c.param(2)]["revoked"] = true;
    c.res.status = 204;
  });

  route("POST", "/api/invites/redeem", signedIn, [isOpen](Impl& p, Call& c) {
    // Trimmed and put in capitals, so a code typed in small letters or pasted with spaces works.
    // This relies on stored codes having no small letters.
    const QString code = QString::fromStdString(requiredText(c.body, "code")).trimmed().toUpper();
    for (auto& [id, invite] : p.store.invites().items()) {
      if (QString::fromStdString(invite["code"].get<std::string>()) != code || !isOpen(p, invite)) continue;
      const std::string boardId = invite["board_id"].get<std::string>();
      // An invitation whose board is gone is treated like an unknown code.
      if (!p.store.boards().contains(boardId)) break;
      // Someone who is already a member gets the board back without spending a use and keeps their
      // role, so an owner who opens their own link is not lowered to editor or viewer.
      if (p.store.roleOn(boardId, c.user) == noRole) {
        if (p.store.memberCount(boardId) >= maxMembers) fail(409, "member limit reached");
        p.store.addMember(boardId, c.user, roleOf(invite["role"].get<std::string>()));
        invite["uses"] = invite["uses"].get<int>() + 1;
      }
      return writeJson(c.res, 200, p.store.boardReply(boardId, c.user));
    }
    fail(404, "unknown or expired invitation code");
  });

  // --- review and focus ---------------------------------------------------------------------

  route("GET", "/api/review", signedIn, [](Impl& p, Call& c) {
    const auto [from, to] = window(c);
    const auto boards = p.store.boardsOf(c.user);
    ojson completed = ojson::array(), planned = ojson::array(), sessions = ojson::array(), postponed = ojson::array();
    // Holds the count as a negative number, so a plain ascending sort puts the most postponed
    // first: -5 comes before -3. Equal counts go by id.
    std::vector<std::pair<int, std::string>> late;
    for (const std::string& id : p.store.sortedIds(p.store.cards(), [](const json&) { return true; })) {
      const json& card = p.store.cards()[id];
      const std::string boardId = p.store.boardOfCard(id);
      if (!boards.count(boardId)) continue;
      const json& board = p.store.boards()[boardId];
      const auto done = storedInstant(card, "completed_at");
      // Archived cards count here, as the work was done in the period; the planned and postponed
      // lists leave them out.
      if (done && *done >= from && *done < to)
        completed.push_back({{"id", id},
                             {"title", card["title"]},
                             {"completed_at", card["completed_at"]},
                             {"duration_minutes", card["duration_minutes"]},
                             {"board_name", board["name"]}});
      const auto start = storedInstant(card, "start_at");
      if (start && *start >= from && *start < to && !card["archived"].get<bool>())
        planned.push_back({{"id", id},
                           {"title", card["title"]},
                           {"start_at", card["start_at"]},
                           {"duration_minutes", card["duration_minutes"]},
                           {"completed", card["completed"]}});
      // A card counts for a period once it had been put off by the period's end.
      const auto putOff = storedInstant(card, "postponed_at");
      // Looks at the card as it is now, so one that was completed since is no longer in. A card
      // with a count but no stored time counts for any period.
      if (!card["completed"].get<bool>() && !card["archived"].get<bool>() && card.value("postponed_count", 0) > 0 &&
          (!putOff || *putOff < to))
        late.emplace_back(-card["postponed_count"].get<int>(), id);
    }
    std::sort(late.begin(), late.end());
    // Only the ten most postponed cards are sent.
    for (std::size_t i = 0; i < late.size() && i < 10; ++i) {
      const json& card = p.store.cards()[late[i].second];
      const json& list = p.store.lists()[card["list_id"].get<std::string>()];
      postponed.push_back({{"id", card["id"]},
                           {"title", card["title"]},
                           {"postponed_count", card["postponed_count"]},
                           {"board_id", list["board_id"]},
                           {"board_name", p.store.boards()[list["board_id"].get<std::string>()]["name"]},
                           {"list_name", list["name"]}});
    }
    for (const json& s : p.store.sessions()) {
      const auto at = parseInstant(s["started_at"].get<std::string>());
      // Only the caller's own sessions, placed by when they started; one that runs past the end of
      // the window counts in full.
      if (s["user_id"] != c.user || !at || *at < from || *at >= to) continue;
      // A session can name a card that is no longer there; it then keeps its time and gets an
      // empty title.
      const auto card = p.store.cards().find(s["card_id"].get<std::string>());
      sessions.push_back({{"card_id", s["card_id"]},
                          {"title", card == p.store.cards().end() ? json("") : (*card)["title"]},
                          {"started_at", s["started_at"]},
                          {"seconds", s["seconds"]}});
    }
    writeJson(c.res, 200,
              ojson{{"completed", completed}, {"planned", planned}, {"sessions", sessions}, {"postponed", postponed}});
  });

  // Adds up the sessions of all users on the card, unlike the review, which shows only the
  // caller's own.
  auto totalSeconds = [](Impl& p, const std::string& cardId) {
    std::int64_t total = 0;
    for (const json& s : p.store.sessions())
      if (s["card_id"] == cardId) total += s["seconds"].get<std::int64_t>();
    return total;
  };

  route("GET", R"(/api/cards/([^/]+)/sessions)", signedIn, [totalSeconds](Impl& p, Call& c) {
    p.requireCard(c.param(1), c.user, viewer);
    writeJson(c.res, 200, ojson{{"total_seconds", totalSeconds(p, c.param(1))}});
  });

  route("POST", R"(/api/cards/([^/]+)/sessions)", signedIn, [totalSeconds](Impl& p, Call& c) {
    p.requireCard(c.param(1), c.user, editor);
    const std::string startedAt = requiredInstant(c.body, "startedAt");
    // From one second to one whole day, 86400 seconds.
    const auto seconds = requiredInteger(c.body, "seconds", 1, 24 * 3600);
    p.store.sessions().push_back(
        {{"card_id", c.param(1)}, {"user_id", c.user}, {"started_at", startedAt}, {"seconds", seconds}});
    // Counted after the session was added, so the total includes it.
    writeJson(c.res, 201, ojson{{"total_seconds", totalSeconds(p, c.param(1))}});
  });

  // --- the update manifest ------------------------------------------------------------------

  // The demo's cover pictures: open to all, as images on the web are; a cover is fetched without
  // the session's credentials.
  server.Get(R"(/demo/covers/([a-z]+)\.png)", [](const Request& req, Response& res) {
    const std::string png = demoCoverPng(req.matches[1].str());
    if (png.empty()) {
      writeError(res, 404, "no such cover");
      return;
    }
    res.set_content(png, "image/png");
  });

  // Open to all and reads only the options, not the store, so it takes no lock. The download path
  // has no host, which leaves it to the client to resolve it against the server it asked.
  server.Get("/downloads/version.json", [this](const Request&, Response& res) {
    const std::string version = options.manifestVersion;
    writeJson(res, 200,
              ojson{{"build", options.manifestBuild},
                    {"version", version},
                    {"windows", "/downloads/sorvane-" + version + ".zip"},
                    {"notes", "Nieuw in " + version + ": kleine verbeteringen."}});
  });
}

}  // namespace quorvel::peer
