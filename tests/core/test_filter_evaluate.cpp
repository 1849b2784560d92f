// How one filter node judges one item: every attribute, condition and value word, the logic of combined
// conditions with its early exit, the matched mark, and the reference days in several time zones.
#include "data/dates.h"
#include "data/outlineitem.h"
#include "data/tagvocabulary.h"
#include "filters/filter.h"
#include "filters/filterpass.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <time.h>

namespace {

// Builds an item the caller owns. The flags are taken from the attributes that LoadXml has just
// read, so ApplyAttributesToFlags has to come second.
std::unique_ptr<COutlineItem> MakeItem(const std::string& xml) {
    auto item = std::make_unique<COutlineItem>();
    item->LoadXml(xml, &OutlineChildNames());
    item->ApplyAttributesToFlags();
    return item;
}

using testsupport::MakeCondition;

// Hands a new condition node to parent and returns a reference to it. The parent owns the node, so
// the reference is good only while the parent keeps it.
CFilter& AddCondition(CFilter& parent, const std::string& attr, const std::string& condition,
                      const std::string& value) {
    // Add gives back the node under its base type. The cast holds because MakeCondition made a
    // CFilter.
    return static_cast<CFilter&>(*parent.Add(MakeCondition(attr, condition, value), /*isProperty=*/false));
}

// One row of the condition table: an item as XML, the three texts of a condition, and the answer
// expected both as return value and as matched mark.
struct ConditionCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* item;
    const char* attr;
    const char* condition;
    const char* value;
    bool accepted;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const ConditionCase& c, std::ostream* out) {
    *out << c.name;
}

// The vocabulary the tags conditions read, in the default date format.
const CTagVocabulary& Tags() {
    // Built once, on the first call, and kept until the program ends, so the pointer that kContext
    // holds to it stays valid through all tests.
    static const CTagVocabulary tags = [] {
        CTagVocabulary made;
        // The second text is the id that a tag link names in its eabID: a link of type 2 with id
        // 17 gives an item the tag "urgent".
        made.AddTag("Work", "17", "urgent");
        made.AddTag("Work", "18", "waiting");
        made.AddTag("Home", "30", "garden");
        return made;
    }();
    return tags;
}
// Its initialiser calls Tags(), which builds the vocabulary at that moment, so no order between
// two globals has to be kept.
const FilterContext kContext{"mmddyyyy", &Tags()};

// The fixture holds no state: every row makes its own item and node.
class ConditionTest : public ::testing::TestWithParam<ConditionCase> {};

// Runs each row twice, once on the node itself and once through a CFilterPass over the same node,
// so the two ways of judging cannot drift apart.
TEST_P(ConditionTest, AcceptsExactlyWhatTheConditionSays) {
    const ConditionCase& c = GetParam();
    auto item = MakeItem(c.item);
    auto node = MakeCondition(c.attr, c.condition, c.value);
    // A stale mark from an earlier pass must not survive a rejection.
    item->SetFlag(COutlineItem::kFlagMatched, true);
    // Evaluate both returns the answer and writes it to the item as the matched mark. The mark was
    // set beforehand, so a rejecting row also proves that it is taken away.
    EXPECT_EQ(node->Evaluate(*item, kContext), c.accepted);
    EXPECT_EQ(item->TestFlag(COutlineItem::kFlagMatched), c.accepted);
    // A pass reads the node's texts once up front; it must come to the same answer.
    const CFilterPass pass(*node, kContext);
    // The item is the one already judged above, so an earlier judgement must not influence this
    // one.
    EXPECT_EQ(pass.Evaluate(*item), c.accepted) << "within a pass";
}

// Title and note share no word that the rows look for, so a condition that read the wrong one of
// the two would give the wrong answer.
constexpr const char* kMilk = "<item><title>Buy milk</title><note>call Bob</note></item>";
// The title holds two UTF-8 characters of two bytes each, C3 A9 and C3 BC. The literal is split
// before "ber" because b and e are hex digits and would otherwise be read as part of the escape.
// The row that looks for the lone byte A9 must fail: text matches only at whole characters.
constexpr const char* kCafe = "<item><title>Caf\xC3\xA9 \xC3\xBC"
                              "ber</title></item>";
