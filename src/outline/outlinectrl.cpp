#include "outline/outlinectrl.h"

#include "outline/documenthistory.h"
#include "outline/outlinerow.h"

#include "data/dates.h"
#include "data/outlineitem.h"
#include "data/texthelpers.h"
#include "data/treewalk.h"
#include "calendar/repeatitem.h"
#include "calendar/repeatpresets.h"
#include "calendar/repeatrule.h"
#include "outline/repeatcell.h"
#include "dialogs/tagwizarddlg.h"
#include "settings/columnitem.h"
#include "settings/configuration.h"
#include "settings/propdocument.h"
#include "settings/tags.h"
#include "treelist/appearance.h"

#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QTimer>

#include <QPlainTextEdit>

#include <algorithm>
#include <array>
#include <ctime>
#include <utility>

namespace {

QColor FromPlatformColour(std::uint32_t colour) {
    return {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
            static_cast<int>((colour >> 16) & 0xFF)};
}

// Whether a typed date names a real day in the date format: three groups of digits and nothing else, in range.
// The date reader itself takes any text and normalises it, which would turn a typing slip into another date.
bool IsReadableDate(const std::string& text, const std::string& setting) {
    std::vector<long> groups;
    bool inGroup = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            if (!inGroup) groups.push_back(0);
            inGroup = true;
            groups.back() = std::min(groups.back() * 10 + (c - '0'), 100000L);
        } else if (c == '/' || c == '-' || c == '.' || c == ' ') {
            inGroup = false;
        } else {
            return false;
        }
    }
    if (groups.size() != 3) return false;
    long year = groups[2];
    long month = groups[0];
    long day = groups[1];
    if (setting == "ddmmyyyy") std::swap(month, day);
    if (setting == "yyyymmdd") {
        year = groups[0];
        month = groups[1];
        day = groups[2];
    }
    return year >= 1970 && year <= 2105 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// The shipped widths of the default columns, in pixels for an 8-point font at 96 dots per inch, and the same widths
// in the font's units (ems). A stored width equal to the shipped one was never set by the user, so it follows the
// font instead.
struct DefaultWidth {
    std::string_view type;
    int shippedPixels;
    double ems;
};
constexpr std::array<DefaultWidth, 8> kDefaultWidths = {{
    {"item", 300, 28.0},
    {"priority", 40, 5.0},
    {"progress", 40, 5.0},
    {"hhStartTime", 65, 7.5},
    {"hhTargetTime", 65, 7.5},
    {"hhCreateTime", 65, 7.5},
    {"hhFinishTime", 65, 7.5},
    {"tags", 100, 9.0},
}};

const DefaultWidth* FindDefaultWidth(std::string_view type) {
    const auto it = std::find_if(kDefaultWidths.begin(), kDefaultWidths.end(),
                                 [type](const DefaultWidth& d) { return d.type == type; });
    return it == kDefaultWidths.end() ? nullptr : &*it;
}

// As the tree list paints a cell's text, clear of both edges.
constexpr int kCellTextMargin = 6;

bool IsDateColumn(std::string_view type) {
    return type == "hhStartTime" || type == "hhTargetTime" || type == "hhCreateTime" || type == "hhFinishTime";
}

} // namespace

// What the rows need of one column, read once per build or commit.
struct COutlineCtrl::ColumnPlan {
    std::string type;
    int control = CColumnItem::kControlText;
    std::vector<std::string> choices;
};

COutlineCtrl::COutlineCtrl(CConfiguration& config, QWidget* parent) : CTreeListCtrl(parent), m_config(config) {
    setObjectName(QStringLiteral("COutlineCtrl"));
    setAccessibleName(tr("Outline"));
    SetImageList(&m_images);
    // The titles take the room a wider window gives.
    SetStretchTitleColumn(true);
    SetDateReminderOwner(this);
    // Collapsed branches get their nodes when they are first shown.
    SetChildBuilder([this](CTreeListNode& node) {
        if (const COutlineItem* item = ItemOf(&node)) ReshapeBranch(node, *item);
    });
}

COutlineCtrl::~COutlineCtrl() {
    // Editors report into rows, and rows into items: end them while both still exist.
    EndEditing();
}

COutlineItem* COutlineCtrl::ItemOf(const CTreeListNode* node) {
    return node && node->row ? static_cast<COutlineItem*>(node->row->item) : nullptr;
}

