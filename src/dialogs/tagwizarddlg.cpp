/*
 * Lets the user tick tags for an item and, if the owner can save them, edit the tag vocabulary
 * itself. Edits change a working copy, after which Rebuild refreshes the wizard and the list while
 * carrying the ticked identifiers over. Nothing reaches the owner or the caller's identifiers
 * until Commit, which OK and the close box both run. Enter and Escape skip it and so discard ticks
 * and vocabulary edits alike. The row numbers used by the handlers hold only until the next
 * Rebuild or toggle.
 */
#include "dialogs/tagwizarddlg.h"

#include "dialogs/taglistbox.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// The vocabulary is held twice: m_vocabulary takes the edits, and m_original stays as passed in so
// that Commit can tell whether anything changed.
CTagWizardDlg::CTagWizardDlg(const CTagVocabulary& tags, std::vector<std::string>& ids, QWidget* parent,
                             CTagWizardOwner owner)
    : QDialog(parent), m_original(tags), m_vocabulary(tags), m_wizard(m_vocabulary, ids), m_ids(ids),
      m_owner(std::move(owner)) {
    setObjectName(QStringLiteral("CTagWizardDlg"));
    setWindowTitle(QStringLiteral("Tag Wizard"));
    m_list = new CTagListBox(m_wizard.List(), this);
    m_list->setAccessibleName(QStringLiteral("Tags"));
    // Takes a pointer to a member function, so the buttons share one way of being created and
    // connected.
    const auto button = [this](const QString& text, void (CTagWizardDlg::*slot)()) {
        auto* made = new QPushButton(text, this);
        // Enter ends the dialog; it never presses a button.
        made->setAutoDefault(false);
        connect(made, &QPushButton::clicked, this, slot);
        return made;
    };
    m_expandCollapse = button(QStringLiteral("&Expand/Collapse"), &CTagWizardDlg::OnExpandCollapse);
    m_newTag = button(QStringLiteral("New &Tag..."), &CTagWizardDlg::OnNewTag);
    m_newGroup = button(QStringLiteral("New &Group..."), &CTagWizardDlg::OnNewGroup);
    m_rename = button(QStringLiteral("&Rename..."), &CTagWizardDlg::OnRename);
    m_delete = button(QStringLiteral("&Delete"), &CTagWizardDlg::OnDelete);
    m_ok = button(QStringLiteral("&OK"), &CTagWizardDlg::OnOk);

    auto* edits = new QGridLayout;
    edits->setContentsMargins(3, 0, 3, 0);
    edits->setSpacing(3);
    edits->addWidget(m_newTag, 0, 0);
    edits->addWidget(m_newGroup, 0, 1);
    edits->addWidget(m_rename, 1, 0);
    edits->addWidget(m_delete, 1, 1);
    edits->addWidget(m_expandCollapse, 2, 0, 1, 2);
    edits->addWidget(m_ok, 3, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(3);
    layout->addWidget(m_list, 1);
    layout->addLayout(edits);
    // 115 x 210 dialog units of an 8-point font, and room for the edit buttons.
    resize(220, 420);
    // The order counts: the scroll range is set before a row is selected, and UpdateButtons reads
    // that selection. In an empty list SetCurSel(0) selects nothing.
    m_list->RowsChanged();
    m_list->SetCurSel(0);
    m_list->setFocus(Qt::OtherFocusReason);
    UpdateButtons();
}

CTagWizardDlg::~CTagWizardDlg() = default;

void CTagWizardDlg::UpdateButtons() {
    // Without a saveTags callback edits could not be kept, so the edit buttons are disabled while
    // ticking still works.
    const bool editable = static_cast<bool>(m_owner.saveTags);
    const bool hasRow =
        m_list->GetCurSel() >= 0 && m_list->GetCurSel() < static_cast<int>(m_wizard.List().Rows().size());
    m_newGroup->setEnabled(editable);
    // A new tag goes into the group of the selected row.
    m_newTag->setEnabled(editable && hasRow);
    m_rename->setEnabled(editable && hasRow);
    m_delete->setEnabled(editable && hasRow);
}

void CTagWizardDlg::OnExpandCollapse() {
    m_wizard.ToggleAll();
    m_list->RowsChanged();
    // Expanding or collapsing all groups renumbers the rows, so the old selection number would
    // point at an unrelated row.
    m_list->SetCurSel(0);
    m_list->setFocus(Qt::OtherFocusReason);
}

// Returns an empty string when the user cancels, which callers take as "do nothing". After a
// refused name the prompt opens again with the initial text, not with what was typed.
std::string CTagWizardDlg::AskName(const QString& title, const QString& label, const QString& text) {
    for (;;) {
        bool ok = false;
        // Trimming comes before the check, so a name made only of spaces counts as empty.
        const QString name = QInputDialog::getText(this, title, label, QLineEdit::Normal, text, &ok).trimmed();
        if (!ok) return {};
        if (CTagVocabulary::IsValidName(name.toStdString())) return name.toStdString();
        QMessageBox::warning(this, title, QStringLiteral("A name cannot be empty."));
    }
}

// Refreshes the list after a vocabulary edit and selects the row the edit concerned. An empty id
// asks for the group's header, and an empty group for the first row.
void CTagWizardDlg::Rebuild(const std::vector<std::string>& ticked, const std::string& group, const std::string& id) {
    m_wizard.Rebuild(ticked);
    // Entries have rows only while their group is expanded, so without this the search below could
    // not find a tag in a collapsed group.
    if (!group.empty()) m_wizard.List().ExpandGroup(group, true);
    // Has to precede SetCurSel, which scrolls within the range that is set here.
    m_list->RowsChanged();
    int select = 0;
    const auto& rows = m_wizard.List().Rows();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const CTagListModel::Row& row = rows[static_cast<std::size_t>(r)];
        if (row.group != group) continue;
        // Header and entry rows of a group carry the same group name, so the sign of entry tells
        // them apart. If nothing matches, select stays 0.
        if (id.empty() ? row.entry < 0 : row.entry >= 0 && m_wizard.List().GetEntryId(group, row.entry) == id) {
            select = r;
            break;
        }
    }
    m_list->SetCurSel(select);
    m_list->setFocus(Qt::OtherFocusReason);
    UpdateButtons();
}

