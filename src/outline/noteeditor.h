#pragma once

#include <QPlainTextEdit>

// The note pane's editor. Notes are plain text, so a paste takes the text of what was copied and nothing else;
// data without text (an empty clipboard) pastes nothing instead of reaching Qt's own insertion, which reads the
// first format of data that has none.
class CNoteEditor final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CNoteEditor(QWidget* parent = nullptr);

protected:
    [[nodiscard]] bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
