#pragma once

#include "platform/export.h"

#include <QMargins>
#include <QWidget>

namespace quorvel {

class Button;
class ContentScrollArea;
class GlassSurface;
class PlainLabel;

struct GlassSheetPanelMetrics {
  int margin = 24;  // between the page's edges and the panel
  double borderRadius = 26;
  double opacity = 0.78;
  QMargins padding{24, 22, 24, 22};
  int minHeight = 180;
  int headerGap = 12;  // between the header and the body
};

// A glass sheet's content: free room over the page (a press there closes the sheet) and, at the
// bottom, a glass panel with a header (the title and a close button that closes the sheet with no
// result) over `body`, which scrolls once the page is too low for it. Keys: "sheet-content" (the
// content itself), "sheet-panel", "sheet-title", "sheet-close" and "sheet-body".
class QUORVEL_EXPORT GlassSheetPanel final : public QWidget {
  Q_OBJECT
public:
  // `title` may come from outside: it is shown as plain text.
  GlassSheetPanel(const QString& title, QWidget* body, GlassSheetPanelMetrics metrics = {}, QWidget* parent = nullptr);

  GlassSurface* panel() const { return _panel; }
  PlainLabel* title() const { return _title; }
  Button* closeButton() const { return _close; }
  ContentScrollArea* bodyArea() const { return _body; }

private:
  GlassSurface* _panel;
  PlainLabel* _title;
  Button* _close;
  ContentScrollArea* _body;
};

}  // namespace quorvel
