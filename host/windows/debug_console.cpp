/*
 * Sends C and C++ output to a newly allocated console; when none can be allocated, the streams
 * stay as they were.
 */
#include "debug_console.h"

#include "engine/engine.h"

#include <windows.h>

#include <io.h>
#include <cstdio>
#include <iostream>

namespace quorvel {

void attachDebugConsole() {
  if (!AllocConsole()) return;
  if (!std::freopen("CONOUT$", "w", stdout)) _dup2(_fileno(stdout), 1);
  if (!std::freopen("CONOUT$", "w", stderr)) _dup2(_fileno(stdout), 2);
  std::ios::sync_with_stdio();
  resyncOutputStreams();
}

}  // namespace quorvel
