#include "outline/savequestion.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>

CSaveQuestionBox::CSaveQuestionBox(QWidget* parent, const QString& text)
    : QMessageBox(QMessageBox::Critical, QStringLiteral("Tarvo"), text, QMessageBox::Yes | QMessageBox::No, parent) {
    setObjectName(QStringLiteral("SaveQuestion"));
    setDefaultButton(QMessageBox::Yes);
}

CTarvoDoc::SaveAnswer CSaveQuestionBox::Answer() const {
    const QAbstractButton* clicked = clickedButton();
    if (clicked && clicked == button(QMessageBox::Yes)) return CTarvoDoc::SaveAnswer::kYes;
    if (clicked && clicked == button(QMessageBox::No)) return CTarvoDoc::SaveAnswer::kNo;
    return CTarvoDoc::SaveAnswer::kCancel;
}

// QMessageBox would click its escape button (No); a rejection clicks nothing, which Answer reads as Cancel.
void CSaveQuestionBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        reject();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

void CSaveQuestionBox::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event); // rejects, without QMessageBox taking its escape button as the answer
}

CTarvoDoc::SaveAnswer AskToSave(QWidget* parent, const QString& text) {
    CSaveQuestionBox box(parent, text);
    box.exec();
    return box.Answer();
}
