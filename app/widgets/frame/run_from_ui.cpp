/*
 * Runs a user's action to its end with nobody awaiting it, and turns the outcome into text on the
 * message bar. runFromUi moves the texts and targets into a RunFromUiTarget, wraps the task in
 * repairOnFailure when a repair is given, and hands both to runFromUiAwait. A failure therefore
 * reaches runFromUiFailed only after the repair has finished.
 */
#include "app/widgets/frame/run_from_ui.h"

#include "app/models/api_exception.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/text/failure_text.h"
#include "platform/network_exception.h"
#include "platform/provider_container.h"

#include <QPointer>
#include <QtGlobal>

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

namespace quorvel {

const QString kActionFailed = QStringLiteral("Dat is niet gelukt.");

namespace {

std::string runFromUiTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. When
  // demangling fails, the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// The kind of a failure, never its text: a server's answer or an address may carry a secret.
std::string runFromUiKind(std::exception_ptr failure) {
  // An exception_ptr can only be inspected by rethrowing it. The specific types come first and
  // yield a number, so an ApiException with statusCode 404 gives "status 404"; another
  // std::exception gives its dynamic type's name.
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& error) {
    return "status " + std::to_string(error.statusCode);
  } catch (const NetworkException& error) {
    return "network error " + std::to_string(int(error.code()));
  } catch (const std::exception& error) {
    return runFromUiTypeName(typeid(error));
  } catch (...) {
    return "an unknown failure";
  }
}

// Where a failure is told; kept off the coroutine's frame, which holds only the pointer.
struct RunFromUiTarget {
  // Both pointers turn null when their widget is destroyed, which can happen while the action is
  // suspended.
  QPointer<QWidget> origin;
  QPointer<MessageBar> messages;
  QString failureText;
  QString successText;
  std::chrono::milliseconds duration;
  bool besideShown;
  // Not copied: the text must outlive the action, as a string literal does.
  const char* what;
};

// Must not throw, since no caller awaits the task it serves. The warning is written before the
// widgets are checked, so a failure is logged even after the window has gone.
void runFromUiFailed(const RunFromUiTarget& target, std::exception_ptr failure) noexcept {
  try {
    qWarning("quorvel: %s failed (%s)", target.what, runFromUiKind(failure).c_str());
    // Gone while the action ran: the window closes, nobody is left to read it.
    if (!target.origin || !target.messages) return;
    // The generic text gives way to what happened when the server never answered; an action's own
    // text stays.
    const bool generic = target.failureText.isEmpty() || target.failureText == kActionFailed;
    const QString text = generic ? actionFailureText(failure, kActionFailed) : target.failureText;
    if (target.besideShown) {
      target.messages->showMessage({.text = text, .duration = target.duration});
    } else {
      target.messages->replace(text, target.duration);
    }
  } catch (...) {
    // Showing the text failed too; there is nowhere left to say so.
  }
}

// Both parameters are taken by value, so the coroutine's frame owns them across the suspension.
QCoro::Task<void> runFromUiAwait(std::unique_ptr<RunFromUiTarget> target, QCoro::Task<void> running) {
  try {
    co_await std::move(running);
  } catch (...) {
    runFromUiFailed(*target, std::current_exception());
    co_return;
  }
  if (!target->successText.isEmpty() && target->origin && target->messages)
    target->messages->replace(target->successText, target->duration);
}

}  // namespace

void runFromUi(QWidget* origin, MessageBar& messages, QCoro::Task<void> task, UiAction action) {
  auto target = std::make_unique<RunFromUiTarget>(RunFromUiTarget{.origin = origin,
                                                                  .messages = &messages,
                                                                  .failureText = std::move(action.failureText),
                                                                  .successText = std::move(action.successText),
                                                                  .duration = action.duration,
                                                                  .besideShown = action.besideShown,
                                                                  .what = action.what});
  // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
  // handle.
  if (action.repair) {
    runFromUiAwait(std::move(target), repairOnFailure(std::move(task), std::move(action.repair)));
  } else {
    runFromUiAwait(std::move(target), std::move(task));
  }
}

void runFromUi(QWidget* origin, MessageBar& messages, QString fixedText, QCoro::Task<void> task, const char* what) {
  runFromUi(origin, messages, std::move(task), {.failureText = std::move(fixedText), .what = what});
}

std::function<QCoro::Task<void>()> repairWhile(const ProviderContainer& state,
                                               std::function<QCoro::Task<void>()> repair) {
  // This lambda is no coroutine itself: it checks the state when the repair is called, not when it
  // is made, and hands on the task. With the state gone, an already finished task stands in for
  // the repair.
  return [alive = state.lifetime(), repair = std::move(repair)]() -> QCoro::Task<void> {
    if (alive.expired()) return []() -> QCoro::Task<void> { co_return; }();
    return repair();
  };
}

QCoro::Task<void> repairOnFailure(QCoro::Task<void> task, std::function<QCoro::Task<void>()> repair) {
  std::exception_ptr failure;
  try {
    co_await std::move(task);
  } catch (...) {
    // co_await is not allowed inside a catch handler, so the failure is kept and the repair
    // awaited after the handler. It is rethrown at the end whatever the repair did.
    failure = std::current_exception();
  }
  if (!failure) co_return;
  try {
    co_await repair();
  } catch (...) {
  }
  std::rethrow_exception(failure);
}

}  // namespace quorvel