COutlineItem* COutlineCtrl::GetSelectedOutlineItem() const {
    return static_cast<COutlineItem*>(GetSelectedItem());
}

CPropDocument* COutlineCtrl::GetDocumentSettings() const {
    // A document without a path reads the default entry, which is never written.
    if (m_documentPath.empty()) return m_config.GetDefaultDocumentSettings();
    return m_config.GetDocumentSettings(DocumentNameOf(m_documentPath));
}

void COutlineCtrl::SetNoteEditor(QPlainTextEdit* editor) {
    m_noteEditor = editor;
}

// Columns ---------------------------------------------------------------------------------------------------------

void COutlineCtrl::PlanColumns() {
    m_plan.clear();
    m_dateFormat = m_config.AppSettings().GetDateFormat();
    const CPropDocument* settings = GetDocumentSettings();
    if (!settings) return;
    for (const CColumnItem* column : settings->Columns().Columns()) {
        ColumnPlan entry;
        entry.type = column->GetType();
        entry.control = column->GetControl();
        if (entry.control == CColumnItem::kControlDropDown) column->GetControlData(entry.choices);
        m_plan.push_back(std::move(entry));
    }
}

void COutlineCtrl::SetupColumns() {
    SetGridLines(true);
    SetCheckBoxes(true);
    const CPropDocument* settings = GetDocumentSettings();
    if (!settings) return;
    const CPropColumns& columns = settings->Columns();
    for (int k = 0; k < columns.GetColumnCount(); ++k) {
        const CColumnItem* column = columns.GetColumn(k);
        const QString title = k == 0 ? QStringLiteral("item") : QString::fromStdString(column->GetTitle());
        const int image = k == 0 ? CImageStrip::HeaderItem : column->GetImage();
        InsertColumn(k, title, column->GetViewWidth() & 0xFFFF, ColumnFormat::Left, image);
    }
    for (int k = 0; k < columns.GetColumnCount(); ++k)
        if (const int width = FontDefaultWidth(k); width > 0) SetColumnWidth(k, width);
}

int COutlineCtrl::FontDefaultWidth(int column) const {
    const CPropDocument* settings = GetDocumentSettings();
    const CColumnItem* entry = settings ? settings->Columns().GetColumn(column) : nullptr;
    if (!entry || column >= GetColumnCount()) return 0;
    const std::string type = entry->GetType();
    const DefaultWidth* shipped = FindDefaultWidth(type);
    if (!shipped || (entry->GetViewWidth() & 0xFFFF) != shipped->shippedPixels) return 0;
    const int em = QFontInfo(font()).pixelSize();
    int width = static_cast<int>(shipped->ems * em + 0.5);
    width = std::max(width, Header()->sectionSizeHint(column));
    if (IsDateColumn(type)) {
        // The widest date in any format the preferences offer, with the cell's margins on both sides.
        const QFontMetrics metrics(font());
        const std::time_t wide = 3755721600; // 2089-01-08, far enough ahead for eight wide digits
        for (const char* format : {"mmddyyyy", "ddmmyyyy", "yyyymmdd"})
            width =
                std::max(width, metrics.horizontalAdvance(QString::fromStdString(FormatCalendarDate(wide, format))) +
                                    kCellTextMargin * 2);
    }
    return width;
}

void COutlineCtrl::RemoveColumns() {
    while (GetColumnCount() > 0)
        DeleteColumn(0);
}

void COutlineCtrl::ApplyColumnWidths() {
    const CPropDocument* settings = GetDocumentSettings();
    if (settings) {
        const CPropColumns& columns = settings->Columns();
        for (int k = 1; k < columns.GetColumnCount() && k < GetColumnCount(); ++k)
            SetColumnWidth(k, columns.GetColumn(k)->GetViewWidth() & 0xFFFF);
    }
    SetNeedsReload(true);
}

void COutlineCtrl::StoreColumnWidths() {
    CPropDocument* settings = GetDocumentSettings();
    if (!settings) return;
    const CPropColumns& columns = settings->Columns();
    for (int k = 0; k < columns.GetColumnCount() && k < GetColumnCount(); ++k) {
        // A column still at its font's default keeps the shipped width, so that it follows a later font. The
        // title's stretch is the window's, not a width the user chose.
        const int width = GetColumnOwnWidth(k);
        if (width == FontDefaultWidth(k)) continue;
        columns.GetColumn(k)->SetViewWidth(width);
    }
}

