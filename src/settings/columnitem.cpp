/*
 * Reads and writes a column's settings directly as XML attributes and builds new columns from
 * built-in XML texts. The numeric getters share NumberAttribute and the setters share SetNumber,
 * so no parsed copy has to be kept in step with the stored text. CreateDefault searches both
 * tables of defaults, while DefaultColumnTypes lists only the first, which keeps the optional
 * columns out of that list.
 */
#include "settings/columnitem.h"

#include "data/texthelpers.h"

#include <array>

namespace {

// The type repeats the type attribute inside xml, so that a lookup needs no parsing; the two must
// stay equal.
struct DefaultColumn {
    std::string_view type;
    const char* xml;
};

// Entries stand in the sequence of their order attributes, 0 to 7, and DefaultColumnTypes passes
// that sequence on, so moving one means renumbering too. The array size must match: an entry too
// few would leave an empty type with a null xml at the end.
constexpr std::array<DefaultColumn, 8> kDefaultColumns = {{
    {"item",
     R"(<column image="12" control="0" type="item" viewwidth="300" printwidth="300" order="0" title="item" />)"},
    {"priority", R"(<column image="10" control="1" type="priority" viewwidth="40" printwidth="40" order="1" )"
                 R"(title="priority"><controldata>1,2,3,4,5</controldata></column>)"},
    {"progress", R"(<column image="9" control="1" type="progress" viewwidth="40" printwidth="40" order="2" )"
                 R"(title="progress"><controldata>10,20,30,40,50,60,70,80,90,100</controldata></column>)"},
    {"hhStartTime", R"(<column image="11" control="2" type="hhStartTime" viewwidth="65" printwidth="65" order="3" )"
                    R"(title="Start" />)"},
    {"hhTargetTime", R"(<column image="11" control="2" type="hhTargetTime" viewwidth="65" printwidth="65" )"
                     R"(order="4" title="Due" />)"},
    {"hhCreateTime", R"(<column image="11" control="3" type="hhCreateTime" viewwidth="65" printwidth="65" )"
                     R"(order="5" title="Create" />)"},
    {"hhFinishTime", R"(<column image="11" control="2" type="hhFinishTime" viewwidth="65" printwidth="65" )"
                     R"(order="6" title="Finish" />)"},
    {"tags", R"(<column image="22" control="1" type="tags" viewwidth="100" printwidth="100" order="7" title="tags">)"
             R"(<controldata>Tag Wizard</controldata></column>)"},
}};

// Columns a document has only once they are switched on; they come hidden until then.
constexpr std::array<DefaultColumn, 1> kOptionalColumns = {{
    {"repeat", R"(<column image="11" control="1" type="repeat" viewwidth="80" printwidth="80" order="8" )"
               R"(title="Repeat"><controldata>none,daily,weekdays,weekly,every two weeks,monthly,yearly,Custom...)"
               R"(</controldata></column>)"},
}};

// A missing attribute counts as 0, which for "control" means a plain text cell.
int NumberAttribute(const xml_item& item, std::string_view name) {
    const std::optional<std::string_view> text = item.FindAttribute(name);
    return text ? ParseSigned32(*text) : 0;
}

} // namespace

CColumnItem::~CColumnItem() = default;

int CColumnItem::GetImage() const {
    return NumberAttribute(*this, "image");
}
int CColumnItem::GetControl() const {
    return NumberAttribute(*this, "control");
}
int CColumnItem::GetViewWidth() const {
    return NumberAttribute(*this, "viewwidth");
}
int CColumnItem::GetPrintWidth() const {
    return NumberAttribute(*this, "printwidth");
}
void CColumnItem::SetViewWidth(int width) {
    SetNumber("viewwidth", width);
}
void CColumnItem::SetPrintWidth(int width) {
    SetNumber("printwidth", width);
}
void CColumnItem::SetOrder(int order) {
    SetNumber("order", order);
}

// Compares the stored text, not the number: writing 65 over "65" leaves the column clean, while a
// missing attribute is written and marks it dirty even for 0.
void CColumnItem::SetNumber(std::string_view name, int value) {
    const std::string text = std::to_string(value);
    const std::optional<std::string_view> old = FindAttribute(name);
    if (old && *old == text) return;
    SetAttribute(name, text);
    SetDirty(1);
}

// The list is emptied first, so a column without controldata gives no choices. The data is looked
// up as a sub-element first, then as a property.
void CColumnItem::GetControlData(std::vector<std::string>& list) const {
    list.clear();
    const xml_item* data = FindByName("controldata", /*isProperty=*/false);
    if (!data) data = FindByName("controldata", /*isProperty=*/true);
    if (!data) return;
    const std::string& text = data->GetValue();
    std::size_t start = 0;
    // With "a,,b" the pieces start at 0, 2 and 3; the one at 2 is empty and skipped, leaving "a"
    // and "b". The last piece ends at the text's size, which moves start past it and ends the
    // loop.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) list.emplace_back(text, start, end - start);
        start = end + 1;
    }
}

std::unique_ptr<CColumnItem> CColumnItem::CreateDefault(std::string_view type) {
    // The two arrays differ in size and so in type; pointers to their first entries let one loop
    // walk both, with the count picked by table.
    for (const auto* table : {&kDefaultColumns[0], &kOptionalColumns[0]}) {
        const std::size_t count = table == &kDefaultColumns[0] ? kDefaultColumns.size() : kOptionalColumns.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (table[i].type != type) continue;
            auto created = std::make_unique<CColumnItem>();
            created->LoadXml(table[i].xml);
            return created;
        }
    }
    return nullptr;
}

// Built on the first call and kept for the program's life; the views point into string literals,
// so they stay valid as well.
const std::vector<std::string_view>& DefaultColumnTypes() {
    static const std::vector<std::string_view> types = [] {
        std::vector<std::string_view> list;
        for (const DefaultColumn& column : kDefaultColumns)
            list.push_back(column.type);
        return list;
    }();
    return types;
}
