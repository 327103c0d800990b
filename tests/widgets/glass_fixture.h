/*
 * Gives glass sheet tests a shown root frame with a painted page, and records what happens to the
 * preference store meanwhile. GlassTest::SetUp hands one RecordingStore to both the backdrop guard
 * and BusyPage, so a test can set the calls in the log beside what the store held at each page
 * paint. openSheet starts the request and hands back a shared SheetOutcome; the test lets events
 * run until sheet() finds the route, and reads the result once done is set. The frame has to go
 * before the store, which the page reads through a plain pointer.
 */
#pragma once

#include "app/root/root_frame.h"
#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/widgets/frame/backdrop_guard.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/glass/glass_sheet.h"
#include "app/widgets/glass/glass_sheet_panel.h"
#include "app/widgets/glass/glass_surface.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_field.h"
#include "platform/detach.h"
#include "platform/memory_preference_store.h"
#include "tests/support/bundled_fonts.h"
#include "tests/support/manual_timers.h"
#include "tests/support/widgets.h"

#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace quorvel::test {

// A preference store that records every call, over the memory store (which can fail).
class RecordingStore final : public PreferenceStore {
public:
  // Public, so that a value can be read without adding a line to the log, as BusyPage does.
  MemoryPreferenceStore inner;
  QStringList log;

  // The comma operator appends the entry first and then returns the inner store's answer, so a
  // call that fails is logged too. All four getters write "get" and the key; neither type nor
  // value shows in the log.
  std::optional<QString> getString(const QString& k) override { return log << "get " + k, inner.getString(k); }
  std::optional<QStringList> getStringList(const QString& k) override {
    return log << "get " + k, inner.getStringList(k);
  }
  std::optional<qint64> getInt(const QString& k) override { return log << "get " + k, inner.getInt(k); }
  std::optional<bool> getBool(const QString& k) override { return log << "get " + k, inner.getBool(k); }
  void setString(const QString& k, const QString& v) override { log << "set " + k, inner.setString(k, v); }
  void setStringList(const QString& k, const QStringList& v) override { log << "set " + k, inner.setStringList(k, v); }
  void setInt(const QString& k, qint64 v) override { log << "set " + k, inner.setInt(k, v); }
  void setBool(const QString& k, bool v) override { log << "set " + k, inner.setBool(k, v); }
  void remove(const QString& k) override { log << "remove " + k, inner.remove(k); }
};

// Paints a page full of coloured cards and notes what the store held each time it was painted.
class BusyPage final : public QWidget {
public:
  explicit BusyPage(RecordingStore* store) : _store(store) { setObjectName(QStringLiteral("busy-page")); }
  // One entry per paint, in paint order; a grab paints too. With a null store it stays empty.
  QList<bool> pendingWhilePainted;

protected:
  void paintEvent(QPaintEvent*) override {
    if (_store) pendingWhilePainted << _store->inner.contains(kPhotographPendingKey);
    const AppPalette& pal = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), pal.background);
    QFont title(QStringLiteral("InriaSerif"));
    title.setPixelSize(28);
    p.setFont(title);
    p.setPen(pal.ink);
    p.drawText(QRect(32, 20, width() - 64, 48), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vandaag"));
    QFont body(QStringLiteral("Figtree"));
    body.setPixelSize(14);
    p.setFont(body);
    const int columns = 4;
    // Four columns between margins of 32 with gaps of 16: at a width of 800, (800 - 64 - 48) / 4 =
    // 172, and the last card ends at 768.
    const int w = (width() - 32 * 2 - 16 * (columns - 1)) / columns;
    for (int i = 0; i < 12; ++i) {
      const QRect card(32 + (i % columns) * (w + 16), 84 + (i / columns) * 120, w, 104);
      p.setPen(Qt::NoPen);
      p.setBrush(pal.surface);
      p.drawRoundedRect(card, 16, 16);
      // Colours repeat when there are fewer than twelve; the empty list is tested first, because a
      // modulo by zero is undefined.
      p.setBrush(pal.boardColors.isEmpty() ? pal.accent : pal.boardColors[i % pal.boardColors.size()]);
      p.drawRoundedRect(QRect(card.left() + 14, card.top() + 14, 36, 36), 10, 10);
      p.setPen(pal.ink);
      p.drawText(card.adjusted(14, 58, -14, -24), QStringLiteral("Kaart %1: plannen").arg(i + 1));
      p.setPen(pal.muted);
      p.drawText(card.adjusted(14, 78, -14, -6), QStringLiteral("09:%1 · 25 min").arg(10 + i));
    }
  }

private:
  RecordingStore* _store;
};

// A sheet's content: a glass panel at the bottom, free room above it; with a text field when asked.
inline QWidget* bottomPanel(const QString& title = QStringLiteral("Kaart bewerken"), bool withField = false) {
  auto* body = new QWidget;
  auto* rows = new QVBoxLayout(body);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(6);
  rows->addWidget(new PlainLabel(QStringLiteral("Morgen 09:30 · 45 minuten · Werk"), TextStyle::body, Tone::muted));
  if (withField) {
    auto* field = new TextField(QStringLiteral("Titel"));
    field->setObjectName(QStringLiteral("sheet-field"));
    field->setText(title);
    // The cap leaves bare panel to the right of the field in a wider sheet, where a test can
    // compare the fill with the panel beside it.
    field->setMaximumWidth(420);
    rows->addWidget(field);
  }
  rows->addStretch(1);
  return new GlassSheetPanel(title, body);
}

// Where an awaited sheet ends up.
struct SheetOutcome {
  bool done = false;
  QVariant result;
};

// Requests a sheet; the outcome outlives the test, since a sheet left open ends with the frame.
inline std::shared_ptr<SheetOutcome> openSheet(
    QWidget* origin, GlassSheetBuilder builder = [] { return bottomPanel(); }) {
  auto outcome = std::make_shared<SheetOutcome>();
  // The lambda captures nothing on purpose: a coroutine copies its parameters into its own frame,
  // while captures would die with the temporary lambda at the end of this statement.
  detach([](QWidget* from, GlassSheetBuilder b, std::shared_ptr<SheetOutcome> into) -> QCoro::Task<void> {
    into->result = co_await showGlassSheetResult(from, std::move(b));
    // Set after the result, so whoever sees done may read it.
    into->done = true;
  }(origin, std::move(builder), outcome));
  return outcome;
}

// A shown root frame with a busy page, the guard's store set to a recording one.
class GlassTest : public ::testing::Test {
protected:
  void SetUp() override {
    loadTestFonts();
    motion::setDurationScale(0);
    store = std::make_shared<RecordingStore>();
    setBackdropPreferences(store);
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(800, 600);
    page = new BusyPage(store.get());
    detach(frame->navigator().pushPage(page));
    showActive(frame.get());
  }
  void TearDown() override {
    // Destroys the page while the store it points to still exists, and while the guard still has a
    // store to write to.
    frame.reset();
    flushDeletes();
    setBackdropPreferences(nullptr);
    motion::setDurationScale(0);
  }

  // Null while another kind of route is on top, so tests can poll it.
  GlassSheetRoute* sheet() const { return qobject_cast<GlassSheetRoute*>(frame->navigator().top()); }
  int sheetCount() const {
    int n = 0;
    for (Route* r : frame->navigator().routes()) n += qobject_cast<GlassSheetRoute*>(r) ? 1 : 0;
    return n;
  }

  ManualTimers timers;
  std::shared_ptr<RecordingStore> store;
  std::unique_ptr<RootFrame> frame;
  BusyPage* page = nullptr;
};

}  // namespace quorvel::test
