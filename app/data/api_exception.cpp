/*
 * Turns a failed reply's status code and body into one error text at construction.
 */
#include "app/data/api_exception.h"

namespace quorvel {

// _what has to be set after statusCode and body, because toString() reads those two members.
ApiException::ApiException(int statusCode, QString body)
    : statusCode(statusCode), body(std::move(body)), _what(toString().toStdString()) {}

QString ApiException::toString() const { return QStringLiteral("ApiException(%1): %2").arg(statusCode).arg(body); }

}  // namespace quorvel