// Has no priority, note, link or check mark, so it shows what missing data counts as: a priority
// below 2, an empty note, an absent link and an unchecked box.
constexpr const char* kNoPriority = "<item><title>x</title></item>";
constexpr const char* kPriority4 = "<item priority=\"4\" progress=\"60\"><title>x</title></item>";
// The progress is no number and counts as 0, so "equals 0" accepts it. The priority of 3 lies
// right on the limit of "more than 3", which must reject it.
constexpr const char* kPriority3 = "<item priority=\"3\" progress=\"abc\"><title>x</title></item>";
// Tells a signed comparison from an unsigned one: -1 has to be less than 0.
constexpr const char* kNegative = "<item priority=\"-1\"><title>x</title></item>";
// The presence of the element is what counts: linkDatebook is empty and still makes the date link
// present.
constexpr const char* kLinked = "<item><title>x</title><linkToDo a=\"1\"/><linkDatebook/></item>";
constexpr const char* kChecked = "<item checked=\"yes\"><title>x</title></item>";
// Only links with eabType 2 give tags, here 18 (waiting) and 17 (urgent). The id 30 belongs to
// garden but stands in a link of type 1, so the item does not have that tag.
constexpr const char* kTagged = "<item><title>x</title><linkEAB eabType=\"1\" eabID=\"30\"/>"
                                "<linkEAB eabType=\"2\" eabID=\"18\"/><linkEAB eabType=\"2\" eabID=\"17\"/></item>";
// Carries the id of "urgent" in a link of type 1, so a lookup by id alone would wrongly find the
// tag.
constexpr const char* kOtherLink = "<item><title>x</title><linkEAB eabType=\"1\" eabID=\"17\"/></item>";

