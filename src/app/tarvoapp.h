#pragma once

#include "app/appoptions.h"
#include "app/programsettings.h"
#include "app/recoveryprompt.h"
#include "outline/tarvodoc.h"
#include "treelist/appearance.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CChildFrame;
class CDocumentSafety;
class CConfiguration;
class CInstanceChecker;
class CMainFrame;
class COutlineItem;
class CRecentFileList;
class CReminderKeeper;
class CSettingsWriter;
class CTreeBuffer;
class QPrinter;
class QSettings;

// The application object and composition root: it keeps Tarvo to one running copy, owns the configuration, the
// open documents with their windows, the tree buffer of Copy Tree and Paste Tree, and the main window.
class CTarvoApp final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kAlreadyRunning = "Tarvo, Build 651 is already running, will now restore it";

    enum class StartResult { kRunning, kHandedOver, kFailed };

    explicit CTarvoApp(CAppOptions options, QObject* parent = nullptr);
    ~CTarvoApp() override;

    // The whole start-up: the single-instance check, the configuration, the main window at its stored place,
    // the command line's files (a new document without any), then the documents open at the last exit.
    StartResult InitInstance();
    // The start-up from the configuration on, without the single-instance check (the screenshot job, tests).
    bool InitWindow(bool reopenRecorded);
    // Saves the configuration and the program's settings, unless the settings are read-only.
    void ExitInstance();
    // Nothing of this run is written at exit (the screenshot job).
    void SetSettingsReadOnly(bool readOnly) { m_settingsReadOnly = readOnly; }

    // Every open goes through here. A file that is already open is brought forward. On failure the reason
    // ("Cannot open FILE: REASON") goes to error, or to the user when error is null, and no window is left.
    CTarvoDoc* OpenDocumentFile(const QString& path, QString* error = nullptr);
    CTarvoDoc* NewDocument();
    // A new, modified document without a path holding root (an imported outline), titled title.
    CTarvoDoc* NewDocument(std::unique_ptr<COutlineItem> root, const QString& title);
    // The close prompt of one document; false when it stays open.
    bool CloseDocument(CTarvoDoc* doc);
    // Records the open documents, then closes each after its own question; false at the first that stays open.
    bool CloseAllDocuments();
    // The open-file list of the settings := the paths of the open documents that have one, in order.
    void RecordOpenDocuments();

    [[nodiscard]] const QString& GetOpeningFileName() const { return m_openingFileName; }
    [[nodiscard]] CTarvoDoc* GetActiveDoc() const;
    [[nodiscard]] std::vector<CTarvoDoc*> Documents() const;
    [[nodiscard]] CChildFrame* FrameOf(const CTarvoDoc* doc) const;
    [[nodiscard]] CMainFrame* MainFrame() const { return m_mainFrame.get(); }
    [[nodiscard]] CTreeBuffer& TreeBuffer() const { return *m_treeBuffer; }
    [[nodiscard]] CRecentFileList& RecentFiles() const { return *m_recentFiles; }
    [[nodiscard]] QPrinter& Printer();
    [[nodiscard]] const CProgramSettingsPlace& SettingsPlace() const { return m_place; }
    // Writes the settings files while the program runs; null before the main window exists.
    [[nodiscard]] CSettingsWriter* SettingsWriter() const { return m_settingsWriter.get(); }
    // The reminders of the open documents; null before the main window exists.
    [[nodiscard]] CReminderKeeper* Reminders() const { return m_reminders.get(); }

    // The document's questions (tests answer them); used for every document made from now on.
    void SetPrompts(CTarvoDoc::Prompts prompts) { m_prompts = std::move(prompts); }
    // Messages of the application to the user (tests read them).
    void SetMessageSink(std::function<void(const QString&)> sink) { m_showMessage = std::move(sink); }
    // The start-up question about each recovery copy a crashed run left (tests answer it).
    void SetRecoveryQuestion(RecoveryQuestion ask) { m_recoveryQuestion = std::move(ask); }
    [[nodiscard]] CDocumentSafety* SafetyOf(const CTarvoDoc* doc) const;
    void ShowMessage(const QString& text) const;

    static constexpr const char* kAppearanceKey = "Appearance/Theme";
    // Applies the appearance to the whole program and keeps it in the program's settings (the Preferences sheet
    // and the View menu come here).
    void SetAppearance(Appearance appearance);
    [[nodiscard]] Appearance GetAppearance() const { return CurrentAppearance(); }

private:
    struct OpenDocument {
        std::unique_ptr<CTarvoDoc> doc;
        CChildFrame* frame = nullptr;            // owned by the main frame's client
        std::unique_ptr<CDocumentSafety> safety; // declared after doc, so it goes first
    };

    // The configuration and the main window at its stored place.
    void CreateMainWindow();
    void StartSettingsWriter();
    // The command line's files (a new document without any), then the recorded ones.
    void OpenStartDocuments(bool reopenRecorded);
    CTarvoDoc* AddDocument(std::unique_ptr<CTarvoDoc> doc);
    void DropDocument(const CTarvoDoc* doc);
    [[nodiscard]] CTarvoDoc* FindOpenPath(const QString& path) const;
    void ReopenRecordedDocuments();
    // Recovery copies (tarvoapprecovery.cpp).
    [[nodiscard]] QString RecoveryFolderPath() const;
    void RecoverLeftCopies();
    void RecoverDocument(HeldRecoveryCopy& copy);
    void ReloadDocument(CTarvoDoc* doc);
    void OnActivationRequested(const QStringList& files);
    void SaveConfiguration();
    void ShowConfigurationMessages();
    void StoreAppearance(Appearance appearance);

    CAppOptions m_options;
    CProgramSettingsPlace m_place;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<CRecentFileList> m_recentFiles;
    std::unique_ptr<CSettingsWriter> m_settingsWriter;
    std::unique_ptr<CReminderKeeper> m_reminders;
    std::unique_ptr<CInstanceChecker> m_instanceChecker;
    std::unique_ptr<CTreeBuffer> m_treeBuffer;
    std::unique_ptr<QPrinter> m_printer;
    CConfiguration* m_configuration = nullptr;
    std::vector<OpenDocument> m_documents;
    std::unique_ptr<CMainFrame> m_mainFrame;
    QString m_openingFileName;
    CTarvoDoc::Prompts m_prompts;
    RecoveryQuestion m_recoveryQuestion; // none: the message box
    std::function<void(const QString&)> m_showMessage;
    bool m_settingsReadOnly = false;
    bool m_openingStartDocuments = false;
    std::optional<QStringList> m_requestedDuringStart; // set when a later copy asked while documents opened
};
