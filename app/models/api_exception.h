#pragma once

#include <QString>

#include <exception>
#include <string>

namespace quorvel {

// A server call answered with a status of 400 or above, or a write answered with a redirect.
class ApiException : public std::exception {
public:
  ApiException(int statusCode, QString body);
  // "ApiException(<status>)": the body is the server's, and is never logged or shown.
  const char* what() const noexcept override { return _what.c_str(); }

  const int statusCode;
  const QString body;

private:
  std::string _what;
};

}  // namespace quorvel
