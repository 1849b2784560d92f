// Settings files written while another copy (or the user) changed them: the merge per entry, and two
// configurations on one settings folder saving in turn.
#include "filters/filter.h"
#include "settings/configuration.h"
#include "settings/settingsmerge.h"
#include "testsupport/scratchfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

namespace {

// One key seen from both sides: what each held at the last read or write, and holds now (nullopt: absent).
struct MergeCase {
    const char* name;
    std::optional<std::string> oursBefore, ours, theirsBefore, theirs;
    std::optional<std::string> expected;
};

SettingsEntries EntriesOf(const std::optional<std::string>& text) {
    return text ? SettingsEntries{{"k", *text}} : SettingsEntries{};
}

class MergeOneEntry : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeOneEntry, TakesTheSideThatChangedIt) {
    const MergeCase& c = GetParam();
    // An entry both sides leave alone shows the order is kept around the one under test.
    SettingsEntries ours = EntriesOf(c.ours), theirs = EntriesOf(c.theirs);
    ours.insert(ours.begin(), {"first", "1"});
    theirs.insert(theirs.begin(), {"first", "1"});
    SettingsSnapshot oursBefore = SnapshotOf(EntriesOf(c.oursBefore));
    SettingsSnapshot theirsBefore = SnapshotOf(EntriesOf(c.theirsBefore));
    oursBefore.emplace("first", "1");
    theirsBefore.emplace("first", "1");

    SettingsEntries expected{{"first", "1"}};
    if (c.expected) expected.push_back({"k", *c.expected});
    EXPECT_EQ(MergeSettingsEntries(ours, oursBefore, theirs, theirsBefore), expected);
}

const std::nullopt_t none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(Cases, MergeOneEntry,
                         ::testing::Values(MergeCase{"NeitherChanged", "a", "a", "a", "a", "a"},
                                           MergeCase{"OnlyOursChanged", "a", "b", "a", "a", "b"},
                                           MergeCase{"OnlyTheirsChanged", "a", "a", "a", "c", "c"},
                                           MergeCase{"BothChangedOursWins", "a", "b", "a", "c", "b"},
                                           MergeCase{"TheyAdded", none, none, none, "c", "c"},
                                           MergeCase{"WeAdded", none, "b", none, none, "b"},
                                           MergeCase{"BothAddedOursWins", none, "b", none, "c", "b"},
                                           MergeCase{"TheyRemovedWeLeftIt", "a", "a", "a", none, none},
                                           MergeCase{"TheyRemovedWeChangedIt", "a", "b", "a", none, "b"},
                                           MergeCase{"WeRemovedTheyLeftIt", "a", none, "a", "a", none},
                                           MergeCase{"WeRemovedTheyChangedIt", "a", none, "a", "c", none}),
                         [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST(MergeSettingsEntries, EntriesOnlyTheOtherSideHasFollowOurs) {
    const SettingsEntries ours{{"a", "1"}, {"b", "2"}};
    const SettingsEntries theirs{{"x", "9"}, {"b", "2"}, {"a", "1"}};
    const SettingsSnapshot before = SnapshotOf(ours);
    EXPECT_EQ(MergeSettingsEntries(ours, before, theirs, before),
              (SettingsEntries{{"a", "1"}, {"b", "2"}, {"x", "9"}}));
}

constexpr const char* kFilters = R"(<?xml version="1.0" encoding="utf-8"?>
<filter name="Root Filter, do not edit">
  <filter name="Shared" isListed="1" logic="-" attr="item" condition="contains" value="a"/>
  <filter name="Other" isListed="1" logic="-" attr="item" condition="contains" value="x"/>
</filter>)";

// Two copies of Tarvo on one settings folder, each with the settings it read at its start.
class TwoWriters : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(m_dir.Path(CConfiguration::kFiltersFileName)) << kFilters; }
    [[nodiscard]] std::string Folder() const { return m_dir.Path(); }
    static CFilter* Filter(CConfiguration& configuration, const std::string& name) {
        return configuration.GetListedFilter(configuration.FindListedFilter(name));
    }
    static std::string ValueOf(CConfiguration& configuration, const std::string& name) {
        const CFilter* filter = Filter(configuration, name);
        return filter ? filter->GetConditionValue() : "(missing)";
    }

    testsupport::TempDir m_dir{"tarvo-merge"};
};

