// Number and date texts have one reading everywhere: decimal, modulo 2^32. The date column and the filters must
// see the same day, and a priority the same number, whatever the text holds.
#include "data/dates.h"
#include "data/outlineitem.h"
#include "data/texthelpers.h"
#include "filters/filter.h"
#include "filters/filterpass.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using testsupport::ItemXml;
using testsupport::MakeCondition;
using testsupport::TestOutline;

const FilterContext kContext{"mmddyyyy", nullptr};

struct Reading {
    const char* text;
    std::uint32_t value;
};

class NumberTexts : public ::testing::TestWithParam<Reading> {};

TEST_P(NumberTexts, ReadAsDecimalModulo2To32) {
    EXPECT_EQ(ParseUnsigned32(GetParam().text), GetParam().value);
    EXPECT_EQ(ParseSigned32(GetParam().text), static_cast<std::int32_t>(GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(Texts, NumberTexts,
                         ::testing::Values(Reading{"0", 0}, Reading{"", 0}, Reading{"junk", 0}, Reading{"  42abc", 42},
                                           Reading{"+7", 7}, Reading{"-1", 4294967295u}, Reading{"-20", 4294967276u},
                                           Reading{"4294967295", 4294967295u}, Reading{"4294967297", 1},
                                           // Past 2^63, where a saturating reading stops at its maximum.
                                           Reading{"18446744073709551621", 5},
                                           Reading{"99999999999999999999", 1661992959u},
                                           Reading{"-18446744073709551617", 4294967295u}));

TEST(NumberTexts, ADateBeyond2To63IsTheSameDayForTheColumnAndTheFilter) {
    const std::uint32_t day = static_cast<std::uint32_t>(*ParseDisplayDate("01/15/2030", "mmddyyyy") + 2082819600);
    // 2^64 + day: the column wraps it to the day; the filter read it as the largest date before.
    unsigned __int128 wide = (static_cast<unsigned __int128>(1) << 64) + day;
    std::string text;
    for (; wide > 0; wide /= 10)
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(wide % 10)));
    ASSERT_EQ(FormatHandheldDate(text, "mmddyyyy"), "01/15/2030");
    TestOutline outline(ItemXml("a", "", "<hhTargetTime>" + text + "</hhTargetTime>"));
    EXPECT_EQ(outline.At({0})->Numbers().due, day);
    EXPECT_TRUE(MakeCondition("due date", "equals", "01/15/2030")->Evaluate(*outline.At({0}), kContext));
    EXPECT_FALSE(MakeCondition("due date", "more than", "01/15/2030")->Evaluate(*outline.At({0}), kContext));
}

TEST(NumberTexts, APriorityBeyond2To63IsComparedAsItWraps) {
    // 2^64 + 2 reads as 2: not more than 3, less than 3.
    TestOutline outline(ItemXml("a", R"(priority="18446744073709551618")"));
    EXPECT_FALSE(MakeCondition("priority", "more than", "3")->Evaluate(*outline.At({0}), kContext));
    EXPECT_TRUE(MakeCondition("priority", "less than", "3")->Evaluate(*outline.At({0}), kContext));
    EXPECT_TRUE(MakeCondition("priority", "equals", "4294967298")->Evaluate(*outline.At({0}), kContext));
}

} // namespace
