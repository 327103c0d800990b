/*
 * Shows the in-app reminders as a stack of banners along the right edge of a layer over the pages.
 * Each list from the provider goes to render, which picks the cards to show, syncs the banner
 * widgets and places them. The buttons remove no banner themselves: they dismiss the card in the
 * provider, whose changed list comes back through render. While a banner comes in, its tween calls
 * moved, which lays out the whole stack again. The layer's mask limits presses to the places where
 * banners stand.
 */
#include "app/root/reminder_banners.h"

#include "app/services/reminder_logic.h"
#include "app/state/in_app_reminders_provider.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/glass/glass_surface.h"
#include "app/widgets/motion/tween.h"
#include "app/widgets/text/clamped_label.h"
#include "app/widgets/text/plain_label.h"
#include "platform/clock.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace quorvel {

namespace {

using namespace std::chrono_literals;

struct BannerMetrics {
  GlassSurfaceMetrics glass{.borderRadius = 22, .blurSigma = 28, .opacity = 0.78, .padding = QMargins(14, 12, 8, 6)};
  int icon = 22;
  int iconGap = 12;
  int bodyGap = 2;
  TextStyle body = TextStyle::small;
  std::chrono::milliseconds entrance = 250ms;
};
constexpr BannerMetrics kBanner;

// The reminder's mark: a filled bell in the accent colour.
class BellMark final : public QWidget {
public:
  explicit BellMark(QWidget* parent) : QWidget(parent) { setFixedSize(kBanner.icon, kBanner.icon); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintIcon(p, QRectF(rect()), Icon::bell, IconFace::fill, AppPalette::of(this).accent);
  }
};

}  // namespace

class ReminderBanners::Banner final : public QWidget {
public:
  // The body text is worked out against shownAt, for both the label and the spoken name, and is
  // not refreshed as time passes.
  Banner(const UpcomingCard& entry, const QDateTime& shownAt, QWidget* parent) : QWidget(parent), entry(entry) {
    setObjectName(entry.card().id());
    setAccessibleRole(this, QAccessible::Notification);
    setAccessibleName(entry.card().title() + QStringLiteral(", ") + reminderBody(entry, shownAt));
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kBanner.iconGap);
    auto* mark = new BellMark(content);
    row->addWidget(mark, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(kBanner.bodyGap);
    auto* title = new ClampedLabel(entry.card().title(), textFont(TextStyle::titleMedium), Tone::ink, 2, content);
    title->setObjectName(QStringLiteral("reminder-title"));
    texts->addWidget(title);
    auto* body = new PlainLabel(reminderBody(entry, shownAt), kBanner.body, Tone::muted, content);
    body->setObjectName(QStringLiteral("reminder-body"));
    body->setWordWrap(true);
    texts->addWidget(body);
    openButton = new Button(ButtonKind::text, QStringLiteral("Openen"), content);
    openButton->setObjectName(QStringLiteral("reminder-open"));
    ButtonMetrics compact = buttonMetrics(ButtonKind::text);
    compact.paddingX = 0;
    compact.paddingY = 6;
    compact.label = TextStyle::labelLarge;
    openButton->setMetrics(compact);
    openButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    texts->addWidget(openButton, 0, Qt::AlignLeft);
    // The texts take all the spare width, which keeps the close button at the right edge.
    row->addLayout(texts, 1);

    closeButton = new Button(Icon::x, QStringLiteral("Sluiten"), content);
    closeButton->setObjectName(QStringLiteral("reminder-close"));
    ButtonMetrics small = buttonMetrics(ButtonKind::icon);
    small.paddingX = 6;
    small.paddingY = 6;
    small.iconSize = 16;
    closeButton->setMetrics(small);
    row->addWidget(closeButton, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GlassSurface(content, kBanner.glass, this));

    _opacity = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(_opacity);
    _entrance = new Tween(this, 0.0);
    connect(_entrance, &Tween::changed, this, [this] {
      _opacity->setOpacity(_entrance->value());
      // Once fully opaque the effect is switched off, so the banner is no longer painted through
      // an offscreen picture.
      if (_entrance->value() >= 1.0) _opacity->setEnabled(false);
      moved();
    });
    // One value drives both fade and slide: at 0.25 the banner is a quarter opaque and offset() is
    // 0.75.
    _entrance->run(0.0, 1.0, kBanner.entrance, motion::easeOut());
  }

  // How far in from its place it stands, as a fraction of its width; 0 once it has come in.
  double offset() const { return 1.0 - _entrance->value(); }

  UpcomingCard entry;
  Button* openButton;
  Button* closeButton;
  // Starts as an empty function, so a tween step before makeBanner sets it still has something to
  // call.
  std::function<void()> moved = [] {};

private:
  QGraphicsOpacityEffect* _opacity;
  Tween* _entrance;
};

