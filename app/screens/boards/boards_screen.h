#pragma once

#include "platform/export.h"

#include <QWidget>

namespace quorvel {

// The boards home; for now only its title.
class QUORVEL_EXPORT BoardsScreen : public QWidget {
  Q_OBJECT
public:
  explicit BoardsScreen(QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace quorvel
