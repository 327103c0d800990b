#include "app/screens/sharing/invite_qr.h"
#include "app/widgets/controls/kit_accessible.h"

#include <qrcodegen.hpp>

#include <QPainter>

#include <cmath>
#include <exception>

namespace quorvel {

InviteQrModules encodeInviteQr(const QString& link) {
  const QByteArray bytes = link.toUtf8();
  InviteQrModules result;
  try {
    using qrcodegen::QrCode;
    // The plain text call would raise the level wherever the version leaves room; the link's
    // readers expect L.
    const QrCode code = QrCode::encodeSegments(qrcodegen::QrSegment::makeSegments(bytes.constData()), QrCode::Ecc::LOW,
                                               QrCode::MIN_VERSION, QrCode::MAX_VERSION, -1, false);
    result.size = code.getSize();
    switch (code.getErrorCorrectionLevel()) {
      case QrCode::Ecc::LOW:
        result.level = InviteQrModules::Level::low;
        break;
      case QrCode::Ecc::MEDIUM:
        result.level = InviteQrModules::Level::medium;
        break;
      case QrCode::Ecc::QUARTILE:
        result.level = InviteQrModules::Level::quartile;
        break;
      case QrCode::Ecc::HIGH:
        result.level = InviteQrModules::Level::high;
        break;
    }
    result.dark.resize(std::size_t(result.size) * std::size_t(result.size));
    for (int y = 0; y < result.size; ++y) {
      for (int x = 0; x < result.size; ++x)
        result.dark[std::size_t(y) * std::size_t(result.size) + std::size_t(x)] = code.getModule(x, y);
    }
  } catch (const qrcodegen::data_too_long&) {
    // Too long for any version: the empty square stands in.
    return {};
  }
  return result;
}

InviteQr::InviteQr(QWidget* parent, InviteQrMetrics metrics) : QWidget(parent), _m(metrics) {
  setFixedSize(_m.side, _m.side);
  setAccessibleName(QStringLiteral("QR-code van de uitnodigingslink"));
  setAccessibleRole(this, QAccessible::Graphic);
}

void InviteQr::setLink(const QString& link) {
  if (link == _link && !_modules.isEmpty()) return;
  _link = link;
  _modules = encodeInviteQr(link);
  update();
}

void InviteQr::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // A QR code is black on white in every theme.
  p.fillRect(rect(), Qt::white);
  const int n = _modules.size;
  if (n == 0) return;
  // Module edges on whole pixels, each from the same scale: neighbours meet without a gap.
  const double step = double(width()) / n;
  auto edge = [step](int i) { return int(std::lround(i * step)); };
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      if (!_modules.at(x, y)) continue;
      p.fillRect(QRect(QPoint(edge(x), edge(y)), QPoint(edge(x + 1) - 1, edge(y + 1) - 1)), Qt::black);
    }
  }
}

}  // namespace quorvel
