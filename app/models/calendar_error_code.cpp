/*
 * Recovers the server's error code from a captured exception by rethrowing it to learn its type;
 * an ApiException hands its body to the JSON parser, and other types give none.
 */
#include "app/models/calendar_error_code.h"

#include "app/models/api_exception.h"
#include "app/models/json_read_error.h"
#include "app/models/json_reply.h"

namespace quorvel {

namespace {

std::optional<QString> codeIn(const QString& body) {
  nlohmann::json reply;
  try {
    reply = parseJsonReply(body.toUtf8());
  } catch (const JsonReadError&) {
    return std::nullopt;
  }
  if (!reply.is_object()) return std::nullopt;
  const auto code = reply.find("error");
  if (code == reply.end() || !code->is_string()) return std::nullopt;
  return QString::fromStdString(code->get<std::string>());
}

}  // namespace

std::optional<QString> calendarErrorCode(const std::exception_ptr& error) {
  try {
    // Rethrowing a null pointer is undefined, so an empty one skips straight to none.
    if (error) std::rethrow_exception(error);
  } catch (const ApiException& failure) {
    return codeIn(failure.body);
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace quorvel
