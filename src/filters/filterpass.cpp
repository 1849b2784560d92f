#include "filters/filterpass.h"

#include "data/dates.h"
#include "data/outlineitem.h"
#include "data/tagvocabulary.h"
#include "data/texthelpers.h"
#include "filters/filter.h"

#include <cctype>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

namespace {

enum class Logic { kOther, kAnd, kOr };
enum class Attr {
    kOther,
    kItem,
    kNote,
    kPriority,
    kProgress,
    kDueDate,
    kStartDate,
    kFinishDate,
    kCreateDate,
    kTodoLink,
    kDateLink,
    kCheckBox,
    kTags
};
enum class Condition { kOther, kEquals, kNotEquals, kMoreThan, kLessThan, kContains, kNotContains };

const std::string kEmpty;

std::string_view AttributeText(const xml_item& node, std::string_view name) {
    const std::optional<std::string_view> text = node.FindAttribute(name);
    return text ? std::string_view(*text) : std::string_view();
}

Logic LogicOf(const xml_item& node) {
    const std::string_view text = AttributeText(node, "logic");
    if (text == "and") return Logic::kAnd;
    if (text == "or") return Logic::kOr;
    return Logic::kOther;
}

// True when a child's result settles its parent's result under the parent's logic.
bool Decides(Logic logic, bool result) {
    return (logic == Logic::kOr && result) || (logic == Logic::kAnd && !result);
}

template <class T> struct Word {
    std::string_view text;
    T meaning;
};

// The meaning of a word of a table, or other for a word the table lacks.
template <class T, std::size_t N> T MeaningOf(const Word<T> (&table)[N], std::string_view text, T other) {
    for (const Word<T>& word : table) {
        if (word.text == text) return word.meaning;
    }
    return other;
}

Attr AttrOf(std::string_view text) {
    static constexpr Word<Attr> kAttrs[] = {
        {"item", Attr::kItem},
        {"note", Attr::kNote},
        {"priority", Attr::kPriority},
        {"progress", Attr::kProgress},
        {"due date", Attr::kDueDate},
        {"start date", Attr::kStartDate},
        {"finish date", Attr::kFinishDate},
        {"create date", Attr::kCreateDate},
        {"todo link", Attr::kTodoLink},
        {"date link", Attr::kDateLink},
        {"check box", Attr::kCheckBox},
        {"tags", Attr::kTags},
    };
    return MeaningOf(kAttrs, text, Attr::kOther);
}

Condition ConditionOf(std::string_view text) {
    static constexpr Word<Condition> kConditions[] = {
        {"equals", Condition::kEquals},      {"not equals", Condition::kNotEquals},
        {"more than", Condition::kMoreThan}, {"less than", Condition::kLessThan},
        {"contains", Condition::kContains},  {"not contains", Condition::kNotContains},
    };
    return MeaningOf(kConditions, text, Condition::kOther);
}

template <class T> bool Compare(Condition condition, T left, T right) {
    switch (condition) {
    case Condition::kEquals:
        return left == right;
    case Condition::kNotEquals:
        return left != right;
    case Condition::kMoreThan:
        return left > right;
    case Condition::kLessThan:
        return left < right;
    default:
        return false;
    }
}

const std::string& PropertyValue(const xml_item& item, std::string_view name) {
    const xml_item* property = item.FindByName(name, /*isProperty=*/true);
    return property ? property->GetValue() : kEmpty;
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Case-sensitive substring search that only matches whole characters of UTF-8 text. A value that is itself valid
// UTF-8 can only match on character boundaries; the check keeps a stray byte from matching inside a character.
bool ContainsText(std::string_view text, std::string_view value) {
    if (value.empty()) return true;
    for (std::size_t at = text.find(value); at != std::string_view::npos; at = text.find(value, at + 1)) {
        const std::size_t end = at + value.size();
        if (!IsContinuationByte(text[at]) && (end == text.size() || !IsContinuationByte(text[end]))) return true;
    }
    return false;
}

// A value is a number when digits follow its optional white space and sign; "high" or "" would otherwise count as 0
// and select every item without a priority.
bool IsNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

std::uint32_t DateOf(const ItemNumbers& numbers, Attr attr) {
    switch (attr) {
    case Attr::kDueDate:
        return numbers.due;
    case Attr::kStartDate:
        return numbers.start;
    case Attr::kFinishDate:
        return numbers.finish;
    default:
        return numbers.create;
    }
}

// A value names a date only when it has three "/"-separated pieces that each start with a number; anything else
// ("choose date", "-", a bare number) would otherwise become an arbitrary day far in the past.
bool LooksLikeDate(std::string_view text) {
    int pieces = 0;
    std::size_t i = 0;
    while (i < text.size() && pieces < 3) {
        while (i < text.size() && text[i] == '/')
            ++i;
        if (i == text.size()) break;
        std::size_t start = i;
        while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
            ++start;
        if (start < text.size() && (text[start] == '+' || text[start] == '-')) ++start;
        if (start >= text.size() || text[start] < '0' || text[start] > '9') return false;
        while (i < text.size() && text[i] != '/')
            ++i;
        ++pieces;
    }
    return pieces == 3;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The reference day a date condition's value names, in the date format of its written dates; none when the value
// names no day.
std::optional<std::uint32_t> ReferenceDate(std::string_view value, std::string_view format) {
    if (value == "today") return TodayStart();
    if (value == "yesterday") return YesterdayStart();
    if (value == "tomorrow") return TomorrowStart();
    if (value == "last week") return LastWeekStart();
    if (value == "next week") return NextWeekStart();
    if (!LooksLikeDate(value)) return std::nullopt;
    const std::optional<std::time_t> parsed = ParseDisplayDate(value, format);
    if (!parsed || *parsed == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(*parsed) + kHandheldOffset);
}

// The tag names a tags condition lists, separated by ",", trimmed, empty ones left out.
std::vector<std::string> TagNames(std::string_view value) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find(',', start);
        if (end == std::string_view::npos) end = value.size();
        const std::string_view name = Trimmed(value.substr(start, end - start));
        if (!name.empty()) names.emplace_back(name);
        start = end + 1;
    }
    return names;
}

bool IsDateAttr(Attr attr) {
    return attr >= Attr::kDueDate && attr <= Attr::kCreateDate;
}

} // namespace

