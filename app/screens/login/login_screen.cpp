/*
 * Builds the sign-in and registration form and runs one attempt at a time from it. The constructor
 * stacks the scroll area, column, heading, notice, form and switches, after which the mode, server
 * and error setters fill in what depends on state. A submission is checked locally first, then a
 * coroutine awaits signIn and comes back with an error text or with none. The screen may be
 * destroyed during that wait, so the coroutine reaches it through a guarded pointer. Changes that
 * alter the column's height end in placeColumn, which works out the space above it again.
 */
#include "app/screens/login/login_screen.h"

#include "app/models/auth_exception.h"
#include "app/state/session.h"
#include "app/theme/app_palette.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_field.h"
#include "platform/network_exception.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvel {

const QString kKeyringWait = QStringLiteral("Wachten op je sleutelbos…");
const QString kNoKeyring = QStringLiteral("Je blijft niet ingelogd: er is geen sleutelbos beschikbaar.");

namespace {

// Default member values make a plain LoginMetrics{} carry the numbers. The Dutch texts in submit
// and setRegisterMode spell out the 10 of registerPasswordLength themselves, so they have to
// change together with it.
struct LoginMetrics {
  int columnWidth = 420;
  int pageMargin = 24;
  int subtitleGap = 6;
  int sectionGap = 24;
  double panelRadius = 20;
  int panelPadding = 20;
  int fieldGap = 14;
  double noticeRadius = 14;
  int noticePaddingX = 16;
  int noticePaddingY = 12;
  int nameLimit = 60;
  int registerPasswordLength = 10;
};

const QString kServerHint = QStringLiteral("https://planner.example.org");
// Shown for a failure that is not an AuthException; those bring their own message.
const QString kSignInFailed = QStringLiteral("Dat is niet gelukt.");
// A keyring normally answers at once; one that takes longer is asking the user for its password.
constexpr std::chrono::seconds kKeyringPrompted{1};

// A rounded box filled with one palette colour.
class Box final : public QWidget {
public:
  // Keeps a pointer to a palette member rather than a colour, so every paint looks the colour up
  // in the palette that then applies to the widget.
  Box(QColor AppPalette::*fill, double radius) : _fill(fill), _radius(radius) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppPalette::of(this).*_fill);
    p.drawRoundedRect(QRectF(rect()), _radius, _radius);
  }

private:
  QColor AppPalette::*_fill;
  double _radius;
};

}  // namespace

QHBoxLayout* LoginScreen::buildScroll() {
  const LoginMetrics m;
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  scroll->setWidget(content);
  auto* rows = new QVBoxLayout(content);
  rows->setContentsMargins(m.pageMargin, m.pageMargin, m.pageMargin, m.pageMargin);
  auto* centre = new QHBoxLayout;
  // Set by placeColumn: the column stands centred as it is without a long error, so an error that
  // comes or goes moves nothing above it.
  _above = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  // The spacer's fixed height alone sets where the column starts, because the stretch below takes
  // the remaining height.
  rows->addItem(_above);
  rows->addLayout(centre);
  rows->addStretch(1);
  _scrollViewport = scroll->viewport();
  _scrollViewport->installEventFilter(this);
  return centre;
}

QVBoxLayout* LoginScreen::buildColumn(QHBoxLayout* centre) {
  const LoginMetrics m;
  auto* column = new QWidget;
  _column = column;
  column->setMaximumWidth(m.columnWidth);
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The column takes the width up to its limit; what is left goes to both sides alike.
  centre->addStretch(1);
  // With 952 px between the page margins the column gets its 420 and each side 266. In a narrow
  // window the factor of 1000 against 1 and 1 leaves the sides next to nothing.
  centre->addWidget(column, 1000);
  centre->addStretch(1);
  // A text or visibility change inside the column reaches it as a LayoutRequest, which eventFilter
  // turns into a new placement.
  column->installEventFilter(this);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  // No automatic spacing: gaps are added one by one, so a hidden part can take its gap along with
  // it.
  layout->setSpacing(0);
  return layout;
}

