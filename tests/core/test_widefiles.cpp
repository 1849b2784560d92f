// Files wide in one direction load and keep every part in its order. At these sizes a loop quadratic in the width
// runs for many minutes, so the suite's time limit per test stops it; how fast a load is belongs to the benchmarks.
#include "data/outlinefile.h"
#include "filters/filter.h"
#include "settings/columnitem.h"
#include "settings/configuration.h"
#include "testsupport/scratchfolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Attributes(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return text;
}

class WideFiles : public ::testing::Test {
protected:
    testsupport::TempDir m_scratch{"tarvo-wide"};
};

TEST_F(WideFiles, AnItemWithManyAttributesKeepsThemAllInOrder) {
    constexpr int kCount = 200'000;
    const std::string path = m_scratch.Write("wide.xml", "<VedovoZovoVudo><item" + Attributes(kCount) +
                                                             "><title>t</title></item></VedovoZovoVudo>");
    int cell = 0;
    auto root = LoadOutline(path, &cell);
    const COutlineItem& item = *root->ChildAt(0);
    EXPECT_GE(item.GetAttributeCount(), kCount);
    EXPECT_EQ(item.GetAttribute("a0"), "0");
    EXPECT_EQ(item.GetAttribute("a199999"), "199999");
}

TEST_F(WideFiles, SettingsWithAWideAppEntryManyFiltersAndManyColumns) {
    constexpr int kAppAttributes = 200'000;
    constexpr int kFilters = 50'000;
    constexpr int kColumns = 20'000;
    std::string config =
        "<Tarvo><app dateformat=\"ddmmyyyy\"" + Attributes(kAppAttributes) + "/><document><title>a.xml</title>";
    for (int i = 0; i < kColumns; ++i)
        config += "<column type=\"title\" title=\"Col-" + std::to_string(i) + "\" viewwidth=\"9\"/>";
    config += "</document></Tarvo>";
    m_scratch.Write(CConfiguration::kConfigurationFileName, config);
    std::string filters = "<filter name=\"Root Filter, do not edit\">";
    for (int i = 0; i < kFilters; ++i)
        filters += "<filter name=\"F" + std::to_string(i) + "\" logic=\"and\"/>";
    m_scratch.Write(CConfiguration::kFiltersFileName, filters + "</filter>");

    CConfiguration configuration(m_scratch.Path());
    EXPECT_EQ(configuration.GetAppSettings()->GetDateFormat(), "ddmmyyyy");
    EXPECT_EQ(configuration.GetAppSettings()->GetAttribute("a199999"), "199999");
    EXPECT_EQ(configuration.GetRootFilter()->GetCount(/*isProperty=*/false), kFilters);
    EXPECT_EQ(configuration.GetRootFilter()->GetAt(kFilters - 1, false)->GetAttribute("name"), "F49999");
    EXPECT_EQ(configuration.GetListedFilterCount(), kFilters);
    const CPropColumns& columns = configuration.GetDocumentSettings("a.xml")->Columns();
    // The kinds of column a list lacks are added to it.
    EXPECT_GE(columns.GetColumnCount(), kColumns);
    int next = 0;
    for (int i = 0; i < columns.GetColumnCount(); ++i) {
        const std::string title = columns.GetColumn(i)->GetTitle();
        if (title.starts_with("Col-")) {
            EXPECT_EQ(title, "Col-" + std::to_string(next++));
        }
    }
    EXPECT_EQ(next, kColumns);
}

} // namespace
