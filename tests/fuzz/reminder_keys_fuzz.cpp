// The preference file as the reminders read their shown keys from it. Any file reads, as keys or
// as none; the keys read, written and read again from the disk are the same. A key with half a
// character (only an edited file holds one: the client's keys come from valid UTF-8) is written
// as UTF-8 can hold it, so such keys are left out of that.

#include "tests/fuzz/fuzz_support.h"

#include "app/services/fired_reminders.h"
#include "platform/settings_preference_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>

using namespace quorvel;
using namespace quorvel::fuzz;

namespace {

QString pathOf(const QString& name) {
  // In memory where the system has it: every write of QSettings waits for the disk.
  static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm/quorvel-fuzz-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/quorvel-fuzz-XXXXXX"));
  expect(dir.isValid(), "a folder for the files");
  return dir.filePath(name);
}

// QSettings keeps what it read of a file while the file's size and time stay the same: every
// file gets a time of its own, so each is read from the disk.
void stamp(QFile& file) {
  static qint64 time = 0;
  expect(file.flush() &&
             file.setFileTime(QDateTime::fromMSecsSinceEpoch(++time, Qt::UTC), QFileDevice::FileModificationTime),
         "a time of its own");
}

void writeFile(const QString& path, const QByteArray& contents) {
  QFile file(path);
  expect(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size(),
         "the file to be written");
  stamp(file);
}

std::optional<QSet<QString>> readFrom(const QString& path) {
  SettingsPreferenceStore store(path);
  return readFiredReminders(&store);
}

bool isDigitOf(char c, int base) {
  return base == 8 ? c >= '0' && c <= '7' : std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

int digitValue(char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10; }

// Whether a value may read as "@Variant(...)", which Qt hands to QDataStream: its list reading
// reserves the count it reads before the items, so a few bytes can ask for gigabytes. That is
// Qt's own reading of a file that only this user's client writes, out of this code's reach, so
// such files are left out. INI's escapes are decoded, and what QSettings may drop between
// characters is dropped everywhere: every such value shows.
bool mayHoldAStream(const QByteArray& file) {
  QString text;
  for (qsizetype i = 0; i < file.size(); ++i) {
    const char c = file[i];
    if (c == ' ' || c == '\t' || c == '"' || c == '\r' || c == '\n') continue;
    if (c != '\\') {
      text += QLatin1Char(c);
      continue;
    }
    if (++i >= file.size()) break;
    const int base = file[i] == 'x' ? 16 : isDigitOf(file[i], 8) ? 8 : 0;
    if (base == 0) continue;  // a character of its own, dropped, or the line going on
    char16_t value = base == 8 ? char16_t(file[i] - '0') : 0;
    bool digits = base == 8;
    while (i + 1 < file.size() && isDigitOf(file[i + 1], base)) {
      value = char16_t(value * base + digitValue(file[++i]));
      digits = true;
    }
    if (digits) text += QChar(value);
  }
  return text.contains(QLatin1String("@Variant("));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input = bytesOf(data, size);
  if (mayHoldAStream(input)) return 0;
  const QString path = pathOf(QStringLiteral("read.ini"));
  writeFile(path, input);
  const std::optional<QSet<QString>> keys = readFrom(path);
  if (!keys) return 0;
  if (!std::all_of(keys->cbegin(), keys->cend(), [](const QString& key) { return key.isValidUtf16(); })) return 0;

  const QString written = pathOf(QStringLiteral("written.ini"));
  QFile::remove(written);
  {
    SettingsPreferenceStore store(written);
    writeFiredReminders(&store, *keys);
  }
  QFile file(written);
  expect(file.open(QIODevice::ReadWrite), "the written file");
  stamp(file);
  file.close();
  expect(readFrom(written) == keys, "the written keys to read back the same");
  return 0;
}
