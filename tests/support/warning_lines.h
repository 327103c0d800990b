#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace quorvel::test {

// Keeps the warnings written while it exists, instead of letting them reach the test's output.
class WarningLines {
public:
  WarningLines() : _previous(qInstallMessageHandler(&WarningLines::keep)) { current() = this; }
  ~WarningLines() {
    current() = nullptr;
    qInstallMessageHandler(_previous);
  }
  WarningLines(const WarningLines&) = delete;
  WarningLines& operator=(const WarningLines&) = delete;

  // The lines kept that contain `part`.
  QStringList containing(const QString& part) const { return lines.filter(part); }

  QStringList lines;

private:
  static WarningLines*& current() {
    static WarningLines* kept = nullptr;
    return kept;
  }
  static void keep(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg && current()) current()->lines << text;
  }

  QtMessageHandler _previous;
};

}  // namespace quorvel::test