void LoginScreen::buildHeading(QVBoxLayout* layout) {
  const LoginMetrics m;
  auto* title = new PlainLabel(QStringLiteral("Quorvel"), TextStyle::displayLarge);
  title->setAlignment(Qt::AlignHCenter);
  layout->addWidget(title);
  layout->addSpacing(m.subtitleGap);
  _subtitle = new PlainLabel({}, TextStyle::bodyLarge, Tone::muted);
  _subtitle->setObjectName(QStringLiteral("login-subtitle"));
  _subtitle->setAlignment(Qt::AlignHCenter);
  _subtitle->setWordWrap(true);
  layout->addWidget(_subtitle);
  layout->addSpacing(m.sectionGap);
}

void LoginScreen::buildNotice(QVBoxLayout* layout) {
  const LoginMetrics m;
  _noticeBox = new Box(&AppPalette::accentSoft, m.noticeRadius);
  _noticeBox->setObjectName(QStringLiteral("login-notice"));
  auto* noticeLayout = new QVBoxLayout(_noticeBox);
  noticeLayout->setContentsMargins(m.noticePaddingX, m.noticePaddingY, m.noticePaddingX, m.noticePaddingY);
  _notice = new PlainLabel({}, TextStyle::body, Tone::ink);
  _notice->setObjectName(QStringLiteral("login-notice-text"));
  _notice->setWordWrap(true);
  noticeLayout->addWidget(_notice);
  layout->addWidget(_noticeBox);
  // The gap is a widget because renderNotice has to hide it together with the box; a layout
  // spacing would stay behind.
  _noticeGap = new QWidget;
  _noticeGap->setFixedHeight(m.fieldGap);
  layout->addWidget(_noticeGap);
}

// Returns the panel's inner layout, so that buildFormFoot can add the error and the submit button
// below the fields.
QVBoxLayout* LoginScreen::buildForm(QVBoxLayout* layout) {
  const LoginMetrics m;
  auto* panel = new Box(&AppPalette::surface, m.panelRadius);
  panel->setObjectName(QStringLiteral("login-panel"));
  auto* form = new QVBoxLayout(panel);
  form->setContentsMargins(m.panelPadding, m.panelPadding, m.panelPadding, m.panelPadding);
  form->setSpacing(m.fieldGap);
  layout->addWidget(panel);

  // Read once, to prefill the address and server; a later session change does not overwrite what
  // the user has typed.
  const AuthState session = currentSession(_state);
  _email = new TextField(QStringLiteral("E-mailadres"));
  _email->setObjectName(QStringLiteral("login-email"));
  _email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
  _email->setText(session.email.value_or(QString()));
  form->addWidget(_email);

  _name = new TextField(QStringLiteral("Naam (optioneel)"));
  _name->setObjectName(QStringLiteral("login-name"));
  _name->setHelper(QStringLiteral("Zo zien anderen je op gedeelde borden"));
  _name->setMaxLength(m.nameLimit);
  form->addWidget(_name);

  _password = new TextField(QStringLiteral("Wachtwoord"), TextField::Mode::password);
  _password->setObjectName(QStringLiteral("login-password"));
  form->addWidget(_password);
  // Its trailing button now, so that Tab reaches it right after the password.
  setPasswordShown(false);

  _server = new TextField(QStringLiteral("Server"));
  _server->setObjectName(QStringLiteral("login-server"));
  _server->lineEdit()->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
  _server->setHint(kServerHint);
  // The field starts out hidden, yet submit sends its text either way, so the session's server is
  // used unless the user edits it.
  _server->setText(session.serverUrl);
  form->addWidget(_server);
  return form;
}