void COutlineCtrl::ReorderColumns(const std::vector<std::string>& titles) {
    CPropDocument* settings = GetDocumentSettings();
    if (!settings) return;
    // Columns the header does not have yet (one just switched on) keep their places after the others.
    std::vector<std::string> order = titles;
    const CPropColumns& columns = settings->Columns();
    for (int k = GetColumnCount(); k < columns.GetColumnCount(); ++k)
        order.push_back(columns.GetColumn(k)->GetTitle());
    settings->Columns().ReorderColumns(order);
}

std::string COutlineCtrl::GetColumnType(int column) const {
    const CPropDocument* settings = GetDocumentSettings();
    const CColumnItem* entry = settings ? settings->Columns().GetColumn(column) : nullptr;
    return entry ? entry->GetType() : std::string();
}

int COutlineCtrl::GetColumnEditKind(int column) {
    const CPropDocument* settings = GetDocumentSettings();
    const CColumnItem* entry = settings ? settings->Columns().GetColumn(column) : nullptr;
    return entry ? entry->GetControl() : CColumnItem::kControlText;
}

std::vector<std::string> COutlineCtrl::GetComboEntries(CTreeListNode& node, int column,
                                                       const std::vector<std::string>& choices) {
    const COutlineItem* item = ItemOf(&node);
    const std::string type = GetColumnType(column);
    if (item && type == kRepeatColumnType) return RepeatCellEntries();
    if (!item || type != "tags") return choices;
    return TagCellEntries(*item, *this);
}

std::string COutlineCtrl::ApplyComboChoice(CTreeListNode& node, int column, std::string text) {
    COutlineItem* item = ItemOf(&node);
    const std::string type = GetColumnType(column);
    if (item && !item->IsRoot() && type == kRepeatColumnType) return ApplyRepeatChoice(*item, text);
    if (!item || type != "tags") return text;
    return ApplyTagCellChoice(*item, text, *this);
}

std::string COutlineCtrl::ApplyRepeatChoice(COutlineItem& item, const std::string& text) {
    const std::string before(item.FindAttribute(repeatattr::kRule).value_or(""));
    std::string rule;
    if (text == kCustomRepeatEntry) {
        const std::optional<QString> typed = AskRepeatRule(QString::fromStdString(before));
        if (!typed) return RepeatLabel(before);
        rule = typed->trimmed().toStdString();
    } else {
        rule = std::string(PresetRule(text).value_or(text));
    }
    if (!rule.empty()) {
        if (const std::optional<std::string> problem = RepeatRuleProblem(rule)) {
            emit StatusReported(tr("Not a repeat rule: %1 (%2)")
                                    .arg(QString::fromStdString(rule), QString::fromStdString(*problem)));
            return RepeatLabel(before);
        }
    }
    if (rule != before) {
        const CHistoryStep step(m_history, tr("Repeat"));
        if (rule.empty())
            item.RemoveAttribute(repeatattr::kRule);
        else
            item.SetAttribute(repeatattr::kRule, rule);
        item.SetDirty(1);
        emit ItemsChanged();
        MendStepAfterInput(&item);
    }
    return RepeatLabel(rule);
}

std::optional<QString> COutlineCtrl::AskRepeatRule(const QString& current) {
    bool ok = false;
    const QString typed = QInputDialog::getText(
        this, tr("Custom Repeat"),
        tr("Repeat rule, for example FREQ=MONTHLY;BYDAY=3TU (the third Tuesday of every month)\n"
           "or FREQ=WEEKLY;BYDAY=MO,TH;COUNT=10 (Mondays and Thursdays, ten times):"),
        QLineEdit::Normal, current, &ok);
    if (!ok) return std::nullopt;
    return typed;
}

std::string COutlineCtrl::GetDateFormat() const {
    return m_config.AppSettings().GetDateFormat();
}

std::string COutlineCtrl::LookupTagName(const std::string& id) const {
    return m_config.GetTagName(id);
}

std::string COutlineCtrl::LookupTagID(const std::string& name) const {
    return m_config.GetTagID(name);
}