void CTagWizardDlg::OnNewTag() {
    // The selected row may be the header or any tag of the group; both lead to the same group
    // name.
    const std::string group = m_wizard.List().GetRowGroupName(m_list->GetCurSel());
    if (group.empty()) return;
    const std::string name =
        AskName(QStringLiteral("New Tag"), QStringLiteral("Name of the new tag in \"%1\":").arg(Q(group)), {});
    if (name.empty()) return;
    // The ticks are collected before the vocabulary changes, because Rebuild sets the list up anew
    // from the identifiers it is given.
    std::vector<std::string> ticked = m_wizard.CheckedIds();
    const std::string id = m_vocabulary.AddNewTag(group, name);
    if (id.empty()) {
        QMessageBox::warning(this, QStringLiteral("New Tag"),
                             QStringLiteral("The group \"%1\" already has a tag \"%2\".").arg(Q(group), Q(name)));
        return;
    }
    // A tag made from an item's wizard is meant for that item.
    ticked.push_back(id);
    Rebuild(ticked, group, id);
}

void CTagWizardDlg::OnNewGroup() {
    const std::string name = AskName(QStringLiteral("New Group"), QStringLiteral("Name of the new group:"), {});
    if (name.empty()) return;
    if (!m_vocabulary.AddGroup(name)) {
        QMessageBox::warning(this, QStringLiteral("New Group"),
                             QStringLiteral("There is already a group \"%1\".").arg(Q(name)));
        return;
    }
    Rebuild(m_wizard.CheckedIds(), name, {});
}

void CTagWizardDlg::OnRename() {
    const int selected = m_list->GetCurSel();
    const auto& rows = m_wizard.List().Rows();
    if (selected < 0 || selected >= static_cast<int>(rows.size())) return;
    // A copy, not a reference: Rebuild renews the model's rows, and the group name is still needed
    // as an argument to it.
    const CTagListModel::Row row = rows[static_cast<std::size_t>(selected)];
    if (row.entry < 0) {
        const std::string name =
            AskName(QStringLiteral("Rename Group"), QStringLiteral("New name of the group:"), Q(row.group));
        // Confirming the old name is no change. Passing it on could be answered with the warning
        // that the name is already taken.
        if (name.empty() || name == row.group) return;
        if (!m_vocabulary.RenameGroup(row.group, name)) {
            QMessageBox::warning(this, QStringLiteral("Rename Group"),
                                 QStringLiteral("There is already a group \"%1\".").arg(Q(name)));
            return;
        }
        Rebuild(m_wizard.CheckedIds(), name, {});
        return;
    }
    const std::string id = m_wizard.List().GetEntryId(row.group, row.entry);
    const std::string old = m_wizard.List().GetEntryText(row.group, row.entry).value_or("");
    const std::string name = AskName(QStringLiteral("Rename Tag"), QStringLiteral("New name of the tag:"), Q(old));
    if (name.empty() || name == old) return;
    // The identifier stays: items keep their tag under its new name.
    if (!m_vocabulary.RenameTag(row.group, id, name)) {
        QMessageBox::warning(this, QStringLiteral("Rename Tag"),
                             QStringLiteral("The group \"%1\" already has a tag \"%2\".").arg(Q(row.group), Q(name)));
        return;
    }
    Rebuild(m_wizard.CheckedIds(), row.group, id);
}

