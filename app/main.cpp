#include "app/main.h"

#include "app/root/after_first_paint.h"
#include "app/root/quorvel_app.h"
#include "app/services/update_service.h"
#include "app/theme/icons.h"
#include "app/theme/kit_style.h"
#include "app/theme/text_styles.h"
#include "app/widgets/frame/backdrop_guard.h"
#include "engine/app_host.h"
#include "platform/gui/font_loader.h"
#include "platform/native_host.h"
#include "platform/settings_preference_store.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace quorvel {

namespace {

void installQtTranslations() {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QLocale(QLocale::Dutch), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  }
}

}  // namespace

void main(AppHost& host) {
  setAppHost(&host);
  QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
  // Only the faces the first frame draws with; reading the others would hold up the window.
  const QString assets = host.assetsPath();
  loadBundledFonts(assets, [](const QString& file) { return firstFrameFontFiles().contains(file); });
  // The login screen draws no filled icon; a screen that does loads the face before it draws it.
  loadIconFaceOnFirstUse(IconFace::fill, [assets] {
    loadBundledFonts(assets, [](const QString& file) { return file == iconFaceFontFile(IconFace::fill); });
  });
  installKitStyle();
  // Qt's own texts (context menus, standard buttons) appear only on request, never in the first frame.
  afterFirstPaint([assets] {
    installQtTranslations();
    loadBundledFonts(assets, [](const QString& file) { return !firstFrameFontFiles().contains(file); });
  });
  // Before the first frame: a screen picture that crashed the last run is not taken again.
  std::shared_ptr<PreferenceStore> preferences;
  try {
    preferences = std::make_shared<SettingsPreferenceStore>(SettingsPreferenceStore::defaultFilePath());
  } catch (...) {
    // Without a store every sheet opens without its picture.
  }
  recoverFromBackdropCrash(preferences.get());
  setBackdropPreferences(preferences);
  host.setRootView(new QuorvelApp);
}

}  // namespace quorvel

extern "C" Q_DECL_EXPORT void quorvel_app_main(quorvel::AppHost* host) { quorvel::main(*host); }

extern "C" Q_DECL_EXPORT int quorvel_update_fetch(const char* manifestUrl) {
  return quorvel::runUpdateManifestFetch(QString::fromUtf8(manifestUrl));
}
