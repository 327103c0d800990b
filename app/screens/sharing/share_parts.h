#pragma once

// The rows and panels of the sharing sheet, and the texts they show.

#include "app/models/board_invite.h"
#include "app/models/board_member.h"
#include "app/models/board_role.h"
#include "app/models/new_invite.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "platform/export.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace quorvel {

class Button;
class ElidedLabel;
class InviteQr;
class PlainLabel;

// "Eigenaar", "Bewerker", "Lezer".
QUORVEL_EXPORT QString shareRoleLabel(BoardRole role);
// Which of `count` colours a member's avatar takes: the same for an id on every run and machine.
QUORVEL_EXPORT int shareAvatarColorIndex(const QString& userId, int count);
// "Bewerker · tot 14 mrt · 1 keer te gebruiken".
QUORVEL_EXPORT QString shareCreatedSummary(const BoardInvite& invite);
// "Lezer · tot 3 feb · 0 van 5 gebruikt".
QUORVEL_EXPORT QString shareOpenInviteText(const BoardInvite& invite);

struct ShareMetrics {
  int avatarRadius = 18;
  TextStyle initials = TextStyle::avatarInitials;
  int rowPadding = 6;
  int rowGap = 12;
  TextStyle smallText = TextStyle::caption;
  double chipPaddingX = 10;
  double chipPaddingY = 5;
  double caretSize = 12;
  double caretGap = 4;
  int panelInset = 16;
  double panelRadius = 16;
  TextStyle code = TextStyle::inviteCode;
  double codeSpacing = 3;
  int qrInset = 10;
  double qrRadius = 14;
  int codeGap = 4;      // under the code
  int summaryGap = 14;  // under the summary
  int buttonGap = 8;    // between the copy buttons, both ways
  int buttonsGap = 16;  // under the copy buttons
  int copyIcon = 16;
  int qrGap = 8;     // under the QR code
  int scanGap = 10;  // under the scan text
  double avatarTint = 0.25;
};
inline constexpr ShareMetrics kShareMetrics;

// A member's role as a sunken pill; with a drop-down mark when it opens the role menu.
class QUORVEL_EXPORT ShareRoleChip final : public FocusRingButton {
  Q_OBJECT
public:
  explicit ShareRoleChip(QWidget* parent = nullptr);
  void setRole(BoardRole role, bool opensMenu);
  bool opensMenu() const { return _menu; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  bool _menu = false;
};

// One member: the avatar with initials, the name (" (jij)" for the user), the e-mail address and
// the role chip.
class QUORVEL_EXPORT ShareMemberRow final : public QWidget {
  Q_OBJECT
public:
  explicit ShareMemberRow(const BoardMember& member, QWidget* parent = nullptr);
  // `manage`: the user is owner and this is someone else's row.
  void present(const BoardMember& member, bool manage);
  const BoardMember& member() const { return _member; }
  // The avatar's colour from the palette's board colours.
  QColor avatarColor() const;

  ShareRoleChip* chip;
  ElidedLabel* name;
  ElidedLabel* email;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  BoardMember _member;
};

// One open invitation with its revoke button.
class QUORVEL_EXPORT ShareInviteRow final : public QWidget {
  Q_OBJECT
public:
  explicit ShareInviteRow(const BoardInvite& invite, QWidget* parent = nullptr);
  void present(const BoardInvite& invite);

  PlainLabel* text;
  Button* revoke;
};

// The invitation made in this sheet: its code, once, with copy buttons and the link's QR code.
class QUORVEL_EXPORT ShareCreatedPanel final : public QWidget {
  Q_OBJECT
public:
  explicit ShareCreatedPanel(QWidget* parent = nullptr);
  void present(const NewInvite& made);
  // Which button reads "Gekopieerd": 0 none, 1 the code's, 2 the link's.
  void showCopied(int which);

  PlainLabel* code;
  PlainLabel* summary;
  Button* copyCode;
  Button* copyLink;
  InviteQr* qr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  // The constructor's parts, called in this order: the panel's column from the top.
  void addCode(QVBoxLayout* column);
  void addCopyButtons(QVBoxLayout* column);
  void addQr(QVBoxLayout* column);
  void addNotes(QVBoxLayout* column);

  QWidget* _qrBox;
};

}  // namespace quorvel
