#pragma once

#include "platform/export.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace quorvel {

// A danger-tinted strip that warns of an over-full day. Without a tap action it takes no taps and
// shows no chevron.
class QUORVEL_EXPORT OverloadBanner final : public QWidget {
  Q_OBJECT
public:
  explicit OverloadBanner(QWidget* parent = nullptr);

  void setWarning(const QString& message, std::function<void()> onTap);
  QString message() const;
  bool tappable() const { return static_cast<bool>(_onTap); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  QLabel* _text;
  std::function<void()> _onTap;
};

}  // namespace quorvel
