#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "app/theme/motion.h"
#include "tests/support/bundled_fonts.h"

namespace quorvel::test {

// A shown, active window for controls under test; durations scaled to 0 unless a test says so.
class KitTest : public ::testing::Test {
protected:
  void SetUp() override {
    loadTestFonts();
    motion::setDurationScale(0.0);
    window.resize(400, 300);
  }
  void TearDown() override { motion::setDurationScale(0.0); }

  void showWindow() {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  QWidget window;
};

}  // namespace quorvel::test
