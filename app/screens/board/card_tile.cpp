#include "app/screens/board/card_tile.h"

#include "app/models/format_duration.h"
#include "app/models/priority_label.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/flow_layout.h"
#include "app/widgets/ink_check.h"
#include "app/widgets/kit_paint.h"
#include "app/widgets/plain_label.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

struct CardTilePillMetrics {
  double paddingX = 8;
  double paddingY = 3;
  double textSize = 11;
  double fillOpacity = 0.18;
};
constexpr CardTilePillMetrics kCardTilePill;

QFont cardTilePillFont() {
  QFont font = textFont(TextStyle::label);
  setLogicalPixelSize(font, kCardTilePill.textSize);
  font.setWeight(QFont::DemiBold);
  return font;
}

// A label's name in its colour on a faint wash of it.
class CardTilePill final : public QWidget {
public:
  CardTilePill(const CardTileShown::Label& label, QWidget* parent) : QWidget(parent), _label(label) {
    setObjectName(QStringLiteral("card-label"));
    setAccessibleName(label.name);
  }
  QSize sizeHint() const override {
    const QFontMetricsF metrics(cardTilePillFont());
    return {int(std::ceil(2 * kCardTilePill.paddingX + metrics.horizontalAdvance(_label.name))),
            int(std::ceil(2 * kCardTilePill.paddingY + metrics.height()))};
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(_label.color, kCardTilePill.fillOpacity));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setPen(_label.color);
    p.setFont(cardTilePillFont());
    p.drawText(box, Qt::AlignCenter, _label.name);
  }

private:
  CardTileShown::Label _label;
};

// One item of the meta row: a small icon and, where there is one, a short text.
class CardTileMeta final : public QWidget {
public:
  CardTileMeta(Icon icon, QString text, Tone tone, bool emphasised, QWidget* parent)
      : QWidget(parent), _icon(icon), _text(std::move(text)), _tone(tone), _emphasised(emphasised) {}
  QSize sizeHint() const override {
    const CardTileMetrics m;
    const QFontMetricsF metrics(font());
    const double textWidth = _text.isEmpty() ? 0 : 4 + metrics.horizontalAdvance(_text);
    return {int(std::ceil(m.metaIcon + textWidth)), int(std::ceil(std::max<double>(m.metaIcon, metrics.height())))};
  }
  QFont font() const {
    QFont f = textFont(TextStyle::small);
    setLogicalPixelSize(f, 12);
    if (_emphasised) f.setWeight(QFont::DemiBold);
    return f;
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const CardTileMetrics m;
    const QColor color = toneColor(AppPalette::of(this), _tone);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintIcon(p, QRectF(0, (height() - m.metaIcon) / 2.0, m.metaIcon, m.metaIcon), _icon, IconFace::regular, color);
    if (_text.isEmpty()) return;
    p.setPen(color);
    p.setFont(font());
    p.drawText(QRectF(m.metaIcon + 4, 0, width() - m.metaIcon - 4, height()), Qt::AlignVCenter | Qt::AlignLeft, _text);
  }

private:
  Icon _icon;
  QString _text;
  Tone _tone;
  bool _emphasised;
};

// The title wraps; a column of tiles asks each title for its height at a width many times while it
// lays out, and a plain label shapes its text anew for every one of those questions.
class CardTileTitle final : public PlainLabel {
public:
  explicit CardTileTitle(QWidget* parent) : PlainLabel(QString(), TextStyle::bodyLarge, Tone::ink, parent) {}
  int heightForWidth(int width) const override {
    if (text() != _text || font() != _font) {
      _text = text();
      _font = font();
      _heights.clear();
    }
    for (const auto& [w, h] : _heights)
      if (w == width) return h;
    // A layout tries a few widths in turn; the newest few are kept.
    if (_heights.size() >= 4) _heights.erase(_heights.begin());
    _heights.emplace_back(width, PlainLabel::heightForWidth(width));
    return _heights.back().second;
  }

private:
  mutable QString _text;
  mutable QFont _font;
  mutable std::vector<std::pair<int, int>> _heights;  // width, height
};

}  // namespace

