/*
 * Reads the inbox record from a reply; the values are passed by position, so they must follow the
 * order of Fields.
 */
#include "app/models/inbox_info.h"

#include "app/models/json_reader.h"

namespace quorvel {

InboxInfo::InboxInfo(Fields fields) : _fields(std::move(fields)) {}

InboxInfo InboxInfo::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  return InboxInfo({reader.text("board_id"), reader.text("list_id"), reader.integer("card_count")});
}

}  // namespace quorvel
