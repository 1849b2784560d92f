// Settings inputs that once broke a save and a read. Each holds the configuration, filters and tags files split
// at NUL bytes; whatever was read must be saved and read back the same.
#include "data/xmlerror.h"
#include "filters/filter.h"
#include "settings/configuration.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Signature(const CConfiguration& configuration) {
    return configuration.GetXml() + "\n" + configuration.GetRootFilter()->GetXml();
}

TEST(SettingsFuzzCases, EveryKeptInputReadsBackAsItWasSaved) {
    const fs::path folder = fs::path(TARVO_SOURCE_DIR) / "tests/core/fuzz_cases_settings";
    int seen = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        ++seen;
        const std::string input = testsupport::ReadFile(entry.path().string());
        const testsupport::TempDir dir("tarvo-settings-case");
        const char* names[] = {CConfiguration::kConfigurationFileName, CConfiguration::kFiltersFileName,
                               CTagVocabulary::kFileName};
        std::size_t start = 0;
        for (const char* name : names) {
            const std::size_t end = input.find('\0', start);
            dir.Write(name, input.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        CConfiguration configuration(dir.Path());
        configuration.Save();
        CConfiguration reread(dir.Path());
        EXPECT_EQ(Signature(reread), Signature(configuration));
    }
    EXPECT_GT(seen, 0);
}

} // namespace
