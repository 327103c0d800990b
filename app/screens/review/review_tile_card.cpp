/*
 * Builds one number tile, paints its rounded surface and plays its entrance once, at the first
 * show. A linear Tween acts as the clock: its value is the milliseconds since the entrance began,
 * step() hands that to entranceAt(), and the resulting opacity and offset go to a graphics effect.
 * The effect lives only until the tile comes to rest, and isEntering() reads its absence as done.
 */
#include "app/screens/review/review_tile_card.h"

#include "app/screens/review/entrance_effect.h"
#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/widgets/motion/rolling_number.h"
#include "app/widgets/motion/tween.h"
#include "app/widgets/text/plain_label.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {

struct ReviewTileCardMetrics {
  int width = 190;
  int padding = 16;
  double radius = 16;
  int labelGap = 4;
  TextStyle label = TextStyle::label;
  TextStyle note = TextStyle::labelSmall;
  int stagger = 90;  // ms per entry position
  int fade = 320;
  int slide = 380;
  double slideFrom = 0.18;  // of the tile's height
  int count = 900;
};
constexpr ReviewTileCardMetrics kReviewTileCard;

}  // namespace

ReviewTileCard::ReviewTileCard(const ReviewTile& tile, QWidget* parent)
    : QWidget(parent), _tile(tile), _entrance(new Tween(this, 0.0)) {
  setObjectName(tile.key);
  setFixedWidth(kReviewTileCard.width);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kReviewTileCard.padding, kReviewTileCard.padding, kReviewTileCard.padding,
                             kReviewTileCard.padding);
  column->setSpacing(kReviewTileCard.labelGap);
  _number = new RollingNumber(tile.value, textFont(TextStyle::headlineMedium), tile.suffix,
                              std::chrono::milliseconds(kReviewTileCard.count), std::nullopt, this);
  _number->setObjectName(tile.key + QStringLiteral("-number"));
  column->addWidget(_number, 0, Qt::AlignLeft);
  auto* label = new PlainLabel(tile.label, kReviewTileCard.label, Tone::muted, this);
  label->setObjectName(tile.key + QStringLiteral("-label"));
  label->setWordWrap(true);
  column->addWidget(label);
  if (!tile.note.isEmpty()) {
    auto* note = new PlainLabel(tile.note, kReviewTileCard.note, Tone::muted, this);
    note->setObjectName(tile.key + QStringLiteral("-note"));
    note->setWordWrap(true);
    column->addWidget(note);
  }
  connect(_entrance, &Tween::changed, this, [this] { step(); });
}

// The delay is taken off first and both ramps are clamped, so before its turn the tile waits at
// opacity 0, 0.18 of its height down, and afterwards it holds at rest. For position 2 at 340 ms,
// 340 - 180 leaves 160 ms, and 160 / 320 gives opacity 0.5.
ReviewTileCard::Entrance ReviewTileCard::entranceAt(int entryPosition, double ms) {
  const double since = ms - entryPosition * kReviewTileCard.stagger;
  const double fade = std::clamp(since / kReviewTileCard.fade, 0.0, 1.0);
  const double slide = motion::ease(motion::easeOutCubic(), std::clamp(since / kReviewTileCard.slide, 0.0, 1.0));
  return {fade, (1 - slide) * kReviewTileCard.slideFrom};
}

void ReviewTileCard::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_started) return;
  _started = true;
  // Delay plus the longer ramp: position 2 gives 2 * 90 + 380 = 560 ms. It serves as both end
  // value and duration, which makes the tween count in milliseconds.
  const int total =
      _tile.entryPosition * kReviewTileCard.stagger + std::max(kReviewTileCard.fade, kReviewTileCard.slide);
  if (!motion::instant()) {
    _effect = new EntranceEffect(this);
    setGraphicsEffect(_effect);
    // Sets the starting state before the first paint, ahead of the tween's own first change.
    step();
  }
  _entrance->run(0.0, double(total), std::chrono::milliseconds(total), motion::linear());
}

void ReviewTileCard::step() {
  const Entrance at = entranceAt(_tile.entryPosition, _entrance->value());
  if (at == Entrance{}) {
    // Removing the effect also deletes it, as the widget owns it, so the pointer must be cleared
    // too or a later step would use a dead object.
    if (_effect) setGraphicsEffect(nullptr);
    _effect = nullptr;
    return;
  }
  if (_effect) _effect->setState(at.opacity, at.offset * height());
}

void ReviewTileCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(AppPalette::of(this).surface);
  p.drawRoundedRect(QRectF(rect()), kReviewTileCard.radius, kReviewTileCard.radius);
}

}  // namespace quorvel
