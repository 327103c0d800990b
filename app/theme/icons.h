#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <functional>

#include "platform/export.h"

class QPainter;

namespace quorvel {

// The glyphs of the bundled icon font, by name; the value is the code point, the same in both faces.
enum class Icon : char16_t {
  archive = 0xE00C,
  arrowClockwise = 0xE036,
  arrowCounterClockwise = 0xE038,
  arrowLeft = 0xE058,
  arrowRight = 0xE06C,
  arrowSquareOut = 0xE5DE,
  arrowUUpLeft = 0xE08A,
  arrowsClockwise = 0xE094,
  bell = 0xE0CE,
  bellSlash = 0xE0D4,
  calendar = 0xE108,
  calendarBlank = 0xE10A,
  calendarCheck = 0xE712,
  calendarPlus = 0xE714,
  caretDown = 0xE136,
  caretLeft = 0xE138,
  caretRight = 0xE13A,
  caretUp = 0xE13C,
  check = 0xE182,
  checkCircle = 0xE184,
  checkSquare = 0xE186,
  circle = 0xE18A,
  clock = 0xE19A,
  coffee = 0xE1C2,
  copy = 0xE1CA,
  desktop = 0xE560,
  dotsThree = 0xE1FE,
  dotsThreeVertical = 0xE208,
  envelope = 0xE214,
  eye = 0xE220,
  eyeSlash = 0xE224,
  flag = 0xE244,
  funnel = 0xE266,
  gear = 0xE270,
  hourglass = 0xE2B2,
  image = 0xE2CA,
  info = 0xE2CE,
  kanban = 0xEB54,
  keyboard = 0xE2D8,
  lightning = 0xE2DE,
  link = 0xE2E2,
  linkBreak = 0xE2E4,
  listChecks = 0xEADC,
  lock = 0xE2FA,
  lockSimple = 0xE308,
  magnifyingGlass = 0xE30C,
  mapPin = 0xE316,
  minus = 0xE32A,
  moon = 0xE330,
  paperPlaneTilt = 0xE398,
  pause = 0xE39E,
  pencilSimple = 0xE3B4,
  play = 0xE3D0,
  plus = 0xE3D4,
  qrCode = 0xE3E6,
  repeat = 0xE3F6,
  shareNetwork = 0xE408,
  signOut = 0xE42A,
  sortAscending = 0xE444,
  sparkle = 0xE6A2,
  square = 0xE45E,
  squaresFour = 0xE464,
  sun = 0xE472,
  sunHorizon = 0xE5B6,
  tag = 0xE478,
  target = 0xE47C,
  textAlignLeft = 0xE484,
  ticket = 0xE490,
  timer = 0xE492,
  trash = 0xE4A6,
  tray = 0xE4AA,
  user = 0xE4C2,
  userPlus = 0xE4D0,
  users = 0xE4D6,
  warning = 0xE4E0,
  warningCircle = 0xE4E2,
  x = 0xE4F6,
  xCircle = 0xE4F8,
};

enum class IconFace { regular, fill };

QUORVEL_EXPORT QFont iconFont(IconFace face, double pixelSize);
// The bundled font file of a face.
QUORVEL_EXPORT QString iconFaceFontFile(IconFace face);
// LOAD registers the face's font; it runs once, at the face's first use, before its font is made.
QUORVEL_EXPORT void loadIconFaceOnFirstUse(IconFace face, std::function<void()> load);
QUORVEL_EXPORT QString iconText(Icon icon);

// Paints the glyph centred in `box`, at the box's smaller edge.
QUORVEL_EXPORT void paintIcon(QPainter& painter, const QRectF& box, Icon icon, IconFace face, const QColor& color);
QUORVEL_EXPORT QPixmap iconPixmap(Icon icon, IconFace face, int pixelSize, const QColor& color,
                                  qreal devicePixelRatio = 1.0);
QUORVEL_EXPORT QIcon makeIcon(Icon icon, IconFace face, int pixelSize, const QColor& color);

}  // namespace quorvel