ReminderBanners::ReminderBanners(ScreenContext context, QWidget* parent)
    : QWidget(parent), _context(context), _state(context.state) {
  setObjectName(QStringLiteral("reminder-banners"));
  setAttribute(Qt::WA_NoSystemBackground);
  // Firing at once also shows reminders that were already waiting when the layer was made.
  _reminders = _state.listen(
      inAppRemindersProvider, [this](const QList<UpcomingCard>& entries) { render(entries); }, Fire::immediately);
}

// Defined here because Banner is a complete type only in this source.
ReminderBanners::~ReminderBanners() = default;

ReminderBanners::Banner* ReminderBanners::makeBanner(const UpcomingCard& entry) {
  auto* banner = new Banner(entry, _state.read(clockProvider)(), this);
  const QString cardId = entry.card().id();
  connect(banner->closeButton, &QAbstractButton::clicked, this,
          [this, cardId] { _state.notifier(inAppRemindersProvider)->dismiss(cardId); });
  connect(banner->openButton, &QAbstractButton::clicked, this, [this, banner] { open(banner->entry); });
  banner->moved = [this] { layoutBanners(); };
  // Spoken once it shows, whatever holds the focus.
  QTimer::singleShot(0, banner, [banner] { announceAccessibly(banner, banner->accessibleName()); });
  return banner;
}

void ReminderBanners::render(const QList<UpcomingCard>& entries) {
  QList<UpcomingCard> shown;
  for (const UpcomingCard& entry : entries) {
    // The limit counts distinct cards, and the first entry of an id is kept: with a limit of 3,
    // ids a, a, b, c, d give a, b, c.
    if (shown.size() == _m.shown) break;
    const bool twice = std::any_of(shown.begin(), shown.end(),
                                   [&](const UpcomingCard& s) { return s.card().id() == entry.card().id(); });
    if (!twice) shown.append(entry);
  }

  _banners.sync(shown);
  layoutBanners();
  // sizeHint depends on the banners, so a changed set makes the old hint stale.
  updateGeometry();
  // The frame places this layer on its own layout requests.
  QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

// With a maximum of 360 and a margin of 16, a layer 1000 wide gives 360, one of 300 gives 268, and
// one of 20 gives 0 rather than -12.
int ReminderBanners::bannerWidth() const { return std::max(0, std::min(_m.maxWidth, width() - 2 * _m.margin)); }

void ReminderBanners::layoutBanners() {
  const int w = bannerWidth();
  int y = _m.margin;
  QRegion presses;
  for (Banner* banner : _banners.children()) {
    // heightForWidth gives -1 when the height does not depend on the width; the size hint stands
    // in then.
    const int h = banner->heightForWidth(w) > 0 ? banner->heightForWidth(w) : banner->sizeHint().height();
    // With w 300 and a slide of 0.2, a banner starts 60 pixels right of its place and reaches it
    // at offset 0.
    const int x = width() - _m.margin - w + int(banner->offset() * _m.slide * w);
    banner->setGeometry(x, y, w, h);
    // The resting place is used, not the sliding x, so the press area holds still during the
    // entrance. A mask clips painting too, so whatever sticks out past that place is not drawn.
    presses += QRect(width() - _m.margin - w, y, w, h);
    y += h + _m.spacing;
  }
  if (presses.isEmpty()) {
    // Nothing to press: a region outside the layer, so no press is taken anywhere.
    setMask(QRegion(-1, -1, 1, 1));
  } else {
    setMask(presses);
  }
}

QSize ReminderBanners::sizeHint() const {
  // Without banners the layer asks for no height but keeps its width.
  if (_banners.children().isEmpty()) return {_m.maxWidth + 2 * _m.margin, 0};
  // A layer without a width yet is measured as if it had full room, which makes w the maximum
  // width.
  const int w =
      std::min(_m.maxWidth, std::max(0, (width() > 0 ? width() : _m.maxWidth + 2 * _m.margin) - 2 * _m.margin));
  int height = _m.margin;
  for (Banner* banner : _banners.children()) {
    const int h = banner->heightForWidth(w) > 0 ? banner->heightForWidth(w) : banner->sizeHint().height();
    height += h + _m.spacing;
  }
  // The loop adds a spacing after the last banner too, which is swapped for the bottom margin.
  // With margin 16, spacing 8 and heights 80 and 60, the sum is 172 and the result 180.
  return {_m.maxWidth + 2 * _m.margin, height - _m.spacing + _m.margin};
}

void ReminderBanners::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Banners are placed from the right edge, so a new width moves them even when their own width
  // stays the same.
  layoutBanners();
}

void ReminderBanners::open(const UpcomingCard& entry) {
  _state.notifier(inAppRemindersProvider)->dismiss(entry.card().id());
  openBoard(_context, entry.boardId());
}

}  // namespace quorvel
