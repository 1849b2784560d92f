/*
 * Puts buttons around a filter list and keeps the configuration's list of filters in step with the
 * tree. Adding and deleting change the tree at once, so each is followed by RebuildFilterList.
 * Both ways of ending the dialog meet in accept, which writes the rows back before it rebuilds and
 * saves.
 */
#include "dialogs/filtersdlg.h"

#include "dialogs/filterlistctrl.h"
#include "settings/configuration.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

CFiltersDlg::CFiltersDlg(CConfiguration& configuration, QWidget* parent)
    : QDialog(parent), m_configuration(configuration) {
    setObjectName(QStringLiteral("CFiltersDlg"));
    setWindowTitle(QStringLiteral("Filters"));
    m_add = new QPushButton(QStringLiteral("&AddFilter"), this);
    m_delete = new QPushButton(QStringLiteral("&Delete Filter"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    // Enter in the list edits a cell; only a click or Enter on OK itself closes the dialog.
    m_ok->setAutoDefault(false);
    m_add->setAutoDefault(false);
    m_delete->setAutoDefault(false);

    // The list works directly on the configuration's tree, not on a copy, so GetRootFilter must
    // not give null here.
    m_list = new CFilterListCtrl(*configuration.GetRootFilter(), this);
    m_list->setAccessibleName(QStringLiteral("Filters"));
    m_list->InitFilterList();

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(buttons);
    layout->addWidget(m_list, 1);
    // 413 x 310 dialog units of an 8-point font.
    resize(620, 500);

    connect(m_add, &QPushButton::clicked, this, &CFiltersDlg::OnAddFilter);
    connect(m_delete, &QPushButton::clicked, this, &CFiltersDlg::OnDeleteFilter);
    connect(m_ok, &QPushButton::clicked, this, &CFiltersDlg::accept);
    // Rebuilt as soon as nodes are gone, because the configuration could otherwise go on using
    // pointers to destroyed filters.
    connect(m_list, &CFilterListCtrl::filterNodesRemoved, this, [this] { m_configuration.RebuildFilterList(); });
    m_list->setFocus(Qt::OtherFocusReason);
}

CFiltersDlg::~CFiltersDlg() = default;

void CFiltersDlg::OnAddFilter() {
    if (m_list->GetSelectedIndex() < 0) {
        QMessageBox::information(this, QApplication::applicationDisplayName(), QString::fromUtf8(kNoSelectionMessage),
                                 QMessageBox::Ok);
        return;
    }
    m_list->AddFilterChild(kNewFilterName);
    m_configuration.RebuildFilterList();
    m_list->setFocus(Qt::OtherFocusReason);
}

// Sends the list a Delete key press, so the button and the keyboard share one path and OnDeleteKey
// decides for both. sendEvent delivers before it returns and does not take the event over, so a
// local object will do.
void CFiltersDlg::OnDeleteFilter() {
    m_list->setFocus(Qt::OtherFocusReason);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(m_list, &press);
}

void CFiltersDlg::accept() {
    // One dialog object stores its rows once; later calls go straight to closing. The order
    // matters: the rebuild and the save need the nodes as StoreFilterRows leaves them.
    if (!m_stored) {
        m_stored = true;
        m_list->StoreFilterRows();
        m_configuration.RebuildFilterList();
        m_configuration.NoteChanged(SettingsFile::kFilters, SettingsWrite::kNow);
    }
    QDialog::accept();
}

// QDialog also sends Escape and the close box here, so the dialog's result is Accepted in these
// cases too.
void CFiltersDlg::reject() {
    accept();
}
