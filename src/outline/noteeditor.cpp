/*
 * One check decides both whether data is accepted and whether its text goes in, so the two answers
 * cannot differ.
 */
#include "outline/noteeditor.h"

#include <QMimeData>

namespace {
bool HasPastableText(const QMimeData* source) {
    return source && source->hasText() && !source->text().isEmpty();
}
} // namespace

CNoteEditor::CNoteEditor(QWidget* parent) : QPlainTextEdit(parent) {}

bool CNoteEditor::canInsertFromMimeData(const QMimeData* source) const {
    return HasPastableText(source);
}

void CNoteEditor::insertFromMimeData(const QMimeData* source) {
    if (!HasPastableText(source)) return;
    // Inserting through the cursor replaces any selected text.
    textCursor().insertText(source->text());
    ensureCursorVisible();
}
