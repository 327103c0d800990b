#pragma once

#include <QString>

#include <stdexcept>

namespace quorvel {

// A reply that does not have the shape a record needs. The whole reply is lost; callers see this
// apart from server failures.
class JsonReadError : public std::runtime_error {
public:
  // key: the reply key that failed, with the path of the enclosing keys ("label_list.2.color").
  JsonReadError(const QString& key, const QString& problem);

  const QString& key() const { return _key; }
  const QString& problem() const { return _problem; }

  // The same failure seen from the object that holds this one under parentKey.
  JsonReadError within(const QString& parentKey) const;

private:
  QString _key;
  QString _problem;
};

}  // namespace quorvel
