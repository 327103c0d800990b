#pragma once

#include "app/widgets/frame/screen_context.h"
#include "platform/async_value.h"
#include "platform/export.h"
#include "platform/subscription.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class QAbstractButton;

namespace quorvel {

class PlainLabel;

// The version line at the bottom of a screen: "Quorvel 1.0.0 (1) · controleren op updates". A
// click checks for a newer build again and says the outcome in the message bar; a newer build
// opens the update dialog from the root. Without version information it shows nothing and takes
// no room.
class QUORVEL_EXPORT VersionFooter final : public QWidget {
  Q_OBJECT
public:
  explicit VersionFooter(ScreenContext context, QWidget* parent = nullptr);
  ~VersionFooter() override;

  bool isChecking() const { return _checking; }

private:
  void render(const AsyncValue<std::optional<QString>>& version);
  void showLine();
  QCoro::Task<void> check();

  ScreenContext _context;
  ProviderContainer& _state;
  QAbstractButton* _area;
  PlainLabel* _text;
  std::optional<QString> _version;
  bool _checking = false;
  // After the widgets it touches, so it ends first.
  Subscription _versionLine;
};

}  // namespace quorvel