std::vector<std::string> COutlineCtrl::RunTagWizard(const std::vector<std::string>& ids) {
    // Every open document has one outline control; a tag's uses are counted over all of them, and all of them show
    // the new names afterwards.
    const auto controls = [] {
        std::vector<COutlineCtrl*> found;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* control = qobject_cast<COutlineCtrl*>(widget)) found.push_back(control);
        }
        return found;
    };
    CTagWizardOwner owner;
    owner.countUses = [&](const std::vector<std::string>& tagIds) {
        int count = 0;
        for (const COutlineCtrl* control : controls())
            count += control->CountTagUses(tagIds);
        return count;
    };
    owner.saveTags = [this](const CTagVocabulary& tags) { m_config.SaveTags(tags); };
    const CTagVocabulary before = m_config.GetTags();
    std::vector<std::string> result = ::RunTagWizard(m_config.GetTags(), ids, this, std::move(owner));
    if (!(m_config.GetTags() == before)) {
        for (COutlineCtrl* control : controls())
            control->RefreshTagNames();
    }
    return result;
}

int COutlineCtrl::CountTagUses(const std::vector<std::string>& ids) const {
    std::vector<const COutlineItem*> documents;
    for (const auto& root : GetRoots()) {
        const auto* top = static_cast<const COutlineItem*>(root->row ? root->row->item : nullptr);
        if (!top) continue;
        // A zoomed control shows part of its document; the count is over the whole of it.
        const xml_item* whole = top;
        while (whole->GetParent())
            whole = whole->GetParent();
        const auto* document = dynamic_cast<const COutlineItem*>(whole);
        if (document && std::find(documents.begin(), documents.end(), document) == documents.end())
            documents.push_back(document);
    }
    int count = 0;
    for (const COutlineItem* document : documents)
        count += ::CountTagUses(*document, ids);
    return count;
}

void COutlineCtrl::RefreshTagNames() {
    std::vector<CTreeListNode*> stack;
    for (const auto& root : GetRoots()) {
        for (const auto& child : root->children)
            stack.push_back(child.get());
        while (!stack.empty()) {
            CTreeListNode* node = stack.back();
            stack.pop_back();
            // Filled again from the items the next time the row is drawn.
            if (node->row && node->row->image != CImageStrip::TopRow) static_cast<Row&>(*node->row).cellsFilled = false;
            for (const auto& child : node->children)
                stack.push_back(child.get());
        }
    }
    viewport()->update();
}

// Building rows ---------------------------------------------------------------------------------------------------

std::unique_ptr<CTreeListRow> COutlineCtrl::MakeTopRow(COutlineItem* top) const {
    auto row = std::make_unique<CTreeListRow>();
    row->item = top;
    row->image = CImageStrip::TopRow;
    row->label = top->GetName() == COutlineItem::kRootName ? top->GetName() : top->GetTitle();
    return row;
}

std::unique_ptr<CTreeListRow> COutlineCtrl::MakeItemRow(COutlineItem& item) {
    auto row = std::make_unique<Row>();
    row->item = &item;
    row->image = -1;
    row->checked = item.IsChecked() ? 1 : 0;
    return row;
}

void COutlineCtrl::FillCells(Row& row) const {
    row.cellsFilled = true;
    const COutlineItem& item = *static_cast<const COutlineItem*>(row.item);
    row.label = item.GetTitle();
    row.texts.resize(m_plan.size());
    for (std::size_t k = 0; k < m_plan.size(); ++k) {
        const ColumnPlan& column = m_plan[k];
        const std::string_view value = item.ItemValue(column.type);
        std::string& text = row.texts[k];
        switch (column.control) {
        case CColumnItem::kControlDropDown:
            row.cellKinds[static_cast<int>(k)] = CTreeListRow::kDropDownCell;
            row.cellChoices[static_cast<int>(k)] = column.choices;
            if (column.type == "tags")
                text = TagsCellText(item, m_config.GetTags());
            else if (column.type == kRepeatColumnType)
                text = RepeatLabel(item.FindAttribute(repeatattr::kRule).value_or(""));
            else
                text = value;
            break;
        case CColumnItem::kControlDate:
        case CColumnItem::kControlDateReadOnly:
            // A missing date reads as no date.
            text = value.empty() ? kNoDateText : FormatHandheldDate(value, m_dateFormat);
            break;
        default:
            text = value;
            break;
        }
    }
}

const std::string& COutlineCtrl::GetRowLabel(int rowIndex) {
    static const std::string none;
    CTreeListNode* node = GetNode(rowIndex);
    if (!node) return none;
    PrepareRow(node);
    return node->row->label;
}

