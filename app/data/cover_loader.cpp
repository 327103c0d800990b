/*
 * Loads cover images through a chain of coroutines. load() answers from the cache, joins a fetch
 * already pending for the address, or starts run(), which calls fetch(), stores the outcome and
 * wakes the waiters. fetch() goes hop by hop: mayFetch() judges the address, download() collects
 * the body, and a redirect starts the next hop with the same rules. One Fetch state is shared by
 * the deadline timer, the reply's signals and the coroutine. The loader may be destroyed during a
 * wait, so code that resumes checks for it before touching members.
 */
#include "app/data/cover_loader.h"

#include "platform/detach.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QHostAddress>
#include <QHostInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <memory>

namespace quorvel {

// Hands a host look-up's answer to the coroutine that waits for it.
class CoverHostLookup final : public QObject {
  Q_OBJECT
public:
  int id = -1;
  // Set before found is emitted, so that the destructor does not answer the same look-up a second
  // time.
  bool answered = false;
signals:
  void found(const QHostInfo& info);
};

namespace {

struct CoverReplyDeleter {
  // The coroutine may be resumed from one of the reply's own signals, where deleting the reply
  // directly would pull it from under its sender.
  void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

bool isCoverRedirect(int status) {
  // Other 3xx codes, such as 304, are not followed and end in fetch() as broken, being outside 200
  // to 299.
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Later: the reply's own signals must not see it finish while they are being sent.
void abortCoverSoon(QNetworkReply* reply) {
  QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

}  // namespace

// What one fetch shares with its timer and its reply's signals.
struct CoverLoader::Fetch {
  // Null between two hops. A deadline that passes then has nothing to abort and leaves only
  // timedOut, which fetch() checks before it sends.
  QPointer<QNetworkReply> reply;
  QByteArray data;
  bool tooLarge = false;
  bool timedOut = false;
};

bool isFetchableCover(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme();
  return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
         scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

bool isPublicAddress(const QHostAddress& address) {
  if (address.isNull()) return false;
  // An IPv4 address written as IPv6 is judged as itself.
  bool mapped = false;
  const quint32 v4 = address.toIPv4Address(&mapped);
  const QHostAddress plain = mapped ? QHostAddress(v4) : address;
  // Parsed once, on the first call. Both families can share the list, since an address is never in
  // a subnet of the other family.
  static const QList<QPair<QHostAddress, int>> reserved = [] {
    QList<QPair<QHostAddress, int>> ranges;
    for (const char* range :
         {"0.0.0.0/8",      "10.0.0.0/8",   "100.64.0.0/10",  "127.0.0.0/8",    "169.254.0.0/16", "172.16.0.0/12",
          "192.0.0.0/24",   "192.0.2.0/24", "192.88.99.0/24", "192.168.0.0/16", "198.18.0.0/15",  "198.51.100.0/24",
          "203.0.113.0/24", "224.0.0.0/4",  "240.0.0.0/4",    "::/128",         "::1/128",        "64:ff9b::/96",
          "64:ff9b:1::/48", "100::/64",     "2001::/23",      "2001:db8::/32",  "2002::/16",      "fc00::/7",
          "fe80::/10",      "fec0::/10",    "ff00::/8"}) {
      ranges.append(QHostAddress::parseSubnet(QString::fromLatin1(range)));
    }
    return ranges;
  }();
  for (const auto& [network, length] : reserved) {
    if (plain.isInSubnet(network, length)) return false;
  }
  return true;
}

CoverLoader::CoverLoader(Timers& timers, CoverLoaderLimits limits, ServerAddress serverAddress)
    : _timers(timers),
      _limits(limits),
      _serverAddress(std::move(serverAddress)),
      _network(new QNetworkAccessManager(this)) {
  // At least 1, the cost remember() gives a null image, so broken results can be kept even with
  // cacheBytes at 0.
  _cache.setMaxCost(std::max<qint64>(1, _limits.cacheBytes));
  // No cache; cookies and credentials are refused request by request, and a server that asks for
  // credentials gets none, so its request fails.
  _network->setCache(nullptr);
}

CoverLoader::~CoverLoader() {
  // Every fetch ends now, broken; whoever waits gets that result. A look-up still out is told it
  // found nothing; its fetch ends when that answer arrives, without the loader.
  const QSet<CoverHostLookup*> looking = _lookups;
  // A fetch that resumes during the loop takes its own entry out of the set, so the loop walks a
  // copy and looks each entry up again before using it. The replies below are handled the same
  // way.
  for (CoverHostLookup* lookup : looking) {
    if (!_lookups.contains(lookup) || lookup->answered) continue;
    QHostInfo::abortHostLookup(lookup->id);
    lookup->answered = true;
    QHostInfo nothing(lookup->id);
    nothing.setError(QHostInfo::HostNotFound);
    emit lookup->found(nothing);
  }
  const QSet<QNetworkReply*> open = _replies;
  for (QNetworkReply* reply : open) {
    // Aborted directly: a queued abort would come only after the loader and its network manager
    // are gone.
    if (_replies.contains(reply)) reply->abort();
  }
}

std::optional<QImage> CoverLoader::cached(const QString& address) const {
  if (const QImage* image = _cache.object(address)) return *image;
  return std::nullopt;
}

QCoro::Task<QImage> CoverLoader::load(QString address) {
  if (std::optional<QImage> hit = cached(address)) co_return *hit;
  if (!isFetchableCover(QUrl(address, QUrl::StrictMode))) co_return QImage();
  SharedResult<QImage> result;
  if (const auto found = _pending.constFind(address); found != _pending.constEnd()) {
    result = *found;
  } else {
    // Inserted before run() starts, because a coroutine runs at once up to its first real wait. An
    // address refused without a look-up finishes inside this call and removes its entry; inserting
    // afterwards would leave that entry behind.
    _pending.insert(address, result);
    detach(run(address, result), "cover image");
  }
  // No member is used after this wait, so the loader may be gone when it ends.
  const QImage image = co_await result;
  co_return image;
}

void CoverLoader::load(const QString& address, QObject* context, std::function<void(const QImage&)> done) {
  if (std::optional<QImage> hit = cached(address)) {
    done(*hit);
    return;
  }
  // The lambda captures nothing and takes all it needs as parameters. Parameters are kept in the
  // coroutine's frame, while captures would die with the temporary lambda at the end of this
  // statement.
  detach(
      [](QCoro::Task<QImage> loading, QPointer<QObject> guard,
         std::function<void(const QImage&)> then) -> QCoro::Task<void> {
        const QImage image = co_await std::move(loading);
        if (guard) then(image);
      }(load(address), QPointer<QObject>(context), std::move(done)),
      "cover image");
}

QCoro::Task<void> CoverLoader::run(QString address, SharedResult<QImage> result) {
  // A host look-up may answer after the loader has gone.
  const QPointer<CoverLoader> self(this);
  const QImage image = co_await fetch(QUrl(address, QUrl::StrictMode));
  // The cache is filled and the pending entry removed before the waiters wake, so a waiter that
  // asks again meets the finished state. The result is set even without the loader, or they would
  // wait forever.
  if (self) {
    remember(address, image);
    _pending.remove(address);
  }
  result.setValue(image);
}

void CoverLoader::remember(const QString& address, const QImage& image) {
  // Null images are kept too, so a broken address is not tried again while its entry lasts. With
  // the default 128 MiB, two images of 4000 x 4000 pixels at 4 bytes (64,000,000 each) fit, and a
  // third pushes out the least recently used.
  const qint64 cost = std::max<qint64>(1, image.sizeInBytes());
  if (cost > _cache.maxCost()) return;
  _cache.insert(address, new QImage(image), cost);
}

QCoro::Task<QImage> CoverLoader::fetch(QUrl url) {
  auto state = std::make_shared<Fetch>();
  // Started once, outside the loop, so the time limit covers all hops together and not each one.
  const std::unique_ptr<TimerHandle> deadline = _timers.start(_limits.timeLimit, false, [state] {
    state->timedOut = true;
    if (state->reply) abortCoverSoon(state->reply);
  });
  // With maxRedirects at 5 the hops run from 0 to 5: six requests at most. If the sixth answer is
  // a redirect as well, the loop ends and the image is broken.
  for (int hop = 0; hop <= _limits.maxRedirects; ++hop) {
    if (state->timedOut) co_return QImage();
    const QPointer<CoverLoader> self(this);
    const bool allowed = co_await mayFetch(url);
    // self is tested first, as _network below belongs to the loader.
    if (!self || !allowed || state->timedOut) co_return QImage();
    QNetworkRequest request(url);
    // Redirects are not left to the network manager, so that the next address passes mayFetch()
    // before a request goes to it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Accept", "image/*");
    const std::unique_ptr<QNetworkReply, CoverReplyDeleter> reply(_network->get(request));
    const std::optional<QByteArray> body = co_await download(reply.get(), state);
    if (!body) co_return QImage();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (isCoverRedirect(status)) {
      const QByteArray location = reply->rawHeader("Location");
      if (location.isEmpty()) co_return QImage();
      // A relative Location keeps the rest of the current address: "/b.png" stays on the same
      // scheme, host and port.
      const QUrl next = url.resolved(QUrl(QString::fromUtf8(location), QUrl::StrictMode));
      if (!isFetchableCover(next)) co_return QImage();
      url = next;
      continue;
    }
    if (status < 200 || status > 299) co_return QImage();
    co_return decode(*body);
  }
  co_return QImage();
}

QCoro::Task<bool> CoverLoader::mayFetch(QUrl url) {
  if (_serverAddress) {
    const QUrl server(_serverAddress());
    if (server.isValid() && url.scheme().compare(server.scheme(), Qt::CaseInsensitive) == 0 &&
        url.host().compare(server.host(), Qt::CaseInsensitive) == 0 &&
        url.port(url.scheme() == QLatin1String("https") ? 443 : 80) ==
            server.port(server.scheme() == QLatin1String("https") ? 443 : 80)) {
      co_return true;
    }
  }
  const QHostAddress literal(url.host());
  // A host written as an address is judged directly, without a look-up.
  if (!literal.isNull()) co_return isPublicAddress(literal);
  // A name counts only when every address it has is public.
  auto lookup = std::make_unique<CoverHostLookup>();
  _lookups.insert(lookup.get());
  lookup->id = QHostInfo::lookupHost(url.host(), lookup.get(), [watch = lookup.get()](const QHostInfo& info) {
    watch->answered = true;
    emit watch->found(info);
  });
  const QPointer<CoverLoader> self(this);
  const QHostInfo info = co_await qCoro(lookup.get(), &CoverHostLookup::found);
  // The loader may have gone during the look-up, and _lookups with it. The lookup object itself
  // belongs to this coroutine.
  if (!self) co_return false;
  _lookups.remove(lookup.get());
  if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) co_return false;
  for (const QHostAddress& address : info.addresses()) {
    if (!isPublicAddress(address)) co_return false;
  }
  co_return true;
}

QCoro::Task<std::optional<QByteArray>> CoverLoader::download(QNetworkReply* reply, std::shared_ptr<Fetch> state) {
  state->reply = reply;
  state->data.clear();
  // Lets the destructor find and abort the reply while it is open.
  _replies.insert(reply);
  const qint64 limit = _limits.maxBytes;
  // The announced length is checked first, and what arrives is counted whatever it announced.
  connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, state, limit] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // A length equal to the limit still passes: by default 10,485,760 bytes are accepted and one
    // more is not.
    if (length.isValid() && length.toLongLong() > limit && !state->tooLarge) {
      state->tooLarge = true;
      abortCoverSoon(reply);
    }
  });
  connect(reply, &QNetworkReply::readyRead, reply, [reply, state, limit] {
    // The abort is only queued, so more data can arrive before it takes effect; it is not
    // collected.
    if (state->tooLarge) return;
    state->data += reply->readAll();
    if (state->data.size() > limit) {
      state->tooLarge = true;
      state->data.clear();
      abortCoverSoon(reply);
    }
  });
  // A reply that was refused at once may have finished already.
  if (!reply->isFinished()) co_await reply;
  _replies.remove(reply);
  state->reply = nullptr;
  // A cancelled reply is how the destructor's abort shows here. Other errors go on, since fetch()
  // judges an HTTP error by its status.
  if (state->tooLarge || state->timedOut || reply->error() == QNetworkReply::OperationCanceledError)
    co_return std::nullopt;
  // Takes what no readyRead has delivered, which is why the size is checked once more below.
  if (reply->isOpen()) state->data += reply->readAll();
  if (state->data.size() > limit) co_return std::nullopt;
  // Without a status no HTTP answer arrived, as when the connection failed.
  if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) co_return std::nullopt;
  co_return std::exchange(state->data, {});
}

QImage CoverLoader::decode(const QByteArray& bytes) const {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Bounds the decoded size, which the byte limit cannot: a small compressed file may unfold into
  // a huge image. Beyond the limit read() fails and the image is broken.
  reader.setAllocationLimit(_limits.allocationLimitMb);
  QImage image;
  if (!reader.read(&image)) return QImage();
  return image;
}

}  // namespace quorvel

#include "cover_loader.moc"
