/*
 * Turns calls on the repository into HTTP requests through the shared ApiClient and turns the
 * answers into model records. Small helpers build the paths, query strings and JSON bodies, and
 * others check the outer shape of a reply before a model's fromJson sees it. Big or often repeated
 * reads take the raw bytes through getMarked or getRecords, so that parsing can be skipped or
 * moved to a worker thread; the other reads get JSON straight from the client. Lists are read in
 * one of two ways: readList fails on the first bad record, while readableRecordsOf leaves it out
 * and counts it. The class holds nothing but the client reference, so calls share no results and
 * need no order among themselves.
 */
#include "app/data/quorvel_repository.h"

#include "app/data/reply_records.h"
#include "app/data/wire_format.h"
#include "app/models/json_read_error.h"
#include "app/models/json_reader.h"
#include "app/models/json_reply.h"

#include <string>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

using Body = ApiClient::Body;
using Reply = ApiClient::Json;

// JSON strings are UTF-8 in nlohmann::json, while QString holds UTF-16; toStdString does that
// conversion.
std::string jsonText(const QString& value) { return value.toStdString(); }

// Uses the same instantText as dateWindowQuery, so a time has one text form in bodies and in query
// strings.
std::string instant(const QDateTime& value) { return instantText(value).toStdString(); }

// Gives a reference into the reply, not a copy, so the reply must stay alive while the result is
// used. The empty test has to come before the type test, which already looks inside the reply. A
// JSON null or a list fails just like an empty reply.
const nlohmann::json& objectOf(const Reply& reply) {
  if (!reply || !reply->is_object()) throw JsonReadError(QString(), QStringLiteral("expected an object"));
  return *reply;
}

// T needs a static fromJson that takes the JSON object. Errors thrown by it pass through
// unchanged, as a single object has no index to add.
template <typename T>
T readObject(const Reply& reply) {
  return T::fromJson(objectOf(reply));
}

// All or nothing: the first record that does not read ends the loop and the records read so far
// are lost. Use it where a partial list would mislead, and readableList where the rest is still of
// use. An empty array is a valid, empty list; an empty reply is an error.
template <typename T>
QList<T> readList(const Reply& reply) {
  if (!reply || !reply->is_array()) throw JsonReadError(QString(), QStringLiteral("expected a list"));
  QList<T> result;
  result.reserve(qsizetype(reply->size()));
  for (std::size_t i = 0; i < reply->size(); ++i) {
    try {
      result.append(T::fromJson((*reply)[i]));
    } catch (const JsonReadError& error) {
      // Adds the position to the error, counted from zero: when the third record fails, the error
      // is placed within "2".
      throw error.within(QString::number(i));
    }
  }
  return result;
}

// A list of records of which one that does not read is left out, counted, and the others kept.
template <typename T>
ReadableRecords<T> readableRecordsOf(const Reply& reply) {
  // Tolerance starts at the records. A reply that is no list at all still fails, so a wrong answer
  // is not mistaken for an empty list.
  if (!reply || !reply->is_array()) throw JsonReadError(QString(), QStringLiteral("expected a list"));
  return readableRecords<T>(*reply);
}

// Drops the count of records left out, so the caller cannot tell a complete list from a shortened
// one. Callers that want to report the gap need readableRecordsOf.
template <typename T>
QList<T> readableList(const Reply& reply) {
  return readableRecordsOf<T>(reply).records;
}

// The object under key of a reply object; missing or null fails.
template <typename T>
T requiredObject(const Reply& reply, const char* key) {
  // The reader is a temporary over the caller's reply; the value found is a T of its own, so it
  // can be moved out below after the reader is gone.
  std::optional<T> value = JsonReader(objectOf(reply)).optionalObject<T>(key);
  if (!value) throw JsonReadError(QString::fromLatin1(key), QStringLiteral("missing"));
  return std::move(*value);
}

