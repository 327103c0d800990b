#pragma once

#include <QWidget>

namespace quorvel {

class Button;
class InkCheck;
class OptionChip;
class Switch;
class TextField;

namespace test {

// Every kit control in its states, for pictures.
class KitPage : public QWidget {
public:
  explicit KitPage(QWidget* parent = nullptr);

  // One of each focusable kind, for the focus pictures.
  QList<QWidget*> focusables() const { return _focusables; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QList<QWidget*> _focusables;
};

}  // namespace test
}  // namespace quorvel
