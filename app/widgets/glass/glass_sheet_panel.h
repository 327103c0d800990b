#pragma once

#include "app/theme/text_styles.h"
#include "app/widgets/drag/sheet_drag.h"
#include "platform/export.h"

#include <QMargins>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace quorvel {

class Button;
class ContentScrollArea;
class GlassSurface;
class PlainLabel;
class SheetHandle;

struct GlassSheetPanelMetrics {
  int margin = 24;  // between the page's edges and the panel
  double borderRadius = 26;
  double opacity = 0.78;
  QMargins padding{24, 22, 24, 22};
  int minHeight = 180;
  int headerGap = 12;  // between the header and the body
  // Set: the panel stands `margin` in from the sides and the top of a sheet that takes this share
  // of the page, with the handle above the header (key "sheet-handle"); otherwise it is as high as
  // its content, within the page.
  std::optional<SheetDragMetrics> drag;
  // With `drag`: the handle and the header are the first rows of what scrolls, rather than
  // standing fixed above it.
  bool headerScrolls = false;
  TextStyle titleStyle = TextStyle::title;
  // Without it the sheet closes by a press outside, a drag down or Escape.
  bool closeButton = true;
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
  // Null without metrics.closeButton.
  Button* closeButton() const { return _close; }
  ContentScrollArea* bodyArea() const { return _body; }
  // Only for a draggable panel.
  SheetDrag* drag() const { return _drag; }

private:
  // The handle, when the panel has one.
  SheetHandle* buildHeader(const QString& title, QWidget* top, QVBoxLayout* topRows,
                           const GlassSheetPanelMetrics& metrics);
  void buildPanel(QWidget* inner, SheetHandle* handle, QVBoxLayout* column, const GlassSheetPanelMetrics& metrics);

  GlassSurface* _panel;
  PlainLabel* _title;
  Button* _close = nullptr;
  ContentScrollArea* _body;
  SheetDrag* _drag = nullptr;
};

}  // namespace quorvel
