// An item keeps the numbers that filters compare beside its texts. Whatever route changes a priority, a progress
// or a date, the next filter must judge the new text, never a number kept from before.
#include "data/outlineitem.h"
#include "filters/filter.h"
#include "filters/filterpass.h"
#include "filters/outlinefilter.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using testsupport::ItemXml;
using testsupport::TestOutline;

// Well after any day the tests run on, in the format's seconds.
constexpr const char* kFuture = "4200000000";
// Built when the program starts. kChanges below is built from it, so it has to stay above that
// table: within a file such objects are set up in the order they are defined.
const std::string kFutureDue = std::string("<hhTargetTime>") + kFuture + "</hhTargetTime>";

// The condition is put into a group because a filter is evaluated from its group down. With a
// single condition inside, "and" gives that condition's own answer.
std::unique_ptr<CFilter> Condition(const char* attr, const char* condition, const char* value) {
    auto filter = std::make_unique<CFilter>();
    filter->SetAttribute("logic", "and");
    filter->Add(testsupport::MakeCondition(attr, condition, value), /*isProperty=*/false);
    return filter;
}

// Gives the property itself, so a case can change it without calling the item. The item's numbers
// have to follow such a change all the same.
xml_item& Property(COutlineItem& item, const char* name) {
    xml_item* property = item.FindByName(name, /*isProperty=*/true);
    EXPECT_NE(property, nullptr) << name;
    return *property;
}

// A case is one route to change a text, with the filter's answer before and after it. The two
// answers have to differ, or a number kept from before the change would go unnoticed.
struct ChangeCase {
    const char* name;
    std::string item;
    const char* attr;
    const char* condition;
    const char* value;
    bool before;
    std::function<void(COutlineItem&)> change;
    bool after;
};

// GoogleTest finds this through the namespace of ChangeCase and prints the name for a failed case
// instead of the bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class NumbersFollowChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(NumbersFollowChanges, TheNextFilterJudgesTheNewText) {
    const ChangeCase& c = GetParam();
    TestOutline outline(c.item);
    COutlineItem& item = *outline.At({0});
    const auto filter = Condition(c.attr, c.condition, c.value);
    // Evaluated before the change on purpose: the filter has then read the old number, and one
    // that is kept too long gives the wrong answer in the second evaluation.
    EXPECT_EQ(filter->Evaluate(item, FilterContext{}), c.before);
    c.change(item);
    EXPECT_EQ(filter->Evaluate(item, FilterContext{}), c.after);
    // A whole pass reads the same numbers as a single evaluation.
    ClearFilterMarks(outline.root);
    // The old marks are cleared first, so that the flag checked next comes from this pass.
    ApplyFilter(outline.root, *filter, FilterContext{});
    EXPECT_EQ(item.TestFlag(COutlineItem::kFlagMatched), c.after);
}

// A date of 0 or a missing one counts as less than today, and kFuture does not, so setting or
// removing a date turns the answer around. PropertyRenamed turns a start date into the due date
// without touching its value. In FirstOfTwoRemoved the index 1 has to be that of the due date 0:
// removing the later one instead would leave the answer at true.
const ChangeCase kChanges[] = {
    {"SetAttribute", ItemXml("a", R"(priority="1")"), "priority", "more than", "2", false,
     [](COutlineItem& item) { item.SetAttribute("priority", "4"); }, true},
    {"SetItemValueOfAnAttribute", ItemXml("a", R"(priority="3")"), "priority", "more than", "2", true,
     [](COutlineItem& item) { item.SetItemValue("priority", "1"); }, false},
    {"RemoveAttribute", ItemXml("a", R"(priority="3")"), "priority", "more than", "2", true,
     [](COutlineItem& item) { item.RemoveAttribute("priority"); }, false},
    {"RemoveAllAttributes", ItemXml("a", R"(progress="50")"), "progress", "more than", "10", true,
     [](COutlineItem& item) { item.RemoveAllAttributes(); }, false},
    {"PropertySetValue", ItemXml("a", "", "<hhTargetTime>0</hhTargetTime>"), "due date", "less than", "today", true,
     [](COutlineItem& item) { Property(item, "hhTargetTime").SetValue(kFuture); }, false},
    {"SetItemValueOfAProperty", ItemXml("a", "", "<hhTargetTime>0</hhTargetTime>"), "due date", "less than", "today",
     true, [](COutlineItem& item) { item.SetItemValue("hhTargetTime", kFuture); }, false},
    {"PropertyRemovedByName", ItemXml("a", "", kFutureDue), "due date", "less than", "today", false,
     [](COutlineItem& item) { item.RemoveByName("hhTargetTime", /*isProperty=*/true, /*destroy=*/true); }, true},
    {"PropertyAdded", ItemXml("a"), "due date", "less than", "today", true,
     [](COutlineItem& item) {
         auto due = std::make_unique<xml_item>();
         due->SetName("hhTargetTime");
         due->SetValue(kFuture);
         item.Add(std::move(due), /*isProperty=*/true);
     },
     false},
    {"PropertyRenamed", ItemXml("a", "", std::string("<hhStartTime>") + kFuture + "</hhStartTime>"), "due date",
     "less than", "today", true, [](COutlineItem& item) { Property(item, "hhStartTime").SetName("hhTargetTime"); },
     false},
    // Of two properties of one name the first counts; removing it brings the second forward.
    {"FirstOfTwoRemoved", ItemXml("a", "", "<hhTargetTime>0</hhTargetTime>" + kFutureDue), "due date", "less than",
     "today", true, [](COutlineItem& item) { item.RemoveAt(1, /*isProperty=*/true, /*destroy=*/true); }, false},
    {"LoadedOver", ItemXml("a", R"(priority="1")"), "priority", "more than", "2", false,
     [](COutlineItem& item) { item.LoadXml(R"(<item priority="5"/>)", &OutlineChildNames()); }, true},
    {"StartDate", ItemXml("a", "", "<hhStartTime>0</hhStartTime>"), "start date", "less than", "today", true,
     [](COutlineItem& item) { Property(item, "hhStartTime").SetValue(kFuture); }, false},
    {"FinishDate", ItemXml("a", "", "<hhFinishTime>0</hhFinishTime>"), "finish date", "less than", "today", true,
     [](COutlineItem& item) { Property(item, "hhFinishTime").SetValue(kFuture); }, false},
    {"CreateDate", ItemXml("a", "", "<hhCreateTime>0</hhCreateTime>"), "create date", "less than", "today", true,
     [](COutlineItem& item) { Property(item, "hhCreateTime").SetValue(kFuture); }, false},
};

