#include "app/documentsafety.h"

#include "data/outlineitem.h"
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"

#include <QFile>

CDocumentSafety::CDocumentSafety(CTarvoDoc& doc, const QString& recoveryFolder, QObject* parent)
    : CDocumentSafety(doc, recoveryFolder, RecoveryKeeper::Timing{}, parent) {}

CDocumentSafety::CDocumentSafety(CTarvoDoc& doc, const QString& recoveryFolder, RecoveryKeeper::Timing timing,
                                 QObject* parent)
    : QObject(parent), m_doc(doc),
      m_keeper([&doc] { return doc.GetRoot(); }, recoveryFolder, doc.GetPathName(), timing, nullptr),
      m_bar(new FileChangedBar), m_recoveryBar(new RecoveryFailedBar) {
    // A finished cell edit lives in its row until the next command writes the rows back; a copy needs it now.
    m_keeper.SetBeforeWrite([&doc] {
        if (COutlineCtrl* ctrl = doc.GetOutlineCtrl()) ctrl->CommitRows();
    });
    // Text still being typed goes into the copy as it stands, without being stored.
    m_keeper.SetPendingSource([&doc] {
        COutlineCtrl* ctrl = doc.GetOutlineCtrl();
        return ctrl ? ctrl->PendingTexts() : PendingValues{};
    });
    m_watcher.Watch(doc.GetPathName());
    m_doc.SetOverwriteCheck([this](const QString& path) { return MayOverwrite(path); });
    connect(&m_doc, &CTarvoDoc::PathChanged, this, &CDocumentSafety::OnPathChanged);
    connect(&m_doc, &CTarvoDoc::Saved, this, &CDocumentSafety::OnSaved);
    connect(&m_watcher, &FileChangeWatcher::ChangedElsewhere, this, &CDocumentSafety::OnChangedElsewhere);
    connect(m_bar, &FileChangedBar::ReloadRequested, this, &CDocumentSafety::OnReloadChosen);
    connect(&m_doc, &CTarvoDoc::ModifiedChanged, m_bar, &FileChangedBar::SetHasUnsavedChanges);
    connect(&m_keeper, &RecoveryKeeper::CopyFailed, this, &CDocumentSafety::OnCopyFailed);
    connect(&m_keeper, &RecoveryKeeper::CopyWritten, m_recoveryBar, &QWidget::hide);
    connect(&m_keeper, &RecoveryKeeper::NothingToKeep, m_recoveryBar, &QWidget::hide);
    connect(m_recoveryBar, &RecoveryFailedBar::RetryRequested, &m_keeper, &RecoveryKeeper::RetryNow);
}

CDocumentSafety::~CDocumentSafety() {
    m_doc.SetOverwriteCheck({});
    if (m_bar && !m_bar->parent()) delete m_bar;
    if (m_recoveryBar && !m_recoveryBar->parent()) delete m_recoveryBar;
}

void CDocumentSafety::AdoptRecoveryCopy(const QString& copyPath, std::unique_ptr<RecoveryCopyHold> hold) {
    m_keeper.AdoptCopy(copyPath, std::move(hold));
}

void CDocumentSafety::DocumentClosed() {
    m_keeper.RemoveCopy();
    m_watcher.Stop();
}

bool CDocumentSafety::MayOverwrite(const QString& path) const {
    if (path != m_watcher.Path()) return true;
    QWidget* parent = m_bar ? m_bar->window() : nullptr;
    // Asked before the general question: a link put in place of a shared file could steer the save anywhere.
    if (const QString target = m_watcher.NewLinkTarget(); !target.isEmpty())
        return FileChangedBar::ConfirmSaveThroughLink(parent, CTarvoDoc::GetFileName(path), target);
    if (!m_watcher.ChangedSinceKnown()) return true;
    return FileChangedBar::ConfirmOverwrite(parent, CTarvoDoc::GetFileName(path));
}

void CDocumentSafety::OnPathChanged(const QString& path) {
    m_keeper.SetOriginalPath(path);
    if (path != m_watcher.Path()) m_watcher.Watch(path);
}

void CDocumentSafety::OnSaved(const QString& path) {
    if (path != m_watcher.Path()) return;
    m_watcher.NoteOwnSave();
    if (m_bar) m_bar->hide(); // what the bar spoke of is written over now
}

// The document's state now, not when the bar appeared: edits made since then are unsaved changes too.
void CDocumentSafety::OnReloadChosen() {
    const QString name = CTarvoDoc::GetFileName(m_watcher.Path());
    if (m_doc.IsModified() && !FileChangedBar::ConfirmReload(m_bar ? m_bar->window() : nullptr, name)) {
        if (m_bar) m_bar->show();
        return;
    }
    emit ReloadRequested();
}

void CDocumentSafety::OnChangedElsewhere(bool removed) {
    // A save of our own is putting its file in place; its end tells the watcher.
    if (m_doc.IsSaving()) return;
    if (m_bar) m_bar->ShowChange(CTarvoDoc::GetFileName(m_watcher.Path()), removed, m_doc.IsModified());
}

void CDocumentSafety::OnCopyFailed(const QString& reason) {
    if (m_recoveryBar)
        m_recoveryBar->ShowFailure(QFile::decodeName(QByteArray::fromStdString(m_keeper.Folder())), reason);
}
