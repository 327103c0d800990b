#include <gtest/gtest.h>

#include <QStandardPaths>

#ifdef QUORVEL_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests never draw on a real screen, also when listed by CTest without their environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TestApplication::setOrganizationName(QStringLiteral("SorvaneTest"));
  TestApplication::setApplicationName(QStringLiteral("SorvaneTest"));
  TestApplication application(argc, argv);
  // A test that forgets to give its own folder never touches the user's real files.
  QStandardPaths::setTestModeEnabled(true);
  return RUN_ALL_TESTS();
}
