#include <gtest/gtest.h>

#include <QStandardPaths>

#ifdef QUORVEL_TEST_UPDATE_CHILD
#include "app/services/update_service.h"
#include "engine/app_host.h"

#include <cstring>
#endif

#ifdef QUORVEL_TEST_APPLICATION
#include "tests/support/bundled_fonts.h"
#endif

#ifdef QUORVEL_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
#ifdef QUORVEL_TEST_UPDATE_CHILD
  // The update check's child is this program itself, as in the bundle.
  if (argc == 3 && std::strcmp(argv[1], quorvel::kUpdateFetchArgument) == 0) {
    QCoreApplication core(argc, argv);
    return quorvel::runUpdateManifestFetch(QString::fromUtf8(argv[2]));
  }
#endif
  ::testing::InitGoogleTest(&argc, argv);
  // Tests never draw on a real screen, also when listed by CTest without their environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TestApplication::setOrganizationName(QStringLiteral("SorvaneTest"));
  TestApplication::setApplicationName(QStringLiteral("SorvaneTest"));
  TestApplication application(argc, argv);
  // A test that forgets to give its own folder never touches the user's real files.
  QStandardPaths::setTestModeEnabled(true);
#ifdef QUORVEL_TEST_APPLICATION
  // As in the bundle, the fonts are there before any widget, whichever test runs first: text
  // measured before they came would differ from text measured after.
  quorvel::test::loadTestFonts();
#endif
  return RUN_ALL_TESTS();
}