void COutlineCtrl::PrepareRow(CTreeListNode* node) {
    if (!node || !node->row || node->row->image == CImageStrip::TopRow) return;
    auto& row = static_cast<Row&>(*node->row);
    if (!row.cellsFilled) FillCells(row);
}

std::unique_ptr<CTreeListRow> COutlineCtrl::CloneRow(const CTreeListRow& row) {
    if (row.image == CImageStrip::TopRow) return CTreeListCtrl::CloneRow(row);
    const auto& source = static_cast<const Row&>(row);
    auto copy = std::make_unique<Row>();
    static_cast<CTreeListRow&>(*copy) = source;
    copy->cellsFilled = source.cellsFilled;
    copy->edited = source.edited;
    return copy;
}

bool COutlineCtrl::IsItemShown(const COutlineItem& item) const {
    if (!ShowDeleted() && item.IsDeleted()) return false;
    if (!ShowChecked() && item.IsChecked()) return false;
    if (FilterActive() && !item.TestFlag(COutlineItem::kFlagShown)) return false;
    return true;
}

bool COutlineCtrl::HasShownChild(const COutlineItem& item) const {
    return std::any_of(item.Children().begin(), item.Children().end(),
                       [this](const xml_item::Ptr& child) { return IsItemShown(static_cast<COutlineItem&>(*child)); });
}

void COutlineCtrl::AddItemRow(COutlineItem* item, CTreeListNode* parent, bool recursive) {
    // Pre-order with an explicit stack, so that depth costs no call stack; a parent's collapsed state is set once
    // its children are in, since each hidden insert marks the parent collapsed. Its own loop rather than
    // WalkPreOrder: the walk made NewChild/100000 of bench_ui_outline 10 to 25 % slower in every comparison run
    // (about 84 against 70 ms, each command rebuilding every row).
    struct Pending {
        COutlineItem* item;
        CTreeListNode* parent;
    };
    std::vector<Pending> stack{{item, parent}};
    std::vector<std::pair<CTreeListNode*, const COutlineItem*>> made;
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        if (!IsItemShown(*next.item)) continue;
        CTreeListNode* node = InsertNode(next.parent, MakeItemRow(*next.item), /*show=*/false, kAppend);
        made.emplace_back(node, next.item);
        if (!recursive) continue;
        // A collapsed item's children get nodes when they are first shown.
        if (!next.item->IsExpanded()) {
            node->SetChildrenPending(HasShownChild(*next.item));
            continue;
        }
        const auto& children = next.item->Children();
        node->children.reserve(children.size());
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({static_cast<COutlineItem*>(it->get()), node});
    }
    for (const auto& [node, source] : made)
        node->collapsed = source->IsExpanded() ? 0 : 1;
}

void COutlineCtrl::LoadOutline(COutlineItem* top) {
    if (!top) return;
    CTreeListNode* topNode = AddRootNode(MakeTopRow(top));
    PlanColumns();
    for (const auto& child : top->Children())
        AddItemRow(static_cast<COutlineItem*>(child.get()), topNode, /*recursive=*/true);
    FinishLoad(topNode);
}

void COutlineCtrl::LoadFlat(COutlineItem* top, const std::vector<COutlineItem*>& items) {
    if (!top) return;
    CTreeListNode* topNode = AddRootNode(MakeTopRow(top));
    PlanColumns();
    for (COutlineItem* item : items)
        AddItemRow(item, topNode, /*recursive=*/false);
    FinishLoad(topNode);
}

void COutlineCtrl::FinishLoad(CTreeListNode* topNode) {
    int last = 0;
    RestoreExpansion(topNode, last);
    if (RestoreKeptSelection()) return;
    if (!m_noteItem) return;
    // The note item's row among the rows shown, whatever filter or flat list built them.
    for (int i = 0; i < GetItemCount(); ++i) {
        if (ItemOf(GetNode(i)) != m_noteItem) continue;
        SelectRow(i);
        EnsureVisible(i, /*partialOK=*/true);
        return;
    }
}

// Writing rows back -------------------------------------------------------------------------------------------------