INSTANTIATE_TEST_SUITE_P(Routes, NumbersFollowChanges, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ItemNumbers, ACloneCarriesTheNumbersAndChangesApart) {
    TestOutline outline(ItemXml("a", R"(priority="4")", kFutureDue));
    const COutlineItem& original = *outline.At({0});
    auto copy = original.Clone();
    auto& clone = static_cast<COutlineItem&>(*copy);
    EXPECT_EQ(clone.Numbers().priority, 4);
    // This value fits 32 bits only without a sign: the signed limit is 2147483647.
    EXPECT_EQ(clone.Numbers().due, 4200000000U);
    // One change goes through an attribute and the next through a property. The cloned property
    // has to report to the clone; if it still reported to the original, the clone would keep the
    // old due date.
    clone.SetAttribute("priority", "1");
    clone.FindByName("hhTargetTime", /*isProperty=*/true)->SetValue("7");
    EXPECT_EQ(clone.Numbers().priority, 1);
    EXPECT_EQ(clone.Numbers().due, 7U);
    // The original keeps both numbers, so the two items share neither the texts nor the numbers.
    EXPECT_EQ(original.Numbers().priority, 4);
    EXPECT_EQ(original.Numbers().due, 4200000000U);
}

TEST(ItemNumbers, ARemovedPropertyNoLongerSpeaksToItsOldItem) {
    // Declared outside the block so that the property outlives the outline it was taken from.
    xml_item::Ptr removed;
    {
        TestOutline outline(ItemXml("a", "", kFutureDue));
        COutlineItem& item = *outline.At({0});
        // With destroy false the property is handed to the caller, who owns it from here on.
        removed = item.RemoveByName("hhTargetTime", /*isProperty=*/true, /*destroy=*/false);
        ASSERT_NE(removed, nullptr);
        EXPECT_EQ(item.Numbers().due, 0U);
        // The item still exists at this point, so a link left over from before the removal would
        // show as a due of 9.
        removed->SetValue("9");
        EXPECT_EQ(item.Numbers().due, 0U);
    }
    // The item is gone; a change to the property it once held must not reach it.
    removed->SetValue("10");
    EXPECT_EQ(removed->GetValue(), "10");
}

// " 3x" gives 3, as the leading blank is skipped and reading stops at the x, and "-20" keeps its
// sign. A text without digits at its start gives 0, and so does a property that is missing, like
// the creation time here. For the due date 4294967297 is 2^32 + 1, which leaves 1 in 32 bits.
TEST(ItemNumbers, TextsThatAreNotNumbersReadAsTheirLeadingDigits) {
    TestOutline outline(ItemXml("a", R"(priority=" 3x" progress="-20")",
                                "<hhStartTime>junk</hhStartTime><hhTargetTime>4294967297</hhTargetTime>"));
    const ItemNumbers& numbers = outline.At({0})->Numbers();
    EXPECT_EQ(numbers.priority, 3);
    EXPECT_EQ(numbers.progress, -20);
    EXPECT_EQ(numbers.start, 0U);
    // Dates are 32-bit in the format; a larger text wraps exactly as the filter always read it.
    EXPECT_EQ(numbers.due, 1U);
    EXPECT_EQ(numbers.create, 0U);
}

} // namespace
