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
  const auto role = reply.find("role");
  boardWithRole["role"] = role == reply.end() ? nlohmann::json() : *role;

  QHash<QString, QStringList> labelIds;
  for (const CardLabel& link : reader.objectList<CardLabel>("cardLabels", true))
    labelIds[link.cardId].append(link.labelId);

  QHash<QString, ChecklistCount> checklists;
  for (const ChecklistMark& item : reader.objectList<ChecklistMark>("checklistItems", true)) {
    ChecklistCount& count = checklists[item.cardId];
    ++count.total;
    if (item.done) ++count.done;
  }

  QList<QuorvelCard> cards;
  for (const QuorvelCard& card : reader.objectList<QuorvelCard>("cards", true)) {
    const ChecklistCount count = checklists.value(card.id());
    cards.append(card.copyWith(
        {.labelIds = labelIds.value(card.id()), .checklistTotal = count.total, .checklistDone = count.done}));
  }

  Board board;
  try {
    board = Board::fromJson(boardWithRole);
  } catch (const JsonReadError& error) {
    throw error.within(QStringLiteral("board"));
  }

  return BoardDetail({
      .board = std::move(board),
      .lists = reader.objectList<BoardList>("lists", true),
      .cards = std::move(cards),
      .labels = reader.objectList<QuorvelLabel>("labels", true),
      .signature = signature,
  });
}

}  // namespace quorvel
