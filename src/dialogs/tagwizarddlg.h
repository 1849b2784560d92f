#pragma once

#include "settings/taglistmodel.h"

#include <QDialog>

#include <string>
#include <vector>

class CTagListBox;
class CTagVocabulary;
class QPushButton;

// The Tag Wizard: the tag vocabulary in groups, the item's tags ticked. Closing it with the close box takes the
// ticked tags; Enter and Escape end it and keep the item's tags as they were.
class CTagWizardDlg final : public QDialog {
    Q_OBJECT

public:
    // ids is the item's tag list: read when the dialog opens, replaced only when it is closed with the close box.
    CTagWizardDlg(const CTagVocabulary& tags, std::vector<std::string>& ids, QWidget* parent = nullptr);
    ~CTagWizardDlg() override;

    [[nodiscard]] CTagListBox* List() const { return m_list; }
    [[nodiscard]] QPushButton* ExpandCollapseButton() const { return m_expandCollapse; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void OnExpandCollapse();

    CTagWizard m_wizard;
    std::vector<std::string>& m_ids;
    CTagListBox* m_list = nullptr;
    QPushButton* m_expandCollapse = nullptr;
};

// Runs the Tag Wizard modally on an item's tag identifiers and gives the list it leaves.
[[nodiscard]] std::vector<std::string> RunTagWizard(const CTagVocabulary& tags, std::vector<std::string> ids,
                                                    QWidget* parent = nullptr);