const ConditionCase kConditionCases[] = {
    {"TitleContains", kMilk, "item", "contains", "milk", true},
    {"TitleCaseCounts", kMilk, "item", "contains", "Milk", false},
    {"TitleNotContains", kMilk, "item", "not contains", "milk", false},
    {"TitleNotContainsOther", kMilk, "item", "not contains", "tea", true},
    {"EmptyValueOccursEverywhere", kMilk, "item", "contains", "", true},
    {"EmptyValueNotContainsNothing", kMilk, "item", "not contains", "", false},
    {"TitleEqualsIsNoTextTest", kMilk, "item", "equals", "Buy milk", false},
    {"TitleMultiByte", kCafe, "item", "contains",
     "\xC3\xBC"
     "ber",
     true},
    {"TitleStrayByteInsideCharacter", kCafe, "item", "contains", "\xA9", false},
    {"NoteContains", kMilk, "note", "contains", "Bob", true},
    {"NoteIsNotTitle", kMilk, "note", "contains", "milk", false},
    {"MissingNoteNotContains", kNoPriority, "note", "not contains", "x", true},
    {"MissingNoteEmptyValue", kNoPriority, "note", "contains", "", true},
    {"NoPriorityLessThanTwo", kNoPriority, "priority", "less than", "2", true},
    {"PriorityMoreThan", kPriority4, "priority", "more than", "3", true},
    {"PriorityMoreThanIsStrict", kPriority3, "priority", "more than", "3", false},
    {"PriorityEquals", kPriority3, "priority", "equals", "3", true},
    {"PriorityNotEquals", kPriority3, "priority", "not equals", "3", false},
    {"PriorityValueWithSpaceAndSign", kPriority3, "priority", "equals", "  +3", true},
    {"PrioritySigned", kNegative, "priority", "less than", "0", true},
    {"PriorityContainsIsNoComparison", kPriority3, "priority", "contains", "3", false},
    {"PriorityValueNotANumber", kNoPriority, "priority", "equals", "high", false},
    {"PriorityValueEmpty", kNoPriority, "priority", "equals", "", false},
    {"ProgressMoreThan", kPriority4, "progress", "more than", "50", true},
    {"ProgressNotANumberCountsAsZero", kPriority3, "progress", "equals", "0", true},
    {"TodoLinkPresent", kLinked, "todo link", "equals", "Present", true},
    {"TodoLinkContainsFromOlderFiles", kLinked, "todo link", "contains", "Present", true},
    {"TodoLinkAbsent", kNoPriority, "todo link", "equals", "Absent", true},
    {"TodoLinkAbsentButPresent", kLinked, "todo link", "equals", "Absent", false},
    {"TodoLinkNotEqualsIsUnknown", kNoPriority, "todo link", "not equals", "Present", false},
    {"TodoLinkOtherWord", kLinked, "todo link", "equals", "Yes", false},
    {"DateLinkPresent", kLinked, "date link", "equals", "Present", true},
    {"DateLinkMissing", kNoPriority, "date link", "contains", "Present", false},
    {"CheckedEqualsChecked", kChecked, "check box", "equals", "Checked", true},
    {"CheckedNotEqualsUnChecked", kChecked, "check box", "not equals", "UnChecked", true},
    {"CheckedEqualsUnChecked", kChecked, "check box", "equals", "UnChecked", false},
    {"UncheckedEqualsUnChecked", kNoPriority, "check box", "equals", "UnChecked", true},
    {"UncheckedNotEqualsChecked", kNoPriority, "check box", "not equals", "Checked", true},
    {"CheckBoxOtherCondition", kChecked, "check box", "more than", "Checked", false},
    {"CheckBoxOtherWord", kChecked, "check box", "equals", "yes", false},
    {"TagsContainsName", kTagged, "tags", "contains", "urgent", true},
    {"TagsContainsOneOfList", kTagged, "tags", "contains", "garden, waiting", true},
    {"TagsNoneOfList", kTagged, "tags", "contains", "garden", false},
    {"TagsOnlyTagLinksCount", kOtherLink, "tags", "contains", "urgent", false},
    {"TagsEmptyValue", kTagged, "tags", "contains", "", false},
    {"TagsOtherCondition", kTagged, "tags", "equals", "urgent", false},
    {"UnknownAttribute", kMilk, "colour", "equals", "1", false},
    {"UnknownCondition", kMilk, "item", "has", "milk", false},
    {"EmptyAttributeWithoutChildren", kMilk, "", "", "", false},
};

