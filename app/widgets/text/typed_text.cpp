/*
 * Turns line breaks into spaces for one-line inputs and gives typed text back after a failed task.
 * toOneLine does the replacing for both the plain string form and the validator, which lets a
 * QLineEdit take the edited text and cursor. The coroutines carry on after a suspension, when
 * widgets may be gone, so whenOnTop holds its widgets through guarded pointers.
 */
#include "app/widgets/text/typed_text.h"

#include "app/widgets/frame/navigator.h"
#include "app/widgets/text/line_editor.h"
#include "app/widgets/text/text_field.h"

#include <QCoro/QCoroSignal>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>
#include <exception>
#include <utility>

namespace quorvel {

namespace {

bool typedTextBreak(QChar c) {
  return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar::LineSeparator ||
         c == QChar::ParagraphSeparator;
}

class OneLineValidator final : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString& input, int& cursor) const override {
    toOneLine(input, cursor);
    return Acceptable;
  }
};

}  // namespace

void toOneLine(QString& text, int& cursor) {
  qsizetype at = 0;
  while (at < text.size() && !typedTextBreak(text[at])) ++at;
  // A text without breaks, the usual case while typing, is left untouched and not copied.
  if (at == text.size()) return;
  QString line;
  line.reserve(text.size());
  line.append(QStringView(text).left(at));
  int moved = cursor;
  for (qsizetype i = at; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      // Dropping the CR of a CR LF shortens the text, so a cursor behind it moves back by one: in
      // "a\r\nb" a cursor at 3 becomes 2 in "a b".
      if (i < cursor) --moved;
      continue;
    }
    line.append(typedTextBreak(c) ? QChar(u' ') : c);
  }
  text = std::move(line);
  cursor = std::clamp(moved, 0, int(text.size()));
}

QString oneLine(QString text) {
  int cursor = 0;
  toOneLine(text, cursor);
  return text;
}

void keepOneLine(QLineEdit* field) {
  field->setValidator(new OneLineValidator(field));
  field->setText(field->text());
}

QCoro::Task<void> withOutcome(QCoro::Task<void> task, std::function<void()> refused, std::function<void()> done) {
  std::exception_ptr failure;
  try {
    co_await std::move(task);
  } catch (...) {
    failure = std::current_exception();
  }
  // The callbacks run outside the try block, so an exception thrown by done does not also trigger
  // refused.
  if (failure) {
    if (refused) refused();
    std::rethrow_exception(failure);
  }
  if (done) done();
}

void putBackTyped(TextField* field, const QString& refused) {
  if (!field || refused.trimmed().isEmpty()) return;
  const QString now = field->text();
  if (now.trimmed().isEmpty()) {
    field->setText(refused);
    return;
  }
  if (now == refused) return;
  const QString both = refused + u' ' + now;
  // With "abc" refused and "de" typed since, a cursor at 1 moves to 1 + 3 + 1 = 5 in "abc de". It
  // has to be read before setText, which moves it.
  const int shift = int(refused.size()) + 1;
  if (QLineEdit* line = field->lineEdit()) {
    const int cursor = line->cursorPosition();
    field->setText(both);
    line->setCursorPosition(cursor + shift);
  } else if (LineEditor* editor = field->lineEditor()) {
    const int cursor = editor->cursorPosition();
    field->setText(both);
    editor->setCursorPosition(cursor + shift);
  } else {
    field->setText(both);
  }
}

QCoro::Task<bool> whenOnTop(QWidget* shown, Navigator& navigator) {
  QPointer<QWidget> widget(shown);
  QPointer<Navigator> stack(&navigator);
  // Both pointers and the route are looked up again after each wait, since the route may have been
  // removed in the meantime.
  while (widget && stack) {
    Route* route = stack->routeOf(widget);
    if (!route) co_return false;
    if (stack->isTop(route)) co_return true;
    co_await qCoro(stack.data(), &Navigator::topChanged);
  }
  co_return false;
}

}  // namespace quorvel
