#pragma once

#include "platform/export.h"

#include <QColor>
#include <QString>

namespace quorvel {

// Reads a colour text of boards, labels, covers and calendars: every "#" removed, "FF" put in
// front, read as one hexadecimal number whose low 32 bits are alpha, red, green and blue. Six
// digits give the opaque colour, eight carry their own alpha, fewer give a transparent colour.
// A text that is not hexadecimal gives a transparent colour too.
QUORVEL_EXPORT QColor boardColorOf(const QString& text);

// "#" and the six lower-case hexadecimal digits of the colour's red, green and blue.
QUORVEL_EXPORT QString colorText(const QColor& color);

}  // namespace quorvel
