#pragma once

// The version line on a page of a root frame, on a state scope whose version information and
// update server the test chooses, with timers the test moves.

#include "app/root/root_frame.h"
#include "app/screens/common/version_footer.h"
#include "app/state/theme_mode_provider.h"
#include "app/state/update_providers.h"
#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "engine/app_host.h"
#include "platform/detach.h"
#include "platform/memory_preference_store.h"
#include "platform/native_host.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "tests/support/bundled_fonts.h"
#include "tests/support/manual_timers.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/screen_context.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/test_server.h"
#include "tests/support/widgets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace quorvel::test {

// A host whose link launcher answers as the test says and keeps the links it was given.
class LauncherHost final : public AppHost, public NativeService {
public:
  void setRootView(QWidget*) override {}
  NativeService* service(const QString& name) const override {
    return name == QLatin1String(kUrlLauncherService) ? const_cast<LauncherHost*>(this) : nullptr;
  }
  QString assetsPath() const override { return {}; }
  QStringList entryArguments() const override { return {}; }
  void call(const QString& method, const QVariantMap& arguments, Reply reply) override {
    if (method == QLatin1String("launch")) launched << arguments.value(QStringLiteral("url")).toString();
    reply(NativeReply::success(opens));
  }

  bool opens = true;
  QStringList launched;
};

// A page in the background colour with the version line at its bottom, as the screens show it.
class FooterPage final : public QWidget {
public:
  explicit FooterPage(ScreenContext context) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 0, 24, 8);
    column->addStretch(1);
    footer = new VersionFooter(context, this);
    column->addWidget(footer);
  }
  VersionFooter* footer;

protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), AppPalette::of(this).background); }
};

class UpdateScreensTest : public ScreenFixture {
protected:
  UpdateScreensTest() {
    otherwise([](const RecordedRequest&) { return ScriptedReply::json(404, R"({"error":"not scripted"})"); });
    pickers = realPickers(container);
    container.overrideWith(updateServerUrlProvider, [url = server.baseUrl()](Ref&) { return url; });
  }
  ~UpdateScreensTest() override {
    setAppHost(nullptr);
    frame.reset();
    server.stop();
  }

  void setVersion(const QString& productVersion) {
    container.overrideWith(appVersionInfoProvider,
                           [productVersion](Ref&) { return parseProductVersion(productVersion); });
  }
  // From now on the manifest gets this reply.
  void manifest(int status, std::string body) {
    otherwise([reply = ScriptedReply::json(status, std::move(body))](const RecordedRequest&) { return reply; });
  }

  void open(ThemeMode mode = ThemeMode::light, QSize size = {560, 360}) {
    prefs->setString(QStringLiteral("theme_mode"), themeModeName(mode));
    theme.follow(container);
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(size);
    page = new FooterPage(screenContext(container, *frame, theme, timers, lifecycle, pickers));
    detach(frame->navigator().pushPage(page));
    showActive(frame.get());
  }

  using ScreenFixture::click;
  void click(const QString& name) { QTest::mouseClick(key<QAbstractButton>(name), Qt::LeftButton); }
  QString line() { return key<QLabel>(QStringLiteral("app-version"))->text(); }

  FooterPage* page = nullptr;
};

}  // namespace quorvel::test
