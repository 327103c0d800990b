#include "host/services/url_launcher_service.h"

#include <QDesktopServices>
#include <QUrl>

namespace quorvel {

void UrlLauncherService::call(const QString& method, const QVariantMap& arguments, Reply reply) {
  if (method != QLatin1String("launch")) {
    reply(NativeReply::failure(QStringLiteral("unknown method")));
    return;
  }
  const QUrl url(arguments.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
  // Only web links leave the program; anything else would start a local handler.
  const bool web = url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
  reply(NativeReply::success(web && QDesktopServices::openUrl(url)));
}

}  // namespace quorvel