void COutlineCtrl::CommitNode(CTreeListNode& node) {
    // Rows nobody typed into show what their items hold; only edited rows have something to write. The row is
    // asked first: it is at hand, the item is not.
    const auto& row = static_cast<const Row&>(*node.row);
    if (row.image == CImageStrip::TopRow || !row.edited) return;
    COutlineItem* item = ItemOf(&node);
    if (!item || item->IsRoot() || !item->IsContentDirty()) return;
    item->SetChecked(row.checked != 0);
    // A flat row has no child rows of its own: its item keeps the expansion it had.
    if (node.HasChildren() || !FlatView()) item->SetExpanded(node.collapsed == 0);
    item->SetTitle(row.label);
    for (std::size_t k = 1; k < m_plan.size(); ++k) {
        if (const std::optional<PendingValue> value = CellValue(*item, k, row.GetText(static_cast<int>(k))))
            item->SetItemValue(value->name, value->value);
    }
}

std::optional<PendingValue> COutlineCtrl::CellValue(const COutlineItem& item, std::size_t column,
                                                    const std::string& text) const {
    if (column == 0) return PendingValue{&item, "title", text};
    if (column >= m_plan.size()) return std::nullopt;
    const ColumnPlan& plan = m_plan[column];
    switch (plan.control) {
    case CColumnItem::kControlDate: {
        // A cell that still shows the stored date keeps it whole: the shown text has no time of day.
        const std::string_view stored = item.ItemValue(plan.type);
        if (text == (stored.empty() ? kNoDateText : FormatHandheldDate(stored, m_dateFormat))) return std::nullopt;
        if (text.empty() || text == kNoDateText || text == "0") return PendingValue{&item, plan.type, "0"};
        // A date that cannot be read keeps the value the item had.
        if (IsUnreadableDate(column, text)) return std::nullopt;
        const std::optional<std::time_t> parsed = ParseDisplayDate(text, m_dateFormat);
        if (!parsed) return std::nullopt;
        return PendingValue{&item, plan.type, std::to_string(static_cast<std::uint32_t>(*parsed + kHandheldOffset))};
    }
    case CColumnItem::kControlDateReadOnly:
        return std::nullopt;
    default:
        // The Repeat cell stores its rule when the choice is made; its text is a name for it.
        if (plan.type == kRepeatColumnType) return std::nullopt;
        return PendingValue{&item, plan.type, text};
    }
}

bool COutlineCtrl::IsUnreadableDate(std::size_t column, const std::string& text) const {
    if (column == 0 || column >= m_plan.size() || m_plan[column].control != CColumnItem::kControlDate) return false;
    if (text.empty() || text == kNoDateText || text == "0") return false;
    return !IsReadableDate(text, m_dateFormat) || !ParseDisplayDate(text, m_dateFormat);
}

bool COutlineCtrl::RefuseUnreadableDate(CTreeListNode& node, int column, const std::string& typed,
                                        const std::string& before) {
    if (column <= 0 || !IsUnreadableDate(static_cast<std::size_t>(column), typed)) return false;
    node.row->SetText(column, before);
    RefreshRowTexts(&node);
    viewport()->update();
    emit StatusReported(tr("Not a date: %1").arg(QString::fromStdString(typed)));
    return true;
}

void COutlineCtrl::CommitRows() {
    if (m_editedRows.empty()) return;
    PlanColumns();
    for (CTreeListNode* node : std::exchange(m_editedRows, {})) {
        CommitNode(*node);
        static_cast<Row&>(*node->row).edited = false;
    }
}

void COutlineCtrl::OnNodesRemoved(const CTreeListNode* subtree) {
    // A row that goes takes its typed text with it, as a build of all rows drops it.
    std::erase_if(m_editedRows, [subtree](const CTreeListNode* node) { return !subtree || IsInSubtree(subtree, node); });
}

// Note binding ------------------------------------------------------------------------------------------------------

void COutlineCtrl::Refresh(bool reload, COutlineItem* item) {
    SetNeedsReload(reload);
    // The pane never goes blank under a selected row: what is typed there belongs to that row's item, and the
    // rebuild selects the row of the note item again.
    ShowNote(item ? item : GetSelectedOutlineItem());
}

void COutlineCtrl::ShowNote(COutlineItem* item) {
    if (!m_noteEditor) {
        m_noteItem = item;
        return;
    }
    StoreNote();
    m_noteItem = item;
    if (SelectedCount() > 1) {
        ShowSelectionCount();
        return;
    }
    m_showsSelectionCount = false;
    m_noteEditor->setReadOnly(false);
    m_noteEditor->setPlainText(item ? QString::fromStdString(item->GetNote()) : QString());
    m_noteEditor->document()->setModified(false);
    m_noteItem = item;
}

