#pragma once

#include "app/screens/card/card_section.h"

class QLineEdit;

namespace quorvel {

class TextArea;

// A field the user types into and that is sent as a whole: on Enter, on a press elsewhere and
// when the sheet closes. It keeps what is typed while the user is in it, and while the last
// answered send of it was refused, until a later one goes through; otherwise it follows the card.
class CardTextSection : public CardSection {
  Q_OBJECT
public:
  // A press anywhere but in the field, while it has the focus, sends it.
  void pressedAt(QWidget* target);
  // The focus left the field to the mouse.
  void leftByPress(QObject* watched);
  // Only an editor's text, and only when the user changed what the field showed of the card.
  virtual void sendIfChanged() = 0;

protected:
  using CardSection::CardSection;

  // The field, and the widget in it that takes the focus.
  virtual QWidget* field() const = 0;
  virtual QObject* editor() const = 0;
  virtual bool fieldHasFocus() const = 0;
  bool held() const { return _refusedAt > _doneAt; }
  void sendText(CardDetails details, const char* what);

private:
  int _sent = 0;
  int _refusedAt = 0;
  int _doneAt = 0;
};

// The card's title, one line in the sheet's largest type.
class CardTitleSection final : public CardTextSection {
  Q_OBJECT
public:
  CardTitleSection(ScreenContext& context, const QString& boardId, QWidget* origin, QWidget* parent);

  void render(const QuorvelCard& card, bool canEdit);
  void sendIfChanged() override;
  QLineEdit* line() const { return _line; }

protected:
  QWidget* field() const override;
  QObject* editor() const override;
  bool fieldHasFocus() const override;

private:
  QLineEdit* _line;
  // What the field showed of the card when last filled from it: only a change of that is sent.
  QString _shown;
};

// "Beschrijving": a few lines of free text.
class CardDescriptionSection final : public CardTextSection {
  Q_OBJECT
public:
  CardDescriptionSection(ScreenContext& context, const QString& boardId, QWidget* origin, QWidget* parent);

  void render(const QuorvelCard& card, bool canEdit);
  void sendIfChanged() override;
  TextArea* area() const { return _area; }

protected:
  QWidget* field() const override;
  QObject* editor() const override;
  bool fieldHasFocus() const override;

private:
  TextArea* _area;
  QString _shown;
};

}  // namespace quorvel
