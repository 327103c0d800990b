#include <QKeyEvent>
#include <QLineEdit>

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/root/root_frame.h"
#include "app/screens/common/quick_add_preview.h"
#include "app/screens/quick_add/quick_add.h"
#include "app/services/quick_add_parser.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/text/line_editor.h"
#include "app/widgets/text/text_field.h"
#include "bench/widgets/widget_bench.h"
#include "platform/clock.h"
#include "platform/detach.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "tests/support/manual_timers.h"

namespace {

using namespace quorvel;

// A line of planning words and plain ones, `length` characters long.
QString longLine(int length) {
  static const QStringList pieces = {QStringLiteral("vrijdag 14:00 kapper 1 uur"),
                                     QStringLiteral("en de vragen over de rekening meenemen"),
                                     QStringLiteral("verslag schrijven 1,5u !!"), QStringLiteral("elke maandag 9u")};
  QString line;
  for (int i = 0; line.size() < length; ++i) line += pieces[i % pieces.size()] + u' ';
  line.truncate(length);
  return line;
}

void press(QWidget* target, Qt::Key key, const QString& text) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &up);
}

// One keystroke in the open quick-add dialog at the end of a line of `range(0)` characters: the
// key, the dialog's preview and layout, and the repaint that follows. Keystrokes alternate between
// a letter and Backspace, so the line keeps its length.
void BM_QuickAddKeystroke(benchmark::State& state) {
  motion::setDurationScale(0);
  ProviderContainer container;
  // No server: the templates fail at once and the dialog shows none.
  container.overrideWith(apiClientProvider, [](Ref&) {
    return std::make_shared<ApiClient>([] { return QStringLiteral("http://127.0.0.1:9"); },
                                       [] { return std::optional<QString>(QStringLiteral("tok")); },
                                       []() -> QCoro::Task<bool> { co_return false; });
  });
  container.overrideWith(preferenceStoreProvider, [](Ref&) -> std::shared_ptr<PreferenceStore> {
    return std::make_shared<MemoryPreferenceStore>();
  });
  const QDateTime now(QDate(2026, 3, 11), QTime(10, 15));
  container.overrideWith(clockProvider, [now](Ref&) -> Clock { return [now] { return now; }; });
  test::ManualTimers timers;
  RootFrame frame(nullptr, timers);
  ThemeManager theme;
  AppLifecycle lifecycle;
  Pickers pickers = Pickers::real([now] { return now; });
  bench::showPage(frame);
  detach(showQuickAdd({.state = container,
                       .navigator = frame.navigator(),
                       .messages = frame.messages(),
                       .theme = theme,
                       .timers = timers,
                       .lifecycle = lifecycle,
                       .pickers = pickers}),
         "quick add");
  LineEditor* line = nullptr;
  while (!line) {
    QCoreApplication::processEvents();
    if (auto* field = frame.findChild<TextField*>(QStringLiteral("quick-add-input"))) line = field->lineEditor();
  }
  line->setFocus();
  line->setText(longLine(int(state.range(0))));
  QCoreApplication::processEvents();
  bool add = true;
  for (auto _ : state) {
    if (add) {
      press(line, Qt::Key_X, QStringLiteral("x"));
    } else {
      press(line, Qt::Key_Backspace, QString());
    }
    add = !add;
    QCoreApplication::processEvents();
  }
  state.SetLabel(std::to_string(line->text().size()) + " chars");
  frame.navigator().pop();
  QCoreApplication::processEvents();
}
BENCHMARK(BM_QuickAddKeystroke)->Arg(200)->Arg(10'000)->Unit(benchmark::kMillisecond);

// For comparison: the same keystrokes in a bare line edit of the dialog's width in the field's
// font, shaped as Qt shapes by default or without shaping and hinted whole, the cheapest it gets:
// a QLineEdit lays out and draws its whole text at every key.
void bareLineEditKeystroke(benchmark::State& state, bool shaped) {
  QWidget page;
  auto* line = new QLineEdit(&page);
  QFont font(sansFamily());
  setLogicalPixelSize(font, 16);
  if (!shaped) {
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setHintingPreference(QFont::PreferFullHinting);
  }
  line->setFont(font);
  line->setGeometry(20, 20, 360, 40);
  bench::showPage(page);
  line->setFocus();
  line->setText(longLine(int(state.range(0))));
  QCoreApplication::processEvents();
  bool add = true;
  for (auto _ : state) {
    if (add) {
      press(line, Qt::Key_X, QStringLiteral("x"));
    } else {
      press(line, Qt::Key_Backspace, QString());
    }
    add = !add;
    QCoreApplication::processEvents();
  }
}
void BM_BareLineEditKeystroke(benchmark::State& state) { bareLineEditKeystroke(state, true); }
BENCHMARK(BM_BareLineEditKeystroke)->Arg(10'000)->Unit(benchmark::kMillisecond);
void BM_BareUnshapedLineEditKeystroke(benchmark::State& state) { bareLineEditKeystroke(state, false); }
BENCHMARK(BM_BareUnshapedLineEditKeystroke)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The line's parse and the preview's update alone.
void BM_ParseAndPreview(benchmark::State& state) {
  QWidget page;
  auto* preview = new QuickAddPreview(&page);
  preview->setFixedWidth(360);
  bench::showPage(page);
  const QDateTime now(QDate(2026, 3, 11), QTime(10, 15));
  const QString full = longLine(int(state.range(0)));
  const QString shorter = full.chopped(1);
  bool add = true;
  for (auto _ : state) {
    preview->setQuickAdd(parseQuickAdd(add ? full : shorter, now));
    add = !add;
    preview->settleLayout();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_ParseAndPreview)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return quorvel::bench::runWidgetBenchmarks(argc, argv); }
