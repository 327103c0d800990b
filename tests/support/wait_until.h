#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <functional>

namespace quorvel::test {

// Runs the event loop until `done` holds; fails the test after a minute. The limit only ends a test
// that would otherwise hang: on a loaded machine under the sanitizers a first connection and its
// reply can take seconds, so it is far above anything a working test waits.
inline void waitUntil(const std::function<bool()>& done) {
  QDeadlineTimer deadline(60000);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_TRUE(done());
}

}  // namespace quorvel::test
