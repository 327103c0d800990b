#include "tests/peer/peer_impl.h"

// A large board for the benches that run the program itself, in the board bench's shape: every
// third card a colour band, every tenth an image cover, one or two labels on most, a due date on
// some.

namespace quorvel::peer {

namespace {

constexpr const char* largeBoardName = "Groot bord";

}  // namespace

void Peer::Impl::seedLargeBoard(const std::string& user, int lists, int cards) {
  // A banner that falls due would lie over the pages being measured.
  const auto boards = store.boardsOf(user);
  for (auto& [id, card] : store.cards().items())
    if (boards.count(store.boardOfCard(id))) card["remind_minutes_before"] = nullptr;
  for (const auto& [id, role] : boards)
    if (store.boards()[id]["name"] == largeBoardName) return;

  static const char* colors[] = {"#e0643c", "#5f7ea6", "#3fa66b", "#b05fc7", "#d04f5f", "#8a8178"};
  static const char* covers[] = {"budget.png", "keuken.png", "tegels.png"};
  const std::string board = store.createBoard(user, largeBoardName, "#5f7ea6");
  // First on the home, where its tile stands in the same place whatever else the account holds.
  store.boards()[board]["position"] = -1.0;
  std::vector<std::string> labels;
  for (int l = 0; l < 6; ++l) labels.push_back(store.createLabel(board, "Label " + std::to_string(l), colors[l]));
  const QDate today = localDate(now());
  const std::string cover = "http://127.0.0.1:" + std::to_string(port) + "/demo/covers/";
  for (int l = 0; l < lists; ++l) {
    const std::string list = store.createList(board, "Lijst " + std::to_string(l), l);
    for (int i = 0; i < cards; ++i) {
      json fields = {
          {"title", "Kaart " + std::to_string(i) + " van lijst " + std::to_string(l) + " met een langere titel"},
          {"position", double(i)}};
      if (i % 3 == 0) fields["cover_color"] = colors[(l + i) % 6];
      if (i % 10 == 5) fields["cover_image_url"] = cover + covers[i % 3];
      if (i % 6 == 1)
        fields["due_date"] = isoOf(QDateTime(today.addDays(i % 12 - 4), QTime(10, 0)).toMSecsSinceEpoch());
      const std::string card = store.createCard(list, std::move(fields));
      if (i % 4 != 3) store.attachLabel(card, labels[(l + i) % 6]);
      if (i % 5 == 0) store.attachLabel(card, labels[(l + i + 2) % 6]);
    }
  }
}

}  // namespace quorvel::peer
