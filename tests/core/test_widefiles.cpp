// Files wide in one direction load in time that grows linearly, and keep every part in its order. The bounds are
// loose (a load here takes well under a second) but far below the minutes a quadratic loop takes at these sizes.
#include "data/outlinefile.h"
#include "filters/filter.h"
#include "settings/columnitem.h"
#include "settings/configuration.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

constexpr auto kBound = std::chrono::seconds(10);

std::string Attributes(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return text;
}

void ExpectQuick(const char* what, const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    EXPECT_LT(std::chrono::steady_clock::now() - start, kBound) << what;
}

class WideFiles : public ::testing::Test {
protected:
    testsupport::TempDir m_scratch{"tarvo-wide"};
};

TEST_F(WideFiles, AnItemWithManyAttributesKeepsThemAllInOrder) {
    constexpr int kCount = 200'000;
    const std::string path = m_scratch.Write("wide.xml", "<VedovoZovoVudo><item" + Attributes(kCount) +
                                                             "><title>t</title></item></VedovoZovoVudo>");
    ExpectQuick("load", [&] {
        int cell = 0;
        auto root = LoadOutline(path, &cell);
        const COutlineItem& item = *root->ChildAt(0);
        EXPECT_GE(item.GetAttributeCount(), kCount);
        EXPECT_EQ(item.GetAttribute("a0"), "0");
        EXPECT_EQ(item.GetAttribute("a199999"), "199999");
    });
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

    ExpectQuick("load", [&] {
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
    });
}

} // namespace
