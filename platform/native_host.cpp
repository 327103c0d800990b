/*
 * Turns the callback-style calls of native services into something a coroutine can await.
 * callNative() finds the service by name, and NativeCall copes with a reply given during the call
 * as well as a later one.
 */
#include "platform/native_host.h"

namespace quorvel {

namespace {
// Not owned: nothing here deletes the host.
AppHost* g_host = nullptr;
}

void setAppHost(AppHost* host) { g_host = host; }
AppHost* appHost() { return g_host; }

NativeCall::NativeCall(NativeService* service, QString method, QVariantMap arguments)
    : _service(service), _method(std::move(method)), _arguments(std::move(arguments)) {}

bool NativeCall::await_suspend(std::coroutine_handle<> waiter) {
  if (!_service) {
    _state->reply = NativeReply::failure(QStringLiteral("service not registered"));
    return false;
  }
  _state->waiter = waiter;
  _service->call(_method, _arguments, [state = _state](NativeReply reply) {
    if (state->reply) return;  // a second answer is ignored
    state->reply = std::move(reply);
    // During call() the flag is still false, so an immediate answer is only stored;
    // await_suspend() then returns false and the waiter continues without a resume.
    if (state->suspended) state->waiter.resume();
  });
  if (_state->reply) return false;  // answered at once
  _state->suspended = true;
  return true;
}

NativeReply NativeCall::await_resume() { return std::move(*_state->reply); }

QCoro::Task<NativeReply> callNative(const QString& serviceName, const QString& method, QVariantMap arguments) {
  NativeService* service = g_host ? g_host->service(serviceName) : nullptr;
  co_return co_await NativeCall(service, method, std::move(arguments));
}

}  // namespace quorvel
