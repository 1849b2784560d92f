#pragma once

#include "app/filechangedbar.h"
#include "app/filechangewatcher.h"
#include "app/recoveryfailedbar.h"
#include "app/recoverykeeper.h"

#include <QObject>
#include <QPointer>
#include <QString>

class CTarvoDoc;

// What keeps one open document's work from being lost: its recovery copy while it has unsaved changes, and the
// watch on its file with the bar that tells of changes made by other programs and the question before a save
// would write over them. The document must outlive it.
class CDocumentSafety final : public QObject {
    Q_OBJECT
public:
    CDocumentSafety(CTarvoDoc& doc, const QString& recoveryFolder, QObject* parent = nullptr);
    CDocumentSafety(CTarvoDoc& doc, const QString& recoveryFolder, RecoveryKeeper::Timing timing,
                    QObject* parent = nullptr);
    ~CDocumentSafety() override;

    // The bar, to be placed above the outline by the window that shows the document (which then owns it).
    [[nodiscard]] FileChangedBar* Bar() const { return m_bar; }
    // The bar that tells while the recovery copy cannot be written; placed like Bar().
    [[nodiscard]] RecoveryFailedBar* RecoveryBar() const { return m_recoveryBar; }
    [[nodiscard]] RecoveryKeeper& Keeper() { return m_keeper; }
    [[nodiscard]] FileChangeWatcher& Watcher() { return m_watcher; }
    // The document was opened from this recovery copy: it is kept up to date until the document is saved.
    void AdoptRecoveryCopy(const QString& copyPath, std::unique_ptr<RecoveryCopyHold> hold = nullptr);
    // The user closed the document (after its close prompt) or chose to reload it: its copy goes.
    void DocumentClosed();

signals:
    // The user chose Reload on the bar (and agreed to lose unsaved changes).
    void ReloadRequested();

private:
    [[nodiscard]] bool MayOverwrite(const QString& path) const;
    void OnPathChanged(const QString& path);
    void OnSaved(const QString& path);
    void OnChangedElsewhere(bool removed);
    void OnReloadChosen();
    void OnCopyFailed(const QString& reason);

    CTarvoDoc& m_doc;
    RecoveryKeeper m_keeper;
    FileChangeWatcher m_watcher;
    QPointer<FileChangedBar> m_bar;
    QPointer<RecoveryFailedBar> m_recoveryBar;
};
