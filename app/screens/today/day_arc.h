#pragma once

#include "platform/export.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/screens/today/day_arc_geometry.h"

namespace quorvel {

class DayArcCanvas;
class PlainLabel;
class UpcomingCard;
struct DayModel;
struct PlacedBlock;
struct ScreenContext;

// The day from 06:00 to midnight as an arc on the sky's colour, one bead per block.
class QUORVEL_EXPORT DayArc : public QWidget {
  Q_OBJECT
public:
  DayArc(ScreenContext& context, std::function<void(const UpcomingCard&)> onOpen, QWidget* parent = nullptr);
  ~DayArc() override;

  // As the timeline's: the model is shared with the day view, which keeps what it points into.
  void setDay(const QDateTime& date, const QDateTime& now, std::shared_ptr<const DayModel> model);
  // The next setDay plays the reveal from the start: the arc comes back into view.
  void replayReveal() { _motion.reset(); }

  QSize sizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void tapped(QPointF at);
  void open(const PlacedBlock& block);
  void placeCaption();

  ScreenContext& _context;
  std::function<void(const UpcomingCard&)> _onOpen;
  std::shared_ptr<const DayModel> _model;
  DayArcMotion _motion;
  DayArcCanvas* _canvas;
  PlainLabel* _big;
  PlainLabel* _small;
};

}  // namespace quorvel
