#pragma once

#include <QWidget>

#include <memory>

namespace quorvel {

class ProviderContainer;

// The root view of the application, inside the one state scope of the run.
class QuorvelApp : public QWidget {
  Q_OBJECT
public:
  explicit QuorvelApp(QWidget* parent = nullptr);
  ~QuorvelApp() override;
  ProviderContainer& scope() const { return *_scope; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::unique_ptr<ProviderContainer> _scope;
};

}  // namespace quorvel
