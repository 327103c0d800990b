#include "app/models/json_reply.h"

#include "app/models/json_read_error.h"

#include <variant>
#include <vector>

namespace quorvel {

nlohmann::json parseJsonReply(const QString& text) {
  using Json = nlohmann::json;
  using Event = Json::parse_event_t;
  // The parser drops a value it skips from its container; the container at the last depth kept gets
  // a marker in that place when it closes, so only the record that holds the value fails to read.
  struct TooDeep {
    bool inObject = false;
    std::string key;
    std::size_t index = 0;
    std::vector<std::variant<std::string, std::size_t>> places;
  };
  TooDeep tooDeep;
  constexpr int kept = kMaxReplyDepth - 1;
  const Json::parser_callback_t limitDepth = [&tooDeep](int depth, Event event, Json& parsed) {
    const bool starts = event == Event::object_start || event == Event::array_start;
    const bool ends = event == Event::object_end || event == Event::array_end;
    if (starts && depth == kept) {
      tooDeep = {.inObject = event == Event::object_start};
    } else if (starts && depth > kept) {
      if (depth == kMaxReplyDepth) {
        if (tooDeep.inObject)
          tooDeep.places.emplace_back(tooDeep.key);
        else
          tooDeep.places.emplace_back(tooDeep.index++);
      }
      return false;
    } else if (event == Event::key && depth == kMaxReplyDepth) {
      tooDeep.key = parsed.get<std::string>();
    } else if (event == Event::value && depth == kMaxReplyDepth) {
      ++tooDeep.index;
    } else if (ends && depth == kept && !tooDeep.places.empty()) {
      for (const auto& place : tooDeep.places) {
        const Json marker(Json::value_t::discarded);
        if (const auto* key = std::get_if<std::string>(&place))
          parsed[*key] = marker;
        else
          parsed.insert(parsed.begin() + std::ptrdiff_t(std::get<std::size_t>(place)), marker);
      }
      tooDeep = {};
    }
    return true;
  };
  try {
    return Json::parse(text.toStdString(), limitDepth);
  } catch (const Json::parse_error& error) {
    // Its own message quotes the last token read.
    throw JsonReadError(QString(), QStringLiteral("no JSON at byte %1").arg(error.byte));
  } catch (const Json::exception&) {
    throw JsonReadError(QString(), QStringLiteral("a number beyond range"));
  }
}

}  // namespace quorvel
