#pragma once

#include "outline/quickfind.h"

#include <QWidget>

#include <memory>

class CConfiguration;
class CFindBar;
class CFindRun;
class CFoldedTexts;
class CTarvoDoc;
class CTarvoNoteView;
class CTarvoView;
class CTreeBuffer;
class QSplitter;

// A document's window: the outline view and the note view in a splitter placed by the document's note location,
// with F7 moving the focus between them. The document must outlive the window.
class CDocumentWindow final : public QWidget {
    Q_OBJECT

public:
    CDocumentWindow(CTarvoDoc& doc, CConfiguration& config, CTreeBuffer& treeBuffer, QWidget* parent = nullptr);
    ~CDocumentWindow() override;

    [[nodiscard]] CTarvoDoc& GetDocument() const { return m_doc; }
    [[nodiscard]] CTarvoView* GetView() const { return m_view; }
    [[nodiscard]] CTarvoNoteView* GetNoteView() const { return m_noteView; }
    [[nodiscard]] QSplitter* GetSplitter() const { return m_splitter; }
    // F7: from the outline to the note editor and back.
    void ToggleFocus();
    [[nodiscard]] CFindBar* GetFindBar() const { return m_findBar; }
    // Ctrl+F: the find bar, with the focus in its text.
    void OpenFind();
    // Places the panes again when the document's note placement is no longer the one shown.
    void ApplyNotePlacement();

signals:
    // A message for the status bar of the window that holds this one.
    void StatusMessage(const QString& text);

private:
    void PlacePanes();
    [[nodiscard]] int NoteLocationSetting() const;
    // The find bar below the panes, Ctrl+F, and the searches it asks for.
    void SetupFind();
    void StartFind(const QString& text, quickfind::Direction direction, bool typing);
    void ReportWrap(quickfind::Direction direction);

    CTarvoDoc& m_doc;
    QSplitter* m_splitter = nullptr;
    CTarvoView* m_view = nullptr;
    CTarvoNoteView* m_noteView = nullptr;
    CFindBar* m_findBar = nullptr;
    int m_placedLocation = -1;
    std::unique_ptr<CFoldedTexts> m_foldedTexts; // kept from search to search
    std::unique_ptr<CFindRun> m_findRun;         // the search under way or last done
};
