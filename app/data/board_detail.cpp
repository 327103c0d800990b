/*
 * Joins the parts of a full-board reply into one BoardDetail. Label links and checklist items are
 * first gathered in hashes keyed by card id, so that each card is then completed by two look-ups
 * instead of a scan. A missing or misshapen board ends the reading with JsonReadError, while a
 * single unreadable record only drops out.
 */
#include "app/data/board_detail.h"

#include "app/models/json_reader.h"

#include <QHash>

namespace quorvel {

namespace {

// {"card_id", "label_id"}: one label on one card.
struct CardLabel {
  QString cardId;
  QString labelId;

  static CardLabel fromJson(const nlohmann::json& json) {
    const JsonReader reader(json);
    return {reader.text("card_id"), reader.text("label_id")};
  }
};

// {"card_id", "done", ...}: one checklist item of one card.
struct ChecklistMark {
  QString cardId;
  bool done = false;

  static ChecklistMark fromJson(const nlohmann::json& json) {
    const JsonReader reader(json);
    return {reader.text("card_id"), reader.boolean("done")};
  }
};

struct ChecklistCount {
  int total = 0;
  int done = 0;
};

}  // namespace

BoardDetail::BoardDetail(Fields fields) : _fields(std::move(fields)) {}

BoardDetail BoardDetail::fromJson(const nlohmann::json& reply, std::uint64_t signature) {
  const JsonReader reader(reply);

  const nlohmann::json* boardObject = reader.find("board");
  if (!boardObject) throw JsonReadError(QStringLiteral("board"), QStringLiteral("missing"));
  if (!boardObject->is_object()) throw JsonReadError(QStringLiteral("board"), QStringLiteral("expected an object"));
  // The role on this board comes from the reply, not from the board object.
  nlohmann::json boardWithRole = *boardObject;
  // The reply's role replaces whatever the board object holds under that key. Without one in the
  // reply it becomes null, so a role inside the board object never shows through.
  const auto role = reply.find("role");
  boardWithRole["role"] = role == reply.end() ? nlohmann::json() : *role;

  // A link that cannot be read names no card for certain, so it is left out alone.
  QHash<QString, QStringList> labelIds;
  for (const CardLabel& link : reader.readableList<CardLabel>("cardLabels", true).records)
    labelIds[link.cardId].append(link.labelId);

  // operator[] starts an unseen card at 0 of 0. Three items of one card, two of them done, end as
  // total 3 and done 2.
  QHash<QString, ChecklistCount> checklists;
  for (const ChecklistMark& item : reader.readableList<ChecklistMark>("checklistItems", true).records) {
    ChecklistCount& count = checklists[item.cardId];
    ++count.total;
    if (item.done) ++count.done;
  }

  ReadableRecords<QuorvelCard> read = reader.readableList<QuorvelCard>("cards", true);
  QList<QuorvelCard> cards;
  cards.reserve(read.records.size());
  for (const QuorvelCard& card : read.records) {
    // value() gives the default for a card without entries: no labels and 0 of 0. Links and items
    // whose card is not among the cards read are passed over.
    const ChecklistCount count = checklists.value(card.id());
    cards.append(card.copyWith(
        {.labelIds = labelIds.value(card.id()), .checklistTotal = count.total, .checklistDone = count.done}));
  }

  Board board;
  try {
    board = Board::fromJson(boardWithRole);
  } catch (const JsonReadError& error) {
    // Board::fromJson knows only the board object, so the error is placed under "board" before it
    // leaves.
    throw error.within(QStringLiteral("board"));
  }

  ReadableRecords<BoardList> lists = reader.readableList<BoardList>("lists", true);
  ReadableRecords<QuorvelLabel> labels = reader.readableList<QuorvelLabel>("labels", true);
  return BoardDetail({
      .board = std::move(board),
      .lists = std::move(lists.records),
      .cards = std::move(cards),
      .labels = std::move(labels.records),
      .unreadableCards = read.leftOut,
      .unreadableLists = lists.leftOut,
      .unreadableLabels = labels.leftOut,
      .signature = signature,
  });
}

}  // namespace quorvel
