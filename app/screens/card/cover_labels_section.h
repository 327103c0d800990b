#pragma once

#include "app/models/quorvel_label.h"
#include "app/screens/card/card_section.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/layout/keyed_children.h"
#include "app/widgets/text/text_fit.h"

#include <QList>

namespace quorvel {

class Button;
class CardSheetCoverDot;
class TextField;

// The cover: six colours, an image link, "Geen cover". Only for editors.
class CardCoverSection final : public CardSection {
public:
  CardCoverSection(ScreenContext& context, const QString& boardId, QWidget* origin, QWidget* parent);

  void render(const QuorvelCard& card);
  QList<QWidget*> tabStops() const;

private:
  QWidget* makeDots();
  QWidget* makeLinkRow();
  // The ring follows the theme: the same text is another colour in the other palette.
  void ringDots();
  void showPicture(const QString& address);
  void confirmLink();

  Button* _none;
  QList<CardSheetCoverDot*> _dots;
  CardSheetCoverDot* _imageDot;
  QString _pictureAddress;
  QWidget* _linkRow;
  TextField* _link;
  Button* _confirm;
};

// One chip of the label row: a board label, or "+ label".
struct CardSheetLabelEntry {
  QString id;  // empty for "+ label"
  QString name;
  QString color;
  bool attached = false;
  bool enabled = false;
  friend bool operator==(const CardSheetLabelEntry&, const CardSheetLabelEntry&) = default;
};

class CardSheetLabelChip final : public FocusRingButton {
public:
  explicit CardSheetLabelChip(QWidget* parent);
  void present(const CardSheetLabelEntry& entry);
  const CardSheetLabelEntry& entry() const { return _entry; }
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  CardSheetLabelEntry _entry;
  mutable TextAdvance _advance;
};

// The board's labels as chips: all of them for an editor (a tap attaches or detaches one, "+ label"
// makes a new one), only the card's for a viewer.
class CardLabelsSection final : public CardSection {
public:
  CardLabelsSection(ScreenContext& context, const QString& boardId, QWidget* origin, QWidget* parent);

  void render(const QList<QuorvelLabel>& labels, const QuorvelCard& card, bool canEdit);
  QList<QWidget*> tabStops() const;

private:
  CardSheetLabelChip* makeChip(const CardSheetLabelEntry& entry);
  // `typed`: a refused name, given back.
  QCoro::Task<void> createLabel(QString typed = {});
  // Once the sheet is on top again, not over whatever the user opened meanwhile.
  QCoro::Task<void> askAgain(QString refused);

  QList<CardSheetLabelEntry> _entries;
  KeyedChildren<CardSheetLabelEntry, CardSheetLabelChip> _chips;
};

}  // namespace quorvel
