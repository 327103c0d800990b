#pragma once

#include <QWidget>

namespace quorvel {

// The root view of the application.
class QuorvelApp : public QWidget {
  Q_OBJECT
public:
  explicit QuorvelApp(QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace quorvel
