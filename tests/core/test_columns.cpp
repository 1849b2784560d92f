// Column definitions: the defaults, the choice lists, reordering (and that the order survives a save), the Show
// Columns fields and OK rule, and hand-edited lists that lack columns.
#include "settings/columnitem.h"
#include "settings/configuration.h"
#include "settings/propcolumns.h"
#include "settings/propdocument.h"
#include "testsupport/scratchfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

Texts TitlesOf(const CPropColumns& columns) {
    Texts titles;
    for (const CColumnItem* column : columns.Columns())
        titles.push_back(column->GetTitle());
    return titles;
}

Texts TypesOf(const CPropColumns& columns) {
    Texts types;
    for (const CColumnItem* column : columns.Columns())
        types.push_back(column->GetType());
    return types;
}

std::unique_ptr<CPropDocument> MakeEntry() {
    auto entry = std::make_unique<CPropDocument>();
    entry->SetDocumentTitle("d.xml");
    return entry;
}

// An entry read from a configuration file's document element.
std::unique_ptr<CPropDocument> LoadEntry(const std::string& columns) {
    xml_item element;
    element.LoadXml("<document><title>d.xml</title>" + columns + "</document>");
    auto entry = std::make_unique<CPropDocument>();
    entry->LoadEntry(element);
    return entry;
}

