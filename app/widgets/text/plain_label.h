#pragma once

#include <QLabel>

#include "app/theme/text_styles.h"
#include "app/widgets/glass/kit_paint.h"
#include "platform/export.h"

namespace quorvel {

// A label for text from outside (titles, names, server errors, feed texts): always plain text, never
// read as markup, in a named style and a palette colour that follows the theme.
class QUORVEL_EXPORT PlainLabel : public QLabel {
  Q_OBJECT
public:
  explicit PlainLabel(const QString& text = {}, TextStyle style = TextStyle::body, Tone tone = Tone::ink,
                      QWidget* parent = nullptr);

  void setTextStyle(TextStyle style);
  void setTone(Tone tone);
  Tone tone() const { return _tone; }

protected:
  void changeEvent(QEvent* event) override;

private:
  void applyTone();

  Tone _tone;
  bool _applying = false;
};

// Makes any label show its text as plain text.
QUORVEL_EXPORT void makePlain(QLabel* label);

}  // namespace quorvel
