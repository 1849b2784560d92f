/*
 * Finds recovery copies in a folder and asks the user what to do with those no living process
 * holds. TakeRecoveryCopies locks a copy, asks through the given question, and then passes the
 * lock on with a copy to recover or lets it go. ListLeftRecoveryCopies just looks, without asking
 * or keeping a lock.
 */
#include "app/recoveryprompt.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString ShownName(const RecoveryCopy& copy) {
    if (copy.originalPath.empty()) return QMessageBox::tr("an untitled document");
    return QFile::decodeName(QByteArray::fromStdString(copy.originalPath));
}

} // namespace

RecoveryChoice AskAboutRecoveryCopy(QWidget* parent, const RecoveryCopy& copy) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(copy.copyPath));
    QMessageBox box(
        QMessageBox::Warning, QMessageBox::tr("Tarvo"),
        QMessageBox::tr("Tarvo was not closed properly. Recover the unsaved changes of %1?").arg(ShownName(copy)),
        QMessageBox::NoButton, parent);
    // The time tells copies of several untitled documents apart.
    box.setInformativeText(QMessageBox::tr("Last changed %1.")
                               .arg(QLocale().toString(QFileInfo(path).lastModified(), QLocale::LongFormat)));
    QPushButton* recover = box.addButton(QMessageBox::tr("&Recover"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QMessageBox::tr("&Discard"), QMessageBox::DestructiveRole);
    QPushButton* later = box.addButton(QMessageBox::tr("&Later"), QMessageBox::RejectRole);
    box.setDefaultButton(recover);
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == recover) return RecoveryChoice::kRecover;
    if (box.clickedButton() == discard) return RecoveryChoice::kDiscard;
    // Escape and closing the box count as the escape button, so whatever is not a clear Recover or
    // Discard leaves the copy alone.
    return RecoveryChoice::kLater;
}

namespace {

QString PathOf(const RecoveryCopy& copy) {
    return QFile::decodeName(QByteArray::fromStdString(copy.copyPath));
}

} // namespace

// The answer holds for the moment of asking: another process may take a copy right after its lock
// was probed.
std::vector<RecoveryCopy> ListLeftRecoveryCopies(const QString& folder) {
    std::vector<RecoveryCopy> left;
    for (RecoveryCopy& copy : ListRecoveryCopies(QFile::encodeName(folder).toStdString()))
        if (!RecoveryCopyHold::IsHeld(PathOf(copy))) left.push_back(std::move(copy));
    return left;
}

std::vector<HeldRecoveryCopy> TakeRecoveryCopies(QWidget* parent, const QString& folder, const RecoveryQuestion& ask) {
    std::vector<HeldRecoveryCopy> recovered;
    for (RecoveryCopy& copy : ListRecoveryCopies(QFile::encodeName(folder).toStdString())) {
        // Held while the question is open, so that a copy of Tarvo starting meanwhile does not ask about it too.
        std::unique_ptr<RecoveryCopyHold> hold = RecoveryCopyHold::Take(PathOf(copy));
        // Take gives nothing for two reasons. If a living process has the lock, the copy is passed
        // over; if the lock could not be made, as in a folder that takes no files, the user is
        // still asked and the copy goes on with an empty hold.
        if (!hold && RecoveryCopyHold::IsHeld(PathOf(copy))) continue; // a running copy keeps it up to date
        switch (ask(parent, copy)) {
        case RecoveryChoice::kRecover:
            // The lock moves along with the copy, so there is no gap between the question and the
            // caller's use of it.
            recovered.push_back({std::move(copy), std::move(hold)});
            break;
        case RecoveryChoice::kDiscard:
            // Removed while the lock is still held; the lock ends with this turn of the loop.
            // After Later it ends the same way, and the copy can be offered again.
            QFile::remove(PathOf(copy));
            break;
        case RecoveryChoice::kLater:
            break;
        }
    }
    return recovered;
}