// A GET's records and the reply's mark: no records when the mark is `known`, as the reply is not
// read; else the reply read (none when empty) and made into records by read(reply, mark), on a
// worker thread from `workerFrom` bytes.
template <typename T, typename Read>
QCoro::Task<MarkedReply<T>> getMarked(ApiClient& api, QString path, std::optional<ReplyMark> known, Read read,
                                      qsizetype workerFrom = kWorkerReplyBytes) {
  const QByteArray utf8 = co_await api.getBytes(std::move(path));
  // The mark comes from the raw bytes, before any parsing. Two replies with the same data but
  // other spacing or key order therefore count as changed, which costs one extra read and nothing
  // else.
  const ReplyMark mark = replyMark(utf8);
  // Missing records mean "same as before", which is not the same as an empty list. With no known
  // mark this branch cannot be taken, and the plain fetch methods rely on that.
  if (known && *known == mark) co_return MarkedReply<T>{.mark = mark, .records = std::nullopt};
  // The lambda captures copies because it may run on another thread; copying a QByteArray only
  // shares its data. An empty body becomes an empty Reply instead of going to the parser, so the
  // reader fails with its own "expected an object" or "expected a list".
  T records = co_await recordsOfReply<T>(
      utf8.size(), [utf8, mark, read] { return read(utf8.isEmpty() ? Reply() : Reply(parseJsonReply(utf8)), mark); },
      workerFrom);
  co_return MarkedReply<T>{.mark = mark, .records = std::move(records)};
}

// A GET's reply read (none when empty) and made into records by read(reply), on a worker thread
// when it is big.
template <typename T, typename Read>
QCoro::Task<T> getRecords(ApiClient& api, QString path, Read read) {
  // Works as getMarked does but without a mark, so the reply is read each time. No size limit is
  // passed on, so the default of recordsOfReply decides when a worker thread is used.
  const QByteArray utf8 = co_await api.getBytes(std::move(path));
  co_return co_await recordsOfReply<T>(
      utf8.size(), [utf8, read] { return read(utf8.isEmpty() ? Reply() : Reply(parseJsonReply(utf8))); });
}

// Operations that do not read their reply: any answer below 400 is success, whatever its text.
constexpr ApiClient::ReplyUse unread = ApiClient::ReplyUse::ignore;

// Both ends are always sent, from first and then to. Nothing here checks that from lies before to.
QString dateWindowQuery(const QDateTime& from, const QDateTime& to) {
  return queryString({{QStringLiteral("from"), instantText(from)}, {QStringLiteral("to"), instantText(to)}});
}

// The result has no trailing slash; callers append parts such as "/lists" or "/members/". Only the
// identifier goes through pathSegment, so the appended parts must be fixed text or be encoded by
// the caller.
QString boardPath(const QString& boardId) { return QStringLiteral("/api/boards/") + pathSegment(boardId); }

QString cardPath(const QString& cardId) { return QStringLiteral("/api/cards/") + pathSegment(cardId); }

