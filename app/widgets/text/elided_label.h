#pragma once

#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_fit.h"
#include "platform/export.h"

namespace quorvel {

// A plain label on one line that cuts its text off with "…" when it is wider than the label.
// text() stays the whole text.
class QUORVEL_EXPORT ElidedLabel : public PlainLabel {
  Q_OBJECT
public:
  explicit ElidedLabel(const QString& text = {}, TextStyle style = TextStyle::body, Tone tone = Tone::ink,
                       QWidget* parent = nullptr);

  // The text as it is painted at the present width.
  QString shownText() const;

  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  mutable TextFit _fit;
};

}  // namespace quorvel
