#pragma once

#include "app/theme/icons.h"
#include "app/widgets/glass/kit_paint.h"

#include <QWidget>

namespace quorvel {

class Tween;

// A large icon of the triage screens' closing and empty views, in a palette tone. It can pop in:
// scaled from nothing to full size.
class TriageGlyph final : public QWidget {
  Q_OBJECT
public:
  TriageGlyph(Icon icon, IconFace face, int size, Tone tone, QWidget* parent = nullptr);

  void set(Icon icon, IconFace face, Tone tone);
  void popIn();
  double scale() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  Icon _icon;
  IconFace _face;
  Tone _tone;
  Tween* _scale;
};

}  // namespace quorvel