// Builds the PATCH body so that a key left out means "leave as it is" and a key with null means
// "clear". An update with nothing set gives the empty object {}, which updateCard still sends.
Body updateCardBody(const CardUpdate& u) {
  Body body = Body::object();
  // Two layers carry three cases. No outer value: the key is left out. An outer value holding
  // none: "durationMinutes": null. An outer value holding 30: "durationMinutes": 30. Testing only
  // the inner value would make "unchanged" and "cleared" look the same. The next four fields
  // follow the same pattern.
  if (u.durationMinutes) {
    const auto& minutes = u.durationMinutes->value();
    // A default Body is JSON null. Both branches are spelled as Body because the conditional
    // operator needs one common type.
    body["durationMinutes"] = minutes ? Body(*minutes) : Body();
  }
  if (u.startAt) {
    const auto& start = u.startAt->value();
    body["startAt"] = start ? Body(instant(*start)) : Body();
  }
  if (u.priority) {
    const auto& priority = u.priority->value();
    body["priority"] = priority ? Body(*priority) : Body();
  }
  if (u.energy) {
    const auto& energy = u.energy->value();
    body["energy"] = energy ? Body(*energy) : Body();
  }
  if (u.repeat) {
    const auto& rule = u.repeat->value();
    // The member is called repeat but the key is repeatRule, the same key createCard sends.
    body["repeatRule"] = rule ? rule->toJson() : Body();
  }
  // A given value wins over its clear flag.
  if (u.remindMinutesBefore)
    body["remindMinutesBefore"] = *u.remindMinutesBefore;
  else if (u.clearRemind)
    body["remindMinutesBefore"] = nullptr;
  if (u.title) body["title"] = jsonText(*u.title);
  // An empty description is sent as "", which is how an existing text is emptied; createCard
  // leaves an empty one out instead.
  if (u.description) body["description"] = jsonText(*u.description);
  if (u.position) body["position"] = *u.position;
  if (u.listId) body["listId"] = jsonText(*u.listId);
  if (u.dueDate)
    body["dueDate"] = instant(*u.dueDate);
  else if (u.clearDueDate)
    body["dueDate"] = nullptr;
  // The test asks whether a value was given, not whether it is true, so a given false is sent as
  // false. The same holds for archived.
  if (u.completed) body["completed"] = *u.completed;
  if (u.archived) body["archived"] = *u.archived;
  // An empty string counts as a given value and is sent as "", even with the clear flag set. Null
  // goes out only when no value is given.
  if (u.coverColor)
    body["coverColor"] = jsonText(*u.coverColor);
  else if (u.clearCoverColor)
    body["coverColor"] = nullptr;
  if (u.coverImageUrl)
    body["coverImageUrl"] = jsonText(*u.coverImageUrl);
  else if (u.clearCoverImageUrl)
    body["coverImageUrl"] = nullptr;
  return body;
}

}  // namespace

QuorvelRepository::QuorvelRepository(ApiClient& apiClient) : _api(apiClient) {}

// Boards, lists, cards, checklist items and labels.

QCoro::Task<QList<Board>> QuorvelRepository::fetchBoards() {
  // With no known mark the reply is always read, so records is filled whenever this await returns
  // and needs no test before it is dereferenced. Passing a mark here would break that.
  MarkedReply<QList<Board>> fetched = co_await fetchBoardsIfChanged(std::nullopt);
  co_return std::move(*fetched.records);
}

// The list is read strictly, so one bad board fails the whole fetch. The reader ignores the mark
// it is handed, as a plain list has no place to keep it; the caller finds it in the MarkedReply.
QCoro::Task<MarkedReply<QList<Board>>> QuorvelRepository::fetchBoardsIfChanged(std::optional<ReplyMark> known) {
  co_return co_await getMarked<QList<Board>>(_api, QStringLiteral("/api/boards"), known,
                                             [](const Reply& json, ReplyMark) { return readList<Board>(json); });
}

// The reply is read only after the server has answered with success. A JsonReadError from here, as
// from the other create methods, therefore does not show that nothing was created, and calling
// again may create a second one.
QCoro::Task<Board> QuorvelRepository::createBoard(QString name, QString color) {
  Body body = Body::object();
  body["name"] = jsonText(name);
  body["color"] = jsonText(color);
  const Reply reply = co_await _api.post(QStringLiteral("/api/boards"), std::move(body));
  co_return readObject<Board>(reply);
}

QCoro::Task<BoardDetail> QuorvelRepository::fetchBoardDetail(QString boardId) {
  MarkedReply<BoardDetail> fetched = co_await fetchBoardDetailIfChanged(std::move(boardId), std::nullopt);
  co_return std::move(*fetched.records);
}

