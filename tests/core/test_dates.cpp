#include "data/dates.h"
#include "data/texthelpers.h"
#include "testsupport/timezone.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

namespace {

// Every date test runs in a fixed zone with daylight saving, whatever the machine's zone is.
class InZone : public ::testing::Environment {
public:
    void SetUp() override { m_zone.emplace("Europe/Berlin"); }
    void TearDown() override { m_zone.reset(); }

private:
    std::optional<testsupport::ScopedTimeZone> m_zone;
};
const auto* const kZone = ::testing::AddGlobalTestEnvironment(new InZone);

using testsupport::LocalMidnight;

std::string Handheld(std::time_t calendar) {
    return std::to_string(static_cast<std::int64_t>(calendar) + kHandheldOffset);
}

struct FormatCase {
    const char* setting;
    const char* shown;
};

class DateFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DateFormats, FormatAndParseAgreeInEverySetting) {
    const auto [setting, shown] = GetParam();
    const std::time_t valentine = LocalMidnight(2004, 2, 14);
    EXPECT_EQ(FormatHandheldDate(Handheld(valentine), setting), shown);
    EXPECT_EQ(FormatCalendarDate(valentine, setting), shown);
    EXPECT_EQ(ParseDisplayDate(shown, setting), valentine);
    // A summer date, so daylight saving is crossed between the two.
    const std::time_t summer = LocalMidnight(2021, 7, 31);
    EXPECT_EQ(ParseDisplayDate(FormatCalendarDate(summer, setting), setting), summer);
    EXPECT_EQ(DisplayDateToHandheld(shown, setting), Handheld(valentine));
}

INSTANTIATE_TEST_SUITE_P(Settings, DateFormats,
                         ::testing::Values(FormatCase{"mmddyyyy", "02/14/2004"}, FormatCase{"ddmmyyyy", "14/02/2004"},
                                           FormatCase{"yyyymmdd", "2004/02/14"}));

TEST(DateFormats, NoDateAndUnreadableTimes) {
    for (const char* setting : {"mmddyyyy", "ddmmyyyy", "yyyymmdd", "other"})
        EXPECT_EQ(FormatHandheldDate("0", setting), "-");
    EXPECT_EQ(FormatHandheldDate("", "mmddyyyy"), "");           // reads as 0 seconds: before 1970
    EXPECT_EQ(FormatHandheldDate("12345", "mmddyyyy"), "");      // before 1970
    EXPECT_EQ(FormatHandheldDate("4294967295", "mmddyyyy"), ""); // past 2038 in a signed 32-bit clock
    EXPECT_EQ(FormatHandheldDate(Handheld(LocalMidnight(2004, 2, 14)) + "junk", "other"), "02/14/2004");
    EXPECT_FALSE(ParseDisplayDate("0", "mmddyyyy").has_value());
    EXPECT_EQ(DisplayDateToHandheld("", "mmddyyyy"), "0");
    EXPECT_EQ(DisplayDateToHandheld("-", "mmddyyyy"), "0");
}

TEST(DateParsing, PiecesSeparatorsAndNormalisation) {
    struct Case {
        const char* text;
        const char* setting;
        int year, month, day;
    };
    const Case cases[] = {
        {"1/2/2004/7", "mmddyyyy", 2004, 1, 2},   // a fourth piece is ignored
        {"//1//2/2004/", "mmddyyyy", 2004, 1, 2}, // runs of separators count as one
        {"0/2/2004", "mmddyyyy", 2003, 12, 2},    // month 0 is December of the year before
        {"3/0/2004", "mmddyyyy", 2004, 2, 29},    // day 0 is the last day of the month before
        {"2004/2/x", "yyyymmdd", 2004, 1, 31},    // a piece that is no number is 0
        {"12a/3/2004", "ddmmyyyy", 2004, 3, 12},  // leading digits count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDisplayDate(c.text, c.setting), LocalMidnight(c.year, c.month, c.day));
    }
}

TEST(DateReference, DaysAndWeeksAreFixedOffsetsFromLocalMidnight) {
    const std::uint32_t today = TodayStart();
    EXPECT_EQ(TomorrowStart() - today, 86400u);
    EXPECT_EQ(today - YesterdayStart(), 86400u);
    EXPECT_EQ(NextWeekStart() - today, 604800u);
    EXPECT_EQ(today - LastWeekStart(), 604800u);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    EXPECT_EQ(static_cast<std::int64_t>(today) - kHandheldOffset,
              LocalMidnight(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    EXPECT_GE(HandheldNow(), today);
}

TEST(TextHelpers, FormatNumberInAnyBase) {
    struct Case {
        std::uint64_t value;
        int base;
        const char* expected; // nullptr: refused
    };
    const Case cases[] = {{255, 16, "ff"}, {35, 36, "z"},   {5, 2, "101"}, {0, 10, ""}, {4294967295u, 10, "4294967295"},
                          {1, 1, nullptr}, {1, 37, nullptr}};
    for (const Case& c : cases) {
        char buffer[70] = "untouched";
        char* result = FormatNumber(buffer, c.value, c.base);
        if (c.expected) {
            EXPECT_EQ(result, buffer);
            EXPECT_STREQ(buffer, c.expected);
        } else {
            EXPECT_EQ(result, nullptr);
            EXPECT_STREQ(buffer, "untouched");
        }
    }
}

TEST(TextHelpers, SwapRedBlueListsAndNumbers) {
    EXPECT_EQ(SwapRedBlue(0x0000FF), 0xFF0000u);
    EXPECT_EQ(SwapRedBlue(0x123456), 0x563412u);
    EXPECT_EQ(SwapRedBlue(0xAB123456), 0x563412u);
    EXPECT_TRUE(IsOneOf("b", {"a", "b", "c"}));
    EXPECT_FALSE(IsOneOf("B", {"a", "b", "c"}));
    std::vector<std::string> list{"x"};
    AddStrings(list, {"a", "b"});
    EXPECT_EQ(list, (std::vector<std::string>{"x", "a", "b"}));
    EXPECT_EQ(ParseDecimal("  -42abc"), -42);
    EXPECT_EQ(ParseDecimal("abc"), 0);
    EXPECT_EQ(ParseDecimal("99999999999999999999999"), std::numeric_limits<long>::max());
}

} // namespace
