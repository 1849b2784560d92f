// The application's part in keeping work: the recovery copies left by a run that did not end properly, and the
// reload of a document whose file another program changed.
#include "app/tarvoapp.h"

#include "app/documentsafety.h"
#include "app/mainframe.h"

#include "data/recoverycopy.h"

#include <QFile>
#include <QGuiApplication>

namespace {

// Without a screen nobody could answer the question.
bool CanAskOnScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

QString CTarvoApp::RecoveryFolderPath() const {
    return QFile::decodeName(
        QByteArray::fromStdString(RecoveryFolder(QFile::encodeName(m_place.folder).toStdString())));
}

void CTarvoApp::RecoverLeftCopies() {
    const QString folder = RecoveryFolderPath();
    // Nothing of this run has been written yet: any staged copy left there belongs to a run that ended mid-write.
    RemoveUnfinishedCopies(QFile::encodeName(folder).toStdString(), std::filesystem::file_time_type::clock::now());
    if (!m_recoveryQuestion && !CanAskOnScreen()) {
        // The copies wait for a start that can ask; the user hears of them all the same.
        const std::size_t left = ListLeftRecoveryCopies(folder).size();
        if (left > 0)
            ShowMessage(QStringLiteral("Unsaved changes of %1 document(s) from a run that was not closed properly are "
                                       "kept in %2; start Tarvo on a screen to recover them.")
                            .arg(left)
                            .arg(folder));
        return;
    }
    const RecoveryQuestion& ask = m_recoveryQuestion ? m_recoveryQuestion : RecoveryQuestion(AskAboutRecoveryCopy);
    for (HeldRecoveryCopy& copy : TakeRecoveryCopies(m_mainFrame.get(), folder, ask))
        RecoverDocument(copy);
}

// The copy becomes the document's own recovery copy: it stays on disk until the document is saved or closed. One
// document per file: a file already open (a later copy asked for it while the question was up) gives its place to
// the recovered document when it has nothing unsaved, since the copy holds the file's text and the changes made to
// it. When it has unsaved changes of its own, neither replaces the other: the copy waits for the next start.
void CTarvoApp::RecoverDocument(HeldRecoveryCopy& copy) {
    const QString copyPath = QFile::decodeName(QByteArray::fromStdString(copy.copyPath));
    const QString original = QFile::decodeName(QByteArray::fromStdString(copy.originalPath));
    CTarvoDoc* open = original.isEmpty() ? nullptr : FindOpenPath(original);
    if (open && open->IsModified()) {
        ShowMessage(QStringLiteral("%1 is open with unsaved changes of its own, so the recovered changes were not "
                                   "opened beside it. They are kept in %2 and offered again at the next start.")
                        .arg(original, copyPath));
        return;
    }
    m_openingFileName = CTarvoDoc::GetFileName(original);
    auto doc = std::make_unique<CTarvoDoc>(*m_configuration);
    doc->SetPrompts(m_prompts);
    QString reason;
    if (!doc->OnOpenRecovered(copyPath, original, &reason)) {
        ShowMessage(reason);
        return;
    }
    if (open) DropDocument(open);
    CTarvoDoc* added = AddDocument(std::move(doc));
    SafetyOf(added)->AdoptRecoveryCopy(copyPath, std::move(copy.hold));
}

// The file as it is on disk now takes the document's place; the user agreed to lose what was not saved.
void CTarvoApp::ReloadDocument(CTarvoDoc* doc) {
    const QString path = doc->GetPathName();
    m_openingFileName = CTarvoDoc::GetFileName(path);
    auto fresh = std::make_unique<CTarvoDoc>(*m_configuration);
    fresh->SetPrompts(m_prompts);
    QString reason;
    if (!fresh->OnOpenDocument(path, &reason)) {
        ShowMessage(reason);
        return;
    }
    DropDocument(doc);
    AddDocument(std::move(fresh));
}