QCoro::Task<MarkedReply<BoardDetail>> QuorvelRepository::fetchBoardDetailIfChanged(QString boardId,
                                                                                   std::optional<ReplyMark> known) {
  // This reader does use the mark: BoardDetail takes it as its signature, so a holder of the
  // detail can hand it back as known on the next refresh.
  co_return co_await getMarked<BoardDetail>(
      _api, boardPath(boardId) + QStringLiteral("/full"), known,
      [](const Reply& json, ReplyMark mark) { return BoardDetail::fromJson(objectOf(json), mark); });
}

QCoro::Task<BoardList> QuorvelRepository::createList(QString boardId, QString name, double position) {
  const QString path = boardPath(boardId) + QStringLiteral("/lists");
  Body body = Body::object();
  body["name"] = jsonText(name);
  body["position"] = position;
  const Reply reply = co_await _api.post(path, std::move(body));
  co_return readObject<BoardList>(reply);
}

// No test for an empty update is made: with neither field given, {} is still sent as a request.
// With only archived set to true the body is {"archived": true}, and the position stays out of it.
QCoro::Task<void> QuorvelRepository::updateList(QString listId, ListUpdate update) {
  const QString path = QStringLiteral("/api/lists/") + pathSegment(listId);
  Body body = Body::object();
  if (update.position) body["position"] = *update.position;
  if (update.archived) body["archived"] = *update.archived;
  co_await _api.patch(path, std::move(body), unread);
}

QCoro::Task<void> QuorvelRepository::deleteList(QString listId) {
  co_await _api.del(QStringLiteral("/api/lists/") + pathSegment(listId), unread);
}

QCoro::Task<QuorvelCard> QuorvelRepository::createCard(QString listId, QString title, double position,
                                                       NewCardDetails details) {
  const QString path = QStringLiteral("/api/lists/") + pathSegment(listId) + QStringLiteral("/cards");
  Body body = Body::object();
  body["title"] = jsonText(title);
  body["position"] = position;
  // No text and an empty text are treated alike here. The other optional values are sent as given,
  // a zero included.
  if (details.description && !details.description->isEmpty()) body["description"] = jsonText(*details.description);
  if (details.energy) body["energy"] = *details.energy;
  if (details.dueDate) body["dueDate"] = instant(*details.dueDate);
  if (details.startAt) body["startAt"] = instant(*details.startAt);
  if (details.durationMinutes) body["durationMinutes"] = *details.durationMinutes;
  if (details.priority) body["priority"] = *details.priority;
  if (details.repeatRule) body["repeatRule"] = details.repeatRule->toJson();
  const Reply reply = co_await _api.post(path, std::move(body));
  co_return readObject<QuorvelCard>(reply);
}

QCoro::Task<CardChange> QuorvelRepository::updateCard(QString cardId, CardUpdate update) {
  const QString path = cardPath(cardId);
  // The server applied the change whatever it sends back, so its text never fails the call.
  const Reply reply = co_await _api.patch(path, updateCardBody(update), ApiClient::ReplyUse::readIfValid);
  // The reply goes in whole and not through objectOf, which would throw on an empty reply and so
  // report an applied change as failed.
  co_return CardChange::fromReply(reply);
}

// Sends only the target list and no position. As the reply is not read, a caller that needs the
// card's new place has to fetch it.
QCoro::Task<void> QuorvelRepository::moveCardToList(QString cardId, QString listId) {
  const QString path = cardPath(cardId) + QStringLiteral("/move");
  Body body = Body::object();
  body["listId"] = jsonText(listId);
  co_await _api.post(path, std::move(body), unread);
}

QCoro::Task<void> QuorvelRepository::deleteCard(QString cardId) { co_await _api.del(cardPath(cardId), unread); }

QCoro::Task<QList<ChecklistItem>> QuorvelRepository::fetchChecklistItems(QString cardId) {
  const Reply reply = co_await _api.get(cardPath(cardId) + QStringLiteral("/checklist-items"));
  co_return readList<ChecklistItem>(reply);
}