// One node of the filter as the pass judges with it: its texts read, its place in the tree as positions.
struct CFilterPass::Node {
    std::size_t parent = 0;
    std::size_t firstChild = 0;
    std::size_t childCount = 0;
    // A child that is not a filter node accepts nothing and is not looked into.
    bool isFilter = false;
    Logic logic = Logic::kOther;
    bool hasAttr = false;
    Attr attr = Attr::kOther;
    Condition condition = Condition::kOther;
    std::string value;
    bool valueIsNumber = false;
    long number = 0;
    std::optional<std::uint32_t> date;
    std::vector<std::string> tagNames;
};

CFilterPass::Node CFilterPass::ReadNode(const CFilter& filter, std::string_view dateFormat) {
    Node node;
    node.isFilter = true;
    node.logic = LogicOf(filter);
    const std::string_view attrText = AttributeText(filter, "attr");
    node.hasAttr = !attrText.empty();
    node.attr = AttrOf(attrText);
    node.condition = ConditionOf(AttributeText(filter, "condition"));
    node.value.assign(AttributeText(filter, "value"));
    node.valueIsNumber = IsNumber(node.value);
    node.number = ParseSigned32(node.value);
    if (IsDateAttr(node.attr)) node.date = ReferenceDate(node.value, dateFormat);
    if (node.attr == Attr::kTags) node.tagNames = TagNames(node.value);
    return node;
}

CFilterPass::CFilterPass(const CFilter& filter, const FilterContext& context) : m_tags(context.tags) {
    std::vector<const CFilter*> sources{&filter};
    m_nodes.push_back(ReadNode(filter, context.dateFormat));
    // Breadth first over the growing list itself: each node's children are appended together, after all nodes
    // found before them.
    for (std::size_t at = 0; at < m_nodes.size(); ++at) {
        if (!m_nodes[at].isFilter) continue;
        m_nodes[at].firstChild = m_nodes.size();
        for (const xml_item::Ptr& child : sources[at]->Children()) {
            const CFilter* childFilter = AsFilter(child.get());
            Node node = childFilter ? ReadNode(*childFilter, context.dateFormat) : Node{};
            node.parent = at;
            m_nodes.push_back(std::move(node));
            sources.push_back(childFilter);
        }
        m_nodes[at].childCount = m_nodes.size() - m_nodes[at].firstChild;
    }
}

