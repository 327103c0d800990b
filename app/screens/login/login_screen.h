#pragma once

#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"
#include "platform/provider_container.h"
#include "platform/timers.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;
class QSpacerItem;
class QVBoxLayout;

namespace quorvel {

class Button;
class PlainLabel;
class TextField;

// Shown while a desktop keyring keeps the sign-in waiting, and once when there is none to keep it.
QUORVEL_EXPORT extern const QString kKeyringWait;
QUORVEL_EXPORT extern const QString kNoKeyring;

// Signing in or creating an account on a server of the user's choice. It never navigates: a
// successful sign-in changes the session, and the gate replaces this screen.
class QUORVEL_EXPORT LoginScreen : public QWidget {
  Q_OBJECT
public:
  explicit LoginScreen(ScreenContext context, QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void submit();
  QCoro::Task<void> authenticate(bool registering, QString name, QString email, QString password, QString server);
  void setRegisterMode(bool registering);
  void setBusy(bool busy);
  // Stays until the next submission or mode switch; the focus stays where the user left it.
  void showError(std::optional<QString> error);
  void placeColumn();
  void setPasswordShown(bool shown);
  void setServerShown(bool shown);
  void renderNotice();
  // The constructor's parts, called in this order: the order of making is the tab order.
  QHBoxLayout* buildScroll();
  QVBoxLayout* buildColumn(QHBoxLayout* centre);
  void buildHeading(QVBoxLayout* layout);
  void buildNotice(QVBoxLayout* layout);
  QVBoxLayout* buildForm(QVBoxLayout* layout);
  void buildFormFoot(QVBoxLayout* form);
  void buildSwitches(QVBoxLayout* layout);
  void connectControls();

  ScreenContext _context;
  ProviderContainer& _state;
  bool _registering = false;
  bool _busy = false;
  bool _passwordShown = false;
  bool _serverShown = false;
  bool _focusedOnce = false;

  QWidget* _scrollViewport;
  QWidget* _column;
  QSpacerItem* _above;
  PlainLabel* _subtitle;
  QWidget* _noticeBox;
  PlainLabel* _notice;
  TextField* _email;
  TextField* _name;
  TextField* _password;
  TextField* _server;
  PlainLabel* _error;
  Button* _submit;
  Button* _modeSwitch;
  Button* _serverToggle;
  Subscription _noticeSubscription;
  QWidget* _noticeGap;
  // The session's notice, shown unless the keyring keeps the sign-in waiting.
  std::optional<QString> _sessionNotice;
  bool _keyringWaits = false;
  std::unique_ptr<TimerHandle> _keyringTimer;
};

}  // namespace quorvel
