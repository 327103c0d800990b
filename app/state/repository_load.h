#pragma once

#include "app/data/quorvel_repository.h"
#include "app/state/repository_provider.h"
#include "platform/provider_container.h"

#include <memory>
#include <utility>

namespace quorvel {

// One repository call; the repository is read when it starts. `ref` must outlive the call, as a
// holder's own ref does while its build or operation runs.
template <typename T, typename... Params, typename... Args>
QCoro::Task<T> loadFromRepository(const Ref& ref, QCoro::Task<T> (QuorvelRepository::*call)(Params...), Args... args) {
  const std::shared_ptr<QuorvelRepository> repository = ref.read(repositoryProvider);
  T value = co_await ((*repository).*call)(std::move(args)...);
  co_return value;
}

// The load of a keyed one-shot value that is one repository call with its key.
template <typename T, typename K>
auto repositoryLoad(QCoro::Task<T> (QuorvelRepository::*call)(K)) {
  return [call](Ref& ref, const K& key) { return loadFromRepository(ref, call, key); };
}

}  // namespace quorvel
