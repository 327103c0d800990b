#pragma once

// Every server resource as one asynchronous operation: the whole server interface of the app.
// No state and no cache: each call is one request through the ApiClient, whose rules hold for
// all of them (ApiException for a status of 400 or above, transport failures passed on, writes
// counted in flight). A reply of the wrong shape fails with JsonReadError; in the board, the
// date-based lists, search, members and invitations one record that does not read is left out
// and the rest kept. Operations that give nothing do not read the reply. Identifiers become one
// path segment each, never more. The reads whose holders refresh in the background (the boards, a
// board, a day's agenda) also come "if changed": given the mark of the reply a value was read from,
// a reply with that same mark is not read again (a hash of its bytes, no parse).

#include "app/data/api_client.h"
#include "app/data/board_detail.h"
#include "app/data/card_change.h"
#include "app/data/inbox_info.h"
#include "app/data/reply_mark.h"
#include "app/models/availability.h"
#include "app/models/board.h"
#include "app/models/board_invite.h"
#include "app/models/board_list.h"
#include "app/models/board_member.h"
#include "app/models/board_role.h"
#include "app/models/cal_event.h"
#include "app/models/calendar_source.h"
#include "app/models/card_template.h"
#include "app/models/checklist_item.h"
#include "app/models/json_reader.h"
#include "app/models/maybe.h"
#include "app/models/new_invite.h"
#include "app/models/quorvel_card.h"
#include "app/models/quorvel_label.h"
#include "app/models/repeat_rule.h"
#include "app/models/review_data.h"
#include "app/models/search_hit.h"
#include "app/models/upcoming_card.h"
#include "app/services/search_query.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

// updateList's named arguments; each is sent only when given.
struct ListUpdate {
  std::optional<double> position;
  std::optional<bool> archived;
};

// createCard's optional values; each is sent only when given, the description only when not empty.
struct NewCardDetails {
  std::optional<QString> description;
  std::optional<int> energy;
  std::optional<QDateTime> dueDate;
  std::optional<QDateTime> startAt;
  std::optional<int> durationMinutes;
  std::optional<int> priority;
  std::optional<RepeatRule> repeatRule;
};

// updateCard's named arguments. A plain field is sent when given and can never be cleared; a
// clear flag sends null unless its value is given too; a Maybe sets its field, also to none.
struct CardUpdate {
  std::optional<QString> title;
  std::optional<QString> description;  // also when empty
  std::optional<double> position;
  std::optional<QString> listId;
  std::optional<bool> completed;
  std::optional<bool> archived;
  std::optional<QDateTime> dueDate;
  bool clearDueDate = false;
  std::optional<int> remindMinutesBefore;
  bool clearRemind = false;
  std::optional<QString> coverColor;
  bool clearCoverColor = false;
  std::optional<QString> coverImageUrl;
  bool clearCoverImageUrl = false;
  std::optional<Maybe<int>> durationMinutes;
  std::optional<Maybe<QDateTime>> startAt;
  std::optional<Maybe<int>> priority;
  std::optional<Maybe<int>> energy;
  std::optional<Maybe<RepeatRule>> repeat;
};

class QuorvelRepository {
public:
  // The client outlives the repository: both live for the whole run.
  explicit QuorvelRepository(ApiClient& apiClient);

  // Boards, lists, cards, checklist items and labels.
  // GET /api/boards
  QCoro::Task<QList<Board>> fetchBoards();
  // GET /api/boards, not read when its mark is `known`
  QCoro::Task<MarkedReply<QList<Board>>> fetchBoardsIfChanged(std::optional<ReplyMark> known);
  // POST /api/boards
  QCoro::Task<Board> createBoard(QString name, QString color);
  // GET /api/boards/{boardId}/full: the detail's signature is the reply's mark
  QCoro::Task<BoardDetail> fetchBoardDetail(QString boardId);
  // GET /api/boards/{boardId}/full, not read when its mark is `known`
  QCoro::Task<MarkedReply<BoardDetail>> fetchBoardDetailIfChanged(QString boardId, std::optional<ReplyMark> known);
  // POST /api/boards/{boardId}/lists
  QCoro::Task<BoardList> createList(QString boardId, QString name, double position);
  // PATCH /api/lists/{listId}: only the given keys
  QCoro::Task<void> updateList(QString listId, ListUpdate update);
  // DELETE /api/lists/{listId}
  QCoro::Task<void> deleteList(QString listId);
  // POST /api/lists/{listId}/cards
  QCoro::Task<QuorvelCard> createCard(QString listId, QString title, double position, NewCardDetails details = {});
  // PATCH /api/cards/{cardId}: fifteen keys in a fixed order, each only when asked for
  QCoro::Task<CardChange> updateCard(QString cardId, CardUpdate update);
  // POST /api/cards/{cardId}/move
  QCoro::Task<void> moveCardToList(QString cardId, QString listId);
  // DELETE /api/cards/{cardId}
  QCoro::Task<void> deleteCard(QString cardId);
  // GET /api/cards/{cardId}/checklist-items
  QCoro::Task<QList<ChecklistItem>> fetchChecklistItems(QString cardId);
  // POST /api/cards/{cardId}/checklist-items
  QCoro::Task<ChecklistItem> createChecklistItem(QString cardId, QString text, double position);
  // PATCH /api/checklist-items/{itemId}
  QCoro::Task<void> updateChecklistItem(QString itemId, bool done);
  // DELETE /api/checklist-items/{itemId}
  QCoro::Task<void> deleteChecklistItem(QString itemId);
  // POST /api/boards/{boardId}/labels
  QCoro::Task<QuorvelLabel> createLabel(QString boardId, QString name, QString color);
  // PUT /api/cards/{cardId}/labels/{labelId}
  QCoro::Task<void> attachLabel(QString cardId, QString labelId);
  // DELETE /api/cards/{cardId}/labels/{labelId}
  QCoro::Task<void> detachLabel(QString cardId, QString labelId);

