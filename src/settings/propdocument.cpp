/*
 * Keeps one document's settings as an XML element tree and carries values between that tree and
 * the fields of its Properties page. An entry is filled as new from defaults, or from a stored
 * element whose gaps are then closed with the same view defaults; both ways build the column list
 * before the tree is pointed at the entry's own changed flag. Pane sizes are read and written
 * directly as decimal text in the view elements. The note location goes through radio fields
 * instead: LoadRadioFields fills them and OnOK stores the choice.
 */
#include "settings/propdocument.h"

#include "data/texthelpers.h"

namespace {

// The name must equal the element name inside the xml: CompleteViews searches by the name and adds
// the parsed xml when nothing is found, and View counts on finding it afterwards.
struct ViewDefault {
    std::string_view name;
    const char* xml;
};

constexpr ViewDefault kViewDefaults[] = {
    {"noteview", R"(<noteview location="0" height="200" width="100" />)"},
    {"listview", R"(<listview height="300" width="500" />)"},
};

xml_item::Ptr ParseDefault(const char* xml) {
    auto element = std::make_unique<xml_item>();
    element->LoadXml(xml);
    return element;
}

} // namespace

CPropDocument::CPropDocument() : m_columns(*this) {
    SetName(kElementName);
}

CPropDocument::~CPropDocument() = default;

// Meant for an empty entry: it adds the title and both views without looking whether they are
// already there.
void CPropDocument::SetDocumentTitle(const std::string& name) {
    auto title = std::make_unique<xml_item>();
    title->SetName("title");
    title->SetValue(name);
    Add(std::move(title), /*isProperty=*/false);
    for (const ViewDefault& view : kViewDefaults)
        Add(ParseDefault(view.xml), /*isProperty=*/false);
    m_columns.LoadDefaultColumns();
    WireChangedFlag();
    m_stored = false;
}

// The element is copied by way of its text, so the source is left as it was. The column list
// refers to children of this entry, so it is built after LoadXml has made them.
void CPropDocument::LoadEntry(const xml_item& element) {
    LoadXml(element.GetXml());
    CompleteViews();
    m_columns.LoadColumns();
    WireChangedFlag();
    m_stored = true;
    // Cleared last, so that views or columns added while loading do not count as a change.
    ClearChanged();
}

// Closes gaps without touching what is stored: a noteview with only height="150" keeps 150 and
// gains location 0 and width 100.
void CPropDocument::CompleteViews() {
    for (const ViewDefault& view : kViewDefaults) {
        xml_item::Ptr defaults = ParseDefault(view.xml);
        xml_item* own = FindByName(view.name, /*isProperty=*/false);
        if (!own) {
            Add(std::move(defaults), /*isProperty=*/false);
            continue;
        }
        for (int i = 0; i < defaults->GetAttributeCount(); ++i) {
            const std::string attribute = defaults->GetAttributeName(i);
            if (!own->FindAttribute(attribute)) own->SetAttribute(attribute, defaults->GetAttribute(attribute));
        }
    }
}

std::string CPropDocument::GetDocumentTitle() const {
    const xml_item* title = FindByName("title", /*isProperty=*/false);
    return title ? title->GetValue() : std::string();
}

// The name must be one of kViewDefaults; only for those does CompleteViews make a missing element,
// which the second lookup then returns.
xml_item& CPropDocument::View(std::string_view name) {
    if (xml_item* view = FindByName(name, /*isProperty=*/false)) return *view;
    CompleteViews();
    return *FindByName(name, /*isProperty=*/false);
}

// Adds nothing to the tree, unlike View: a missing element or attribute simply reads as 0.
int CPropDocument::ViewNumber(std::string_view view, std::string_view attribute) const {
    const xml_item* element = FindByName(view, /*isProperty=*/false);
    const std::optional<std::string_view> text = element ? element->FindAttribute(attribute) : std::nullopt;
    return text ? ParseSigned32(*text) : 0;
}

void CPropDocument::SetViewNumber(std::string_view view, std::string_view attribute, int value) {
    xml_item& element = View(view);
    const std::string text = std::to_string(value);
    const std::optional<std::string_view> old = element.FindAttribute(attribute);
    // The comparison is by text, so setting the size already stored leaves the changed flag alone.
    if (old && *old == text) return;
    element.SetAttribute(attribute, text);
    // Set directly, so the mark does not depend on which cell the tree currently reports to.
    m_changed = 1;
}

int CPropDocument::GetNoteViewLocation() const {
    return ViewNumber("noteview", "location");
}
int CPropDocument::GetNoteViewHeight() const {
    return ViewNumber("noteview", "height");
}
int CPropDocument::GetNoteViewWidth() const {
    return ViewNumber("noteview", "width");
}
int CPropDocument::GetListViewHeight() const {
    return ViewNumber("listview", "height");
}
int CPropDocument::GetListViewWidth() const {
    return ViewNumber("listview", "width");
}
void CPropDocument::SetNoteViewHeight(int height) {
    SetViewNumber("noteview", "height", height);
}
void CPropDocument::SetNoteViewWidth(int width) {
    SetViewNumber("noteview", "width", width);
}
void CPropDocument::SetListViewHeight(int height) {
    SetViewNumber("listview", "height", height);
}
void CPropDocument::SetListViewWidth(int width) {
    SetViewNumber("listview", "width", width);
}

CPropColumns* CPropDocument::GetColumns() {
    m_columns.RefreshColumnFlags();
    return &m_columns;
}

int CPropDocument::GetLocationCheck(NoteLocation location) const {
    return m_locationChecks.at(static_cast<std::size_t>(location));
}

void CPropDocument::SetLocationCheck(NoteLocation location, int on) {
    m_locationChecks.at(static_cast<std::size_t>(location)) = on;
}

// A stored 2 turns on only kTop. A stored 7 turns on nothing, and OnOK then keeps the 7 unless a
// radio is chosen.
void CPropDocument::LoadRadioFields() {
    m_locationChecks.fill(0);
    const int location = GetNoteViewLocation();
    if (location >= 0 && location < static_cast<int>(m_locationChecks.size()))
        m_locationChecks[static_cast<std::size_t>(location)] = 1;
}

void CPropDocument::OnOK() {
    // The page's order; with radio buttons only one is on.
    for (NoteLocation location :
         {NoteLocation::kBottom, NoteLocation::kRight, NoteLocation::kTop, NoteLocation::kLeft}) {
        // The loop does not stop at a hit: were several fields on, the last in page order would be
        // stored.
        if (GetLocationCheck(location) != 0) {
            xml_item& view = View("noteview");
            view.SetAttribute("location", std::to_string(static_cast<int>(location)));
        }
    }
    m_changed = 1;
}

// In "C:\docs/plan.xml" the last separator is at index 7, so the name starts at 8: "plan.xml". A
// path without a separator is returned whole, and one that ends in a separator gives "".
std::string DocumentNameOf(std::string_view path) {
    const std::size_t cut = path.find_last_of("/\\:");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}