// The minimum height set on the error label is also read back by placeColumn, as the part of an
// error that counts towards centring.
void LoginScreen::buildFormFoot(QVBoxLayout* form) {
  _error = new PlainLabel({}, TextStyle::body, Tone::danger);
  _error->setObjectName(QStringLiteral("login-error"));
  _error->setWordWrap(true);
  // One line is always kept for it, so a one-line error moves nothing.
  _error->setMinimumHeight(
      _error->fontMetrics()
          .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), Qt::TextWordWrap, QStringLiteral("X"))
          .height());
  form->addWidget(_error);

  _submit = new Button(ButtonKind::filled, {});
  _submit->setObjectName(QStringLiteral("login-submit"));
  _submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  form->addWidget(_submit);
}

void LoginScreen::buildSwitches(QVBoxLayout* layout) {
  const LoginMetrics m;
  layout->addSpacing(m.fieldGap / 2);
  auto* row = new QHBoxLayout;
  row->setSpacing(m.fieldGap);
  _modeSwitch = new Button(ButtonKind::text, {});
  _modeSwitch->setObjectName(QStringLiteral("login-mode-switch"));
  _modeSwitch->setTone(Tone::accent);
  // Beside "Server verbergen" in a 340 px window it takes three lines.
  _modeSwitch->setMaxLines(3);
  _serverToggle = new Button(ButtonKind::text, {});
  _serverToggle->setObjectName(QStringLiteral("login-server-toggle"));
  _serverToggle->setTone(Tone::muted);
  // The stretch factor gives the mode switch the spare width, while the server toggle keeps its
  // own size.
  row->addWidget(_modeSwitch, 1, Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(_serverToggle, 0, Qt::AlignRight | Qt::AlignVCenter);
  layout->addLayout(row);
}

void LoginScreen::connectControls() {
  // The mode is read when the signal arrives, so the step after the address skips the name field
  // while that is hidden.
  connect(_email, &TextField::submitted, this, [this] { (_registering ? _name : _password)->lineEdit()->setFocus(); });
  connect(_name, &TextField::submitted, this, [this] { _password->lineEdit()->setFocus(); });
  connect(_password, &TextField::submitted, this, &LoginScreen::submit);
  connect(_server, &TextField::submitted, this, &LoginScreen::submit);
  connect(_password, &TextField::trailingClicked, this, [this] { setPasswordShown(!_passwordShown); });
  connect(_submit, &QAbstractButton::clicked, this, &LoginScreen::submit);
  // The old error goes as well, since it may concern a rule of the other mode, such as the
  // password length for a new account.
  connect(_modeSwitch, &QAbstractButton::clicked, this, [this] {
    setRegisterMode(!_registering);
    showError(std::nullopt);
  });
  connect(_serverToggle, &QAbstractButton::clicked, this, [this] { setServerShown(!_serverShown); });
}

// The order matters: setRegisterMode already calls placeColumn, which reads the error label, the
// column and the spacer, so everything must be built first. The session listener comes last
// because its callback touches the notice widgets too.
LoginScreen::LoginScreen(ScreenContext context, QWidget* parent)
    : QWidget(parent), _context(context), _state(context.state) {
  setObjectName(QStringLiteral("login-screen"));
  QVBoxLayout* layout = buildColumn(buildScroll());
  buildHeading(layout);
  buildNotice(layout);
  buildFormFoot(buildForm(layout));
  buildSwitches(layout);
  connectControls();

  setRegisterMode(false);
  setServerShown(false);
  showError(std::nullopt);
  _noticeSubscription = listenToSessionMessage(
      _state,
      [this](const std::optional<QString>& notice) {
        _sessionNotice = notice;
        renderNotice();
      },
      Fire::immediately);
}

void LoginScreen::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), AppPalette::of(this).background); }

void LoginScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Later shows leave the focus alone, so hiding and showing the window does not pull the user out
  // of a field.
  if (_focusedOnce) return;
  _focusedOnce = true;
  // A known address: the password is what is left to type.
  (_email->text().trimmed().isEmpty() ? _email : _password)->lineEdit()->setFocus(Qt::OtherFocusReason);
}

// Only observes: the event goes on to the base class, so the watched widgets still handle it
// themselves.
bool LoginScreen::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == _scrollViewport && event->type() == QEvent::Resize) ||
      (watched == _column && event->type() == QEvent::LayoutRequest)) {
    placeColumn();
  }
  return QWidget::eventFilter(watched, event);
}

// Centres the column by its height without the extra error lines. In an 800 px viewport a 500 px
// column gets (800 - 48 - 500) / 2 = 126 px above it. If an error of 60 px, with 20 reserved,
// makes it 540, the extra 40 is taken off and the top stays at 126. In a 400 px viewport the
// result would be negative, so it becomes 0 and the column scrolls.
void LoginScreen::placeColumn() {
  const LoginMetrics m;
  const int width = _column->width() > 0 ? _column->width() : std::min(m.columnWidth, _scrollViewport->width());
  int height = _column->heightForWidth(width);
  // heightForWidth gives -1 when the height does not depend on the width; the size hint serves
  // then.
  if (height < 0) height = _column->sizeHint().height();
  // The lines of an error beyond the one kept for it grow the form downwards.
  if (!_error->text().isEmpty()) {
    const int errorWidth = _error->width() > 0 ? _error->width() : width;
    height -= std::max(0, _error->heightForWidth(errorWidth) - _error->minimumHeight());
  }
  const int top = std::max(0, (_scrollViewport->height() - 2 * m.pageMargin - height) / 2);
  // Stopping at an unchanged height keeps the layout requests that lead here from causing new ones
  // without end.
  if (_above->sizeHint().height() == top) return;
  _above->changeSize(0, top, QSizePolicy::Minimum, QSizePolicy::Fixed);
  // A spacer's changeSize has no effect until the layout that holds it is invalidated.
  _column->parentWidget()->layout()->invalidate();
}

void LoginScreen::submit() {
  // Submitting from a field gets here without the button, so the busy state has to be checked here
  // as well.
  if (_busy) return;
  const QString email = _email->text().trimmed();
  if (!email.contains(QLatin1Char('@'))) {
    showError(QStringLiteral("Vul een geldig e-mailadres in."));
    return;
  }
  const QString password = _password->text();
  // Nine characters are refused and ten pass. An empty password also ends here when registering,
  // so the check below serves signing in. The password is not trimmed: spaces count and are sent.
  if (_registering && password.size() < LoginMetrics{}.registerPasswordLength) {
    showError(QStringLiteral("Kies een wachtwoord van minstens 10 tekens."));
    return;
  }
  if (password.isEmpty()) {
    showError(QStringLiteral("Vul je wachtwoord in."));
    return;
  }
  setBusy(true);
  showError(std::nullopt);
  runFromUi(this, _context.messages, {}, authenticate(_registering, _name->text(), email, password, _server->text()),
            "signing in");
}