  // Inbox and the cards with dates across all boards.
  // GET /api/inbox
  QCoro::Task<InboxInfo> fetchInbox();
  // GET /api/cards/upcoming
  QCoro::Task<QList<UpcomingCard>> fetchUpcoming();
  // GET /api/cards/calendar
  QCoro::Task<QList<UpcomingCard>> fetchCalendar();
  // The same, with how many cards could not be read.
  QCoro::Task<ReadableRecords<UpcomingCard>> fetchCalendarRecords();
  // GET /api/cards/agenda?from=&to= (UTC)
  QCoro::Task<QList<UpcomingCard>> fetchAgenda(QDateTime from, QDateTime to);
  // The same, not read when its mark is `known`
  QCoro::Task<MarkedReply<QList<UpcomingCard>>> fetchAgendaIfChanged(QDateTime from, QDateTime to,
                                                                     std::optional<ReplyMark> known);

  // Search over all boards.
  // GET /api/search?q=&label=&hasDue=true&openOnly=true, each only when asked for
  QCoro::Task<QList<SearchHit>> search(SearchQuery query);
  // The same, with how many hits could not be read.
  QCoro::Task<ReadableRecords<SearchHit>> searchRecords(SearchQuery query);

  // Linked calendar feeds and their events.
  // GET /api/calendars
  QCoro::Task<QList<CalendarSource>> fetchCalendars();
  // POST /api/calendars
  QCoro::Task<CalendarSource> addCalendar(QString url);
  // PATCH /api/calendars/{calendarId}
  QCoro::Task<CalendarSource> updateCalendar(QString calendarId, bool enabled);
  // POST /api/calendars/{calendarId}/refresh
  QCoro::Task<CalendarSource> refreshCalendar(QString calendarId);
  // DELETE /api/calendars/{calendarId}
  QCoro::Task<void> deleteCalendar(QString calendarId);
  // GET /api/calendars/events?from=&to= (UTC)
  QCoro::Task<QList<CalEvent>> fetchEvents(QDateTime from, QDateTime to);

  // Preferences: the weekly availability and the private calendar-feed address.
  // GET /api/preferences: its "availability"
  QCoro::Task<Availability> fetchAvailability();
  // PATCH /api/preferences: the saved "availability"
  QCoro::Task<Availability> saveAvailability(Availability availability);
  // GET /api/preferences/feed: its "url", none when null
  QCoro::Task<std::optional<QString>> fetchFeedUrl();
  // POST /api/preferences/feed: the new "url"
  QCoro::Task<QString> createFeedUrl();
  // DELETE /api/preferences/feed
  QCoro::Task<void> deleteFeedUrl();

  // Card templates.
  // GET /api/templates
  QCoro::Task<QList<CardTemplate>> fetchTemplates();
  // POST /api/templates
  QCoro::Task<CardTemplate> createTemplate(QString name, QString title, std::optional<QString> description,
                                           std::optional<int> durationMinutes, std::optional<int> priority,
                                           std::optional<int> energy, QStringList checklist);
  // DELETE /api/templates/{templateId}
  QCoro::Task<void> deleteTemplate(QString templateId);

  // Members and invitations of shared boards. Removing oneself is leaving the board.
  // GET /api/boards/{boardId}/members
  QCoro::Task<QList<BoardMember>> fetchMembers(QString boardId);
  // The same, with how many members could not be read.
  QCoro::Task<ReadableRecords<BoardMember>> fetchMemberRecords(QString boardId);
  // PATCH /api/boards/{boardId}/members/{userId}
  QCoro::Task<void> changeMemberRole(QString boardId, QString userId, BoardRole role);
  // DELETE /api/boards/{boardId}/members/{userId}
  QCoro::Task<void> removeMember(QString boardId, QString userId);
  // GET /api/boards/{boardId}/invites
  QCoro::Task<QList<BoardInvite>> fetchInvites(QString boardId);
  // The same, with how many invitations could not be read.
  QCoro::Task<ReadableRecords<BoardInvite>> fetchInviteRecords(QString boardId);
  // POST /api/boards/{boardId}/invites
  QCoro::Task<NewInvite> createInvite(QString boardId, BoardRole role, int expiresInDays, int maxUses);
  // DELETE /api/boards/{boardId}/invites/{inviteId}
  QCoro::Task<void> revokeInvite(QString boardId, QString inviteId);
  // POST /api/invites/redeem: the board joined
  QCoro::Task<Board> redeemInvite(QString code);

  // The weekly review and the focus time recorded on a card.
  // GET /api/review?from=&to= (UTC)
  QCoro::Task<ReviewData> fetchReview(QDateTime from, QDateTime to);
  // GET /api/cards/{cardId}/sessions: the card's "total_seconds"
  QCoro::Task<int> fetchSpentSeconds(QString cardId);
  // POST /api/cards/{cardId}/sessions: the new "total_seconds"
  QCoro::Task<int> addSession(QString cardId, QDateTime startedAt, int seconds);

private:
  ApiClient& _api;
};

}  // namespace quorvel
