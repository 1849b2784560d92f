/*
 * Shows the notice that a document's file changed or vanished, and asks the questions that come
 * before a risky reload or save. ShowChange and SetHasUnsavedChanges store two flags, and
 * ShowButtons works out the visible buttons from them. A click only hides the bar and emits a
 * signal; the reload itself is left to whoever listens. The three Confirm functions are static and
 * touch no bar state, so a save can ask its question even when no bar exists.
 */
#include "app/filechangedbar.h"

#include "app/noticeaccessible.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

FileChangedBar::FileChangedBar(QWidget* parent)
    : QFrame(parent), m_text(new QLabel(this)), m_reload(new QPushButton(tr("&Reload"), this)),
      m_ignore(new QPushButton(tr("&Ignore"), this)), m_keepMine(new QPushButton(tr("&Keep mine"), this)) {
    MarkAsNotice(this);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    m_text->setForegroundRole(QPalette::ToolTipText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(m_text, 1);
    for (QPushButton* button : {m_reload, m_ignore, m_keepMine})
        layout->addWidget(button);
    connect(m_reload, &QPushButton::clicked, this, &FileChangedBar::OnReload);
    connect(m_ignore, &QPushButton::clicked, this, &FileChangedBar::OnDismiss);
    connect(m_keepMine, &QPushButton::clicked, this, &FileChangedBar::OnDismiss);
    // An explicit hide also keeps the bar hidden when its parent is shown; it waits for
    // ShowChange.
    hide();
}

void FileChangedBar::ShowChange(const QString& fileName, bool removed, bool hasUnsavedChanges) {
    m_removed = removed;
    m_hasUnsavedChanges = hasUnsavedChanges;
    m_text->setText(removed ? tr("%1 was removed by another program").arg(fileName)
                            : tr("%1 was changed by another program").arg(fileName));
    // Read back from the label after setText, so the accessible message cannot differ from the
    // visible one.
    SetNoticeMessage(this, m_text->text());
    ShowButtons();
    show(); // without taking the focus: typing in the outline must not land on a button
}

// Runs on changes of the modified state even while the bar is hidden, so it only swaps buttons and
// must not show the bar.
void FileChangedBar::SetHasUnsavedChanges(bool hasUnsavedChanges) {
    m_hasUnsavedChanges = hasUnsavedChanges;
    ShowButtons();
}

// Ignore and Keep mine exclude each other. A removed file with unsaved changes leaves Keep mine
// alone; a changed file without them gives Reload and Ignore.
void FileChangedBar::ShowButtons() {
    m_reload->setVisible(!m_removed);
    m_ignore->setVisible(!m_hasUnsavedChanges);
    m_keepMine->setVisible(m_hasUnsavedChanges);
}

void FileChangedBar::OnReload() {
    // Hidden before the signal: CDocumentSafety shows the bar again from its slot when the user
    // declines the reload, and a later hide would undo that.
    hide();
    emit ReloadRequested();
}

void FileChangedBar::OnDismiss() {
    hide();
    emit Dismissed();
}

bool FileChangedBar::ConfirmReload(QWidget* parent, const QString& fileName) {
    const auto answer = QMessageBox::question(parent, tr("Tarvo"),
                                              tr("Reload %1 and lose the changes you have not saved?").arg(fileName),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

bool FileChangedBar::ConfirmOverwrite(QWidget* parent, const QString& fileName) {
    const auto answer = QMessageBox::question(
        parent, tr("Tarvo"), tr("%1 was changed by another program since you opened it. Overwrite it?").arg(fileName),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

bool FileChangedBar::ConfirmSaveThroughLink(QWidget* parent, const QString& fileName, const QString& target) {
    // Both texts go in through one arg call, so a "%2" inside the file name is not taken for a
    // placeholder. No is the default button, as in the other questions, so pressing Enter does not
    // write.
    const auto answer = QMessageBox::question(parent, tr("Tarvo"),
                                              tr("%1 is now a symbolic link to %2: another program made it one since "
                                                 "you opened or saved it. Saving would write to %2. Save anyway?")
                                                  .arg(fileName, target),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}