// The parameters are taken by value because the coroutine outlives the call that starts it; edits
// made in the fields meanwhile do not affect the running attempt.
QCoro::Task<void> LoginScreen::authenticate(bool registering, QString name, QString email, QString password,
                                            QString server) {
  QPointer<LoginScreen> self(this);
  // The screen is gone once the session began; the frame's message bar stays.
  const QPointer<MessageBar> messages(&_context.messages);
  SignInSteps steps{
      .storing =
          [self] {
            if (!self) return;
            // The notice waits a second, so a keyring that answers at once does not make it flash
            // by.
            self->_keyringTimer = self->_context.timers.start(kKeyringPrompted, false, [self] {
              if (!self) return;
              self->_keyringWaits = true;
              self->renderNotice();
            });
          },
      .notRemembered =
          [messages] {
            if (messages) messages->showMessage({.text = kNoKeyring, .duration = messageTime::announce});
          },
  };
  std::optional<QString> failure;
  try {
    // A name left in the hidden field after switching back to signing in is not passed on.
    co_await signIn(_state, registering, registering ? std::optional(name) : std::nullopt, email, password, server,
                    std::move(steps));
  } catch (const AuthException& refused) {
    failure = refused.message;
  } catch (...) {
    // Not written anywhere: the text of a failed reply may quote the tokens it carried.
    failure = kSignInFailed;
  }
  // After the wait the screen may have been deleted; touching a member past this point would then
  // be invalid.
  if (!self) co_return;
  // The timer handle goes before the flag its callback sets, and renderNotice then brings back the
  // session's own notice, if there is one.
  _keyringTimer.reset();
  _keyringWaits = false;
  renderNotice();
  // Busy ends before the error is shown, because showError may hand the focus to the submit
  // button.
  setBusy(false);
  if (failure) showError(*failure);
}

// Hiding the name field keeps its text, so switching back and forth loses nothing. The column is
// placed last, when the field, helper and button texts have their new sizes.
void LoginScreen::setRegisterMode(bool registering) {
  _registering = registering;
  _subtitle->setText(registering ? QStringLiteral("Maak een account om te beginnen.")
                                 : QStringLiteral("Log in om je borden te zien."));
  _name->setVisible(registering);
  _password->setHelper(registering ? QStringLiteral("Minstens 10 tekens") : QString());
  _submit->setText(registering ? QStringLiteral("Account maken") : QStringLiteral("Inloggen"));
  _modeSwitch->setText(registering ? QStringLiteral("Heb je al een account? Inloggen")
                                   : QStringLiteral("Nog geen account? Maak er een"));
  _modeSwitch->updateGeometry();
  _submit->updateGeometry();
  placeColumn();
}

// The fields stay editable during an attempt; the mode switch does not, so the form keeps matching
// the attempt that is running.
void LoginScreen::setBusy(bool busy) {
  _busy = busy;
  _submit->setBusy(busy);
  _modeSwitch->setEnabled(!busy);
}

// No value clears the text and leaves the focus alone; only a real error may move it.
void LoginScreen::showError(std::optional<QString> error) {
  _error->setText(error.value_or(QString()));
  placeColumn();
  // A submit button that was pressed gave its focus away while busy: keep the keys inside the form.
  // The window's own focus child, which an inactive window keeps too (the application's is none then).
  if (QWidget* focused = window()->focusWidget(); error && (!focused || !isAncestorOf(focused)))
    _submit->setFocus(Qt::OtherFocusReason);
}

// Flag, masking and icon change together here, since the trailing button toggles by reading the
// flag.
void LoginScreen::setPasswordShown(bool shown) {
  _passwordShown = shown;
  _password->setPasswordHidden(!shown);
  _password->setTrailing(shown ? Icon::eyeSlash : Icon::eye,
                         shown ? QStringLiteral("Verberg wachtwoord") : QStringLiteral("Toon wachtwoord"));
}

void LoginScreen::setServerShown(bool shown) {
  _serverShown = shown;
  _server->setVisible(shown);
  _serverToggle->setText(shown ? QStringLiteral("Server verbergen") : QStringLiteral("Server"));
  _serverToggle->updateGeometry();
  placeColumn();
}

// The keyring text covers the session's notice without erasing it: _sessionNotice keeps being
// updated underneath and shows again once _keyringWaits is false. With neither, the box and its
// gap both disappear.
void LoginScreen::renderNotice() {
  const std::optional<QString> notice = _keyringWaits ? std::optional(kKeyringWait) : _sessionNotice;
  _notice->setText(notice.value_or(QString()));
  _noticeBox->setVisible(notice.has_value());
  _noticeGap->setVisible(notice.has_value());
  placeColumn();
}

}  // namespace quorvel
