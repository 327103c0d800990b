#pragma once

#include "app/widgets/frame/screen_context.h"
#include "app/widgets/pickers.h"
#include "platform/export.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace quorvel {

class ProviderContainer;
class RootFrame;
class RootRules;
class ThemeManager;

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
  ThemeManager* _theme;
  RootFrame* _frame;
  Pickers _pickers;
  std::optional<ScreenContext> _context;
};

}  // namespace quorvel
