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
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

HostRun runHost(const QString& program, const QStringList& arguments, const QString& workingDirectory) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setWorkingDirectory(workingDirectory);
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(env);
  process.start();
  EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
          process.readAllStandardError()};
}

const QString kFakeHost = QStringLiteral(FAKE_BUNDLE_DIR "/sorvane");

TEST(Host, StartsTheAppFromItsOwnDataFolderAndExitsZeroWhenTheWindowCloses) {
  QTemporaryDir elsewhere;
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
  EXPECT_EQ(report["services"].toArray(), QJsonArray({"secure_store", "url_launcher"}));
  EXPECT_EQ(report["title"].toString(), "Sorvane");
  EXPECT_EQ(report["width"].toInt(), 1280);
  EXPECT_EQ(report["height"].toInt(), 720);
}

TEST(Host, WithoutItsDataFolderExitsOneAndIgnoresTheWorkingDirectory) {
  // The working directory holds a data folder with application code; it must not be used.
  QTemporaryDir lonely;
  QTemporaryDir working;
  ASSERT_TRUE(QFile::copy(kFakeHost, lonely.filePath("sorvane")));
  QFile::setPermissions(lonely.filePath("sorvane"), QFile::ReadOwner | QFile::ExeOwner);
  ASSERT_TRUE(QDir(working.path()).mkpath("data"));
  ASSERT_TRUE(QFile::copy(FAKE_BUNDLE_DIR "/data/app.so", working.filePath("data/app.so")));

  const HostRun run = runHost(lonely.filePath("sorvane"), {}, working.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("Failed to create view controller.\n")) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty());
}

}  // namespace
