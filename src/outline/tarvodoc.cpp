#include "outline/tarvodoc.h"

#include "calendar/itemidentity.h"

#include "outline/backgroundsave.h"
#include "outline/documenthistory.h"
#include "outline/outlinectrl.h"
#include "outline/savequestion.h"

#include "data/backgrounddisposal.h"
#include "data/outlinefile.h"
#include "data/outlineitem.h"
#include "data/safefile.h"
#include "settings/configuration.h"
#include "settings/propdocument.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <exception>

namespace {

constexpr int kModifiedPollMs = 250;
int g_newDocumentCount = 0;

QString ReasonOf(const std::exception& error) {
    return QString::fromStdString(error.what());
}

} // namespace

CTarvoDoc::Prompts CTarvoDoc::DefaultPrompts() {
    Prompts prompts;
    prompts.askSave = &AskToSave;
    prompts.chooseSavePath = [](QWidget* parent, const QString& title, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, title, QString(), filter);
    };
    prompts.showError = [](QWidget* parent, const QString& text) {
        QMessageBox::warning(parent, QStringLiteral("Tarvo"), text);
    };
    return prompts;
}

CTarvoDoc::CTarvoDoc(CConfiguration& config, QObject* parent)
    : QObject(parent), m_config(config), m_prompts(DefaultPrompts()) {
    // Items write the dirty cell without telling anyone; a cheap look at it keeps the window's title in step.
    m_modifiedPoll = new QTimer(this);
    m_modifiedPoll->setInterval(kModifiedPollMs);
    connect(m_modifiedPoll, &QTimer::timeout, this, &CTarvoDoc::UpdateModified);
    m_modifiedPoll->start();
}

CTarvoDoc::~CTarvoDoc() {
    // A save in flight ends first (its outcome no longer matters to anyone): quitting never cuts one short.
    m_save.reset();
    DropTree();
}

void CTarvoDoc::DropTree() {
    // The control's rows point into the tree: the control goes first.
    m_ctrl.reset();
    if (m_history) m_history->SetTreeGoesToo();
    m_history.reset();
    BackgroundDisposal::Dispose(std::move(m_root));
}

void CTarvoDoc::ResetTree() {
    WaitForSave();
    DropTree();
    m_dirty = 0;
}

bool CTarvoDoc::IsDisposing() {
    return BackgroundDisposal::Busy();
}

void CTarvoDoc::MakeControl() {
    // Items without an identifier get theirs now, and every item that joins later gets one as it joins: a save then
    // has none to hand out, where finding them took a walk of the whole tree. A file Tarvo saved has them all,
    // and its load has noted so.
    AssignMissingIds(*m_root);
    m_ctrl = std::make_unique<COutlineCtrl>(m_config);
    m_history = std::make_unique<CDocumentHistory>(*m_root, &m_dirty);
    m_ctrl->SetHistory(m_history.get());
    connect(m_history.get(), &CDocumentHistory::ModifiedChanged, this, &CTarvoDoc::UpdateModified);
    m_ctrl->SetDocumentPath(m_ownPath.toStdString());
    m_ctrl->SetNeedsCreate(true);
    m_ctrl->Refresh(false, nullptr);
    m_ctrl->SetShowDeleted(false);
    m_ctrl->SetShowChecked(true);
    connect(m_ctrl.get(), &COutlineCtrl::ItemsChanged, this, &CTarvoDoc::UpdateModified);
}

bool CTarvoDoc::OnNewDocument() {
    if (m_root && !CanClose()) return false;
    ResetTree();
    m_ownPath.clear();
    m_root = std::make_unique<COutlineItem>();
    m_root->InitRoot(&m_dirty);
    MakeControl();
    m_title = QStringLiteral("Tarvo%1").arg(++g_newDocumentCount);
    SetPathName(QString());
    UpdateModified();
    return true;
}

bool CTarvoDoc::OnNewDocument(std::unique_ptr<COutlineItem> root, const QString& title) {
    if (m_root && !CanClose()) return false;
    ResetTree();
    m_ownPath.clear();
    m_root = std::move(root);
    m_root->SetDirtyCallback(&m_dirty);
    MakeControl();
    m_title = title;
    SetPathName(QString());
    SetModified();
    return true;
}

