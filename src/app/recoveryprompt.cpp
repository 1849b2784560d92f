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
    return RecoveryChoice::kLater;
}

std::vector<RecoveryCopy> TakeRecoveryCopies(QWidget* parent, const QString& folder, const RecoveryQuestion& ask) {
    std::vector<RecoveryCopy> recovered;
    for (RecoveryCopy& copy : ListRecoveryCopies(QFile::encodeName(folder).toStdString())) {
        switch (ask(parent, copy)) {
        case RecoveryChoice::kRecover:
            recovered.push_back(std::move(copy));
            break;
        case RecoveryChoice::kDiscard:
            QFile::remove(QFile::decodeName(QByteArray::fromStdString(copy.copyPath)));
            break;
        case RecoveryChoice::kLater:
            break;
        }
    }
    return recovered;
}
