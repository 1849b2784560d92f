/*
 * Keeps the application's settings in one element: the date format, the window rectangle and the
 * list of open files. LoadEntry lays a stored element over the defaults, and the getters for these
 * settings then read the tree on each call, so there is no second copy to keep in step. Two things
 * live outside the tree: the mark that a rectangle is known, and the date radio fields, which
 * LoadRadioFields fills from the stored format and OnOK writes back.
 */
#include "settings/proptarvo.h"

#include "data/texthelpers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
constexpr std::string_view kOpenFile = "OpenFile";

int NumberAttribute(const xml_item& item, std::string_view name) {
    const std::optional<std::string_view> text = item.FindAttribute(name);
    return text ? ParseSigned32(*text) : 0;
}
} // namespace

CPropTarvo::CPropTarvo() {
    SetName(kElementName);
}

CPropTarvo::~CPropTarvo() = default;

void CPropTarvo::LoadEntry(const xml_item* element) {
    LoadXml(kDefaultXml);
    if (!element) return;
    // Asked of the file's element and not of this one, because kDefaultXml has a "left" of its own
    // and the answer would be yes even on a first start.
    m_hasWindowRect = element->FindAttribute("left").has_value();
    // Only the few defaults can be there already; every other attribute is new, so a hand-edited entry with a
    // great many attributes still loads in linear time.
    std::vector<std::string> defaults;
    // The names are copied into strings because the next loop changes the attributes they come
    // from.
    for (const Attribute& attribute : Attributes())
        defaults.emplace_back(attribute.name);
    for (const Attribute& attribute : element->Attributes()) {
        // With dateformat="ddmmyyyy" in the file, the default "mmddyyyy" is replaced; a lastUpdate
        // the file lacks stays "0".
        if (std::find(defaults.begin(), defaults.end(), attribute.name) != defaults.end())
            SetAttribute(attribute.name, attribute.value);
        else
            AppendNewAttribute(attribute.name, attribute.value);
    }
    // Cloned, since the source element keeps its own children.
    for (const Ptr& child : element->Children())
        Add(child->Clone(), /*isProperty=*/false);
    if (!element->GetValue().empty()) SetValue(element->GetValue());
}

WindowRect CPropTarvo::GetWindowRect() const {
    return {NumberAttribute(*this, "left"), NumberAttribute(*this, "top"), NumberAttribute(*this, "right"),
            NumberAttribute(*this, "bottom")};
}

void CPropTarvo::SetWindowRect(const WindowRect& rect) {
    m_hasWindowRect = true;
    SetAttribute("left", std::to_string(rect.left));
    SetAttribute("top", std::to_string(rect.top));
    SetAttribute("right", std::to_string(rect.right));
    SetAttribute("bottom", std::to_string(rect.bottom));
}

// Other kinds of children may stand between the OpenFile elements, so the names are counted rather
// than the children.
int CPropTarvo::GetOpenFileCount() const {
    int count = 0;
    for (const Ptr& child : Children())
        count += child->GetName() == kOpenFile ? 1 : 0;
    return count;
}

std::string CPropTarvo::GetOpenFile(int index) const {
    // Turned away here because the countdown below would only take a negative index further from
    // 0.
    if (index < 0) return {};
    for (const Ptr& child : Children()) {
        if (child->GetName() != kOpenFile) continue;
        // The index drops only at OpenFile elements. With children OpenFile "a", another element,
        // OpenFile "b" and index 1, "a" lowers it to 0, the other element is skipped, and "b" is
        // returned.
        if (index-- == 0) return child->GetValue();
    }
    return {};
}

void CPropTarvo::AddOpenFile(const std::string& path) {
    auto entry = std::make_unique<xml_item>();
    entry->SetName(std::string(kOpenFile));
    entry->SetValue(path);
    Add(std::move(entry), /*isProperty=*/false);
}

void CPropTarvo::ClearOpenFiles() {
    // Runs backwards so that a removal shifts only positions already visited; going forwards, the
    // element after a removed one would be passed over.
    for (int i = GetCount(/*isProperty=*/false) - 1; i >= 0; --i) {
        if (GetAt(i, /*isProperty=*/false)->GetName() == kOpenFile) RemoveAt(i, /*isProperty=*/false, /*destroy=*/true);
    }
}

int CPropTarvo::GetDateFormatCheck(DateFormatChoice choice) const {
    return m_dateChecks.at(static_cast<std::size_t>(choice));
}

void CPropTarvo::SetDateFormatCheck(DateFormatChoice choice, int on) {
    m_dateChecks.at(static_cast<std::size_t>(choice)) = on;
}

void CPropTarvo::LoadRadioFields() {
    // Cleared first, so that exactly one radio is on afterwards.
    m_dateChecks.fill(0);
    const std::string format = GetDateFormat();
    if (format == "ddmmyyyy")
        SetDateFormatCheck(DateFormatChoice::kDayMonthYear, 1);
    else if (format == "mmddyyyy")
        SetDateFormatCheck(DateFormatChoice::kMonthDayYear, 1);
    else
        SetDateFormatCheck(DateFormatChoice::kYearMonthDay, 1);
}

// The first field found on wins, in the order tested here. As LoadRadioFields shows an unknown
// format as kYearMonthDay, pressing OK without a choice replaces that text by "yyyymmdd".
void CPropTarvo::OnOK() {
    if (GetDateFormatCheck(DateFormatChoice::kDayMonthYear) != 0)
        SetDateFormat("ddmmyyyy");
    else if (GetDateFormatCheck(DateFormatChoice::kMonthDayYear) != 0)
        SetDateFormat("mmddyyyy");
    else if (GetDateFormatCheck(DateFormatChoice::kYearMonthDay) != 0)
        SetDateFormat("yyyymmdd");
}
