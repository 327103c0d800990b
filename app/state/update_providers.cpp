#include "app/state/update_providers.h"

#include "app/auth/default_server_url.h"
#include "app/services/update_service.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

#include <memory>

namespace quorvel {

const Provider<QNetworkAccessManager*> updateHttpClientProvider([](Ref&) -> QNetworkAccessManager* { return nullptr; });

const Provider<AppVersionInfo> appVersionInfoProvider([](Ref&) { return readAppVersionInfo(); });

const Provider<QString> updateServerUrlProvider([](Ref&) { return defaultServerUrl(); });

const FutureProvider<std::optional<UpdateInfo>> updateCheckProvider(
    [](Ref& ref) -> QCoro::Task<std::optional<UpdateInfo>> {
      // Everything is read before the first wait: the build may be discarded during it.
      const AppVersionInfo info = ref.read(appVersionInfoProvider);
      bool ok = false;
      const qint64 build = info.buildNumber.toLongLong(&ok, 10);
      if (!ok) co_return std::nullopt;
      const QString server = ref.read(updateServerUrlProvider);
      QNetworkAccessManager* client = ref.read(updateHttpClientProvider);
      if (client) co_return co_await fetchUpdate(server, client, build);
#ifdef Q_OS_WIN
      // The Windows host is no Qt program and has no fetch entry: there the check stays in here.
      // A build that ends (a new check, the end of the run) ends its request, so no check outlives
      // its holder. The hook keeps the client alive while the aborted check unwinds.
      // Deleted later: the check ends inside the reply's finished signal.
      const std::shared_ptr<QNetworkAccessManager> own(new QNetworkAccessManager,
                                                       [](QNetworkAccessManager* client) { client->deleteLater(); });
      ref.onDispose([running = std::weak_ptr<QNetworkAccessManager>(own)] {
        const std::shared_ptr<QNetworkAccessManager> alive = running.lock();
        if (!alive) return;
        for (QNetworkReply* reply : alive->findChildren<QNetworkReply*>()) reply->abort();
      });
      co_return co_await fetchUpdate(server, own.get(), build);
#else
      // The manifest is fetched by a child of this program: the network and TLS stack it loads go
      // with it instead of staying in the program for the rest of the run. A build that ends (a new
      // check, the end of the run) kills its child. Deleted later: the check ends inside the
      // process's own signal.
      const std::shared_ptr<QProcess> child(new QProcess, [](QProcess* process) { process->deleteLater(); });
      child->setProgram(QCoreApplication::applicationFilePath());
      ref.onDispose([running = std::weak_ptr<QProcess>(child)] {
        if (const std::shared_ptr<QProcess> alive = running.lock()) alive->kill();
      });
      co_return co_await fetchUpdateInChild(server, child.get(), build);
#endif
    });

const FutureProvider<std::optional<QString>> appVersionProvider([](Ref& ref) -> QCoro::Task<std::optional<QString>> {
  std::optional<QString> line;
  try {
    const AppVersionInfo info = ref.read(appVersionInfoProvider);
    line = info.buildNumber.isEmpty() ? info.version : QStringLiteral("%1 (%2)").arg(info.version, info.buildNumber);
  } catch (...) {
    // No version information: the line stays away.
  }
  co_return line;
});

}  // namespace quorvel
