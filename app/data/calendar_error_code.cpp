/*
 * Finds the server's error code in a failed call. The exception is rethrown to learn its type, and
 * only an ApiException whose body is a JSON object with a string "error" yields one.
 */
#include "app/data/calendar_error_code.h"

#include "app/data/api_exception.h"

#include <nlohmann/json.hpp>

namespace quorvel {

std::optional<QString> calendarErrorCode(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const ApiException& failure) {
    const nlohmann::json body = nlohmann::json::parse(failure.body.toStdString(), nullptr, false);
    if (!body.is_object()) return std::nullopt;  // also what a parse failure gives
    const auto code = body.find("error");
    if (code == body.end() || !code->is_string()) return std::nullopt;
    return QString::fromStdString(code->get<std::string>());
  } catch (...) {
  }
  // Reached with a null pointer and with an exception of another type.
  return std::nullopt;
}

}  // namespace quorvel
