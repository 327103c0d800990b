#include "app/services/update_service.h"

#include "app/services/update_manifest.h"
#include "engine/app_host.h"
#include "platform/reply_deadline.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>

#include <coroutine>
#include <cstdio>
#include <memory>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>

#include <unistd.h>
#include <csignal>
#endif

namespace quorvel {

namespace {

// The reply's finished signal resumes the check, which then ends: what it owns must not go while
// that signal is still being sent.
struct UpdateDeleteLater {
  void operator()(QObject* object) const { object->deleteLater(); }
};

QUrl serverBase(QString baseUrl) {
  if (!baseUrl.endsWith(QLatin1Char('/'))) baseUrl += QLatin1Char('/');
  const QUrl base(baseUrl, QUrl::StrictMode);
  if (!base.isValid() || base.isRelative() || base.host().isEmpty()) throw UpdateCheckError("no server address");
  return base;
}

QUrl manifestUrlOf(const QUrl& base) { return base.resolved(QUrl(QStringLiteral("downloads/version.json"))); }

QNetworkRequest manifestRequest(const QUrl& url) {
  QNetworkRequest request(url);
  // A manifest found elsewhere would be anyone's.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  return request;
}

// What the child's output came to.
struct ChildRun {
  bool tooLarge = false;
  bool timedOut = false;
};

// Resumes its coroutine once the process is no longer running: it ended, or it never started.
// (Awaiting stateChanged through QCoro hands its private tag on as a null reference.)
class ProcessEnd {
public:
  explicit ProcessEnd(QProcess* process) : _process(process) {}
  ProcessEnd(const ProcessEnd&) = delete;
  ProcessEnd& operator=(const ProcessEnd&) = delete;
  // An abandoned check is never resumed.
  ~ProcessEnd() { QObject::disconnect(_ended); }

  bool await_ready() const { return _process->state() == QProcess::NotRunning; }
  void await_suspend(std::coroutine_handle<> waiter) {
    _ended =
        QObject::connect(_process, &QProcess::stateChanged, _process, [this, waiter](QProcess::ProcessState state) {
          if (state != QProcess::NotRunning) return;
          QObject::disconnect(_ended);
          waiter.resume();
        });
  }
  void await_resume() const {}

private:
  QProcess* _process;
  QMetaObject::Connection _ended;
};

// The manifest's body: a whole 200 answer within `limit` and the size cap, or an UpdateCheckError.
QCoro::Task<QByteArray> fetchManifestBody(QNetworkAccessManager* client, QUrl url, std::chrono::milliseconds limit) {
  const std::unique_ptr<QNetworkReply, UpdateDeleteLater> reply(client->get(manifestRequest(url)));
  const ReplyEnd end = co_await finishWithin(reply.get(), limit, kUpdateManifestMaxBytes);
  if (end == ReplyEnd::tooLarge) throw UpdateCheckError("the manifest is too large");
  if (end == ReplyEnd::timedOut) throw UpdateCheckError("the manifest did not come in time");
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status != 200) throw UpdateCheckError("the manifest was not sent");
  if (reply->error() != QNetworkReply::NoError) throw UpdateCheckError("the manifest did not arrive whole");
  QByteArray body = reply->readAll();
  if (body.size() > kUpdateManifestMaxBytes) throw UpdateCheckError("the manifest is too large");
  co_return body;
}

// A failure stays inside: one thrown through QCoro::waitFor would leave its loop running.
QCoro::Task<std::optional<QByteArray>> manifestBodyOrNone(QNetworkAccessManager* client, QUrl url) {
  try {
    co_return co_await fetchManifestBody(client, std::move(url), kUpdateCheckLimit);
  } catch (const UpdateCheckError&) {
    co_return std::nullopt;
  }
}

}  // namespace

QCoro::Task<std::optional<UpdateInfo>> fetchUpdate(QString baseUrl, QNetworkAccessManager* client, qint64 currentBuild,
                                                   std::chrono::milliseconds limit) {
  std::unique_ptr<QNetworkAccessManager, UpdateDeleteLater> own;
  if (!client) {
    own.reset(new QNetworkAccessManager);
    client = own.get();
  }
  const QUrl base = serverBase(std::move(baseUrl));
  // The reply, deleted later inside, goes before the client that made it.
  const QByteArray body = co_await fetchManifestBody(client, manifestUrlOf(base), limit);
  co_return readUpdateManifest(body, base, currentBuild);
}

QCoro::Task<std::optional<UpdateInfo>> fetchUpdateInChild(QString baseUrl, QProcess* child, qint64 currentBuild,
                                                          std::chrono::milliseconds limit, Timers* timers) {
  const QUrl base = serverBase(std::move(baseUrl));
  child->setArguments({QString::fromLatin1(kUpdateFetchArgument), manifestUrlOf(base).toString(QUrl::FullyEncoded)});
  child->setStandardInputFile(QProcess::nullDevice());
  child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
  // A child whose program ends without killing it (a crash) goes with it.
  child->setChildProcessModifier([parent = getpid()] {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
  });
#endif
  // Shared with the handlers, which may outlive this frame when the check is abandoned.
  const auto run = std::make_shared<ChildRun>();
  const QPointer<QProcess> target(child);
  const QMetaObject::Connection output =
      QObject::connect(child, &QProcess::readyReadStandardOutput, child, [target, run] {
        if (!target || target->bytesAvailable() <= kUpdateManifestMaxBytes) return;
        run->tooLarge = true;
        target->kill();
      });
  const std::unique_ptr<TimerHandle> deadline = (timers ? *timers : systemTimers()).start(limit, false, [target, run] {
    if (!target || target->state() == QProcess::NotRunning) return;
    run->timedOut = true;
    target->kill();
  });
  child->start(QIODevice::ReadOnly);
  co_await ProcessEnd(child);
  QObject::disconnect(output);
  if (run->timedOut) throw UpdateCheckError("the manifest did not come in time");
  if (run->tooLarge) throw UpdateCheckError("the manifest is too large");
  if (child->error() == QProcess::FailedToStart) throw UpdateCheckError("the check could not start");
  if (child->exitStatus() != QProcess::NormalExit || child->exitCode() != 0) {
    throw UpdateCheckError("the manifest was not fetched");
  }
  const QByteArray body = child->readAllStandardOutput();
  if (body.size() > kUpdateManifestMaxBytes) throw UpdateCheckError("the manifest is too large");
  co_return readUpdateManifest(body, base, currentBuild);
}

int runUpdateManifestFetch(const QString& manifestUrl) {
  const QUrl url(manifestUrl, QUrl::StrictMode);
  const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
  if (!url.isValid() || !web || url.host().isEmpty()) return 1;
  QNetworkAccessManager client;
  const std::optional<QByteArray> body = QCoro::waitFor(manifestBodyOrNone(&client, url));
  if (!body) return 1;
  const auto size = std::size_t(body->size());
  if (std::fwrite(body->constData(), 1, size, stdout) != size || std::fflush(stdout) != 0) return 1;
  return 0;
}

QCoro::Task<std::optional<UpdateInfo>> checkForUpdate(QString baseUrl, QNetworkAccessManager* client,
                                                      qint64 currentBuild, std::chrono::milliseconds limit) {
  try {
    co_return co_await fetchUpdate(std::move(baseUrl), client, currentBuild, limit);
  } catch (...) {
    // Whatever went wrong, the running build stays; nothing is offered.
    co_return std::nullopt;
  }
}

}  // namespace quorvel
