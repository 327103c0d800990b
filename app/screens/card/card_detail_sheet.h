#pragma once

#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"
#include "platform/subscription.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace quorvel {

class SheetDrag;

// One card of a board, where all of its details are edited: title, description, cover, labels,
// due date and reminder, planning, checklist; from it a focus session starts, the card is saved as
// a template and archived. It keeps no copy of the card: it follows the board's workspace and the
// card's checklist, and closes itself once the card is gone from the board.
class QUORVEL_EXPORT CardDetailSheet final : public QWidget {
  Q_OBJECT
public:
  // `origin`: the page it was opened from, where failures are told after the sheet closed.
  CardDetailSheet(ScreenContext& context, QString boardId, QString cardId, QWidget* origin = nullptr,
                  QWidget* parent = nullptr);
  ~CardDetailSheet() override;

  const QString& boardId() const { return _boardId; }
  const QString& cardId() const { return _cardId; }
  // The share of the page the panel takes: 0.75 at first, dragged by its handle within 0.4 to 0.95.
  double extent() const;

  // How often each part was rebuilt, for the benchmark: a part whose input did not change is not.
  struct Renders {
    int cover = 0;
    int labels = 0;
    int due = 0;
    int planning = 0;
    int checklist = 0;
    int focus = 0;
  };
  const Renders& renders() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class Body;
  friend class Body;

  void makePanel();
  void listen();
  void closeSoon();

  ScreenContext _context;
  QString _boardId;
  QString _cardId;
  QPointer<QWidget> _origin;
  bool _closing = false;
  bool _left = false;
  bool _painted = false;
  QWidget* _panel = nullptr;
  SheetDrag* _drag = nullptr;
  Body* _body = nullptr;
  // After the widgets they touch, so they end first.
  Subscription _workspace;
  Subscription _checklist;
  Subscription _focus;
  Subscription _spent;
  Subscription _interval;
};

// Opens the card's sheet in the glass sheet over the page `origin` stands on; completes when the
// sheet is closed.
QUORVEL_EXPORT QCoro::Task<void> showCardDetailSheet(ScreenContext context, QWidget* origin, QString boardId,
                                                     QString cardId);
// The same, for a caller that does not wait; a failure to open goes to the failure path.
QUORVEL_EXPORT void openCardDetailSheet(ScreenContext& context, QWidget* origin, const QString& boardId,
                                        const QString& cardId);

}  // namespace quorvel
