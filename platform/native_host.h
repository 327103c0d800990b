#pragma once

#include "engine/app_host.h"

#include <QCoro/QCoroTask>

#include <coroutine>
#include <memory>
#include <optional>

namespace quorvel {

// The engine that runs this code, set once by the entry point; null in tests that run without one.
void setAppHost(AppHost* host);
AppHost* appHost();

// Awaits one call of a native service. A missing service fails without calling anything.
class NativeCall {
public:
  NativeCall(NativeService* service, QString method, QVariantMap arguments);
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> waiter);
  NativeReply await_resume();

private:
  struct State {
    std::optional<NativeReply> reply;
    std::coroutine_handle<> waiter;
    bool suspended = false;
  };
  NativeService* _service;
  QString _method;
  QVariantMap _arguments;
  std::shared_ptr<State> _state = std::make_shared<State>();
};

QCoro::Task<NativeReply> callNative(const QString& serviceName, const QString& method, QVariantMap arguments = {});

}  // namespace quorvel
