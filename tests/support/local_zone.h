#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace quorvel::test {

// Runs a scope under another local zone; the zone the test command gives comes back after it.
class LocalZone {
public:
  explicit LocalZone(const char* zone) : _had(qEnvironmentVariableIsSet("TZ")), _before(qgetenv("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~LocalZone() {
    if (_had)
      qputenv("TZ", _before);
    else
      qunsetenv("TZ");
    tzset();
  }
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;

private:
  bool _had;
  QByteArray _before;
};

}  // namespace quorvel::test