TEST_F(TwoWriters, FilterChangesOfBothSidesSurvive) {
    CConfiguration mine(Folder());
    CConfiguration other(Folder());
    Filter(other, "Other")->SetAttribute("value", "y");
    other.SaveFiltersFile();

    Filter(mine, "Shared")->SetAttribute("value", "b");
    auto added = std::make_unique<CFilter>();
    added->SetFilterName("Mine");
    mine.GetRootFilter()->Add(std::move(added), /*isProperty=*/false);
    mine.RebuildFilterList();
    mine.SaveFiltersFile();

    CConfiguration reread(Folder());
    EXPECT_EQ(ValueOf(reread, "Shared"), "b");
    EXPECT_EQ(ValueOf(reread, "Other"), "y");
    EXPECT_EQ(reread.FindListedFilter("Mine") >= 0, true);

    // The exit of the other copy keeps what this one wrote: it changed nothing more.
    other.Save();
    CConfiguration last(Folder());
    EXPECT_EQ(ValueOf(last, "Shared"), "b");
    EXPECT_EQ(ValueOf(last, "Other"), "y");
    EXPECT_GE(last.FindListedFilter("Mine"), 0);
}

TEST_F(TwoWriters, AClashTakesThisSidesFilterAndARemovalStaysRemoved) {
    CConfiguration mine(Folder());
    CConfiguration other(Folder());
    Filter(other, "Shared")->SetAttribute("value", "theirs");
    // The other copy deletes a filter this one leaves alone.
    other.GetRootFilter()->RemoveChild(Filter(other, "Other"));
    other.RebuildFilterList();
    other.SaveFiltersFile();

    Filter(mine, "Shared")->SetAttribute("value", "mine");
    mine.SaveFiltersFile();

    CConfiguration reread(Folder());
    EXPECT_EQ(ValueOf(reread, "Shared"), "mine");
    EXPECT_EQ(reread.FindListedFilter("Other"), -1);
}

TEST_F(TwoWriters, ApplicationAndDocumentSettingsMergePerEntry) {
    CConfiguration mine(Folder());
    CConfiguration other(Folder());
    other.GetAppSettings()->SetDateFormat("yyyymmdd");
    other.GetDocumentSettings("theirs.xml")->SetNoteViewHeight(321);
    other.SaveConfigurationFile();

    mine.GetAppSettings()->SetWindowRect({10, 20, 610, 420});
    mine.GetDocumentSettings("mine.xml")->SetListViewHeight(123);
    mine.SaveConfigurationFile();

    CConfiguration reread(Folder());
    EXPECT_EQ(reread.AppSettings().GetDateFormat(), "yyyymmdd");
    EXPECT_EQ(reread.AppSettings().GetWindowRect(), (WindowRect{10, 20, 610, 420}));
    EXPECT_EQ(reread.GetDocumentSettings("theirs.xml")->GetNoteViewHeight(), 321);
    EXPECT_EQ(reread.GetDocumentSettings("mine.xml")->GetListViewHeight(), 123);
}

TEST_F(TwoWriters, AFileNobodyElseTouchedIsWrittenAsThisSideHasIt) {
    CConfiguration mine(Folder());
    mine.GetRootFilter()->RemoveChild(Filter(mine, "Other"));
    mine.RebuildFilterList();
    mine.GetAppSettings()->SetDateFormat("ddmmyyyy");
    mine.Save();
    // Saved twice: the second save finds its own file and changes nothing back.
    mine.Save();

    CConfiguration reread(Folder());
    EXPECT_EQ(reread.FindListedFilter("Other"), -1);
    EXPECT_GE(reread.FindListedFilter("Shared"), 0);
    EXPECT_EQ(reread.AppSettings().GetDateFormat(), "ddmmyyyy");
}

} // namespace
