#include "app/models/api_exception.h"

namespace quorvel {

ApiException::ApiException(int statusCode, QString body)
    // What a log may print: the reply's body can hold what the user typed, so only the status.
    : statusCode(statusCode), body(std::move(body)), _what("ApiException(" + std::to_string(statusCode) + ")") {}

}  // namespace quorvel
