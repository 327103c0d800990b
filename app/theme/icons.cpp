/*
 * Draws icons as text: an icon's code point becomes a one-character string, painted in the font of
 * the chosen face. makeIcon builds on iconPixmap, that on paintIcon, and that on iconFont, which
 * runs a face's pending loader and keeps the fonts it makes.
 */
#include "app/theme/icons.h"

#include <QPainter>
#include <algorithm>
#include <map>
#include <utility>

#include "app/theme/text_styles.h"

namespace quorvel {

namespace {

std::function<void()>& faceLoader(IconFace face) {
  static std::function<void()> loaders[2];
  return loaders[face == IconFace::fill ? 1 : 0];
}

}  // namespace

QString iconFaceFontFile(IconFace face) {
  return face == IconFace::fill ? QStringLiteral("Phosphor-Fill.ttf") : QStringLiteral("Phosphor.ttf");
}

void loadIconFaceOnFirstUse(IconFace face, std::function<void()> load) { faceLoader(face) = std::move(load); }

QFont iconFont(IconFace face, double pixelSize) {
  // The loader is emptied before it is called, so a call back into iconFont for the same face does
  // not start it again. This comes before the lookup, because a font must not be made until its
  // face is registered.
  if (auto& load = faceLoader(face)) std::exchange(load, nullptr)();
  // Painted in every frame; made once per face and size, never freed (see textFont).
  static auto& made = *new std::map<std::pair<int, double>, QFont>;
  const auto key = std::make_pair(int(face), pixelSize);
  if (auto found = made.find(key); found != made.end()) return found->second;
  QFont font(face == IconFace::fill ? QStringLiteral("Phosphor-Fill") : QStringLiteral("Phosphor"));
  setLogicalPixelSize(font, pixelSize);
  // Without merging, a code point the face lacks is not drawn from some other font.
  font.setStyleStrategy(QFont::NoFontMerging);
  return made.emplace(key, font).first->second;
}

QString iconText(Icon icon) { return QString(QChar(char16_t(icon))); }

void paintIcon(QPainter& painter, const QRectF& box, Icon icon, IconFace face, const QColor& color) {
  painter.save();
  painter.setFont(iconFont(face, std::min(box.width(), box.height())));
  painter.setPen(color);
  painter.drawText(box, Qt::AlignCenter, iconText(icon));
  painter.restore();
}

QPixmap iconPixmap(Icon icon, IconFace face, int pixelSize, const QColor& color, qreal devicePixelRatio) {
  // The pixmap is sized in device pixels but painted in logical ones: size 16 at ratio 2 gives 32
  // by 32 pixels, and the painter still sees a box of 16.
  QPixmap pixmap(QSize(pixelSize, pixelSize) * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  paintIcon(painter, QRectF(0, 0, pixelSize, pixelSize), icon, face, color);
  return pixmap;
}

QIcon makeIcon(Icon icon, IconFace face, int pixelSize, const QColor& color) {
  QIcon result;
  // With both densities stored, QIcon can pick a sharp pixmap on normal and on double-density
  // screens.
  result.addPixmap(iconPixmap(icon, face, pixelSize, color, 1.0));
  result.addPixmap(iconPixmap(icon, face, pixelSize, color, 2.0));
  return result;
}

}  // namespace quorvel
