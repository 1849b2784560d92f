// Inputs that once broke the loader. Each must load or be refused with an error, and a loaded one must go
// through the whole-tree operations and a save.
#include "data/outlinefile.h"
#include "data/xmlerror.h"
#include "testsupport/scratchfolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(FuzzCases, EveryKeptInputLoadsOrIsRefusedCleanly) {
    const fs::path folder = fs::path(TARVO_SOURCE_DIR) / "tests/core/fuzz_cases";
    const testsupport::TempDir scratch("tarvo-fuzzcase");
    int seen = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        ++seen;
        int cell = 0;
        try {
            auto root = LoadOutline(entry.path().string(), &cell);
            std::string text;
            root->BuildOutlineText(text, "", true);
            auto copy = root->Clone();
            root->PurgeDeleted();
            const std::string saved = scratch.Path("saved.xml");
            SaveOutline(*root, saved);
            LoadOutline(saved, &cell);
        } catch (const XmlError&) {
        } catch (const NotAnOutlineError&) {
        }
    }
    EXPECT_GT(seen, 0);
}

} // namespace