QCoro::Task<ChecklistItem> QuorvelRepository::createChecklistItem(QString cardId, QString text, double position) {
  const QString path = cardPath(cardId) + QStringLiteral("/checklist-items");
  Body body = Body::object();
  body["text"] = jsonText(text);
  body["position"] = position;
  const Reply reply = co_await _api.post(path, std::move(body));
  co_return readObject<ChecklistItem>(reply);
}

// Sends the wanted state and not a toggle, so the caller has to know which value it wants. The
// item's text and position cannot be changed through this call.
QCoro::Task<void> QuorvelRepository::updateChecklistItem(QString itemId, bool done) {
  const QString path = QStringLiteral("/api/checklist-items/") + pathSegment(itemId);
  Body body = Body::object();
  body["done"] = done;
  co_await _api.patch(path, std::move(body), unread);
}

QCoro::Task<void> QuorvelRepository::deleteChecklistItem(QString itemId) {
  co_await _api.del(QStringLiteral("/api/checklist-items/") + pathSegment(itemId), unread);
}

QCoro::Task<QuorvelLabel> QuorvelRepository::createLabel(QString boardId, QString name, QString color) {
  const QString path = boardPath(boardId) + QStringLiteral("/labels");
  Body body = Body::object();
  body["name"] = jsonText(name);
  body["color"] = jsonText(color);
  const Reply reply = co_await _api.post(path, std::move(body));
  co_return readObject<QuorvelLabel>(reply);
}

// Both identifiers are in the path and no body is passed. detachLabel must build the same path, as
// it names the same link between card and label.
QCoro::Task<void> QuorvelRepository::attachLabel(QString cardId, QString labelId) {
  co_await _api.put(cardPath(cardId) + QStringLiteral("/labels/") + pathSegment(labelId), unread);
}

QCoro::Task<void> QuorvelRepository::detachLabel(QString cardId, QString labelId) {
  co_await _api.del(cardPath(cardId) + QStringLiteral("/labels/") + pathSegment(labelId), unread);
}

// Inbox and the cards with dates across all boards.

QCoro::Task<InboxInfo> QuorvelRepository::fetchInbox() {
  const Reply reply = co_await _api.get(QStringLiteral("/api/inbox"));
  co_return readObject<InboxInfo>(reply);
}

QCoro::Task<QList<UpcomingCard>> QuorvelRepository::fetchUpcoming() {
  // The function template is passed by address with its type fixed; getRecords copies that pointer
  // into the work that may run on a worker thread.
  co_return co_await getRecords<QList<UpcomingCard>>(_api, QStringLiteral("/api/cards/upcoming"),
                                                     &readableList<UpcomingCard>);
}

// Loses the number of cards left out. Where a gap should be shown, call fetchCalendarRecords,
// which makes the same request.
QCoro::Task<QList<UpcomingCard>> QuorvelRepository::fetchCalendar() {
  ReadableRecords<UpcomingCard> read = co_await fetchCalendarRecords();
  co_return std::move(read.records);
}

QCoro::Task<ReadableRecords<UpcomingCard>> QuorvelRepository::fetchCalendarRecords() {
  co_return co_await getRecords<ReadableRecords<UpcomingCard>>(_api, QStringLiteral("/api/cards/calendar"),
                                                               &readableRecordsOf<UpcomingCard>);
}

QCoro::Task<QList<UpcomingCard>> QuorvelRepository::fetchAgenda(QDateTime from, QDateTime to) {
  MarkedReply<QList<UpcomingCard>> fetched =
      co_await fetchAgendaIfChanged(std::move(from), std::move(to), std::nullopt);
  co_return std::move(*fetched.records);
}

// The mark covers the reply's bytes and not the dates asked for. Two days without cards may both
// answer [] and so have equal marks; pass only the mark of records that are still held, since a
// match returns none.
QCoro::Task<MarkedReply<QList<UpcomingCard>>> QuorvelRepository::fetchAgendaIfChanged(QDateTime from, QDateTime to,
                                                                                      std::optional<ReplyMark> known) {
  // The lambda is needed because getMarked passes the mark as a second argument, which
  // readableList does not take. The agenda has its own size limit for the worker thread, in place
  // of the default.
  co_return co_await getMarked<QList<UpcomingCard>>(
      _api, QStringLiteral("/api/cards/agenda") + dateWindowQuery(from, to), known,
      [](const Reply& json, ReplyMark) { return readableList<UpcomingCard>(json); }, kWorkerAgendaBytes);
}

