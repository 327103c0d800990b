#pragma once

// The built bundle on a virtual X screen of its own, on a profile of its own: a private settings
// folder and home, no session bus (so no keyring at all). The screen is read from Xvfb's frame
// buffer file, so a screenshot needs no other tool. Keys and clicks are real X input events
// (XTest, through xdotool), so they travel the way a person's do.

#include <QByteArray>
#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace quorvel::test {

class BundleRun {
public:
  static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

  // Starts Xvfb, writes the server address and any other preferences given into the program's
  // preference file and starts the program.
  BundleRun(const QString& program, const QString& serverUrl, const QString& email,
            const std::vector<std::pair<QString, QString>>& preferences = {}) {
    QDir(profile.path()).mkpath(QStringLiteral("config/Sorvane"));
    QDir(profile.path()).mkpath(QStringLiteral("home"));
    QDir(profile.path()).mkpath(QStringLiteral("screen"));
    {
      QSettings ini(preferenceFile(), QSettings::IniFormat);
      ini.setValue(QStringLiteral("auth_server_url"), serverUrl);
      ini.setValue(QStringLiteral("auth_email"), email);
      for (const auto& [key, value] : preferences) ini.setValue(key, value);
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
    // A bus that is not there: without any address the D-Bus library would start one for the
    // display, and with it a keyring that asks for a password.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + profile.filePath(QStringLiteral("no-bus")));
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

  // Waits until the screen shows what `seen` looks for; false after the deadline or when the
  // program ended.
  bool waitForScreen(const std::function<bool(const QImage&)>& seen, int milliseconds = 90000) const {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired() && app.state() == QProcess::Running) {
      if (const auto image = screen(); image && seen(*image)) return true;
      QThread::msleep(50);
    }
    return false;
  }

  // Waits until the only change on the screen is a blinking text caret, the way a person sees that a
  // text field has the keyboard focus and typing can start; false after the deadline.
  bool waitForCaret(int milliseconds = 90000) const {
    QDeadlineTimer deadline(milliseconds);
    std::optional<QImage> last;
    while (!deadline.hasExpired() && app.state() == QProcess::Running) {
      auto image = screen();
      if (image && last) {
        if (const auto width = changedWidth(*last, *image); width && *width <= kCaretWidth) return true;
      }
      if (image) last = std::move(image);
      QThread::msleep(50);
    }
    return false;
  }

  static bool canGiveInput() { return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(); }

  // Gives the program's window the keyboard focus, as a window manager would on a click.
  bool focusWindow() {
    if (_window.isEmpty()) {
      const auto found = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--pid"), QString::number(app.processId())});
      if (!found) return false;
      _window = found->split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0).trimmed();
    }
    return !_window.isEmpty() && xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), _window});
  }
  // Types into whatever has the focus.
  bool type(const QString& text) {
    return xdotool(
               {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("--"), text})
        .has_value();
  }
  // Key names as X spells them: "Return", "Tab", "ctrl+a".
  bool key(const QString& name, int times = 1) {
    return xdotool({QStringLiteral("key"), QStringLiteral("--repeat"), QString::number(times),
                    QStringLiteral("--delay"), QStringLiteral("20"), name})
        .has_value();
  }
  bool click(QPoint at) {
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                    QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
  }

  // A drag by hand: press, moves in steps, release. Between them the test waits for what the screen
  // shows (a long press lifting its item), never for a time.
  bool pressAt(QPoint at) {
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                    QString::number(at.y()), QStringLiteral("mousedown"), QStringLiteral("1")})
        .has_value();
  }
  bool moveTo(QPoint to, int steps = 8) {
    const std::optional<QString> where = xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    if (!where) return false;
    QPoint from;
    for (const QString& line : where->split(QLatin1Char('\n'))) {
      if (line.startsWith(QStringLiteral("X="))) from.setX(line.mid(2).toInt());
      if (line.startsWith(QStringLiteral("Y="))) from.setY(line.mid(2).toInt());
    }
    for (int i = 1; i <= steps; ++i) {
      const QPoint p = from + (to - from) * i / steps;
      if (!xdotool(
              {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()), QString::number(p.y())}))
        return false;
    }
    return true;
  }
  bool release() { return xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}).has_value(); }
  // One notch of the mouse wheel away from the user, where the pointer is.
  bool wheelUp() { return xdotool({QStringLiteral("click"), QStringLiteral("4")}).has_value(); }
  bool wheelDown() { return xdotool({QStringLiteral("click"), QStringLiteral("5")}).has_value(); }
  // Where a colour covers the screen: the centre of its pixels, or none when it is nowhere.
  static std::optional<QPoint> centreOf(const QImage& image, QColor color, QRect within = {}) {
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    qint64 sx = 0, sy = 0, n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = area.left(); x <= area.right(); ++x)
        if ((line[x] & 0xffffff) == (color.rgb() & 0xffffff)) sx += x, sy += y, ++n;
    }
    if (n == 0) return std::nullopt;
    return QPoint(int(sx / n), int(sy / n));
  }

  // How many pixels have exactly this colour.
  static int pixelsOf(const QImage& image, QColor color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) n += (line[x] & 0xffffff) == (color.rgb() & 0xffffff);
    }
    return n;
  }
  QTemporaryDir profile;
  QProcess xvfb, app;
  QString display;

private:
  // Output of a finished xdotool run, or none when it failed or hung.
  std::optional<QString> xdotool(const QStringList& arguments) const {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(60000)) {
      tool.kill();
      tool.waitForFinished();
      return std::nullopt;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput());
  }

  QString _window;

  // A caret is a line of a pixel or two; with its anti-aliased edges it stays narrower than this.
  static constexpr int kCaretWidth = 4;

  // From the leftmost to the rightmost column where two looks at the screen differ; none when they
  // are the same.
  static std::optional<int> changedWidth(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width();
    int left = a.width(), right = -1;
    for (int y = 0; y < a.height(); ++y) {
      const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
      const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
      for (int x = 0; x < a.width(); ++x) {
        if (lineA[x] != lineB[x]) left = std::min(left, x), right = std::max(right, x);
      }
    }
    if (right < 0) return std::nullopt;
    return right - left + 1;
  }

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