bool CTarvoDoc::OnOpenDocument(const QString& path, QString* error) {
    if (m_root && !CanClose()) return false;
    ResetTree();
    try {
        m_root = LoadOutline(path.toStdString(), &m_dirty);
    } catch (const std::exception& e) {
        m_root.reset();
        m_dirty = 0;
        if (error) *error = QStringLiteral("Cannot open %1: %2").arg(path, ReasonOf(e));
        UpdateModified();
        return false;
    }
    m_ownPath = path;
    // What a save of this document that was killed left beside it goes now; the next save would remove it too.
    RemoveSaveLeftovers(path.toStdString());
    m_config.NoteOpenedDocument(path.toStdString());
    MakeControl();
    m_title = GetFileName(path);
    SetPathName(path);
    UpdateModified();
    return true;
}

bool CTarvoDoc::OnOpenRecovered(const QString& copyPath, const QString& originalPath, QString* error) {
    if (!OnOpenDocument(copyPath, error)) return false;
    m_ownPath = originalPath;
    m_config.NoteOpenedDocument(originalPath.toStdString());
    m_ctrl->SetDocumentPath(originalPath.toStdString());
    m_title = originalPath.isEmpty() ? QStringLiteral("Tarvo%1").arg(++g_newDocumentCount) : GetFileName(originalPath);
    SetPathName(originalPath);
    SetModified();
    return true;
}

std::unique_ptr<CTarvoDoc> CTarvoDoc::Open(CConfiguration& config, const QString& path, QString* error) {
    auto doc = std::make_unique<CTarvoDoc>(config);
    if (!doc->OnOpenDocument(path, error)) return nullptr;
    return doc;
}

bool CTarvoDoc::OnSaveDocument(const QString& path, QString* error) {
    // Two writers of one file would race to the rename; this one comes after the one in flight.
    WaitForSave();
    if (!m_root) return false;
    if (m_overwriteCheck && !m_overwriteCheck(path)) {
        if (error) error->clear();
        return false;
    }
    CommitPending();
    return WriteTree(path, error);
}

void CTarvoDoc::CommitPending() {
    if (!m_ctrl) return;
    m_ctrl->EndEditing();
    m_ctrl->StoreNote();
    m_ctrl->CommitRows();
}

bool CTarvoDoc::WriteTree(const QString& path, QString* error) {
    try {
        // Items made since the last save get their identifiers, which their calendar entries are named after.
        AssignMissingIds(*m_root);
        SaveOutline(*m_root, path.toStdString());
        m_history->MarkSaved();
    } catch (const std::exception& e) {
        if (error) *error = QStringLiteral("Cannot save %1: %2").arg(path, ReasonOf(e));
        UpdateModified();
        return false;
    }
    emit Saved(path);
    UpdateModified();
    return true;
}

bool CTarvoDoc::SaveAs(const QString& path, QString* error) {
    if (!m_root) return false;
    m_root->ResetUploadState();
    if (!OnSaveDocument(path, error)) return false;
    m_title = GetFileName(path);
    SetPathName(path);
    return true;
}

bool CTarvoDoc::SaveAs(QWidget* parent) {
    if (!m_root) return false;
    // The upload state is reset even when the dialog is cancelled; the next save writes it.
    m_root->ResetUploadState();
    const QString path =
        m_prompts.chooseSavePath(DialogParent(parent), QStringLiteral("Save As"), QStringLiteral("All Files (*)"));
    if (path.isEmpty()) return false;
    QString error;
    if (!SaveAs(path, &error)) {
        if (!error.isEmpty()) m_prompts.showError(DialogParent(parent), error);
        return false;
    }
    return true;
}

bool CTarvoDoc::Save(QWidget* parent) {
    if (!m_root) return false;
    if (m_pathName.isEmpty()) return SaveAs(parent);
    QString error;
    if (!OnSaveDocument(m_pathName, &error)) {
        if (!error.isEmpty()) m_prompts.showError(DialogParent(parent), error);
        return false;
    }
    return true;
}

