#pragma once

#include "platform/export.h"
#include "platform/shared_result.h"
#include "platform/timers.h"

#include <QCache>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QHostAddress;
class QNetworkAccessManager;
class QNetworkReply;

namespace quorvel {

class CoverHostLookup;

struct CoverLoaderLimits {
  qint64 maxBytes = 10 * 1024 * 1024;          // of one image as it arrives
  std::chrono::milliseconds timeLimit{30000};  // the whole fetch, redirects included
  int maxRedirects = 5;
  int allocationLimitMb = 64;               // of one decoded image
  qint64 cacheBytes = 128LL * 1024 * 1024;  // of the decoded images kept
};

// Whether a cover address may be fetched at all: an http or https address with a host.
QUORVEL_EXPORT bool isFetchableCover(const QUrl& url);
// Whether an address is one of the public internet's: not loopback, private, link-local, shared,
// multicast, documentation or otherwise reserved.
QUORVEL_EXPORT bool isPublicAddress(const QHostAddress& address);

// Fetches the cover images of cards. Addresses come from any member of a board, so the loader
// talks only http and https, on a network manager of its own that carries no session
// credentials, cookies or cache, and bounds each image in bytes, time and decoded size. Each
// address, redirects included, is fetched only from the server's own origin or from a host whose
// every address is public, so a cover cannot make every member's client reach into its own
// network. A null
// image means "broken": the address could not be fetched, was refused, or was no image.
// Results are kept in a bounded cache, and one address being fetched is fetched once however
// many ask for it. A tile that may go, or change its card, while its image loads:
//   _coverAddress = address;  // the loading box until the answer, which comes at once when cached
//   _covers.load(address, this, [this, address](const QImage& image) {
//     if (address == _coverAddress) showCover(image);  // a null image: the broken-image box
//   });
class QUORVEL_EXPORT CoverLoader final : public QObject {
  Q_OBJECT
public:
  // The server's address, whose origin may serve covers whatever its host's addresses are.
  using ServerAddress = std::function<QString()>;
  explicit CoverLoader(Timers& timers = systemTimers(), CoverLoaderLimits limits = {},
                       ServerAddress serverAddress = {});
  ~CoverLoader() override;

  // The image, or a null image when broken. Never fails.
  QCoro::Task<QImage> load(QString address);
  // A finished result, without fetching: the image, a null image when broken, none when not
  // known (yet).
  std::optional<QImage> cached(const QString& address) const;
  // `done` runs once with the result while `context` still exists; at once when it is cached.
  void load(const QString& address, QObject* context, std::function<void(const QImage&)> done);

private:
  struct Fetch;

  QCoro::Task<void> run(QString address, SharedResult<QImage> result);
  QCoro::Task<QImage> fetch(QUrl url);
  QCoro::Task<bool> mayFetch(QUrl url);
  QCoro::Task<std::optional<QByteArray>> download(QNetworkReply* reply, std::shared_ptr<Fetch> state);
  QImage decode(const QByteArray& bytes) const;
  void remember(const QString& address, const QImage& image);

  Timers& _timers;
  CoverLoaderLimits _limits;
  ServerAddress _serverAddress;
  QNetworkAccessManager* _network;
  QCache<QString, QImage> _cache;
  QHash<QString, SharedResult<QImage>> _pending;
  QSet<QNetworkReply*> _replies;
  QSet<CoverHostLookup*> _lookups;
};

}  // namespace quorvel
