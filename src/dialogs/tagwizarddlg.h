#pragma once

#include "data/tagvocabulary.h"
#include "settings/taglistmodel.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class CTagListBox;
class QPushButton;

// What the Tag Wizard needs of whoever opens it to edit the vocabulary itself.
struct CTagWizardOwner {
    // How many items of the open documents carry any of these tags.
    std::function<int(const std::vector<std::string>& ids)> countUses;
    // Makes the edited vocabulary the program's and writes the tags file; raises with the reason when it cannot.
    std::function<void(const CTagVocabulary& tags)> saveTags;
};

// The Tag Wizard: the tag vocabulary in groups, the item's tags ticked. OK or the close box take the ticked tags
// and the edits of the vocabulary (New Tag, New Group, Rename, Delete); Enter and Escape end it and keep both as
// they were. Without an owner that can save, the vocabulary cannot be edited.
class CTagWizardDlg final : public QDialog {
    Q_OBJECT

public:
    // ids is the item's tag list: read when the dialog opens, replaced only when it is closed with OK or the close
    // box.
    CTagWizardDlg(const CTagVocabulary& tags, std::vector<std::string>& ids, QWidget* parent = nullptr,
                  CTagWizardOwner owner = {});
    ~CTagWizardDlg() override;

    [[nodiscard]] CTagListBox* List() const { return m_list; }
    [[nodiscard]] QPushButton* ExpandCollapseButton() const { return m_expandCollapse; }
    [[nodiscard]] QPushButton* NewTagButton() const { return m_newTag; }
    [[nodiscard]] QPushButton* NewGroupButton() const { return m_newGroup; }
    [[nodiscard]] QPushButton* RenameButton() const { return m_rename; }
    [[nodiscard]] QPushButton* DeleteButton() const { return m_delete; }
    [[nodiscard]] QPushButton* OkButton() const { return m_ok; }
    // The vocabulary as edited so far.
    [[nodiscard]] const CTagVocabulary& Vocabulary() const { return m_vocabulary; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void OnExpandCollapse();
    void OnNewTag();
    void OnNewGroup();
    void OnRename();
    void OnDelete();
    void OnOk();
    // Takes the ticked tags and writes an edited vocabulary; false (the dialog stays) when it cannot be written.
    bool Commit();
    // Asks for a name; empty when cancelled.
    [[nodiscard]] std::string AskName(const QString& title, const QString& label, const QString& text);
    // Shows the list again after an edit, selecting the row of group (and of the tag id in it, when given).
    void Rebuild(const std::vector<std::string>& ticked, const std::string& group, const std::string& id);
    void UpdateButtons();

    const CTagVocabulary& m_original;
    CTagVocabulary m_vocabulary; // the copy the buttons edit; before m_wizard, which reads it
    CTagWizard m_wizard;
    std::vector<std::string>& m_ids;
    CTagWizardOwner m_owner;
    bool m_done = false;
    CTagListBox* m_list = nullptr;
    QPushButton* m_expandCollapse = nullptr;
    QPushButton* m_newTag = nullptr;
    QPushButton* m_newGroup = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_ok = nullptr;
};

// Runs the Tag Wizard modally on an item's tag identifiers and gives the list it leaves.
[[nodiscard]] std::vector<std::string> RunTagWizard(const CTagVocabulary& tags, std::vector<std::string> ids,
                                                    QWidget* parent = nullptr, CTagWizardOwner owner = {});