// The completion circle as a button, so a press on it never reaches the tile.
class CheckCircle final : public QAbstractButton {
public:
  CheckCircle(bool done, int size, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("card-check"));
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    _ink = new InkCheck(done, size, this);
    _ink->setAttribute(Qt::WA_TransparentForMouseEvents);
    _ink->setGeometry(0, 0, size, size);
  }
  void setDone(bool done) { _ink->setDone(done); }
  bool isDone() const { return _ink->isDone(); }

protected:
  void paintEvent(QPaintEvent*) override {
    if (!hasFocus() || _focusReason != Qt::TabFocusReason) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(p, QRectF(rect()), height() / 2.0, AppPalette::of(this).accent);
  }
  void focusInEvent(QFocusEvent* event) override {
    _focusReason = event->reason();
    QAbstractButton::focusInEvent(event);
  }

private:
  InkCheck* _ink;
  Qt::FocusReason _focusReason = Qt::OtherFocusReason;
};

CardTile::CardTile(const CardTileShown& shown, QWidget* parent) : QWidget(parent), _shown(shown) {
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  _column = new QVBoxLayout(this);
  _column->setSpacing(_m.rowGap);

  _pills = new QWidget(this);
  _pillFlow = new FlowLayout(_m.pillGap, _m.pillGap, _pills);
  _pillFlow->setContentsMargins(0, 0, 0, 0);
  _column->addWidget(_pills);

  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(_m.checkGap);
  _check = new CheckCircle(shown.completed, _m.check, this);
  titleRow->addWidget(_check, 0, Qt::AlignTop);
  _title = new CardTileTitle(this);
  _title->setObjectName(QStringLiteral("card-title"));
  _title->setWordWrap(true);
  _title->setAttribute(Qt::WA_TransparentForMouseEvents);
  titleRow->addWidget(_title, 1);
  _column->addLayout(titleRow);

  _meta = new QWidget(this);
  _meta->setObjectName(QStringLiteral("card-meta"));
  _meta->setAttribute(Qt::WA_TransparentForMouseEvents);
  _metaRow = new QHBoxLayout(_meta);
  _metaRow->setContentsMargins(0, 0, 0, 0);
  _metaRow->setSpacing(_m.metaGap);
  _column->addWidget(_meta);

  connect(_check, &QAbstractButton::clicked, this, [this] {
    if (_toggleEnabled && !_dragged) emit toggled();
  });
  render();
}

CardTile::~CardTile() = default;

void CardTile::setShown(const CardTileShown& shown) {
  if (shown == _shown) return;
  if (shown.coverImageUrl != _shown.coverImageUrl) _coverImage.reset();
  _shown = shown;
  render();
}

