#pragma once

#include "app/data/quorvel_repository.h"
#include "app/state/repository_provider.h"
#include "platform/provider_container.h"

#include <memory>

namespace quorvel {

// One repository call with the key of a one-shot value; the repository is read when it starts.
template <typename T, typename K>
QCoro::Task<T> loadFromRepository(Ref& ref, QCoro::Task<T> (QuorvelRepository::*call)(K), K key) {
  const std::shared_ptr<QuorvelRepository> repository = ref.read(repositoryProvider);
  T value = co_await ((*repository).*call)(std::move(key));
  co_return value;
}

// The load of a keyed one-shot value that is one repository call with its key.
template <typename T, typename K>
auto repositoryLoad(QCoro::Task<T> (QuorvelRepository::*call)(K)) {
  return [call](Ref& ref, const K& key) { return loadFromRepository(ref, call, key); };
}

}  // namespace quorvel
