/*
 * Turns the text into UTF-8 first, the encoding nlohmann::json parses.
 */
#include "app/data/reply_json.h"

namespace quorvel {

nlohmann::json parseReplyJson(const QString& text) { return nlohmann::json::parse(text.toStdString()); }

}  // namespace quorvel
