#pragma once

#include "app/theme/text_styles.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>

namespace quorvel {

class Navigator;

struct DropDownMetrics {
  double radius = 14;
  double paddingX = 16;
  double paddingY = 14;
  TextStyle text = TextStyle::bodyLarge;
  double caretSize = 18;
  double caretGap = 8;
};

// A choice of one among a few, in the look of the text fields: a sunken box with the chosen text
// and a caret. A click, Space, Enter, Alt+Down or F4 opens the list below it as the kit's menu,
// inside the window (inside the sheet it stands in), as wide as the box. Up and Down on the closed
// box step through the choices. `key` of a choice is its menu row's objectName.
class QUORVEL_EXPORT DropDown final : public FocusRingButton {
  Q_OBJECT
public:
  struct Choice {
    QString text;  // shown as plain text
    QVariant value;
    QString key;
  };

  DropDown(Navigator& navigator, QList<Choice> choices, QWidget* parent = nullptr, DropDownMetrics metrics = {});

  int currentIndex() const { return _current; }
  QVariant currentValue() const;
  QString currentText() const;
  void setCurrentIndex(int index);
  bool isOpen() const { return _open; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void currentIndexChanged(int index);

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void nextCheckState() override {}

private:
  QCoro::Task<void> openList();

  Navigator& _navigator;
  QList<Choice> _choices;
  DropDownMetrics _m;
  int _current = 0;
  bool _open = false;
};

}  // namespace quorvel