void COutlineCtrl::FollowNote(COutlineItem* item) {
    const bool showsIt = item && item == m_noteItem && m_noteEditor && !m_showsSelectionCount && SelectedCount() <= 1 &&
                         !m_noteEditor->document()->isModified() &&
                         m_noteEditor->toPlainText().toStdString() == item->GetNote();
    if (!showsIt) ShowNote(item);
}

void COutlineCtrl::StoreNote() {
    if (!m_noteEditor || !m_noteItem || m_showsSelectionCount || !m_noteEditor->document()->isModified()) return;
    const std::string text = m_noteEditor->toPlainText().toStdString();
    m_noteEditor->document()->setModified(false);
    // A linked item keeps its note; a stored note counts as a change of the document.
    if (m_noteItem->HasLink() || text == m_noteItem->GetNote()) return;
    const CHistoryStep step(m_history, tr("Note"));
    m_noteItem->SetNote(text);
    m_noteItem->SetDirty(1);
    emit ItemsChanged();
}

void COutlineCtrl::ForgetNoteItem() {
    m_noteItem = nullptr;
    if (!m_noteEditor) return;
    if (std::exchange(m_showsSelectionCount, false)) m_noteEditor->setReadOnly(false);
    m_noteEditor->clear();
    m_noteEditor->document()->setModified(false);
}

// Hooks -------------------------------------------------------------------------------------------------------------

QString COutlineCtrl::GetRowMark(CTreeListNode* node) {
    const COutlineItem* item = ItemOf(node);
    // A clockwise open circle arrow: the item comes round again.
    return item && !item->IsRoot() && IsRepeating(*item) ? QStringLiteral("\u21BB") : QString();
}

int COutlineCtrl::GetRowImage(CTreeListNode* node) {
    const COutlineItem* item = ItemOf(node);
    if (!item || node->row->image == CImageStrip::TopRow) return CImageStrip::TopRow;
    const bool note = item->HasNote();
    const bool deleted = item->IsDeleted();
    if (node->HasChildren()) {
        const bool open = node->collapsed == 0;
        if (note) {
            if (deleted) return open ? CImageStrip::DeletedNoteFolderOpen : CImageStrip::DeletedNoteFolderClosed;
            return open ? CImageStrip::NoteFolderOpen : CImageStrip::NoteFolderClosed;
        }
        if (deleted) return open ? CImageStrip::DeletedFolderOpen : CImageStrip::DeletedFolderClosed;
        return open ? CImageStrip::FolderOpen : CImageStrip::FolderClosed;
    }
    if (note) return deleted ? CImageStrip::DeletedItemNote : CImageStrip::ItemNote;
    return deleted ? CImageStrip::DeletedItem : CImageStrip::Item;
}

QColor COutlineCtrl::GetRowTextColour(CTreeListNode* node) {
    const COutlineItem* item = ItemOf(node);
    if (!item) return CTreeListCtrl::GetRowTextColour(node);
    // An item without a colour of its own takes the palette's text colour, so that it follows the appearance.
    const std::string index = item->IsRoot() ? std::string("0") : item->GetAttribute("dispColour");
    if (index == "0" || index == COutlineItem::kDefaultColourIndex) return CTreeListCtrl::GetRowTextColour(node);
    return FromPlatformColour(item->GetColour(m_config.ColourPalette()));
}

QColor COutlineCtrl::GetRowBackColour(CTreeListNode* node) {
    const COutlineItem* item = ItemOf(node);
    if (item && item->HasLink())
        return MixColours(palette().color(QPalette::Base), QColor::fromRgb(kLinkTint), kLinkTintPart);
    return CTreeListCtrl::GetRowBackColour(node);
}

bool COutlineCtrl::IsRowBold(CTreeListNode* node) {
    const COutlineItem* item = ItemOf(node);
    return item && item->IsBold();
}

bool COutlineCtrl::CanEditRow(CTreeListNode* node) {
    const COutlineItem* item = ItemOf(node);
    return !item || !item->HasLink();
}

