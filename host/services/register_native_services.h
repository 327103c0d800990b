#pragma once

namespace quorvel {

class Engine;

// The secure credential store first, then the link launcher.
void registerNativeServices(Engine& engine);

}  // namespace quorvel
