#pragma once

#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CBackgroundSave;
class CConfiguration;
class CDocumentHistory;
class COutlineCtrl;
class COutlineItem;
class QTimer;
class QWidget;

// One open outline file: its tree of items, the outline control that shows them, and its modified state (the
// dirty cell every item of the tree writes). It carries out new, open, save, save as and the close prompt.
class CTarvoDoc final : public QObject {
    Q_OBJECT

public:
    // The close prompt's answers. Escape and the box's close button cancel: the document stays open.
    enum class SaveAnswer { kYes, kNo, kCancel };
    // The questions the document asks the user; tests replace them.
    struct Prompts {
        // The close prompt's question.
        std::function<SaveAnswer(QWidget* parent, const QString& text)> askSave;
        // A path to save to, empty when the dialog was cancelled; title and filter as given.
        std::function<QString(QWidget* parent, const QString& title, const QString& filter)> chooseSavePath;
        std::function<void(QWidget* parent, const QString& text)> showError;
    };
    [[nodiscard]] static Prompts DefaultPrompts();

    static constexpr const char* kSaveQuestion = "\n Want to Save the file ?";
    static constexpr const char* kUnnamedFile = "Untilted.xml";

    explicit CTarvoDoc(CConfiguration& config, QObject* parent = nullptr);
    ~CTarvoDoc() override;

    // A fresh document titled Tarvo1, Tarvo2, ...
    bool OnNewDocument();
    // A new document holding root, made elsewhere (an import): no path, titled title, and modified, so that
    // Save asks where to write it.
    bool OnNewDocument(std::unique_ptr<COutlineItem> root, const QString& title);
    // Loads path; on failure the document holds no tree and error says "Cannot open FILE: REASON".
    bool OnOpenDocument(const QString& path, QString* error = nullptr);
    // Writes the tree to path atomically; on failure the document stays modified and error says why.
    bool OnSaveDocument(const QString& path, QString* error = nullptr);
    // Opens a recovery copy as the document at originalPath ("" for one never saved), modified.
    bool OnOpenRecovered(const QString& copyPath, const QString& originalPath, QString* error = nullptr);
    // Asked before a save writes path; false keeps the file as it is (and the save reports no error).
    void SetOverwriteCheck(std::function<bool(const QString& path)> check) { m_overwriteCheck = std::move(check); }
    // An opened document, or none with the reason in error.
    [[nodiscard]] static std::unique_ptr<CTarvoDoc> Open(CConfiguration& config, const QString& path, QString* error);

    // File menu: Save to the current path (Save As when there is none) and Save As with a dialog; false when
    // nothing was saved. Failures are shown through the prompts.
    bool Save(QWidget* parent = nullptr);
    bool SaveAs(QWidget* parent = nullptr);
    // Save As without the dialog.
    bool SaveAs(const QString& path, QString* error = nullptr);
    // File menu's Save without holding up the window: the tree as it is now is written while the user goes on
    // (see CBackgroundSave). The document counts as saved once the whole file is on disk, unless it changed
    // meanwhile; a failure is shown through the prompts and leaves it modified. Without a path it is Save As.
    // False when nothing was started.
    bool SaveInBackground(QWidget* parent = nullptr);
    [[nodiscard]] bool IsSaving() const;
    // Waits for a save in flight to end and takes its outcome, so that what follows sees the document as it is.
    void WaitForSave();
    // True while the trees of closed documents are still being freed (on a thread of their own).
    [[nodiscard]] static bool IsDisposing();

    // The close prompt: asks to save a modified tree; returns whether closing may go on (false when the question
    // was cancelled or Yes did not end in a saved file).
    bool CanClose(QWidget* parent = nullptr);

    // The text after the last backslash, slash or colon of path.
    [[nodiscard]] static QString GetFileName(const QString& path);
    // Where a save goes: the path opened or last saved as; empty for a new document.
    [[nodiscard]] const QString& GetPathName() const { return m_pathName; }
    // The path the document was opened from (kept by Save As), which names its settings entry.
    [[nodiscard]] const QString& GetOwnPath() const { return m_ownPath; }
    [[nodiscard]] std::string GetSettingsKey() const;
    [[nodiscard]] QString GetTitle() const { return m_title; }
    [[nodiscard]] bool IsModified() const;
    // Marks the tree modified (for changes the items do not report themselves).
    void SetModified();
    // Looks at the dirty cell and signals a change of the modified state.
    void UpdateModified();

    [[nodiscard]] COutlineCtrl* GetOutlineCtrl() const { return m_ctrl.get(); }
    [[nodiscard]] COutlineItem* GetRoot() const { return m_root.get(); }
    // The undo history of the tree; null while there is no tree.
    [[nodiscard]] CDocumentHistory* GetHistory() const { return m_history.get(); }
    [[nodiscard]] int* GetDirtyCell() { return &m_dirty; }
    [[nodiscard]] QPlainTextEdit* GetNoteEditor() const { return m_noteEditor; }
    void SetNoteEditor(QPlainTextEdit* editor) { m_noteEditor = editor; }
    [[nodiscard]] CConfiguration& GetConfig() const { return m_config; }

    void SetPrompts(Prompts prompts) { m_prompts = std::move(prompts); }
    [[nodiscard]] const Prompts& GetPrompts() const { return m_prompts; }

signals:
    void ModifiedChanged(bool modified);
    void TitleChanged(const QString& title);
    void PathChanged(const QString& path);
    // The tree was written to path.
    void Saved(const QString& path);
    // A save in the background has ended; saved tells whether the file now holds the tree.
    void SaveEnded(bool saved);

private:
    void ResetTree();
    // Ends the tree: the control and the history go first, the items are freed on another thread.
    void DropTree();
    // What is still open in a cell editor or typed into the note pane belongs to the file too.
    void CommitPending();
    bool WriteTree(const QString& path, QString* error);
    void FinishBackgroundSave();
    void MakeControl();
    void SetPathName(const QString& path);
    [[nodiscard]] QWidget* DialogParent(QWidget* parent) const;

    CConfiguration& m_config;
    int m_dirty = 0;
    bool m_lastModified = false;
    std::unique_ptr<COutlineItem> m_root;
    std::unique_ptr<CDocumentHistory> m_history; // holds subtrees taken out of m_root; goes before it
    std::unique_ptr<COutlineCtrl> m_ctrl;
    QPointer<QPlainTextEdit> m_noteEditor;
    QString m_ownPath;
    QString m_pathName;
    QString m_title;
    Prompts m_prompts;
    std::function<bool(const QString& path)> m_overwriteCheck;
    QTimer* m_modifiedPoll = nullptr;
    std::unique_ptr<CBackgroundSave> m_save;
    std::uint64_t m_saveRevision = 0; // the history's revision the save in flight writes
    QPointer<QWidget> m_saveParent;
    bool m_saveAgain = false; // Save was asked for again while a save was in flight
};
