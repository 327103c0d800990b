// Stands in for the application code: reports what the engine handed it as one JSON line,
// then closes the window once the host has shown it.
#include "engine/app_host.h"
#include "platform/version_info.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace {

// Polls from the event loop: while no window is visible it sets a 5 ms timer for itself and
// returns. The first visible window is reported and closed without a new timer, so one line is
// printed. The timer holds the bare host pointer, so the host must outlive the loop.
void reportAndClose(quorvel::AppHost* host) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    const quorvel::AppVersionInfo version = quorvel::readAppVersionInfo();
    QJsonArray services;
    for (const char* name : {quorvel::kSecureStoreService, quorvel::kUrlLauncherService})
      if (host->service(QString::fromLatin1(name))) services.append(QString::fromLatin1(name));
    const QJsonObject report{
        {"args", QJsonArray::fromStringList(host->entryArguments())},
        {"assets", host->assetsPath()},
        {"version", version.version},
        {"build", version.buildNumber},
        {"services", services},
        {"title", window->windowTitle()},
        {"x", window->x()},
        {"y", window->y()},
        {"width", window->width()},
        {"height", window->height()},
    };
    std::printf("%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    // Output to a pipe is buffered in full, so the line is pushed out before closing the window
    // can end the program.
    std::fflush(stdout);
    window->close();
    return;
  }
  QTimer::singleShot(5, [host] { reportAndClose(host); });
}

}  // namespace

// C linkage keeps the name unmangled, so it can be looked up in the library by this exact name.
extern "C" Q_DECL_EXPORT void quorvel_app_main(quorvel::AppHost* host) {
  host->setRootView(new QLabel(QStringLiteral("fake")));
  reportAndClose(host);
}
