#include "app/tarvoapp.h"

#include "app/childframe.h"
#include "app/documentsafety.h"
#include "app/instancechecker.h"
#include "app/mainframe.h"
#include "app/reminderkeeper.h"
#include "app/recentfilelist.h"
#include "app/settingswriter.h"
#include "data/outlineitem.h"
#include "outline/treebuffer.h"
#include "settings/configuration.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QSettings>

#include <algorithm>
#include <exception>
#include <iostream>
#include <utility>

namespace {

// A message box nobody can answer would hang a copy started without a screen: it goes to standard error there.
bool CanShowMessageBoxes() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

QString Canonical(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

CTarvoApp::CTarvoApp(CAppOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_place(ResolveProgramSettingsPlace(m_options.configDir)),
      m_treeBuffer(std::make_unique<CTreeBuffer>()), m_prompts(CTarvoDoc::DefaultPrompts()) {}

CTarvoApp::~CTarvoApp() {
    // Nothing is written any more while the program comes apart.
    if (m_settingsWriter) m_settingsWriter->Stop();
    if (m_configuration) m_configuration->SetChangeListener({});
    DropAppearanceKeeper(this);
    // The windows point into the documents: they go first.
    m_mainFrame.reset();
    m_documents.clear();
}

CTarvoApp::StartResult CTarvoApp::InitInstance() {
    m_instanceChecker = std::make_unique<CInstanceChecker>(m_place.folder);
    if (!m_instanceChecker->Problem().isEmpty()) {
        // Unguarded, a second copy would take this one's recovery copies for a crash's leftovers.
        ShowMessage(QStringLiteral("Tarvo cannot make sure that it runs only once, so it does not start: %1. Remove "
                                   "it, or set XDG_RUNTIME_DIR to a folder of your own.")
                        .arg(m_instanceChecker->Problem()));
        return StartResult::kFailed;
    }
    const bool guarded = m_instanceChecker->LockStartup();
    if (guarded && m_instanceChecker->PreviousInstanceRunning()) {
        ShowMessage(QString::fromLatin1(kAlreadyRunning));
        if (m_instanceChecker->ActivatePreviousInstance(m_options.files)) return StartResult::kHandedOver;
        std::cerr << "tarvo: the running copy ended without answering; this one starts in its place\n";
    }
    CreateMainWindow();
    // Published before the documents open, so that a later copy does not wait for a large file. What later copies
    // ask for while the documents open waits until they are open: a file recovered here is then not opened
    // beside its recovered document.
    if (guarded) {
        connect(m_instanceChecker.get(), &CInstanceChecker::ActivationRequested, this,
                &CTarvoApp::OnActivationRequested);
        // Without the socket later copies do not find this one, but this one runs on.
        if (!m_instanceChecker->TrackFirstInstanceRunning())
            std::cerr << "tarvo: later copies will not find this one: the local socket could not be made\n";
    }
    m_openingStartDocuments = true;
    OpenStartDocuments(/*reopenRecorded=*/true);
    m_openingStartDocuments = false;
    // Reminders go out from the window that runs, not from a screenshot or a test's window.
    m_reminders->Start();
    if (m_requestedDuringStart) {
        const QStringList files = std::exchange(*m_requestedDuringStart, {});
        m_requestedDuringStart.reset();
        OnActivationRequested(files);
    }
    return StartResult::kRunning;
}

bool CTarvoApp::InitWindow(bool reopenRecorded) {
    CreateMainWindow();
    OpenStartDocuments(reopenRecorded);
    return true;
}

void CTarvoApp::CreateMainWindow() {
    m_settings = OpenProgramSettings(m_place);
    // Before any window exists, so that nothing is drawn in the wrong colours first.
    ApplyAppearance(AppearanceFromKey(m_settings->value(kAppearanceKey).toString()));
    SetAppearanceKeeper(this, [this](Appearance appearance) { StoreAppearance(appearance); });
    m_recentFiles = std::make_unique<CRecentFileList>(*m_settings);
    m_configuration = &CreateConfiguration(m_place.folder.toStdString());
    m_configuration->SetActiveDocumentTitleSource([this] {
        const CTarvoDoc* doc = GetActiveDoc();
        return doc ? doc->GetSettingsKey() : std::string();
    });
    StartSettingsWriter();
    m_reminders = std::make_unique<CReminderKeeper>(*this, *m_configuration, *m_settings);
    m_mainFrame = std::make_unique<CMainFrame>(*this, *m_configuration);
    m_mainFrame->PlaceAtStoredRect();
    m_mainFrame->show();
}

// Settings reach the disk as they change, not only at a normal exit; a run that must not write (the screenshot
// job) writes nothing here either.
void CTarvoApp::StartSettingsWriter() {
    m_settingsWriter = std::make_unique<CSettingsWriter>(*m_configuration, *m_recentFiles, *m_settings,
                                                         [this](const QString& text) { ShowMessage(text); });
    CSettingsWriter* writer = m_settingsWriter.get();
    m_configuration->SetChangeListener([this, writer](SettingsFile file, SettingsWrite when) {
        if (!m_settingsReadOnly) writer->Note(file, when);
    });
    connect(m_recentFiles.get(), &CRecentFileList::Changed, writer, [this, writer] {
        if (!m_settingsReadOnly) writer->NoteProgramSettingsChanged();
    });
}

void CTarvoApp::OpenStartDocuments(bool reopenRecorded) {
    // Before any file opens, so that a file recovered here is not opened a second time from disk.
    if (reopenRecorded) RecoverLeftCopies();
    QStringList failures;
    for (const QString& file : m_options.files) {
        QString error;
        if (!OpenDocumentFile(file, &error)) failures.append(error);
    }
    if (m_options.files.isEmpty() && m_documents.empty()) NewDocument();
    if (reopenRecorded) ReopenRecordedDocuments();
    m_mainFrame->OnUpdateFrameTitle();
    if (!failures.isEmpty()) ShowMessage(failures.join('\n'));
    ShowConfigurationMessages();
}

// An unreadable settings file (kept aside) or one that could not be written is said once.
void CTarvoApp::ShowConfigurationMessages() {
    QStringList lines;
    for (const std::string& message : m_configuration->TakeMessages())
        lines.append(QString::fromStdString(message));
    if (!lines.isEmpty()) ShowMessage(lines.join('\n'));
}

// A recorded document that cannot be opened any more is skipped; one message names all of them.
void CTarvoApp::ReopenRecordedDocuments() {
    const CPropTarvo* app = m_configuration->GetAppSettings();
    std::vector<QString> recorded;
    for (int i = 0; i < app->GetOpenFileCount(); ++i)
        recorded.push_back(QString::fromStdString(app->GetOpenFile(i)));
    QStringList failures;
    for (const QString& path : recorded) {
        if (path.isEmpty()) continue;
        QString error;
        if (!OpenDocumentFile(path, &error)) failures.append(error);
    }
    if (!failures.isEmpty()) ShowMessage(failures.join('\n'));
}

void CTarvoApp::ExitInstance() {
    if (m_settingsWriter) m_settingsWriter->Stop(); // everything is written just below
    if (m_settingsReadOnly || !m_configuration) return;
    if (m_reminders) m_reminders->Stop();
    SaveConfiguration();
    if (m_recentFiles) m_recentFiles->Save();
}

void CTarvoApp::SetAppearance(Appearance appearance) {
    ApplyAppearance(appearance);
    StoreAppearance(appearance);
}

void CTarvoApp::StoreAppearance(Appearance appearance) {
    if (m_settingsReadOnly || !m_settings) return;
    m_settings->setValue(kAppearanceKey, AppearanceKey(appearance));
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        ShowMessage(QStringLiteral("Cannot save the settings in %1").arg(m_settings->fileName()));
}

void CTarvoApp::SaveConfiguration() {
    try {
        m_configuration->Save();
    } catch (const std::exception& error) {
        ShowMessage(QStringLiteral("Cannot save the settings in %1: %2")
                        .arg(m_place.folder, QString::fromStdString(error.what())));
    }
    ShowConfigurationMessages();
}

CTarvoDoc* CTarvoApp::OpenDocumentFile(const QString& path, QString* error) {
    if (CTarvoDoc* open = FindOpenPath(path)) {
        m_mainFrame->ActivateChildFrame(FrameOf(open));
        return open;
    }
    m_openingFileName = CTarvoDoc::GetFileName(path);
    QString reason;
    auto doc = std::make_unique<CTarvoDoc>(*m_configuration);
    doc->SetPrompts(m_prompts);
    if (!doc->OnOpenDocument(path, &reason)) {
        m_recentFiles->Remove(path);
        if (error)
            *error = reason;
        else
            ShowMessage(reason);
        return nullptr;
    }
    m_recentFiles->Add(path);
    return AddDocument(std::move(doc));
}

CTarvoDoc* CTarvoApp::NewDocument() {
    m_openingFileName.clear();
    auto doc = std::make_unique<CTarvoDoc>(*m_configuration);
    doc->SetPrompts(m_prompts);
    if (!doc->OnNewDocument()) return nullptr;
    return AddDocument(std::move(doc));
}

CTarvoDoc* CTarvoApp::NewDocument(std::unique_ptr<COutlineItem> root, const QString& title) {
    m_openingFileName.clear();
    auto doc = std::make_unique<CTarvoDoc>(*m_configuration);
    doc->SetPrompts(m_prompts);
    if (!doc->OnNewDocument(std::move(root), title)) return nullptr;
    return AddDocument(std::move(doc));
}

CTarvoDoc* CTarvoApp::AddDocument(std::unique_ptr<CTarvoDoc> doc) {
    CTarvoDoc* added = doc.get();
    auto* frame = new CChildFrame(*added, *m_configuration, *m_treeBuffer);
    auto safety = std::make_unique<CDocumentSafety>(*added, RecoveryFolderPath());
    frame->ShowAboveDocument(safety->Bar());
    frame->ShowAboveDocument(safety->RecoveryBar());
    // Queued: the reload replaces the document whose bar asked for it.
    connect(
        safety.get(), &CDocumentSafety::ReloadRequested, this,
        [this, reloaded = QPointer<CTarvoDoc>(added)] {
            if (reloaded) ReloadDocument(reloaded);
        },
        Qt::QueuedConnection);
    m_documents.push_back({std::move(doc), frame, std::move(safety)});
    m_reminders->Track(*added);
    connect(added, &CTarvoDoc::PathChanged, this, [this](const QString& path) {
        if (!path.isEmpty()) m_recentFiles->Add(path);
    });
    m_mainFrame->AddChildFrame(frame);
    return added;
}

bool CTarvoApp::CloseDocument(CTarvoDoc* doc) {
    CChildFrame* frame = FrameOf(doc);
    if (!frame) return false;
    m_mainFrame->ActivateChildFrame(frame);
    if (!doc->CanClose(m_mainFrame.get())) return false;
    DropDocument(doc);
    return true;
}

void CTarvoApp::DropDocument(const CTarvoDoc* doc) {
    const auto it = std::find_if(m_documents.begin(), m_documents.end(),
                                 [doc](const OpenDocument& open) { return open.doc.get() == doc; });
    if (it == m_documents.end()) return;
    CChildFrame* frame = it->frame;
    m_reminders->Untrack(*it->doc);
    it->safety->DocumentClosed(); // the user had the last word: saved, or chose not to
    m_mainFrame->RemoveChildFrame(frame);
    delete frame;
    it->safety.reset(); // before the erase moves documents over each other: it points into its document
    m_documents.erase(it);
    m_mainFrame->OnUpdateFrameTitle();
}

bool CTarvoApp::CloseAllDocuments() {
    RecordOpenDocuments();
    // Every document answers first; one that stays open stops the exit with all documents still open.
    for (CTarvoDoc* doc : Documents()) {
        m_mainFrame->ActivateChildFrame(FrameOf(doc));
        if (!doc->CanClose(m_mainFrame.get())) return false;
    }
    while (!m_documents.empty())
        DropDocument(m_documents.back().doc.get());
    return true;
}

void CTarvoApp::RecordOpenDocuments() {
    CPropTarvo* app = m_configuration->GetAppSettings();
    app->ClearOpenFiles();
    for (const OpenDocument& open : m_documents) {
        const QString& path = open.doc->GetPathName();
        if (!path.isEmpty()) app->AddOpenFile(QFileInfo(path).absoluteFilePath().toStdString());
    }
}

CTarvoDoc* CTarvoApp::GetActiveDoc() const {
    const CChildFrame* frame = m_mainFrame ? m_mainFrame->ActiveChildFrame() : nullptr;
    return frame ? &frame->GetDocument() : nullptr;
}

std::vector<CTarvoDoc*> CTarvoApp::Documents() const {
    std::vector<CTarvoDoc*> docs;
    for (const OpenDocument& open : m_documents)
        docs.push_back(open.doc.get());
    return docs;
}

CDocumentSafety* CTarvoApp::SafetyOf(const CTarvoDoc* doc) const {
    for (const OpenDocument& open : m_documents)
        if (open.doc.get() == doc) return open.safety.get();
    return nullptr;
}

CChildFrame* CTarvoApp::FrameOf(const CTarvoDoc* doc) const {
    for (const OpenDocument& open : m_documents)
        if (open.doc.get() == doc) return open.frame;
    return nullptr;
}

CTarvoDoc* CTarvoApp::FindOpenPath(const QString& path) const {
    const QString wanted = Canonical(path);
    for (const OpenDocument& open : m_documents) {
        const QString& own = open.doc->GetPathName();
        if (!own.isEmpty() && Canonical(own) == wanted) return open.doc.get();
    }
    return nullptr;
}

QPrinter& CTarvoApp::Printer() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

void CTarvoApp::OnActivationRequested(const QStringList& files) {
    if (m_openingStartDocuments) {
        if (!m_requestedDuringStart) m_requestedDuringStart.emplace();
        *m_requestedDuringStart += files;
        return;
    }
    m_mainFrame->RestoreAndRaise();
    // One message for all that cannot be opened, as at start-up.
    QStringList failures;
    for (const QString& file : files) {
        QString error;
        if (!OpenDocumentFile(file, &error)) failures.append(error);
    }
    if (!failures.isEmpty()) ShowMessage(failures.join('\n'));
}

void CTarvoApp::ShowMessage(const QString& text) const {
    if (m_showMessage) {
        m_showMessage(text);
    } else if (CanShowMessageBoxes()) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tarvo"), text, QMessageBox::Ok, m_mainFrame.get());
        box.exec();
    } else {
        std::cerr << text.toStdString() << "\n";
    }
}
