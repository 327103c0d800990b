#pragma once

#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"
#include "platform/timers.h"

#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

namespace quorvel {

class ProviderContainer;
class RootFrame;
class RootRules;
class ThemeManager;

// The start's update check waits this long after the first frame: the rest of the start (the other
// fonts, Qt's texts, a restored session's first data) is done by then and the program is idle.
inline constexpr std::chrono::milliseconds kUpdateCheckAfterFirstPaint = std::chrono::seconds(2);

// The root view of the application, inside the one state scope of the run.
class QUORVEL_EXPORT QuorvelApp : public QWidget {
  Q_OBJECT
public:
  explicit QuorvelApp(QWidget* parent = nullptr);
  ~QuorvelApp() override;
  ProviderContainer& scope() const { return *_scope; }
  // The one context of the run, handed to every screen and dialog.
  const ScreenContext& context() const { return *_context; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  std::unique_ptr<ProviderContainer> _scope;
  // Ends before the scope it listens to.
  std::unique_ptr<RootRules> _rules;
  bool _sheetsPrepared = false;
  std::unique_ptr<TimerHandle> _updateCheckDelay;
  ThemeManager* _theme;
  RootFrame* _frame;
  Pickers _pickers;
  std::optional<ScreenContext> _context;
};

}  // namespace quorvel
