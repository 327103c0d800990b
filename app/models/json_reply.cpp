#include "app/models/json_reply.h"

#include "app/models/json_read_error.h"

namespace quorvel {

namespace {

struct TooDeep {};

}  // namespace

nlohmann::json parseJsonReply(const QString& text) {
  using Json = nlohmann::json;
  const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxReplyDepth)
      throw TooDeep();
    return true;
  };
  try {
    return Json::parse(text.toStdString(), limitDepth);
  } catch (const TooDeep&) {
    throw JsonReadError(QString(), QStringLiteral("nested deeper than %1 levels").arg(kMaxReplyDepth));
  } catch (const Json::parse_error& error) {
    // Its own message quotes the last token read.
    throw JsonReadError(QString(), QStringLiteral("no JSON at byte %1").arg(error.byte));
  } catch (const Json::exception&) {
    throw JsonReadError(QString(), QStringLiteral("a number beyond range"));
  }
}

}  // namespace quorvel
