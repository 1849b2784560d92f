// The application's part in keeping work: the recovery copies left by a run that did not end properly, and the
// reload of a document whose file another program changed.
#include "app/tarvoapp.h"

#include "app/documentsafety.h"
#include "app/mainframe.h"

#include "data/recoverycopy.h"

#include <QFile>
#include <QGuiApplication>

namespace {

// Without a screen nobody could answer the question: the copies wait for a start that can ask.
RecoveryChoice AskOnScreen(QWidget* parent, const RecoveryCopy& copy) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return RecoveryChoice::kLater;
    return AskAboutRecoveryCopy(parent, copy);
}

} // namespace

QString CTarvoApp::RecoveryFolderPath() const {
    return QFile::decodeName(
        QByteArray::fromStdString(RecoveryFolder(QFile::encodeName(m_place.folder).toStdString())));
}

void CTarvoApp::RecoverLeftCopies() {
    const RecoveryQuestion& ask = m_recoveryQuestion ? m_recoveryQuestion : RecoveryQuestion(AskOnScreen);
    for (const RecoveryCopy& copy : TakeRecoveryCopies(m_mainFrame.get(), RecoveryFolderPath(), ask))
        RecoverDocument(copy);
}

// The copy becomes the document's own recovery copy: it stays on disk until the document is saved or closed.
void CTarvoApp::RecoverDocument(const RecoveryCopy& copy) {
    const QString copyPath = QFile::decodeName(QByteArray::fromStdString(copy.copyPath));
    const QString original = QFile::decodeName(QByteArray::fromStdString(copy.originalPath));
    m_openingFileName = CTarvoDoc::GetFileName(original);
    auto doc = std::make_unique<CTarvoDoc>(*m_configuration);
    doc->SetPrompts(m_prompts);
    QString reason;
    if (!doc->OnOpenRecovered(copyPath, original, &reason)) {
        ShowMessage(reason);
        return;
    }
    CTarvoDoc* added = AddDocument(std::move(doc));
    SafetyOf(added)->AdoptRecoveryCopy(copyPath);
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
