#pragma once

#include <QWidget>

namespace quorvel::test {

// A page for pictures of the frame: a heading and a few cards painted from the palette.
QWidget* makeDemoPage();

}  // namespace quorvel::test
