#pragma once

#include "app/models/quorvel_card.h"
#include "app/state/card_details.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

namespace quorvel {

class BoardWorkspaceNotifier;
class PlainLabel;

struct CardSheetMetrics {
  int maxWidth = 720;  // the panel on a wide window
  double radius = 32;
  double tint = 0.6;
  QMargins padding{24, 10, 24, 24};
  int stateHeight = 240;
  int spinner = 40;
  int sectionGap = 16;
  int headingGap = 6;
  int rowGap = 8;
  int dot = 28;
  int dotGap = 8;
  double ring = 2;
  int chipGapX = 6;
  int chipGapY = 6;
  TextStyle labelChipText = TextStyle::label;
  double labelChipOpacity = 0.85;
  int rowIcon = 18;
  int checkSize = 32;
  int progressHeight = 3;
  std::chrono::milliseconds progressCycle{1400};
  qsizetype firstFrameRows = 8;
};
inline constexpr CardSheetMetrics kCardSheet;

// What every part of the card sheet stands on: the card as it last showed it, whether the user may
// edit it, the board's holder, and the one way an edit goes out. A refused edit brings the board
// back as the server holds it and is told on the page the sheet was opened from, also once the
// sheet has closed.
class QUORVEL_EXPORT CardSection : public QWidget {
  Q_OBJECT
public:
  // How often the part was rebuilt: one whose input did not change is not.
  int renders() const { return _renders; }

protected:
  CardSection(ScreenContext& context, QString boardId, QWidget* origin, QWidget* parent);

  ScreenContext& context() const { return _context; }
  const QString& boardId() const { return _boardId; }
  const std::optional<QuorvelCard>& card() const { return _card; }
  bool canEdit() const { return _canEdit; }
  void keep(const QuorvelCard& card, bool canEdit);
  void rendered() { ++_renders; }

  BoardWorkspaceNotifier& board() const;
  // Where a refused edit is told: the page the sheet came from while it exists, else this part.
  QWidget* failureOrigin();
  // updateCardDetails of the card shown; nothing before a card is.
  void send(CardDetails details, const char* what);
  // Any other change of the board.
  void edit(QCoro::Task<void> task, const char* what);

private:
  ScreenContext& _context;
  QString _boardId;
  QPointer<QWidget> _origin;
  std::optional<QuorvelCard> _card;
  bool _canEdit = false;
  int _renders = 0;
};

PlainLabel* cardSheetHeading(const QString& text, const QString& key, QWidget* parent);

// A small muted icon at the start of a row.
class CardSheetRowIcon final : public QWidget {
public:
  CardSheetRowIcon(Icon icon, QWidget* parent);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  Icon _icon;
};

}  // namespace quorvel