void CardTile::render() {
  _column->setContentsMargins(_m.padding, _m.padding + coverHeight(), _m.padding, _m.padding);
  _check->setDone(_shown.completed);
  _check->setAccessibleName(_shown.completed ? QStringLiteral("Heropenen") : QStringLiteral("Afvinken"));
  _title->setText(_shown.title);
  QFont titleFont = textFont(TextStyle::bodyLarge);
  titleFont.setStrikeOut(_shown.completed);
  _title->setFont(titleFont);
  _title->setTone(_shown.completed ? Tone::muted : Tone::ink);
  setAccessibleName(_shown.title);

  while (QLayoutItem* item = _pillFlow->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const CardTileShown::Label& label : _shown.labels) _pillFlow->addWidget(new CardTilePill(label, _pills));
  _pills->setVisible(!_shown.labels.isEmpty());

  while (QLayoutItem* item = _metaRow->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  auto meta = [this](Icon icon, QString text, Tone tone, bool emphasised, const QString& key, const QString& label) {
    auto* item = new CardTileMeta(icon, std::move(text), tone, emphasised, _meta);
    item->setObjectName(key);
    if (!label.isEmpty()) item->setAccessibleName(label);
    _metaRow->addWidget(item);
  };
  if (!_shown.dueText.isEmpty())
    meta(Icon::calendarBlank, _shown.dueText, _shown.overdue ? Tone::danger : Tone::muted, _shown.overdue,
         QStringLiteral("card-due"), {});
  if (_shown.repeats)
    meta(Icon::repeat, {}, Tone::muted, false, QStringLiteral("card-repeat"), QStringLiteral("Herhaalt"));
  if (_shown.durationMinutes)
    meta(Icon::clock, formatDuration(*_shown.durationMinutes), Tone::muted, false, QStringLiteral("card-duration"), {});
  if (_shown.priority)
    meta(Icon::flag, {}, *_shown.priority == 3 ? Tone::accent : Tone::muted, false, QStringLiteral("card-priority"),
         QStringLiteral("Prioriteit ") + priorityLabel(_shown.priority).toLower());
  if (_shown.checklistTotal > 0)
    meta(Icon::listChecks,
         QString::number(_shown.checklistDone) + QLatin1Char('/') + QString::number(_shown.checklistTotal), Tone::muted,
         false, QStringLiteral("card-checklist"), {});
  _metaRow->addStretch(1);
  _meta->setVisible(_metaRow->count() > 1);
  updateGeometry();
  update();
}

int CardTile::coverHeight() const {
  switch (_shown.cover) {
    case CardTileShown::Cover::image:
      return _m.imageCover;
    case CardTileShown::Cover::color:
      return _m.colorCover;
    case CardTileShown::Cover::none:
      return 0;
  }
  return 0;
}

int CardTile::heightForWidth(int width) const { return _column->totalHeightForWidth(width); }

QSize CardTile::sizeHint() const { return {260, heightForWidth(260)}; }

void CardTile::setCoverImage(const QImage& image) {
  _coverImage = image;
  update();
}

void CardTile::setToggleEnabled(bool enabled) { _toggleEnabled = enabled; }

void CardTile::setDragged(bool dragged) {
  if (_dragged == dragged) return;
  _dragged = dragged;
  if (dragged) {
    _dim = new QGraphicsOpacityEffect(this);
    _dim->setOpacity(_m.dragOpacity);
    setGraphicsEffect(_dim);
  } else {
    setGraphicsEffect(nullptr);  // deletes it
    _dim = nullptr;
  }
}

void CardTile::tap() {
  if (!_dragged) emit opened();
}

void CardTile::mousePressEvent(QMouseEvent* event) {
  // Taken, so a press on a tile never picks up its column.
  event->accept();
  _pressed = event->button() == Qt::LeftButton;
}

void CardTile::mouseReleaseEvent(QMouseEvent* event) {
  const bool tapped = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  _pressed = false;
  if (tapped && _handlesTaps) tap();
}

void CardTile::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
    tap();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CardTile::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), _m.radius, _m.radius);
  p.setClipPath(shape);
  p.fillRect(rect(), palette.surface);
  const int cover = coverHeight();
  if (_shown.cover == CardTileShown::Cover::color) {
    p.fillRect(QRect(0, 0, width(), cover), _shown.coverColor);
  } else if (_shown.cover == CardTileShown::Cover::image) {
    const QRect box(0, 0, width(), cover);
    if (_coverImage && !_coverImage->isNull()) {
      // Filling the box, cut to it about the image's centre.
      const QSizeF fill = QSizeF(_coverImage->size()).scaled(QSizeF(box.size()), Qt::KeepAspectRatioByExpanding);
      const QRectF target(box.center().x() - fill.width() / 2 + 0.5, box.center().y() - fill.height() / 2 + 0.5,
                          fill.width(), fill.height());
      p.setClipRect(box, Qt::IntersectClip);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(target, *_coverImage);
    } else {
      p.fillRect(box, palette.sunken);
      if (_coverImage) {
        const QRectF icon(box.center().x() - _m.brokenIcon / 2.0, box.center().y() - _m.brokenIcon / 2.0, _m.brokenIcon,
                          _m.brokenIcon);
        paintIcon(p, icon, Icon::image, IconFace::regular, palette.muted);
      }
    }
  }
  p.setClipping(false);
  if (hasFocus()) paintFocusRing(p, QRectF(rect()), _m.radius, palette.accent);
}

}  // namespace quorvel