bool CTarvoDoc::SaveInBackground(QWidget* parent) {
    if (!m_root) return false;
    if (m_pathName.isEmpty()) return SaveAs(parent);
    if (IsSaving()) {
        m_saveAgain = true; // the changes since it began go into the next one
        return true;
    }
    if (m_overwriteCheck && !m_overwriteCheck(m_pathName)) return false;
    CommitPending();
    KeepOnlyUploadAttributes(*m_root);
    // Here and not in the snapshot: the identifiers written must stay with the items for the saves after it.
    AssignMissingIds(*m_root);
    m_saveParent = parent;
    try {
        m_save = std::make_unique<CBackgroundSave>(*m_root, m_pathName);
    } catch (const std::exception&) {
        // No snapshot could be taken (no memory or processes left for it): the tree is written here instead.
        m_save.reset();
        QString error;
        if (WriteTree(m_pathName, &error)) return true;
        m_prompts.showError(DialogParent(parent), error);
        return false;
    }
    m_saveRevision = m_history->Revision();
    connect(m_save.get(), &CBackgroundSave::Ended, this, &CTarvoDoc::FinishBackgroundSave);
    return true;
}

bool CTarvoDoc::IsSaving() const {
    return m_save && !m_save->HasEnded();
}

void CTarvoDoc::WaitForSave() {
    if (IsSaving()) m_save->Wait();
}

void CTarvoDoc::FinishBackgroundSave() {
    const QString path = m_save->Path();
    const QString reason = m_save->Error();
    if (!reason.isEmpty()) {
        // The file is as it was and the document stays modified.
        m_saveAgain = false;
        UpdateModified();
        emit SaveEnded(false);
        m_prompts.showError(DialogParent(m_saveParent), QStringLiteral("Cannot save %1: %2").arg(path, reason));
        return;
    }
    if (m_history->Revision() == m_saveRevision) {
        m_root->SetDirty(0);
        m_history->MarkSaved();
    } else {
        // Changed while it was written: the file holds a state the document has left, which no undo leads
        // back to reliably.
        m_history->ForgetSavedState();
        m_root->SetDirty(1);
    }
    emit Saved(path);
    UpdateModified();
    emit SaveEnded(true);
    if (m_saveAgain) {
        m_saveAgain = false;
        if (IsModified()) SaveInBackground(m_saveParent);
    }
}

bool CTarvoDoc::CanClose(QWidget* parent) {
    // A save in flight decides whether there is anything left to ask about.
    WaitForSave();
    // A note typed and not yet stored makes the document modified, so that the question is asked.
    if (m_ctrl) m_ctrl->StoreNote();
    if (!m_root || !IsModified()) return true;
    if (m_ctrl) {
        m_ctrl->EndEditing();
        m_ctrl->CommitRows();
    }
    const QString shown = m_pathName.isEmpty() ? QString::fromLatin1(kUnnamedFile) : m_pathName;
    switch (m_prompts.askSave(DialogParent(parent), shown + QString::fromLatin1(kSaveQuestion))) {
    case SaveAnswer::kCancel:
        return false;
    case SaveAnswer::kNo:
        return true;
    case SaveAnswer::kYes:
        break;
    }
    QString path = m_pathName;
    if (path.isEmpty()) {
        path = m_prompts.chooseSavePath(DialogParent(parent), QStringLiteral("Tarvo"),
                                        QStringLiteral("ZedevaVeri Files(*.xml)"));
        // A cancelled dialog keeps the document open: Yes never ends in lost work.
        if (path.isEmpty()) return false;
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".xml");
    }
    QString error;
    if (!OnSaveDocument(path, &error)) {
        if (!error.isEmpty()) m_prompts.showError(DialogParent(parent), error);
        return false;
    }
    if (m_pathName.isEmpty()) {
        m_title = GetFileName(path);
        SetPathName(path);
    }
    return true;
}

QString CTarvoDoc::GetFileName(const QString& path) {
    const qsizetype cut = std::max(
        {path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char(':'))});
    return cut < 0 ? path : path.mid(cut + 1);
}

std::string CTarvoDoc::GetSettingsKey() const {
    return DocumentNameOf(m_ownPath.toStdString());
}

bool CTarvoDoc::IsModified() const {
    return m_root && m_root->IsDirty() != 0;
}

void CTarvoDoc::SetModified() {
    if (!m_root) return;
    m_root->SetDirty(1);
    UpdateModified();
}

void CTarvoDoc::UpdateModified() {
    const bool modified = IsModified();
    if (modified == m_lastModified) return;
    m_lastModified = modified;
    emit ModifiedChanged(modified);
}

void CTarvoDoc::SetPathName(const QString& path) {
    m_pathName = path;
    emit PathChanged(m_pathName);
    emit TitleChanged(m_title);
}

QWidget* CTarvoDoc::DialogParent(QWidget* parent) const {
    if (parent) return parent;
    return m_ctrl ? m_ctrl->window() : nullptr;
}
