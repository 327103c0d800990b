#pragma once

#include <QFont>
#include <QWidget>
#include <chrono>
#include <optional>

#include "platform/export.h"

namespace quorvel {

class Tween;

// A number that counts to its value: from 0 when first shown, from the number on screen when the
// value changes later. Figures are drawn at one width, so the text does not wobble while counting.
class QUORVEL_EXPORT RollingNumber : public QWidget {
  Q_OBJECT
public:
  // No colour means the ink colour.
  RollingNumber(int value, const QFont& font, QString suffix = {},
                std::chrono::milliseconds duration = std::chrono::milliseconds(900),
                std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);

  int value() const { return _value; }
  void setValue(int value);
  // The number on screen now.
  long shownNumber() const;
  // The number shown for an animated value: rounded to the nearest, halves away from zero.
  static long displayed(double value);
  QString text() const;
  // As high as `factor` times the font's size; 0 (the default) is the font's own height.
  void setLineHeight(double factor);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  QString textOf(long number) const;
  double textWidth(const QString& text) const;

  int _value;
  QFont _font;
  QString _suffix;
  std::chrono::milliseconds _duration;
  std::optional<QColor> _color;
  double _lineHeight = 0;
  bool _started = false;
  Tween* _shown;
};

}  // namespace quorvel
