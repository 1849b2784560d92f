#pragma once

#include "outline/tarvodoc.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QAction;
class QPlainTextEdit;

// The note pane of a document window: a caption strip above the editor of the note item's note. Leaving the
// pane stores what was typed into the selected item.
class CTarvoNoteView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCaptionHeight = 15;
    static constexpr const char* kCaption = "   Note Editor:";
    // The editor's base: cyan in a light appearance, a dark teal in a dark one.
    static constexpr QRgb kLightNoteBase = 0x00FFFF;
    static constexpr QRgb kDarkNoteBase = 0x00474F;

    explicit CTarvoNoteView(CTarvoDoc& doc, QWidget* parent = nullptr);
    ~CTarvoNoteView() override;

    [[nodiscard]] QPlainTextEdit* GetEditor() const { return m_editor; }
    [[nodiscard]] CTarvoDoc* GetDocument() const { return m_doc; }
    // Stores a modified editor text into the selected item (when the pane is left).
    void StoreNote();
    // Hands the keyboard focus to the outline control (F7, Ctrl+Alt+Shift+F8).
    void OnFocusOutline();
    // Stores the pane's size into the document's settings (after the splitter moved).
    void StorePaneSize();

signals:
    // The focus went back to the outline.
    void OutlineFocusRequested();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // The editor takes the pane's palette with the note's own base.
    void UpdateEditorColours();

    QPointer<CTarvoDoc> m_doc;
    QPlainTextEdit* m_editor = nullptr;
    QAction* m_focusOutline = nullptr;
};
