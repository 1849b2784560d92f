#include "filters/filter.h"

#include "data/dates.h"
#include "data/outlineitem.h"
#include "data/texthelpers.h"
#include "data/treewalk.h"
#include "settings/configuration.h"

#include <time.h>

#include <cctype>
#include <typeinfo>
#include <utility>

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

// Calendar time of the next local midnight after now, when every relative reference day moves on.
std::time_t NextLocalMidnight(std::time_t now) {
    std::tm local{};
    if (!::localtime_r(&now, &local)) return now;
    local.tm_mday += 1;
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    local.tm_isdst = -1;
    const std::time_t next = std::mktime(&local);
    return next == static_cast<std::time_t>(-1) ? now : next;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

struct CFilter::Cache {
    // Reference date of a date condition: kept until local midnight, or until the time zone is set anew.
    bool hasDate = false;
    std::string dateValue;
    std::string dateFormat;
    std::time_t dateValidUntil = 0;
    const char* dateZoneName = nullptr;
    long dateZoneOffset = 0;
    std::optional<std::uint32_t> date;
    // Tag names of a tags condition, split from the value once.
    bool hasTags = false;
    std::string tagsValue;
    std::vector<std::string> tagNames;
};

struct CFilter::Prepared {
    Logic logic = Logic::kOther;
    bool hasAttr = false;
    Attr attr = Attr::kOther;
    Condition condition = Condition::kOther;
    std::string value;
    bool valueIsNumber = false;
    long number = 0;
    std::optional<std::uint32_t> date;
};

CFilter::Prepared CFilter::ReadTexts() const {
    Prepared read;
    read.logic = LogicOf(*this);
    const std::string_view attrText = AttributeText(*this, "attr");
    read.hasAttr = !attrText.empty();
    read.attr = AttrOf(attrText);
    read.condition = ConditionOf(AttributeText(*this, "condition"));
    read.value.assign(AttributeText(*this, "value"));
    read.valueIsNumber = IsNumber(read.value);
    read.number = ParseDecimal(read.value);
    if (read.attr >= Attr::kDueDate && read.attr <= Attr::kCreateDate) read.date = ReferenceDate(read.value);
    return read;
}

void CFilter::Prepare() const {
    m_prepared = std::make_unique<Prepared>(ReadTexts());
}

void CFilter::Unprepare() const {
    m_prepared.reset();
}

CFilterPass::CFilterPass(const CFilter& filter) : m_filter(filter) {
    ForEachPreOrder(m_filter, [](const xml_item& node) {
        if (const CFilter* filterNode = AsFilter(&node)) filterNode->Prepare();
    });
}

CFilterPass::~CFilterPass() {
    ForEachPreOrder(m_filter, [](const xml_item& node) {
        if (const CFilter* filterNode = AsFilter(&node)) filterNode->Unprepare();
    });
}

// Every node is an element "filter", also the ones made in memory (the root, the Filters dialog's new nodes).
CFilter::CFilter() {
    SetName(kElementName);
}
CFilter::~CFilter() = default;

xml_item::Ptr CFilter::CreateNew() const {
    return std::make_unique<CFilter>();
}

bool CFilter::IsListed() const {
    return AttributeText(*this, "isListed") != "0";
}

CFilter* CFilter::FilterAt(int index) const {
    const List& children = Children();
    if (index < 0 || static_cast<std::size_t>(index) >= children.size()) return nullptr;
    return AsFilter(children[static_cast<std::size_t>(index)].get());
}

const CFilter* AsFilter(const xml_item* node) {
    return node && typeid(*node) == typeid(CFilter) ? static_cast<const CFilter*>(node) : nullptr;
}

CFilter* AsFilter(xml_item* node) {
    return node && typeid(*node) == typeid(CFilter) ? static_cast<CFilter*>(node) : nullptr;
}

CFilter::Cache& CFilter::GetCache() const {
    if (!m_cache) m_cache = std::make_unique<Cache>();
    return *m_cache;
}

bool CFilter::Evaluate(COutlineItem& item) const {
    // Depth-first over the condition tree with an explicit stack, so that a deeply nested hand-edited filter
    // cannot exhaust the call stack. Only the outermost result reaches the item's matched mark: nothing reads the
    // mark while the tree is evaluated, and the last node evaluated is always this one.
    struct Frame {
        const CFilter* node;
        Logic logic;
        std::size_t next;
        bool running;
    };
    const auto logicOf = [](const CFilter& node) { return node.m_prepared ? node.m_prepared->logic : LogicOf(node); };
    static thread_local std::vector<Frame> stack;
    stack.clear();
    item.SetFlag(COutlineItem::kFlagMatched, false);
    stack.push_back({this, logicOf(*this), 0, false});
    bool result = false;
    while (true) {
        Frame& frame = stack.back();
        const List& children = frame.node->Children();
        bool finished = false;
        if (frame.next < children.size()) {
            const CFilter* child = AsFilter(children[frame.next++].get());
            if (child && !child->Children().empty()) {
                stack.push_back({child, logicOf(*child), 0, false});
                continue;
            }
            // A node that is not a filter node accepts nothing.
            result = child && child->TestItem(item, /*hasChildren=*/false, /*childResult=*/false);
            frame.running = result;
            if (!Decides(frame.logic, result)) continue;
            finished = true;
        }
        if (!finished) result = frame.node->TestItem(item, !children.empty(), frame.running);
        // Hand the finished node's result up, as far as it settles each parent in turn.
        stack.pop_back();
        while (!stack.empty()) {
            Frame& parent = stack.back();
            parent.running = result;
            if (!Decides(parent.logic, result)) break;
            stack.pop_back();
        }
        if (stack.empty()) break;
    }
    item.SetFlag(COutlineItem::kFlagMatched, result);
    return result;
}

bool CFilter::TestItem(const COutlineItem& item, bool hasChildren, bool childResult) const {
    // Outside a pass the texts are read for this one item.
    const Prepared fresh = m_prepared ? Prepared{} : ReadTexts();
    const Prepared& node = m_prepared ? *m_prepared : fresh;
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
        return condition == Condition::kContains && HasListedTag(item, value);
    default:
        return false;
    }
}

