#pragma once

namespace quorvel {

class Engine;

// The secure credential store first, then the link launcher.
void registerNativePlugins(Engine& engine);

}  // namespace quorvel
