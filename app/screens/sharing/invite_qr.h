#pragma once

#include "platform/export.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace quorvel {

// The modules of an invitation link's QR code, row by row, at error-correction level L exactly and
// the smallest version that holds the link. Empty when the link cannot be encoded.
struct QUORVEL_EXPORT InviteQrModules {
  enum class Level { low, medium, quartile, high };

  int size = 0;
  Level level = Level::low;
  std::vector<bool> dark;

  bool isEmpty() const { return size == 0; }
  bool at(int x, int y) const { return dark[std::size_t(y) * std::size_t(size) + std::size_t(x)]; }
};

QUORVEL_EXPORT InviteQrModules encodeInviteQr(const QString& link);

struct InviteQrMetrics {
  int side = 168;
};

// The link's QR code: black square modules on white, filling the square with no gaps between them;
// an empty white square when the link cannot be encoded.
class QUORVEL_EXPORT InviteQr final : public QWidget {
  Q_OBJECT
public:
  explicit InviteQr(QWidget* parent = nullptr, InviteQrMetrics metrics = {});

  void setLink(const QString& link);
  const InviteQrModules& modules() const { return _modules; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  InviteQrMetrics _m;
  QString _link;
  InviteQrModules _modules;
};

}  // namespace quorvel
