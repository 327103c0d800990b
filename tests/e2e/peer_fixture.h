#pragma once

// End-to-end runs: the stand-in server, in a thread or as its built program, and the real client
// (session holder, API client, repository) on devices of their own.

#include "app/auth/auth_providers.h"
#include "app/models/api_exception.h"
#include "app/models/auth_exception.h"
#include "app/state/repository_provider.h"
#include "platform/memory_secure_store.h"
#include "platform/preference_store_provider.h"
#include "platform/secure_store_provider.h"
#include "tests/peer/peer.h"
#include "tests/support/await.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/wait_until.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

namespace quorvel::test {

// One installation of the program: its own preference file and secure store.
class Device {
public:
  Device() {
    container->overrideWith(preferenceFilePathProvider,
                            [path = folder.filePath(QStringLiteral("Sorvane.ini"))](Ref&) { return path; });
    container->overrideWith(secureStoreProvider,
                            [store = secure](Ref&) -> std::shared_ptr<SecureStore> { return store; });
  }

  AuthState state() { return container->read(authProvider); }
  std::shared_ptr<AuthNotifier> auth() { return container->notifier(authProvider); }
  QuorvelRepository& repository() { return *container->read(repositoryProvider); }

  void restored() {
    state();
    waitUntil([&] { return state().status != AuthStatus::loading; });
  }
  void signUp(const QString& email, const QString& password, const QString& server) {
    restored();
    await(auth()->authenticate(true, std::nullopt, email, password, server));
  }
  void signIn(const QString& email, const QString& password, const QString& server) {
    restored();
    await(auth()->authenticate(false, std::nullopt, email, password, server));
  }

  QTemporaryDir folder;
  std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
  std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>();
};

// The peer in a thread of the test, on a clock of the test's.
class PeerTest : public ::testing::Test {
protected:
  PeerTest() { startPeer(); }
  ~PeerTest() override { peer->stop(); }

  peer::PeerOptions options() {
    peer::PeerOptions o;
    o.port = port;
    o.dataFile = dataFile;
    o.accessTokenSeconds = 300;
    o.clock = [this] { return now.load(); };
    return o;
  }
  void startPeer() {
    peer = std::make_unique<peer::Peer>(options());
    peer->start();
    port = peer->port();
  }
  // A new server process in all but name: what it knows comes from the data file alone.
  void restartPeer() {
    peer->stop();
    startPeer();
  }
  QString url() const { return QString::fromStdString(peer->baseUrl()); }
  void advanceMinutes(int minutes) { now += minutes * 60000LL; }

  // 2026-03-11 08:00 in Amsterdam.
  std::atomic<std::int64_t> now{1773212400000};
  int port = 0;
  std::string dataFile;
  std::unique_ptr<peer::Peer> peer;
};

// The built quorvel_peer program on a free port; stopped with SIGTERM like a Ctrl+C.
class PeerProgram {
public:
  explicit PeerProgram(QStringList arguments) {
    process.setProgram(QStringLiteral(QUORVEL_PEER_PROGRAM));
    process.setArguments(arguments);
    process.start();
    process.waitForStarted();
    while (process.state() == QProcess::Running &&
           (address.isEmpty() || (wantsSeed(arguments) && password.isEmpty()))) {
      if (!process.canReadLine() && !process.waitForReadyRead(30000)) break;
      while (process.canReadLine()) {
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        const QString value = line.section(QLatin1Char(' '), -1);
        if (line.startsWith(QLatin1String("address:"))) address = value;
        if (line.startsWith(QLatin1String("email:"))) email = value;
        if (line.startsWith(QLatin1String("password:"))) password = value;
      }
    }
  }
  ~PeerProgram() { stop(); }

  // The exit code, or -1 when it did not end.
  int stop() {
    if (process.state() == QProcess::NotRunning) return process.exitCode();
    process.terminate();
    if (!process.waitForFinished(30000)) {
      process.kill();
      process.waitForFinished();
      return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

  QProcess process;
  QString address, email, password;

private:
  static bool wantsSeed(const QStringList& arguments) { return arguments.contains(QStringLiteral("--seed")); }
};

}  // namespace quorvel::test
