// The filter bar's states between the main frame and the active outline view.
#include "app/childframe.h"
#include "app/editbuttonsrule.h"
#include "app/filterbar.h"
#include "app/filterstatus.h"
#include "app/mainframe.h"
#include "dialogs/filtersdlg.h"
#include "filters/filter.h"
#include "outline/tarvoview.h"
#include "settings/configuration.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

void CMainFrame::CreateFilterBar() {
    m_filterBarHolder = addToolBar(tr("Filter Bar"));
    m_filterBarHolder->setObjectName("FilterBarHolder");
    m_filterBar = new CFilterBar(m_filterBarHolder);
    m_filterBarHolder->addWidget(m_filterBar);
    FillFilterCombo();
    connect(m_filterBar, &CFilterBar::FlatViewClicked, this, &CMainFrame::OnFlatViewClicked);
    connect(m_filterBar, &CFilterBar::ShowDeletedClicked, this, &CMainFrame::OnShowDeletedClicked);
    connect(m_filterBar, &CFilterBar::ShowCheckedClicked, this, &CMainFrame::OnShowCheckedClicked);
    connect(m_filterBar, &CFilterBar::FilterChosen, this, &CMainFrame::OnFilterChosen);
    connect(m_filterBar, &CFilterBar::FiltersClicked, this, &CMainFrame::OnFiltersClicked);
}

void CMainFrame::OnFiltersClicked() {
    emit FiltersRequested();
    // The dialog changes the listed filters and so their positions: each view's filter is found again by name
    // afterwards and applied as edited, or dropped when it is no longer listed.
    std::vector<std::pair<QPointer<CTarvoView>, std::string>> filtered;
    for (CChildFrame* child : ChildFrames()) {
        const OutlineDisplayState state = child->GetView()->GetDisplayState();
        if (state.filterActive)
            filtered.emplace_back(child->GetView(), m_configuration.ListedFilters().GetName(state.filterPosition));
    }
    const QString chosen = m_filterBar->FilterText();
    CFiltersDlg dialog(m_configuration, this);
    dialog.exec();
    for (const auto& [view, name] : filtered)
        if (view) view->OnSetFilter(m_configuration.FindListedFilter(name));
    // The combo offers the filters listed now, keeping the choice while its name is still listed.
    FillFilterCombo();
    if (m_configuration.FindListedFilter(chosen.toStdString()) >= 0) m_filterBar->SelectFilter(chosen);
    ApplyEditButtonsRule(EditButtonsRule::Greyed(m_filterBar->FilterIndex(), m_filterBar->IsFlatView()));
}

void CMainFrame::FillFilterCombo() {
    QStringList names;
    for (int i = 0; i < m_configuration.GetListedFilterCount(); ++i)
        names.append(QString::fromStdString(m_configuration.ListedFilters().GetName(i)));
    m_filterBar->SetFilterNames(names);
}

// A view became active: the bar shows its states, and the view is the one that reports from now on.
void CMainFrame::OnChildActivated() {
    CTarvoView* view = ActiveView();
    if (m_connectedView) {
        disconnect(m_connectedView, &CTarvoView::DisplayStateReported, this, &CMainFrame::ShowDisplayState);
        disconnect(m_connectedView, &CTarvoView::CommandStateChanged, this, &CMainFrame::UpdateCommandStates);
        disconnect(m_connectedView, &CTarvoView::StatusReported, this, &CMainFrame::ShowViewStatus);
    }
    m_connectedView = view;
    m_filterBar->setEnabled(view != nullptr);
    if (!view) m_filterStatus->clear();
    if (view) {
        connect(view, &CTarvoView::DisplayStateReported, this, &CMainFrame::ShowDisplayState);
        connect(view, &CTarvoView::CommandStateChanged, this, &CMainFrame::UpdateCommandStates);
        connect(view, &CTarvoView::StatusReported, this, &CMainFrame::ShowViewStatus);
        view->OnActivateView();
        ApplyEditButtonsRule(EditButtonsRule::Greyed(m_filterBar->FilterIndex(), m_filterBar->IsFlatView()));
    }
    OnUpdateFrameTitle();
}

void CMainFrame::ShowViewStatus(const QString& text) {
    constexpr int kShownMs = 10000;
    statusBar()->showMessage(text, kShownMs);
}

void CMainFrame::ShowDisplayState(const OutlineDisplayState& state) {
    m_filterBar->SetShowChecked(state.showChecked);
    m_filterBar->SetShowDeleted(state.showDeleted);
    m_filterBar->SetFlatView(state.flatView);
    m_actions.at(cmdid::kTabShowChecked)->setChecked(state.showChecked);
    m_actions.at(framecmd::kShowDeleted)->setChecked(state.showDeleted);
    m_actions.at(framecmd::kFlatView)->setChecked(state.flatView);
    // The combo follows the view's filter, so the bar never shows another document's choice.
    const CFilter* filter = state.filterActive ? m_configuration.GetListedFilter(state.filterPosition) : nullptr;
    const QString name =
        filter ? QString::fromStdString(m_configuration.ListedFilters().GetName(state.filterPosition)) : QString();
    m_filterBar->SelectFilter(name);
    m_filterStatus->setText(FilterStatusText(name, state));
}

void CMainFrame::OnFlatViewClicked(bool on) {
    if (CTarvoView* view = ActiveView()) view->OnFlatView(on);
    ApplyEditButtonsRule(EditButtonsRule::Greyed(m_filterBar->FilterIndex(), on));
}

void CMainFrame::OnShowDeletedClicked(bool on) {
    if (CTarvoView* view = ActiveView()) view->OnShowDeleted(on);
}

void CMainFrame::OnShowCheckedClicked(bool on) {
    if (CTarvoView* view = ActiveView()) view->OnShowChecked(on);
}

void CMainFrame::OnFilterChosen(const QString& name) {
    // An empty name, or one no longer listed, is no filter (-1).
    const int position = name.isEmpty() ? -1 : m_configuration.FindListedFilter(name.toStdString());
    if (CTarvoView* view = ActiveView()) view->OnSetFilter(position);
    ApplyEditButtonsRule(EditButtonsRule::GreyedAfterChoice(name));
}

void CMainFrame::ApplyEditButtonsRule(bool grey) {
    m_editButtonsGreyed = grey;
    UpdateCommandStates();
}
