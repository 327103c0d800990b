/*
 * Runs the built host program as a child process and judges it by its exit code and its two output
 * streams. The fake bundle's application prints what it was handed as JSON, which the first test
 * reads back; the real bundle is used to fetch an update manifest from a server in the test
 * process. That server has to answer while runHost blocks the calling thread until the child ends.
 */
#include "engine/app_host.h"
#include "tests/support/test_server.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct HostRun {
  // Stays -1 for a run that did not exit normally, so a crash matches neither of the codes 0 and 1
  // that the tests expect.
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

// The environment is taken by value because a platform may be added to it. A caller's own
// QT_QPA_PLATFORM wins; otherwise the child runs offscreen and needs no display.
HostRun runHost(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setWorkingDirectory(workingDirectory);
  if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(env);
  process.start();
  // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
          process.readAllStandardError()};
}

const QString kFakeHost = QStringLiteral(FAKE_BUNDLE_DIR "/sorvane");

TEST(Host, StartsTheAppFromItsOwnDataFolderAndExitsZeroWhenTheWindowCloses) {
  QTemporaryDir elsewhere;
  // QApplication removes -reverse from the arguments it is given, so finding it in the report
  // shows that the application got the full list.
  const QStringList arguments{"één", "--verbose", "-reverse", "日本語 tekst"};
  const HostRun run = runHost(kFakeHost, arguments, elsewhere.path());
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

  const QJsonObject report = QJsonDocument::fromJson(run.out.trimmed()).object();
  ASSERT_FALSE(report.isEmpty()) << run.out.toStdString();
  // Every argument but the program name, in UTF-8, Qt's own options included.
  EXPECT_EQ(report["args"].toArray().toVariantList(), QVariant(arguments).toList());
  EXPECT_EQ(report["assets"].toString(), QDir(FAKE_BUNDLE_DIR "/data/assets").absolutePath());
  EXPECT_EQ(report["version"].toString(), "1.0.0");
  EXPECT_EQ(report["build"].toString(), "1");
  // The order is that in which the fake application asks for the services.
  EXPECT_EQ(report["services"].toArray(), QJsonArray({"secure_store", "url_launcher"}));
  EXPECT_EQ(report["title"].toString(), "Sorvane");
  EXPECT_EQ(report["width"].toInt(), 1280);
  EXPECT_EQ(report["height"].toInt(), 720);
}

TEST(Host, WithoutItsDataFolderExitsOneAndIgnoresTheWorkingDirectory) {
  // The working directory holds a data folder with application code; it must not be used.
  QTemporaryDir lonely;
  QTemporaryDir working;
  // Only the executable is copied, so no data folder lies beside it.
  ASSERT_TRUE(QFile::copy(kFakeHost, lonely.filePath("sorvane")));
  QFile::setPermissions(lonely.filePath("sorvane"), QFile::ReadOwner | QFile::ExeOwner);
  ASSERT_TRUE(QDir(working.path()).mkpath("data"));
  ASSERT_TRUE(QFile::copy(FAKE_BUNDLE_DIR "/data/app.so", working.filePath("data/app.so")));

  const HostRun run = runHost(lonely.filePath("sorvane"), {}, working.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("Failed to create view controller.\n")) << run.err.toStdString();
  // The fake application prints a line once it runs, so empty output shows that the copy in the
  // working directory was not started.
  EXPECT_TRUE(run.out.isEmpty());
}

TEST(Host, StartedForTheUpdateManifestFetchesItAloneAndWritesOnlyItsBody) {
  quorvel::test::TestServer server;
  const std::string manifest = R"({"build":2,"linux":"q.zip"})";
  server.on("GET", "/downloads/version.json", quorvel::test::ScriptedReply::json(200, manifest));
  QTemporaryDir profile;
  // No screen and an empty profile: a window or a profile read would fail or leave files there.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Setting the platform here also keeps runHost from filling in offscreen, which would work
  // without a screen.
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.insert("HOME", profile.path());
  env.insert("XDG_CONFIG_HOME", profile.filePath("config"));
  env.insert("XDG_DATA_HOME", profile.filePath("data"));
  const QString real = QStringLiteral(REAL_BUNDLE_DIR "/sorvane");
  const QString fetch = QString::fromLatin1(quorvel::kUpdateFetchArgument);

  const HostRun fetched = runHost(real, {fetch, server.baseUrl() + "/downloads/version.json"}, profile.path(), env);
  EXPECT_EQ(fetched.exitCode, 0) << fetched.err.toStdString();
  // Compared untrimmed, so even an added newline would fail.
  EXPECT_EQ(fetched.out.toStdString(), manifest);
  // No reply is scripted for this path, so the fetch fails and standard output must stay empty.
  const HostRun missing = runHost(real, {fetch, server.baseUrl() + "/elders.json"}, profile.path(), env);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.out.isEmpty());
  // Code without a fetch entry fetches nothing.
  const HostRun without =
      runHost(kFakeHost, {fetch, server.baseUrl() + "/downloads/version.json"}, profile.path(), env);
  EXPECT_EQ(without.exitCode, 1);
  EXPECT_TRUE(without.out.isEmpty());
  // One request for the manifest and one for the missing path; the fake host's run adds none.
  EXPECT_EQ(server.requestCount(), 2u);
  // The profile was also the working directory of all three runs. Hidden entries are asked for by
  // name, since dot files would otherwise be passed over.
  EXPECT_TRUE(QDir(profile.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

}  // namespace