// Search over all boards.

QCoro::Task<QList<SearchHit>> QuorvelRepository::search(SearchQuery query) {
  ReadableRecords<SearchHit> read = co_await searchRecords(std::move(query));
  co_return std::move(read.records);
}

// Conditions that are off are left out and not sent as false. A query with the text "milk" and
// openOnly set gives two parameters, q and openOnly=true. A query with nothing set still makes a
// request, with an empty parameter list.
QCoro::Task<ReadableRecords<SearchHit>> QuorvelRepository::searchRecords(SearchQuery query) {
  std::vector<std::pair<QString, QString>> parameters;
  if (!query.text.isEmpty()) parameters.emplace_back(QStringLiteral("q"), query.text);
  // Only presence is tested, so a label that is given but empty is still sent, while an empty text
  // drops q.
  if (query.label) parameters.emplace_back(QStringLiteral("label"), *query.label);
  if (query.hasDue) parameters.emplace_back(QStringLiteral("hasDue"), QStringLiteral("true"));
  if (query.openOnly) parameters.emplace_back(QStringLiteral("openOnly"), QStringLiteral("true"));
  co_return co_await getRecords<ReadableRecords<SearchHit>>(
      _api, QStringLiteral("/api/search") + queryString(parameters), &readableRecordsOf<SearchHit>);
}

// Linked calendar feeds and their events.

QCoro::Task<QList<CalendarSource>> QuorvelRepository::fetchCalendars() {
  const Reply reply = co_await _api.get(QStringLiteral("/api/calendars"));
  co_return readList<CalendarSource>(reply);
}

QCoro::Task<CalendarSource> QuorvelRepository::addCalendar(QString url) {
  Body body = Body::object();
  body["url"] = jsonText(url);
  const Reply reply = co_await _api.post(QStringLiteral("/api/calendars"), std::move(body));
  co_return readObject<CalendarSource>(reply);
}

QCoro::Task<CalendarSource> QuorvelRepository::updateCalendar(QString calendarId, bool enabled) {
  const QString path = QStringLiteral("/api/calendars/") + pathSegment(calendarId);
  Body body = Body::object();
  body["enabled"] = enabled;
  // Unlike the PATCH calls that pass unread, this one reads the reply: the caller gets the source
  // as the server now describes it, not its own argument echoed back.
  const Reply reply = co_await _api.patch(path, std::move(body));
  co_return readObject<CalendarSource>(reply);
}

QCoro::Task<CalendarSource> QuorvelRepository::refreshCalendar(QString calendarId) {
  const QString path = QStringLiteral("/api/calendars/") + pathSegment(calendarId) + QStringLiteral("/refresh");
  // There is nothing to send, so the body is an empty object; createFeedUrl does the same.
  const Reply reply = co_await _api.post(path, Body::object());
  co_return readObject<CalendarSource>(reply);
}

QCoro::Task<void> QuorvelRepository::deleteCalendar(QString calendarId) {
  co_await _api.del(QStringLiteral("/api/calendars/") + pathSegment(calendarId), unread);
}

// Read strictly, unlike the card lists with dates: one event that does not read fails the whole
// window, and the error names its index.
QCoro::Task<QList<CalEvent>> QuorvelRepository::fetchEvents(QDateTime from, QDateTime to) {
  co_return co_await getRecords<QList<CalEvent>>(
      _api, QStringLiteral("/api/calendars/events") + dateWindowQuery(from, to), &readList<CalEvent>);
}

// Preferences.