CFilterPass::~CFilterPass() = default;

bool CFilterPass::Evaluate(COutlineItem& item) const {
    // Depth first over the positions, without a stack: a node's next sibling is the position after it, and its
    // parent is recorded, so a deeply nested hand-edited filter cannot exhaust the call stack and nothing is kept
    // between calls. Only the outermost result reaches the item's matched mark: nothing reads the mark meanwhile.
    std::size_t at = 0;
    bool result = false;
    while (true) {
        while (m_nodes[at].childCount > 0)
            at = m_nodes[at].firstChild;
        const Node& leaf = m_nodes[at];
        result = leaf.isFilter && TestItem(leaf, item, /*hasChildren=*/false, /*childResult=*/false);
        // Hand the result up, as far as it settles each parent or the parent's children run out.
        bool descend = false;
        while (at != 0 && !descend) {
            const Node& parent = m_nodes[m_nodes[at].parent];
            if (!Decides(parent.logic, result)) {
                if (at + 1 < parent.firstChild + parent.childCount) {
                    ++at;
                    descend = true;
                    continue;
                }
                result = TestItem(parent, item, /*hasChildren=*/true, result);
            }
            at = m_nodes[at].parent;
        }
        if (!descend) break;
    }
    item.SetFlag(COutlineItem::kFlagMatched, result);
    return result;
}

bool CFilterPass::TestItem(const Node& node, const COutlineItem& item, bool hasChildren, bool childResult) const {
    if (!node.hasAttr) return hasChildren && childResult;
    const Attr attr = node.attr;
    if (attr == Attr::kOther) return false;
    const Condition condition = node.condition;
    const std::string_view value = node.value;

    switch (attr) {
    case Attr::kItem:
    case Attr::kNote: {
        const std::string& text = PropertyValue(item, attr == Attr::kItem ? "title" : "note");
        if (condition == Condition::kContains) return ContainsText(text, value);
        if (condition == Condition::kNotContains) return !ContainsText(text, value);
        return false;
    }
    case Attr::kPriority:
    case Attr::kProgress: {
        if (!node.valueIsNumber) return false;
        const long own = attr == Attr::kPriority ? item.Numbers().priority : item.Numbers().progress;
        return Compare(condition, own, node.number);
    }
    case Attr::kDueDate:
    case Attr::kStartDate:
    case Attr::kFinishDate:
    case Attr::kCreateDate: {
        if (condition == Condition::kOther || condition == Condition::kContains || condition == Condition::kNotContains)
            return false;
        if (!node.date) return false;
        return Compare(condition, DateOf(item.Numbers(), attr), *node.date);
    }
    case Attr::kTodoLink:
    case Attr::kDateLink: {
        // The Filters dialog writes "equals"; files made before it may hold "contains". Both mean the same here.
        if (condition != Condition::kEquals && condition != Condition::kContains) return false;
        const bool present =
            item.FindByName(attr == Attr::kTodoLink ? "linkToDo" : "linkDatebook", /*isProperty=*/true) != nullptr;
        if (value == "Present") return present;
        if (value == "Absent") return !present;
        return false;
    }
    case Attr::kCheckBox: {
        const bool equals = condition == Condition::kEquals;
        const bool notEquals = condition == Condition::kNotEquals;
        if ((equals && value == "Checked") || (notEquals && value == "UnChecked")) return item.IsChecked();
        if ((equals && value == "UnChecked") || (notEquals && value == "Checked")) return !item.IsChecked();
        return false;
    }
    case Attr::kTags:
        return condition == Condition::kContains && HasListedTag(node, item);
    default:
        return false;
    }
}

bool CFilterPass::HasListedTag(const Node& node, const COutlineItem& item) const {
    if (node.tagNames.empty() || !m_tags) return false;
    for (const xml_item::Ptr& property : item.Properties()) {
        if (property->GetName() != "linkEAB" || AttributeText(*property, "eabType") != COutlineItem::kTagLinkType)
            continue;
        const std::string& name = m_tags->GetTagName(AttributeText(*property, "eabID"));
        if (name.empty()) continue;
        for (const std::string& wanted : node.tagNames) {
            if (wanted == name) return true;
        }
    }
    return false;
}
