/*
 * Shows the app's version as a small clickable line and runs an update check on a click. A
 * listener on the version provider feeds render(), which shows or hides the footer and lets
 * showLine() write the text. A click runs check(), which sets `_checking` for as long as it waits,
 * and showLine() turns that flag into the wording and the disabled state. Since check() can
 * outlive the footer, it reaches the widget and the message bar through guarded pointers.
 */
#include "app/screens/common/version_footer.h"

#include "app/state/update_providers.h"
#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/text/plain_label.h"
#include "platform/provider_container.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>

namespace quorvel {

namespace {

struct VersionFooterMetrics {
  TextStyle text = TextStyle::caption;
  int radius = 6;
  int paddingX = 6;
  int paddingY = 4;  // above and below the text, inside the area
  int lineTop = 8;   // around the whole line
  int lineBottom = 4;
};
constexpr VersionFooterMetrics kVersionFooter;

// The clickable area around the text: a hover and press tint in the text's colour, a focus
// ring after Tab.
class CheckArea final : public FocusRingButton {
public:
  explicit CheckArea(QWidget* parent) : FocusRingButton(parent) {
    setObjectName(QStringLiteral("check-update"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // Maximum keeps the area from growing past its size hint, so the empty rest of the line is not
    // clickable.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so that a one-pixel line stays inside the widget: an area of
    // 100 by 24 gives a shape from 0.5 to 99.5 and from 0.5 to 23.5.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const StateLayer layer;
    // A disabled area, as during a check, gets no tint; when pressed, the press tint replaces the
    // hover tint.
    if (isEnabled() && (isDown() || underMouse())) {
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(palette.muted, isDown() ? layer.pressed : layer.hover));
      p.drawRoundedRect(shape, kVersionFooter.radius, kVersionFooter.radius);
    }
    if (hasKeyboardFocus()) paintFocusRing(p, shape, kVersionFooter.radius, palette.accent);
  }

private:
};

}  // namespace

VersionFooter::VersionFooter(ScreenContext context, QWidget* parent)
    : QWidget(parent), _context(context), _state(context.state) {
  setObjectName(QStringLiteral("version-footer"));
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, kVersionFooter.lineTop, 0, kVersionFooter.lineBottom);
  line->setSpacing(0);
  _area = new CheckArea(this);
  auto* inside = new QHBoxLayout(_area);
  inside->setContentsMargins(kVersionFooter.paddingX, kVersionFooter.paddingY, kVersionFooter.paddingX,
                             kVersionFooter.paddingY);
  _text = new PlainLabel(QString(), kVersionFooter.text, Tone::muted, _area);
  _text->setObjectName(QStringLiteral("app-version"));
  // The label lies over the button, so mouse events have to pass through it for the click to reach
  // the area.
  _text->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Inside a button a label would take the button's text role instead of its own tone.
  _text->setForegroundRole(QPalette::WindowText);
  inside->addWidget(_text);
  line->addWidget(_area, 0, Qt::AlignLeft);
  line->addStretch(1);
  connect(_area, &QAbstractButton::clicked, this, [this] {
    // Said while the bar exists, beside whatever it shows.
    runFromUi(&_context.messages, _context.messages, check(),
              {.failureText = QStringLiteral("Controleren is niet gelukt."),
               .besideShown = true,
               .what = "checking for updates"});
  });
  // Hidden until render() has a version to show.
  setVisible(false);
  // Comes last because the listener may call render() at once, and that needs `_text` and `_area`
  // to exist.
  _versionLine = _state.listen(
      appVersionProvider, [this](const AsyncValue<std::optional<QString>>& version) { render(version); },
      Fire::immediately);
}

VersionFooter::~VersionFooter() = default;

void VersionFooter::render(const AsyncValue<std::optional<QString>>& version) {
  const auto& current = version.currentValueOrNone();
  // Both `current` and the optional inside it can be empty; either way `_version` ends up empty.
  _version = current ? *current : std::nullopt;
  // No version, no line: the footer takes no room.
  setVisible(_version.has_value());
  showLine();
}

void VersionFooter::showLine() {
  // check() also calls this, and the version may have gone while it waited; the text below
  // dereferences it.
  if (!_version) return;
  const QString state = _checking ? QStringLiteral(" · controleren…") : QStringLiteral(" · controleren op updates");
  _text->setText(QStringLiteral("Quorvel ") + *_version + state);
  _area->setEnabled(!_checking);
}

QCoro::Task<void> VersionFooter::check() {
  // One check at a time. A second call returns before touching the flag, which belongs to the
  // first.
  if (_checking) co_return;
  QPointer<VersionFooter> self(this);
  const QPointer<MessageBar> messages(&_context.messages);
  ProviderContainer& state = _state;
  _checking = true;
  showLine();
  std::exception_ptr failure;
  try {
    // Drops the earlier result first, so that the wait below is for a new check and not for a
    // remembered answer.
    state.invalidate(updateCheckProvider);
    const std::optional<UpdateInfo> update = co_await state.future(updateCheckProvider);
    // A newer build opens the dialog from the root; only "nothing newer" is said here.
    if (!update && messages) messages->replace(QStringLiteral("Je hebt de nieuwste versie."));
  } catch (...) {
    // Kept rather than thrown on at once, so the line is restored first, whether the check worked
    // or failed.
    failure = std::current_exception();
  }
  // Without this test a footer destroyed during the wait would be written to.
  if (self) {
    _checking = false;
    showLine();
  }
  // Passes the failure to the caller, which was given the text to show for it.
  if (failure) std::rethrow_exception(failure);
}

}  // namespace quorvel