TEST(Columns, TheEightDefaults) {
    struct Expected {
        const char* type;
        int control;
        int image;
        int width;
        const char* title;
        Texts choices;
    } const expected[] = {
        {"item", 0, 12, 300, "item", {}},
        {"priority", 1, 10, 40, "priority", {"1", "2", "3", "4", "5"}},
        {"progress", 1, 9, 40, "progress", {"10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
        {"hhStartTime", 2, 11, 65, "Start", {}},
        {"hhTargetTime", 2, 11, 65, "Due", {}},
        {"hhCreateTime", 3, 11, 65, "Create", {}},
        {"hhFinishTime", 2, 11, 65, "Finish", {}},
        {"tags", 1, 22, 100, "tags", {"Tag Wizard"}},
    };
    auto entry = MakeEntry();
    const CPropColumns& columns = entry->Columns();
    ASSERT_EQ(columns.GetColumnCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const CColumnItem* column = columns.GetColumn(i);
        const Expected& e = expected[i];
        EXPECT_EQ(column->GetType(), e.type);
        EXPECT_EQ(column->GetControl(), e.control) << e.type;
        EXPECT_EQ(column->GetImage(), e.image) << e.type;
        EXPECT_EQ(column->GetViewWidth(), e.width) << e.type;
        EXPECT_EQ(column->GetPrintWidth(), e.width) << e.type;
        EXPECT_EQ(column->GetAttribute("order"), std::to_string(i));
        EXPECT_EQ(column->GetTitle(), e.title);
        Texts choices{"stale"};
        column->GetControlData(choices);
        EXPECT_EQ(choices, e.choices) << e.type;
        EXPECT_EQ(column->GetParent(), entry.get()) << "the document element owns its columns";
    }
    EXPECT_EQ(columns.GetColumn(8), nullptr);
    EXPECT_EQ(columns.FindColumn("hhTargetTime")->GetTitle(), "Due");
    EXPECT_EQ(columns.FindColumn("Due"), nullptr);
}

TEST(Columns, ChoiceListsLeaveOutEmptyPieces) {
    struct Case {
        const char* data;
        Texts choices;
    } const cases[] = {{"a,,b", {"a", "b"}}, {",a,", {"a"}}, {"", {}}, {",,", {}}, {"Tag Wizard", {"Tag Wizard"}}};
    for (const Case& c : cases) {
        auto entry = LoadEntry(std::string("<column type=\"priority\" title=\"p\"><controldata>") + c.data +
                               "</controldata></column>");
        Texts choices;
        entry->Columns().FindColumn("priority")->GetControlData(choices);
        EXPECT_EQ(choices, c.choices) << c.data;
    }
}

TEST(Columns, ReorderKeepsTheTitleColumnFirst) {
    struct Case {
        Texts titles;
        Texts order;
    } const cases[] = {
        {{"priority", "item", "Due"}, {"item", "priority", "Due"}},
        {{"Due", "priority"}, {"item", "Due", "priority"}},
        {{"item", "tags", "no such column", "Start"}, {"item", "tags", "Start"}},
        {{"item", "Due", "Due"}, {"item", "Due"}},
    };
    for (const Case& c : cases) {
        auto entry = MakeEntry();
        CPropColumns& columns = entry->Columns();
        columns.ReorderColumns(c.titles);
        EXPECT_EQ(TitlesOf(columns), c.order);
        for (int i = 0; i < columns.GetColumnCount(); ++i)
            EXPECT_EQ(columns.GetColumn(i)->GetAttribute("order"), std::to_string(i));
        // Columns left out of the list stay elements of the document.
        int elements = 0;
        for (const xml_item::Ptr& child : entry->Children())
            elements += child->GetName() == "column" ? 1 : 0;
        EXPECT_EQ(elements, 8);
    }
}

TEST(Columns, ColumnsSharingATitleAreEachPlacedOnce) {
    auto entry = LoadEntry("<column type=\"item\" title=\"item\"/><column type=\"hhStartTime\" title=\"Date\"/>"
                           "<column type=\"hhTargetTime\" title=\"Date\"/>");
    CPropColumns& columns = entry->Columns();
    columns.ReorderColumns({"item", "Date", "Date"});
    const Texts types = TypesOf(columns);
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(Texts(types.begin(), types.begin() + 3), (Texts{"item", "hhStartTime", "hhTargetTime"}));
}

TEST(Columns, TheOrderSurvivesASaveAndLoad) {
    const testsupport::TempDir scratch("tarvo-columns");
    const std::string& dir = scratch.Path();
    {
        CConfiguration configuration(dir);
        configuration.GetDocumentSettings("d.xml")->Columns().ReorderColumns(
            {"item", "tags", "Due", "priority", "progress", "Start", "Create", "Finish"});
        configuration.Save();
    }
    CConfiguration configuration(dir);
    EXPECT_EQ(TitlesOf(configuration.GetDocumentSettings("d.xml")->Columns()),
              (Texts{"item", "tags", "Due", "priority", "progress", "Start", "Create", "Finish"}));
}

TEST(ShowColumns, FieldsFollowTheWidths) {
    auto entry = MakeEntry();
    CPropColumns& columns = entry->Columns();
    columns.FindColumn("hhTargetTime")->SetViewWidth(0);
    columns.FindColumn("tags")->SetPrintWidth(0);
    CPropColumns* refreshed = entry->GetColumns();
    ASSERT_EQ(refreshed, &columns);
    const auto& rows = ShowColumnsRows();
    for (int row = 0; row < CPropColumns::kSwitchableCount; ++row) {
        const std::string type(rows[row].type);
        // A new document has no Repeat column: its boxes are off.
        EXPECT_EQ(columns.GetViewCheck(row), type == "hhTargetTime" || type == "repeat" ? 0 : 1) << type;
        EXPECT_EQ(columns.GetPrintCheck(row), type == "tags" || type == "repeat" ? 0 : 1) << type;
    }
    // A hidden column stays in the list, with no width.
    EXPECT_EQ(columns.GetColumnCount(), 8);
    EXPECT_EQ(columns.FindColumn("hhTargetTime")->GetViewWidth(), 0);
}

TEST(ShowColumns, OKHidesAndShowsAgainWithTheDefaultWidth) {
    auto entry = MakeEntry();
    CPropColumns& columns = entry->Columns();
    CColumnItem& due = *columns.FindColumn("hhTargetTime");
    CColumnItem& priority = *columns.FindColumn("priority");
    const int dueRow = 1;
    ASSERT_EQ(ShowColumnsRows()[dueRow].type, "hhTargetTime");
    due.SetViewWidth(90);
    priority.SetViewWidth(120);

    entry->GetColumns()->SetViewCheck(dueRow, 0);
    columns.SetPrintCheck(dueRow, 0);
    columns.OnOK();
    EXPECT_EQ(due.GetViewWidth(), 0);
    EXPECT_EQ(due.GetPrintWidth(), 0);
    EXPECT_EQ(priority.GetViewWidth(), 120) << "a shown column keeps its width";

    entry->GetColumns()->SetViewCheck(dueRow, 1);
    columns.SetPrintCheck(dueRow, 1);
    columns.OnOK();
    EXPECT_EQ(due.GetViewWidth(), 65) << "not the width it had before it was hidden";
    EXPECT_EQ(due.GetPrintWidth(), 65);
    EXPECT_EQ(priority.GetViewWidth(), 120);
}

TEST(ShowColumns, AHandEditedListLackingColumnsGetsThemWithTheirDefaults) {
    // No title column, no tags column, and Due hidden.
    auto entry = LoadEntry("<column type=\"priority\" title=\"P\" viewwidth=\"33\"/>"
                           "<column type=\"hhTargetTime\" title=\"Due\" viewwidth=\"0\"/>");
    CPropColumns* columns = entry->GetColumns();
    EXPECT_EQ(TypesOf(*columns), (Texts{"item", "priority", "hhTargetTime", "progress", "hhStartTime", "hhCreateTime",
                                        "hhFinishTime", "tags"}));
    EXPECT_EQ(columns->FindColumn("priority")->GetViewWidth(), 33);
    EXPECT_EQ(columns->FindColumn("tags")->GetViewWidth(), 100);
    EXPECT_EQ(columns->GetViewCheck(1), 0);
    columns->OnOK();
    EXPECT_EQ(columns->FindColumn("hhTargetTime")->GetViewWidth(), 0);

    // A list without any column gets the eight defaults.
    auto empty = LoadEntry("");
    EXPECT_EQ(empty->Columns().GetColumnCount(), 8);
    EXPECT_EQ(empty->Columns().GetColumn(0)->GetType(), "item");
}

TEST(ShowColumns, AColumnLeftOutByAReorderComesBackInsteadOfADuplicate) {
    auto entry = MakeEntry();
    CPropColumns& columns = entry->Columns();
    CColumnItem* tags = columns.FindColumn("tags");
    columns.ReorderColumns({"item", "priority"});
    ASSERT_EQ(columns.FindColumn("tags"), nullptr);
    EXPECT_EQ(entry->GetColumns()->FindColumn("tags"), tags);
    int elements = 0;
    for (const xml_item::Ptr& child : entry->Children())
        elements += child->GetName() == "column" ? 1 : 0;
    EXPECT_EQ(elements, 8);
}

} // namespace

namespace {

int RepeatRow() {
    const auto& rows = ShowColumnsRows();
    for (int row = 0; row < CPropColumns::kSwitchableCount; ++row)
        if (rows[row].type == "repeat") return row;
    return -1;
}

TEST(ShowColumns, TheRepeatColumnComesOnlyWhenSwitchedOnAndStaysWhenSwitchedOff) {
    auto entry = MakeEntry();
    CPropColumns* columns = entry->GetColumns();
    const int row = RepeatRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(columns->GetViewCheck(row), 0);
    EXPECT_EQ(columns->GetPrintCheck(row), 0);
    columns->OnOK();
    EXPECT_EQ(columns->FindColumn("repeat"), nullptr) << "a document has no Repeat column until it is wanted";
    EXPECT_EQ(columns->GetColumnCount(), 8);

    columns->SetViewCheck(row, 1);
    columns->OnOK();
    const CColumnItem* repeat = columns->FindColumn("repeat");
    ASSERT_NE(repeat, nullptr);
    EXPECT_EQ(columns->GetColumn(8), repeat);
    EXPECT_EQ(repeat->GetViewWidth(), 80);
    EXPECT_EQ(repeat->GetPrintWidth(), 0);
    EXPECT_EQ(repeat->GetControl(), CColumnItem::kControlDropDown);
    EXPECT_EQ(entry->GetColumns()->GetViewCheck(row), 1);

    columns->SetViewCheck(row, 0);
    columns->OnOK();
    EXPECT_EQ(columns->FindColumn("repeat"), repeat);
    EXPECT_EQ(repeat->GetViewWidth(), 0);
    EXPECT_EQ(entry->GetColumns()->GetViewCheck(row), 0);
}

} // namespace
