#include "dialogs/tagwizarddlg.h"

#include "dialogs/taglistbox.h"
#include "settings/tags.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

CTagWizardDlg::CTagWizardDlg(const CTagVocabulary& tags, std::vector<std::string>& ids, QWidget* parent)
    : QDialog(parent), m_wizard(tags, ids), m_ids(ids) {
    setObjectName(QStringLiteral("CTagWizardDlg"));
    setWindowTitle(QStringLiteral("Tag Wizard"));
    m_list = new CTagListBox(m_wizard.List(), this);
    m_expandCollapse = new QPushButton(QStringLiteral("&Expand/Collapse"), this);
    // Enter ends the dialog; it never presses the button.
    m_expandCollapse->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(3);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_expandCollapse);
    layout->setAlignment(m_expandCollapse, Qt::AlignHCenter);
    // 115 x 210 dialog units of an 8-point font.
    resize(190, 340);
    connect(m_expandCollapse, &QPushButton::clicked, this, &CTagWizardDlg::OnExpandCollapse);
    m_list->RowsChanged();
    m_list->SetCurSel(0);
    m_list->setFocus(Qt::OtherFocusReason);
}

CTagWizardDlg::~CTagWizardDlg() = default;

void CTagWizardDlg::OnExpandCollapse() {
    m_wizard.ToggleAll();
    m_list->RowsChanged();
    m_list->SetCurSel(0);
    m_list->setFocus(Qt::OtherFocusReason);
}

void CTagWizardDlg::closeEvent(QCloseEvent* e) {
    // The close box is the way to take the ticked tags.
    if (isVisible()) m_ids = m_wizard.CheckedIds();
    e->accept();
    done(QDialog::Accepted);
}

void CTagWizardDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        e->accept();
        done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(e);
}

std::vector<std::string> RunTagWizard(const CTagVocabulary& tags, std::vector<std::string> ids, QWidget* parent) {
    CTagWizardDlg dialog(tags, ids, parent);
    dialog.exec();
    return ids;
}
