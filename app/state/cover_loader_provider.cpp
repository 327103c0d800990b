#include "app/state/cover_loader_provider.h"

namespace quorvel {

const Provider<std::shared_ptr<CoverLoader>> coverLoaderProvider([](Ref&) {
  return std::make_shared<CoverLoader>(systemTimers());
});

}  // namespace quorvel
