#pragma once

#include "platform/export.h"

#include <QWidget>

#include <memory>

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

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  std::unique_ptr<ProviderContainer> _scope;
  // Ends before the scope it listens to.
  std::unique_ptr<RootRules> _rules;
  ThemeManager* _theme;
  RootFrame* _frame;
};

}  // namespace quorvel
