#pragma once

// The built bundle on a virtual X screen of its own, on a profile of its own: a private settings
// folder and home, no session bus (so no keyring at all). The screen is read from Xvfb's frame
// buffer file, so a screenshot needs no other tool.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdint>
#include <optional>

namespace quorvel::test {

class BundleRun {
public:
  static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

  // Starts Xvfb, writes the server address into the program's preferences and starts the program.
  BundleRun(const QString& program, const QString& serverUrl, const QString& email) {
    QDir(profile.path()).mkpath(QStringLiteral("config/Sorvane"));
    QDir(profile.path()).mkpath(QStringLiteral("home"));
    QDir(profile.path()).mkpath(QStringLiteral("screen"));
    {
      QSettings ini(preferenceFile(), QSettings::IniFormat);
      ini.setValue(QStringLiteral("auth_server_url"), serverUrl);
      ini.setValue(QStringLiteral("auth_email"), email);
    }
    xvfb.setProgram(QStringLiteral("Xvfb"));
    xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1300x740x24"), QStringLiteral("-fbdir"),
                       profile.filePath(QStringLiteral("screen")), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                       QStringLiteral("-nocursor")});
    xvfb.start();
    if (!xvfb.waitForReadyRead(30000)) return;
    display = QStringLiteral(":") + QString::fromUtf8(xvfb.readLine()).trimmed();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), profile.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), profile.filePath(QStringLiteral("config")));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    app.setProcessEnvironment(env);
    app.setProgram(program);
    app.start();
    app.waitForStarted();
  }

  ~BundleRun() {
    for (QProcess* process : {&app, &xvfb}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->terminate();
      if (!process->waitForFinished(10000)) process->kill(), process->waitForFinished();
    }
  }

  bool started() const { return !display.isEmpty() && app.state() == QProcess::Running; }
  QString preferenceFile() const { return profile.filePath(QStringLiteral("config/Sorvane/Sorvane.ini")); }

  // The whole virtual screen as it is now, or none when the frame buffer cannot be read.
  std::optional<QImage> screen() const {
    QFile file(profile.filePath(QStringLiteral("screen/Xvfb_screen0")));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray data = file.readAll();
    auto field = [&](int index) -> std::uint32_t {
      const auto* p = reinterpret_cast<const unsigned char*>(data.constData()) + index * 4;
      return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    if (data.size() < 100) return std::nullopt;
    const std::uint32_t headerSize = field(0), width = field(4), height = field(5), bitsPerPixel = field(11),
                        bytesPerLine = field(12), colours = field(19);
    const qsizetype start = qsizetype(headerSize) + qsizetype(colours) * 12;
    if (bitsPerPixel != 32 || data.size() < start + qsizetype(bytesPerLine) * height) return std::nullopt;
    QImage image(reinterpret_cast<const uchar*>(data.constData()) + start, int(width), int(height), int(bytesPerLine),
                 QImage::Format_RGB32);
    return image.copy();
  }

  // Waits until something other than the empty screen is drawn; false after the deadline.
  bool waitForWindow(int milliseconds = 60000) const {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired() && app.state() == QProcess::Running) {
      if (const auto image = screen(); image && drawn(*image)) return true;
      QThread::msleep(50);
    }
    return false;
  }

  bool screenshot(const QString& pngPath) const {
    const auto image = screen();
    return image && image->save(pngPath, "PNG");
  }

  QTemporaryDir profile;
  QProcess xvfb, app;
  QString display;

private:
  // A window covers a good part of the screen; a stray pixel or two is no window.
  static bool drawn(const QImage& image) {
    const QRgb background = image.pixel(0, 0);
    int samples = 0, different = 0;
    for (int y = 0; y < image.height(); y += 7)
      for (int x = 0; x < image.width(); x += 7, ++samples) different += image.pixel(x, y) != background;
    return different * 4 > samples;
  }
};

}  // namespace quorvel::test