std::optional<std::uint32_t> CFilter::ReferenceDate(std::string_view value) const {
    Cache& cache = GetCache();
    const std::string_view format = AttributeText(*std::as_const(GetConfiguration()).GetAppSettings(), "dateformat");
    const std::time_t now = std::time(nullptr);
    if (cache.hasDate && now < cache.dateValidUntil && cache.dateValue == value && cache.dateFormat == format &&
        cache.dateZoneName == ::tzname[0] && cache.dateZoneOffset == ::timezone)
        return cache.date;

    cache.dateValidUntil = NextLocalMidnight(now); // also brings tzname and timezone up to date
    cache.dateZoneName = ::tzname[0];
    cache.dateZoneOffset = ::timezone;
    cache.dateValue.assign(value);
    cache.dateFormat.assign(format);
    cache.hasDate = true;
    if (value == "today") {
        cache.date = TodayStart();
    } else if (value == "yesterday") {
        cache.date = YesterdayStart();
    } else if (value == "tomorrow") {
        cache.date = TomorrowStart();
    } else if (value == "last week") {
        cache.date = LastWeekStart();
    } else if (value == "next week") {
        cache.date = NextWeekStart();
    } else if (!LooksLikeDate(value)) {
        cache.date.reset();
    } else {
        const std::optional<std::time_t> parsed = ParseDisplayDate(value, format);
        if (parsed && *parsed != static_cast<std::time_t>(-1))
            cache.date = static_cast<std::uint32_t>(static_cast<std::int64_t>(*parsed) + kHandheldOffset);
        else
            cache.date.reset();
    }
    return cache.date;
}

bool CFilter::HasListedTag(const COutlineItem& item, std::string_view value) const {
    Cache& cache = GetCache();
    if (!cache.hasTags || cache.tagsValue != value) {
        cache.tagNames.clear();
        std::size_t start = 0;
        while (start <= value.size()) {
            std::size_t end = value.find(',', start);
            if (end == std::string_view::npos) end = value.size();
            const std::string_view name = Trimmed(value.substr(start, end - start));
            if (!name.empty()) cache.tagNames.emplace_back(name);
            start = end + 1;
        }
        cache.tagsValue.assign(value);
        cache.hasTags = true;
    }
    if (cache.tagNames.empty()) return false;
    const CConfiguration& configuration = GetConfiguration();
    for (const Ptr& property : item.Properties()) {
        if (property->GetName() != "linkEAB" || AttributeText(*property, "eabType") != COutlineItem::kTagLinkType)
            continue;
        const std::string& name = configuration.GetTagName(AttributeText(*property, "eabID"));
        if (name.empty()) continue;
        for (const std::string& wanted : cache.tagNames) {
            if (wanted == name) return true;
        }
    }
    return false;
}
