#pragma once

#include <QString>

#include <exception>
#include <string>

namespace quorvel {

// A failed sign-in, registration or renewal; `message` is the Dutch sentence the login screen
// shows as it is.
class AuthException : public std::exception {
public:
  explicit AuthException(QString message) : message(std::move(message)), _what(this->message.toStdString()) {}
  const char* what() const noexcept override { return _what.c_str(); }

  const QString message;

private:
  std::string _what;
};

}  // namespace quorvel
