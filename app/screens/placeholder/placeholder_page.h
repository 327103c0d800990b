#pragma once

#include "platform/export.h"

#include <QString>
#include <QWidget>

namespace quorvel {

class Button;

// A titled page that stands in for a screen not built yet, with a way back.
class QUORVEL_EXPORT PlaceholderPage final : public QWidget {
  Q_OBJECT
public:
  // `key` is the page's objectName, e.g. "inbox-page".
  PlaceholderPage(const QString& title, const QString& key, QWidget* parent = nullptr);

  QString title() const { return _title; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString _title;
  Button* _back;
};

// The search page until it is built: "Zoeken", keeping searchScreenOpen true while it exists.
QUORVEL_EXPORT QWidget* newSearchPlaceholder();

}  // namespace quorvel