void CTagWizardDlg::OnDelete() {
    const int selected = m_list->GetCurSel();
    const auto& rows = m_wizard.List().Rows();
    if (selected < 0 || selected >= static_cast<int>(rows.size())) return;
    const CTagListModel::Row row = rows[static_cast<std::size_t>(selected)];
    // The identifiers are gathered before anything is deleted, since the owner counts uses by
    // identifier and a deleted group can no longer list its tags.
    std::vector<std::string> doomed;
    QString carried;
    QString question;
    if (row.entry < 0) {
        if (const auto found = m_vocabulary.Groups().find(row.group); found != m_vocabulary.Groups().end()) {
            for (const auto& [id, name] : found->second)
                doomed.push_back(id);
        }
        carried = QStringLiteral("tags of the group \"%1\"").arg(Q(row.group));
        question = QStringLiteral("Delete the group and its tags?");
    } else {
        doomed.push_back(m_wizard.List().GetEntryId(row.group, row.entry));
        carried =
            QStringLiteral("the tag \"%1\"").arg(Q(m_wizard.List().GetEntryText(row.group, row.entry).value_or("")));
        question = QStringLiteral("Delete the tag?");
    }
    // Items keep the identifiers of a deleted tag; they show no name for it, and their wizard drops it.
    const int uses = m_owner.countUses && !doomed.empty() ? m_owner.countUses(doomed) : 0;
    if (uses > 0) {
        const QString who = uses == 1 ? QStringLiteral("1 item of the open documents carries")
                                      : QStringLiteral("%1 items of the open documents carry").arg(uses);
        const QString text = QStringLiteral("%1 %2.\n%3").arg(who, carried, question);
        // No is the default button, so pressing Enter straight away keeps the tag or group.
        if (QMessageBox::question(this, QStringLiteral("Delete"), text, QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    if (row.entry < 0)
        m_vocabulary.DeleteGroup(row.group);
    else
        m_vocabulary.DeleteTag(row.group, doomed.front());
    // After a group is deleted the selection goes to the first row; after a tag is deleted it goes
    // to the header of its group.
    Rebuild(m_wizard.CheckedIds(), row.entry < 0 ? std::string() : row.group, {});
}

// Saves the vocabulary first and hands over the ticks only if that worked. On failure it returns
// false with m_ids unchanged, so the dialog stays open and the user can try again or cancel.
bool CTagWizardDlg::Commit() {
    // Contents are compared, so edits that cancel out, such as renaming a tag and then back, cause
    // no save.
    if (!(m_vocabulary == m_original) && m_owner.saveTags) {
        try {
            m_owner.saveTags(m_vocabulary);
        } catch (const std::exception& error) {
            QMessageBox::warning(this, QStringLiteral("Tag Wizard"),
                                 QStringLiteral("Cannot save the tags: %1").arg(QString::fromLocal8Bit(error.what())));
            return false;
        }
    }
    m_ids = m_wizard.CheckedIds();
    return true;
}

void CTagWizardDlg::OnOk() {
    if (!Commit()) return;
    // Set before done, so that a close event arriving afterwards does not commit a second time.
    m_done = true;
    done(QDialog::Accepted);
}

void CTagWizardDlg::closeEvent(QCloseEvent* e) {
    // The close box takes the ticked tags, as OK does.
    if (isVisible() && !m_done && !Commit()) {
        e->ignore();
        return;
    }
    m_done = true;
    e->accept();
    done(QDialog::Accepted);
}

void CTagWizardDlg::keyPressEvent(QKeyEvent* e) {
    // Handled here because QDialog would send Enter to a default button. Both keys end the dialog
    // without Commit.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        e->accept();
        done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(e);
}

// ids is this function's own copy, which the dialog writes to through a reference. After a cancel
// Commit has not replaced it, so the caller cannot tell cancelling from accepting the same ticks.
std::vector<std::string> RunTagWizard(const CTagVocabulary& tags, std::vector<std::string> ids, QWidget* parent,
                                      CTagWizardOwner owner) {
    CTagWizardDlg dialog(tags, ids, parent, std::move(owner));
    dialog.exec();
    return ids;
}