QCoro::Task<Availability> QuorvelRepository::fetchAvailability() {
  const Reply reply = co_await _api.get(QStringLiteral("/api/preferences"));
  // A missing or null availability is an error. No default is filled in, so a caller cannot save
  // an invented one back by mistake.
  co_return requiredObject<Availability>(reply, "availability");
}

// Only the availability key is in the body. The result is read from the reply, so keep it in place
// of the value passed in, as the server may have stored it in another form.
QCoro::Task<Availability> QuorvelRepository::saveAvailability(Availability availability) {
  Body body = Body::object();
  body["availability"] = availability.toJson();
  const Reply reply = co_await _api.patch(QStringLiteral("/api/preferences"), std::move(body));
  co_return requiredObject<Availability>(reply, "availability");
}

QCoro::Task<std::optional<QString>> QuorvelRepository::fetchFeedUrl() {
  const Reply reply = co_await _api.get(QStringLiteral("/api/preferences/feed"));
  // A null url is a normal answer, meaning that there is no feed, and gives an empty optional. A
  // reply that is no object still fails.
  co_return JsonReader(objectOf(reply)).optionalText("url");
}

QCoro::Task<QString> QuorvelRepository::createFeedUrl() {
  const Reply reply = co_await _api.post(QStringLiteral("/api/preferences/feed"), Body::object());
  // Here the url must be present: after a successful creation there is no "none" case to return.
  co_return JsonReader(objectOf(reply)).text("url");
}

QCoro::Task<void> QuorvelRepository::deleteFeedUrl() {
  co_await _api.del(QStringLiteral("/api/preferences/feed"), unread);
}

// Card templates.

QCoro::Task<QList<CardTemplate>> QuorvelRepository::fetchTemplates() {
  const Reply reply = co_await _api.get(QStringLiteral("/api/templates"));
  co_return readList<CardTemplate>(reply);
}

QCoro::Task<CardTemplate> QuorvelRepository::createTemplate(QString name, QString title,
                                                            std::optional<QString> description,
                                                            std::optional<int> durationMinutes,
                                                            std::optional<int> priority, std::optional<int> energy,
                                                            QStringList checklist) {
  Body body = Body::object();
  body["name"] = jsonText(name);
  body["title"] = jsonText(title);
  if (description && !description->isEmpty()) body["description"] = jsonText(*description);
  if (durationMinutes) body["durationMinutes"] = *durationMinutes;
  if (priority) body["priority"] = *priority;
  if (energy) body["energy"] = *energy;
  // Starts as an array on purpose: a default Body without any push_back would stay null. An empty
  // checklist is therefore sent as [], and the key is always there, unlike the optional values
  // above.
  Body lines = Body::array();
  for (const QString& line : checklist) lines.push_back(jsonText(line));
  body["checklist"] = std::move(lines);
  const Reply reply = co_await _api.post(QStringLiteral("/api/templates"), std::move(body));
  co_return readObject<CardTemplate>(reply);
}

QCoro::Task<void> QuorvelRepository::deleteTemplate(QString templateId) {
  co_await _api.del(QStringLiteral("/api/templates/") + pathSegment(templateId), unread);
}

// Members and invitations of shared boards.

QCoro::Task<QList<BoardMember>> QuorvelRepository::fetchMembers(QString boardId) {
  // Only the readable members are passed on. A list that comes back shorter is not proof that
  // somebody has left; fetchMemberRecords gives the count needed to tell.
  ReadableRecords<BoardMember> read = co_await fetchMemberRecords(std::move(boardId));
  co_return std::move(read.records);
}

QCoro::Task<ReadableRecords<BoardMember>> QuorvelRepository::fetchMemberRecords(QString boardId) {
  const Reply reply = co_await _api.get(boardPath(boardId) + QStringLiteral("/members"));
  co_return readableRecordsOf<BoardMember>(reply);
}

