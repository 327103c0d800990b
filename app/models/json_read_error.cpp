/*
 * Composes the message of a read failure and lets enclosing objects prefix their key as the error
 * travels outward.
 */
#include "app/models/json_read_error.h"

namespace quorvel {

namespace {

std::string describe(const QString& key, const QString& problem) {
  return QStringLiteral("Cannot read \"%1\": %2").arg(key, problem).toStdString();
}

}  // namespace

JsonReadError::JsonReadError(const QString& key, const QString& problem)
    : std::runtime_error(describe(key, problem)), _key(key), _problem(problem) {}

JsonReadError JsonReadError::within(const QString& parentKey) const {
  // An empty key means the value itself failed; joining it would leave a trailing dot.
  if (_key.isEmpty()) return JsonReadError(parentKey, _problem);
  return JsonReadError(parentKey + QLatin1Char('.') + _key, _problem);
}

}  // namespace quorvel
