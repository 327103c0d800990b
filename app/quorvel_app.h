#pragma once

#include <QWidget>

#include <memory>

namespace quorvel {

class ProviderContainer;
class RootFrame;

// The root view of the application, inside the one state scope of the run.
class QuorvelApp : public QWidget {
  Q_OBJECT
public:
  explicit QuorvelApp(QWidget* parent = nullptr);
  ~QuorvelApp() override;
  ProviderContainer& scope() const { return *_scope; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  std::unique_ptr<ProviderContainer> _scope;
  RootFrame* _frame;
};

}  // namespace quorvel