QCoro::Task<void> QuorvelRepository::changeMemberRole(QString boardId, QString userId, BoardRole role) {
  const QString path = boardPath(boardId) + QStringLiteral("/members/") + pathSegment(userId);
  Body body = Body::object();
  // The role travels as its text name, not as the enum's number, so reordering the enum would not
  // by itself change what is sent. createInvite uses the same name function.
  body["role"] = jsonText(boardRoleName(role));
  co_await _api.patch(path, std::move(body), unread);
}

QCoro::Task<void> QuorvelRepository::removeMember(QString boardId, QString userId) {
  co_await _api.del(boardPath(boardId) + QStringLiteral("/members/") + pathSegment(userId), unread);
}

QCoro::Task<QList<BoardInvite>> QuorvelRepository::fetchInvites(QString boardId) {
  ReadableRecords<BoardInvite> read = co_await fetchInviteRecords(std::move(boardId));
  co_return std::move(read.records);
}

// Tolerates bad records as the member list does, so one invitation that does not read does not
// hide the others from being listed and revoked.
QCoro::Task<ReadableRecords<BoardInvite>> QuorvelRepository::fetchInviteRecords(QString boardId) {
  const Reply reply = co_await _api.get(boardPath(boardId) + QStringLiteral("/invites"));
  co_return readableRecordsOf<BoardInvite>(reply);
}

QCoro::Task<NewInvite> QuorvelRepository::createInvite(QString boardId, BoardRole role, int expiresInDays,
                                                       int maxUses) {
  const QString path = boardPath(boardId) + QStringLiteral("/invites");
  Body body = Body::object();
  body["role"] = jsonText(boardRoleName(role));
  // Both limits are always sent exactly as passed, zero and negative numbers included. Nothing
  // here checks a range, so that is left to the caller and the server.
  body["expiresInDays"] = expiresInDays;
  body["maxUses"] = maxUses;
  const Reply reply = co_await _api.post(path, std::move(body));
  co_return readObject<NewInvite>(reply);
}

QCoro::Task<void> QuorvelRepository::revokeInvite(QString boardId, QString inviteId) {
  co_await _api.del(boardPath(boardId) + QStringLiteral("/invites/") + pathSegment(inviteId), unread);
}

// The code is the only input and goes in the body, so no path encoding applies to it. The caller
// need not know the board beforehand; it learns it from the reply.
QCoro::Task<Board> QuorvelRepository::redeemInvite(QString code) {
  Body body = Body::object();
  body["code"] = jsonText(code);
  const Reply reply = co_await _api.post(QStringLiteral("/api/invites/redeem"), std::move(body));
  co_return readObject<Board>(reply);
}

// The weekly review and focus time.

QCoro::Task<ReviewData> QuorvelRepository::fetchReview(QDateTime from, QDateTime to) {
  const Reply reply = co_await _api.get(QStringLiteral("/api/review") + dateWindowQuery(from, to));
  co_return readObject<ReviewData>(reply);
}

QCoro::Task<int> QuorvelRepository::fetchSpentSeconds(QString cardId) {
  const Reply reply = co_await _api.get(cardPath(cardId) + QStringLiteral("/sessions"));
  // This key is written with an underscore, unlike the camelCase keys in the bodies sent, such as
  // startedAt. It has to match the reply exactly.
  co_return JsonReader(objectOf(reply)).integer("total_seconds");
}

// Gives the card's total and not the seconds just added: show the result in place of the old
// total, without adding seconds to it. Each call posts a session of its own, so a repeat after a
// reply that did not read may record the same time twice.
QCoro::Task<int> QuorvelRepository::addSession(QString cardId, QDateTime startedAt, int seconds) {
  const QString path = cardPath(cardId) + QStringLiteral("/sessions");
  Body body = Body::object();
  body["startedAt"] = instant(startedAt);
  body["seconds"] = seconds;
  const Reply reply = co_await _api.post(path, std::move(body));
  co_return JsonReader(objectOf(reply)).integer("total_seconds");
}

}  // namespace quorvel