void COutlineCtrl::OnCellEdited(CTreeListNode* node, const TreeListEditResult& result) {
    PrepareRow(node);
    const std::string before = result.column == 0 ? node->row->label : node->row->GetText(result.column);
    CTreeListCtrl::OnCellEdited(node, result);
    // A changed cell is written into its item whatever editor it came from.
    COutlineItem* item = ItemOf(node);
    if (item && !item->IsRoot() && result.text && *result.text != before) {
        PlanColumns();
        if (RefuseUnreadableDate(*node, result.column, *result.text, before)) return;
        auto& row = static_cast<Row&>(*node->row);
        if (!row.edited) m_editedRows.push_back(node);
        row.edited = true;
        // Written at once, so that the finished edit is a step of its own.
        const CHistoryStep step(m_history, tr("Edit"));
        item->SetDirty(1);
        CommitRows();
        // A value chosen in one selected row goes to every selected item, in the same step.
        if (node->selected) ApplyCellToSelection(*item, result.column);
        emit ItemsChanged();
    }
}

bool COutlineCtrl::OnExpanding(CTreeListNode* node, int /*rowIndex*/) {
    // Written with the next save; looking at the outline is no change the document must ask about.
    if (COutlineItem* item = ItemOf(node)) item->SetExpanded(true);
    return true;
}

bool COutlineCtrl::OnCollapsing(CTreeListNode* node) {
    if (COutlineItem* item = ItemOf(node)) item->SetExpanded(false);
    return true;
}

bool COutlineCtrl::OnDeleteKey(CTreeListNode* node, int /*rowIndex*/) {
    COutlineItem* item = ItemOf(node);
    if (!item) return true;
    const CHistoryStep step(m_history, tr("Delete"));
    item->SetDirty(1);
    item->SetDeleted(!item->IsDeleted());
    emit ItemsChanged();
    if (!ShowDeleted()) return true;
    MendAfterInput(item);
    return false;
}

void COutlineCtrl::OnRowClicked(CTreeListNode* node) {
    COutlineItem* item = ItemOf(node);
    if (item != m_noteItem) ShowNote(item);
}

bool COutlineCtrl::CompleteRepeatingItem(COutlineItem& item) {
    if (item.IsChecked() || !CompleteOccurrence(item, std::time(nullptr))) return false;
    item.SetDirty(1);
    emit ItemsChanged();
    MendStepAfterInput(&item);
    return true;
}

void COutlineCtrl::CheckItem(COutlineItem& item) {
    if (item.IsRoot()) return;
    const CHistoryStep step(m_history, tr("Check"));
    if (CompleteRepeatingItem(item)) return;
    item.SetChecked(!item.IsChecked());
    item.SetDirty(1);
    emit ItemsChanged();
    MendStepAfterInput(&item);
}

void COutlineCtrl::OnCheckChanged(CTreeListNode* node) {
    COutlineItem* item = ItemOf(node);
    if (!item) return;
    const CHistoryStep step(m_history, tr("Check"));
    if (CompleteRepeatingItem(*item)) return;
    node->row->checked = node->row->checked ? 0 : 1;
    item->SetChecked(node->row->checked != 0);
    item->SetDirty(1);
    emit ItemsChanged();
    if (ShowChecked()) return;
    MendAfterInput(item);
}

void COutlineCtrl::OnUpDownKey(int rowIndex, int key) {
    const int target = key == Qt::Key_Up ? rowIndex - 1 : rowIndex + 1;
    COutlineItem* item = ItemOf(GetNode(target));
    if (item && item != m_noteItem) ShowNote(item);
}

void COutlineCtrl::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier && SelectedCount() > 1) {
        CheckSelectedItems();
        e->accept();
        return;
    }
    CTreeListCtrl::keyPressEvent(e);
    // Page, Home and End keys move the selection without the Up and Down hook; the note follows them too, so
    // that the pane never shows one item's note under another item's row.
    COutlineItem* selected = GetSelectedOutlineItem();
    if (selected && selected != m_noteItem) ShowNote(selected);
}

void COutlineCtrl::OnColumnsReordered() {
    Refresh(true, GetSelectedOutlineItem());
    SetColumnsChanged(true);
    // The order goes into the document's settings and the columns are built in it as soon as the header has
    // finished the drag (a rebuild inside it would take its sections away under it).
    QTimer::singleShot(0, this, [this] {
        if (ColumnsChanged() && m_repaintOwner) m_repaintOwner();
    });
}

void COutlineCtrl::OnColumnResized() {
    StoreColumnWidths();
}
