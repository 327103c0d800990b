/*
 * Walks from the focused widget up through its parents until one is an editable text, so focus on
 * an inner part of a field counts too.
 */
#include "app/widgets/keys/text_field_focus.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/widgets/text/line_editor.h"

namespace quorvel {

namespace {

bool isEditableText(const QWidget* w) {
  // A read-only field answers false only for itself; the walk still asks its parents.
  if (auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
  if (qobject_cast<const LineEditor*>(w)) return true;
  if (auto* text = qobject_cast<const QTextEdit*>(w)) return !text->isReadOnly();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
  if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) return !spin->isReadOnly();
  // A combo box that only offers a list takes no typed text.
  if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
  return false;
}

}  // namespace

bool isTypingInTextField() {
  for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
    if (isEditableText(w)) return true;
  }
  return false;
}

}  // namespace quorvel