// The lambda names each test after its row instead of its index, so a failure or a test filter
// points at the row even after rows are added or moved.
INSTANTIATE_TEST_SUITE_P(Vocabulary, ConditionTest, ::testing::ValuesIn(kConditionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Combining: the running result is the last child's, and a decisive child ends the evaluation at once.
struct LogicCase {
    const char* name;
    // Only "or" and "and" can end the evaluation early. With "-" or an unknown word every child is
    // tried and the last result stands.
    const char* logic;
    std::vector<bool> children; // each child accepts (true) or rejects
    const char* ownAttr;        // "" or "item" (a test of the node's own that accepts the item)
    bool accepted;
};

void PrintTo(const LogicCase& c, std::ostream* out) {
    *out << c.name;
}

class LogicTest : public ::testing::TestWithParam<LogicCase> {};

// Builds one node with the row's logic, gives it a child for each entry and optionally a test of
// its own, then judges an item whose title is "Buy milk".
TEST_P(LogicTest, CombinesChildrenAsTheLogicSays) {
    const LogicCase& c = GetParam();
    auto item = MakeItem(kMilk);
    CFilter node;
    node.SetAttribute("logic", c.logic);
    // An empty attribute switches the node's own test off. The condition and value set below are
    // then without effect, which is why they can be the same for all rows.
    node.SetAttribute("attr", c.ownAttr);
    node.SetAttribute("condition", "contains");
    node.SetAttribute("value", "milk");
    // Every child looks for "milk", which the title has, so "contains" always accepts and "not
    // contains" always rejects.
    for (bool accepts : c.children)
        AddCondition(node, "item", accepts ? "contains" : "not contains", "milk");
    EXPECT_EQ(node.Evaluate(*item, kContext), c.accepted);
    // The children judge the same item, so the mark must end up with the result of the whole node
    // and not with that of one child.
    EXPECT_EQ(item->TestFlag(COutlineItem::kFlagMatched), c.accepted);
    const CFilterPass pass(node, kContext);
    EXPECT_EQ(pass.Evaluate(*item), c.accepted) << "within a pass";
}

// The early exit shows in the rows whose last child disagrees with the answer. For "or" with
// {true, false} the first child decides; going on would leave the last result, false. The same
// children under "-" do give false. "and" with {true, true} and no own test gives true, so a
// missing own test is skipped and does not count as a rejection.
const LogicCase kLogicCases[] = {
    {"NoConditionsAcceptNothing", "or", {}, "", false},
    {"OrFirstAcceptsEndsAtOnce", "or", {true, false}, "", true},
    {"OrNoneAccepts", "or", {false, false}, "", false},
    {"OrTriesOwnTestWhenNoChildAccepts", "or", {false, false}, "item", true},
    {"AndFirstRejectsEndsAtOnce", "and", {false, true}, "", false},
    {"AndAllAccept", "and", {true, true}, "", true},
    {"AndOwnTestIsLastOperand", "and", {true, true}, "item", true},
    {"AndRejectingChildSkipsOwnTest", "and", {true, false}, "item", false},
    {"DashKeepsLastChildResult", "-", {true, false}, "", false},
    {"DashLastChildAccepts", "-", {false, true}, "", true},
    {"UnknownLogicNeverStops", "xor", {true, false}, "", false},
};

INSTANTIATE_TEST_SUITE_P(Logic, LogicTest, ::testing::ValuesIn(kLogicCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks that a group's result goes into its parent's logic like that of a plain condition.
TEST(FilterTree, NestedGroupsCombineAtEveryLevel) {
    // (title has "milk" and priority above 3) or note has "Bob", as a filter with a nested group.
    CFilter filter;
    filter.SetAttribute("logic", "or");
    // The group is added while still empty and filled through the reference afterwards; the filter
    // already owns it.
    CFilter& group = static_cast<CFilter&>(*filter.Add(std::make_unique<CFilter>(), /*isProperty=*/false));
    group.SetAttribute("logic", "and");
    AddCondition(group, "item", "contains", "milk");
    AddCondition(group, "priority", "more than", "3");
    // Comes after the group, so under "or" it decides only when the group has rejected the item.
    AddCondition(filter, "note", "contains", "Bob");

    // The second and third rows differ only in the note. Priority 2 fails "more than 3", so the
    // group rejects both, and "Bob" in the note then saves the third. In the last row priority 5
    // passes, but the title fails.
    struct Case {
        const char* item;
        bool accepted;
    } const cases[] = {
        {"<item priority=\"4\"><title>milk</title></item>", true},
        {"<item priority=\"2\"><title>milk</title></item>", false},
        {"<item priority=\"2\"><title>milk</title><note>Bob</note></item>", true},
        {"<item priority=\"5\"><title>tea</title></item>", false},
    };
    for (const Case& c : cases) {
        auto item = MakeItem(c.item);
        EXPECT_EQ(filter.Evaluate(*item, kContext), c.accepted) << c.item;
        EXPECT_EQ(item->TestFlag(COutlineItem::kFlagMatched), c.accepted) << c.item;
    }
}

// A chain of 200000 groups, each with one child. Evaluating it, and destroying it at the end of
// the test, must not use one stack frame for each level.
TEST(FilterTree, DeeplyNestedConditionsDoNotExhaustTheStack) {
    CFilter filter;
    CFilter* node = &filter;
    // Each step turns the current node into an "and" group and moves to its new child, so after
    // the loop node is the innermost one, still without logic or test.
    for (int depth = 0; depth < 200000; ++depth) {
        node->SetAttribute("logic", "and");
        node = static_cast<CFilter*>(node->Add(std::make_unique<CFilter>(), /*isProperty=*/false));
    }
    node->SetAttribute("attr", "item");
    node->SetAttribute("condition", "contains");
    node->SetAttribute("value", "milk");
    auto item = MakeItem(kMilk);
    EXPECT_TRUE(filter.Evaluate(*item, kContext));
    // Only the innermost value changes, and the answer at the top must change with it: a result or
    // text kept from the first evaluation would show here.
    node->SetAttribute("value", "tea");
    EXPECT_FALSE(filter.Evaluate(*item, kContext));
}

// Reference days are local midnights, so they are checked in zones on both sides of UTC and across a
// daylight-saving rule, against midnight worked out here from the C library.
class ReferenceDays : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        // The value is copied because setenv may invalidate the pointer that getenv returned. An
        // empty optional records that TZ was not set at all, which differs from being set to an
        // empty text.
        m_oldZone = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("TZ", GetParam(), 1);
        ::tzset();
    }
    // TZ belongs to the whole process, so it is put back, or removed again if it was unset; later
    // tests would otherwise run in this zone.
    void TearDown() override {
        if (m_oldZone)
            ::setenv("TZ", m_oldZone->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // Gives local midnight on the scale of the stored dates, that is with kHandheldOffset added to
    // the C library's time.
    static std::int64_t LocalMidnight(int dayOffset) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        // The day may leave the month's range; mktime carries it over, so day 31 plus 1 becomes
        // the first of the next month.
        local.tm_mday += dayOffset;
        local.tm_hour = local.tm_min = local.tm_sec = 0;
        // Lets mktime work out whether daylight saving holds at midnight. The flag of the present
        // moment can be wrong for it on a day when the clocks change.
        local.tm_isdst = -1;
        return static_cast<std::int64_t>(std::mktime(&local)) + kHandheldOffset;
    }
    std::optional<std::string> m_oldZone;
};

TEST_P(ReferenceDays, DateConditionsCompareWithLocalMidnights) {
    const std::int64_t today = LocalMidnight(0);
    // The dates in the table are computed from today, so a disagreement here ends the test before
    // every row fails for the same reason.
    ASSERT_EQ(static_cast<std::int64_t>(TodayStart()), today);
    // Comparisons are exact to the second. Tomorrow is today's midnight plus 86400 and a week is
    // 604800, or 7 times 86400, so 86399 and 86401 both miss "tomorrow". An item without the date
    // is less than and not equal to any real day, yet the last row rejects it because "-" names no
    // day.
    struct Case {
        const char* attr;
        const char* property;
        const char* condition;
        const char* value;
        std::optional<std::int64_t> stored; // absent: the item has no date of that kind
        bool accepted;
    } const cases[] = {
        {"due date", "hhTargetTime", "equals", "today", today, true},
        {"due date", "hhTargetTime", "equals", "today", today + 1, false},
        {"due date", "hhTargetTime", "equals", "tomorrow", today + 86400, true},
        {"due date", "hhTargetTime", "equals", "tomorrow", today + 86399, false},
        {"due date", "hhTargetTime", "equals", "tomorrow", today + 86401, false},
        {"due date", "hhTargetTime", "less than", "today", std::nullopt, true},
        {"due date", "hhTargetTime", "less than", "today", today, false},
        {"start date", "hhStartTime", "more than", "yesterday", today, true},
        {"start date", "hhStartTime", "equals", "yesterday", today - 86400, true},
        {"finish date", "hhFinishTime", "equals", "last week", today - 604800, true},
        {"finish date", "hhFinishTime", "less than", "next week", today + 604799, true},
        {"create date", "hhCreateTime", "equals", "next week", today + 604800, true},
        {"create date", "hhCreateTime", "not equals", "today", today, false},
        {"create date", "hhCreateTime", "not equals", "today", std::nullopt, true},
        {"due date", "hhStartTime", "equals", "today", today, false}, // another kind of date
        {"due date", "hhTargetTime", "contains", "today", today, false},
        // A value that gives no date makes every comparison false.
        {"due date", "hhTargetTime", "not equals", "0", today, false},
        {"due date", "hhTargetTime", "more than", "choose date", today, false},
        {"due date", "hhTargetTime", "less than", "-", std::nullopt, false},
    };
    for (const Case& c : cases) {
        std::string xml = "<item><title>x</title>";
        // Without a stored value the element is left out entirely, which is how an item has no
        // date of that kind.
        if (c.stored) xml += std::string("<") + c.property + ">" + std::to_string(*c.stored) + "</" + c.property + ">";
        xml += "</item>";
        auto item = MakeItem(xml);
        auto node = MakeCondition(c.attr, c.condition, c.value);
        EXPECT_EQ(node->Evaluate(*item, kContext), c.accepted)
            << c.attr << " " << c.condition << " " << c.value << " on " << xml << " in " << GetParam();
    }
}

// Stores one day, 14 February 2004, and writes it in three formats. The format comes from the
// context and not from the node.
TEST_P(ReferenceDays, WrittenDatesFollowTheApplicationDateFormat) {
    std::tm local{};
    // The C library counts years from 1900 and months from 0, so month 1 is February. The time
    // fields stay 0, which makes this local midnight.
    local.tm_year = 2004 - 1900;
    local.tm_mon = 1;
    local.tm_mday = 14;
    local.tm_isdst = -1;
    const std::string stored = std::to_string(static_cast<std::int64_t>(std::mktime(&local)) + kHandheldOffset);
    auto item = MakeItem("<item><title>x</title><hhTargetTime>" + stored + "</hhTargetTime></item>");
    struct Case {
        const char* format;
        const char* value;
    } const cases[] = {{"mmddyyyy", "02/14/2004"}, {"ddmmyyyy", "14/02/2004"}, {"yyyymmdd", "2004/02/14"}};
    for (const Case& c : cases) {
        auto node = MakeCondition("due date", "equals", c.value);
        // This context names only the date format; a date condition needs no tag vocabulary.
        EXPECT_TRUE(node->Evaluate(*item, FilterContext{c.format})) << c.format;
        // The same node read in another format names another day.
        const char* other = c.format == std::string("yyyymmdd") ? "mmddyyyy" : "yyyymmdd";
        // The node has just been judged in its own format, so a day remembered without regard to
        // the format would wrongly be accepted here.
        EXPECT_FALSE(node->Evaluate(*item, FilterContext{other})) << c.format;
    }
}

// In these POSIX zone strings a positive number lies west of UTC: the second zone is 5 hours
// behind, the third 12 hours ahead, with daylight saving in opposite halves of the year. The tests
// are named by index because the strings contain characters that a test name may not have.
INSTANTIATE_TEST_SUITE_P(Zones, ReferenceDays,
                         ::testing::Values("UTC0", "EST5EDT,M3.2.0,M11.1.0", "NZST-12NZDT,M9.5.0,M4.1.0/3"),
                         [](const auto& info) { return "Zone" + std::to_string(info.index); });

// Uses one node in three zones in turn. Their local midnights differ, so a node that kept the
// reference day of the first zone would reject the items made in the later ones.
TEST(ReferenceDaysCache, AFilterFollowsAChangeOfTimeZone) {
    const char* old = std::getenv("TZ");
    const std::optional<std::string> oldZone = old ? std::optional<std::string>(old) : std::nullopt;
    auto node = MakeCondition("due date", "equals", "today");
    for (const char* zone : {"UTC0", "JST-9", "HST10"}) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        // Made after the zone is set, since TodayStart gives midnight in the zone then in force.
        auto item =
            MakeItem("<item><title>x</title><hhTargetTime>" + std::to_string(TodayStart()) + "</hhTargetTime></item>");
        // An EXPECT and not an ASSERT, so that a failure does not leave the function before TZ is
        // restored below.
        EXPECT_TRUE(node->Evaluate(*item, kContext)) << zone;
    }
    if (oldZone)
        ::setenv("TZ", oldZone->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

} // namespace
