#pragma once

#include <QWidget>

class CConfiguration;
class CDocumentWindow;
class CTarvoDoc;
class CTarvoNoteView;
class CTarvoView;
class CTreeBuffer;

// The page of one document in the main window: the document window (outline pane and note pane in a splitter),
// titled after the document so that the tab bar and the caption can show it. F6 and Shift+F6 move between the
// panes; a note pane beside the outline starts at a visible width.
class CChildFrame final : public QWidget {
    Q_OBJECT
public:
    CChildFrame(CTarvoDoc& doc, CConfiguration& configuration, CTreeBuffer& treeBuffer, QWidget* parent = nullptr);
    ~CChildFrame() override;

    [[nodiscard]] CTarvoDoc& GetDocument() const;
    [[nodiscard]] CDocumentWindow* GetDocumentWindow() const { return m_window; }
    [[nodiscard]] CTarvoView* GetView() const;
    [[nodiscard]] CTarvoNoteView* GetNoteView() const;
    // Next and previous pane; with two panes both go to the other one.
    void ActivateNextPane();
    // A bar about the document (its file changed elsewhere) above the document window; the frame owns it.
    void ShowAboveDocument(QWidget* bar);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateTitle();
    void GiveSideNotePaneAWidth();

    CDocumentWindow* m_window;
    bool m_sized = false;
};
