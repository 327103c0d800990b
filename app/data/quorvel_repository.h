#pragma once

// Every server resource as one asynchronous operation: the whole server interface of the app.
// No state and no cache: each call is one request through the ApiClient, whose rules hold for
// all of them (ApiException for a status of 400 or above, transport failures passed on, writes
// counted in flight). A reply of the wrong shape fails with JsonReadError. Operations that give
// nothing do not read the reply. Identifiers become one path segment each, never more.

#include "app/data/api_client.h"
#include "app/data/board_detail.h"
#include "app/data/card_change.h"
#include "app/data/inbox_info.h"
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
  QCoro::Task<QList<Board>> fetchBoards();                                   // GET /api/boards
  QCoro::Task<Board> createBoard(QString name, QString color);               // POST /api/boards
  QCoro::Task<BoardDetail> fetchBoardDetail(QString boardId);                // GET /api/boards/{id}/full
  QCoro::Task<BoardList> createList(QString boardId, QString name, double position);  // POST /api/boards/{id}/lists
  QCoro::Task<void> updateList(QString listId, ListUpdate update);           // PATCH /api/lists/{id}
  QCoro::Task<void> deleteList(QString listId);                              // DELETE /api/lists/{id}
  QCoro::Task<QuorvelCard> createCard(QString listId, QString title, double position,
                                      NewCardDetails details = {});          // POST /api/lists/{id}/cards
  QCoro::Task<CardChange> updateCard(QString cardId, CardUpdate update);     // PATCH /api/cards/{id}
  QCoro::Task<void> moveCardToList(QString cardId, QString listId);          // POST /api/cards/{id}/move
  QCoro::Task<void> deleteCard(QString cardId);                              // DELETE /api/cards/{id}
  QCoro::Task<QList<ChecklistItem>> fetchChecklistItems(QString cardId);     // GET /api/cards/{id}/checklist-items
  QCoro::Task<ChecklistItem> createChecklistItem(QString cardId, QString text, double position);  // POST same
  QCoro::Task<void> updateChecklistItem(QString itemId, bool done);          // PATCH /api/checklist-items/{id}
  QCoro::Task<void> deleteChecklistItem(QString itemId);                     // DELETE /api/checklist-items/{id}
  QCoro::Task<QuorvelLabel> createLabel(QString boardId, QString name, QString color);  // POST /api/boards/{id}/labels
  QCoro::Task<void> attachLabel(QString cardId, QString labelId);            // PUT /api/cards/{id}/labels/{id}
  QCoro::Task<void> detachLabel(QString cardId, QString labelId);            // DELETE /api/cards/{id}/labels/{id}

  // Inbox and the cards with dates across all boards.
  QCoro::Task<InboxInfo> fetchInbox();                                       // GET /api/inbox
  QCoro::Task<QList<UpcomingCard>> fetchUpcoming();                          // GET /api/cards/upcoming
  QCoro::Task<QList<UpcomingCard>> fetchCalendar();                          // GET /api/cards/calendar
  QCoro::Task<QList<UpcomingCard>> fetchAgenda(QDateTime from, QDateTime to);  // GET /api/cards/agenda?from&to

  // Search over all boards.
  QCoro::Task<QList<SearchHit>> search(SearchQuery query);                   // GET /api/search?q&label&hasDue&openOnly

  // Linked calendar feeds and their events.
  QCoro::Task<QList<CalendarSource>> fetchCalendars();                       // GET /api/calendars
  QCoro::Task<CalendarSource> addCalendar(QString url);                      // POST /api/calendars
  QCoro::Task<CalendarSource> updateCalendar(QString calendarId, bool enabled);  // PATCH /api/calendars/{id}
  QCoro::Task<CalendarSource> refreshCalendar(QString calendarId);           // POST /api/calendars/{id}/refresh
  QCoro::Task<void> deleteCalendar(QString calendarId);                      // DELETE /api/calendars/{id}
  QCoro::Task<QList<CalEvent>> fetchEvents(QDateTime from, QDateTime to);    // GET /api/calendars/events?from&to

  // Preferences: the weekly availability and the private calendar-feed address.
  QCoro::Task<Availability> fetchAvailability();                             // GET /api/preferences
  QCoro::Task<Availability> saveAvailability(Availability availability);     // PATCH /api/preferences
  QCoro::Task<std::optional<QString>> fetchFeedUrl();                        // GET /api/preferences/feed
  QCoro::Task<QString> createFeedUrl();                                      // POST /api/preferences/feed
  QCoro::Task<void> deleteFeedUrl();                                         // DELETE /api/preferences/feed

  // Card templates.
  QCoro::Task<QList<CardTemplate>> fetchTemplates();                         // GET /api/templates
  QCoro::Task<CardTemplate> createTemplate(QString name, QString title, std::optional<QString> description,
                                           std::optional<int> durationMinutes, std::optional<int> priority,
                                           std::optional<int> energy, QStringList checklist);  // POST /api/templates
  QCoro::Task<void> deleteTemplate(QString templateId);                      // DELETE /api/templates/{id}

  // Members and invitations of shared boards. Removing oneself is leaving the board.
  QCoro::Task<QList<BoardMember>> fetchMembers(QString boardId);             // GET /api/boards/{id}/members
  QCoro::Task<void> changeMemberRole(QString boardId, QString userId, BoardRole role);  // PATCH .../members/{id}
  QCoro::Task<void> removeMember(QString boardId, QString userId);           // DELETE .../members/{id}
  QCoro::Task<QList<BoardInvite>> fetchInvites(QString boardId);             // GET /api/boards/{id}/invites
  QCoro::Task<NewInvite> createInvite(QString boardId, BoardRole role, int expiresInDays,
                                      int maxUses);                          // POST /api/boards/{id}/invites
  QCoro::Task<void> revokeInvite(QString boardId, QString inviteId);         // DELETE .../invites/{id}
  QCoro::Task<Board> redeemInvite(QString code);                             // POST /api/invites/redeem

  // The weekly review and the focus time recorded on a card.
  QCoro::Task<ReviewData> fetchReview(QDateTime from, QDateTime to);         // GET /api/review?from&to
  QCoro::Task<int> fetchSpentSeconds(QString cardId);                        // GET /api/cards/{id}/sessions
  QCoro::Task<int> addSession(QString cardId, QDateTime startedAt, int seconds);  // POST /api/cards/{id}/sessions

private:
  ApiClient& _api;
};

}  // namespace quorvel
