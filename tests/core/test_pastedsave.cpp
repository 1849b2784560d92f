// Items made from pasted text are items in the file too: a save and a load keep them in the outline.
#include "data/outlinefile.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PastedItems, SurviveASaveAndALoad) {
    const testsupport::TempDir dir("tarvo-pasted");
    const std::string path =
        dir.Write("a.xml", "<VedovoZovoVudo>" + testsupport::ItemXml("first") + "</VedovoZovoVudo>");
    int cell = 0;
    auto root = LoadOutline(path, &cell);
    root->AddItemsFromText("pasted\n\tchild\nsecond", COutlineItem::kDefaultColourIndex);
    SaveOutline(*root, path);
    EXPECT_EQ(testsupport::ReadFile(path).find(":anonymous"), std::string::npos);

    const auto reread = LoadOutline(path, &cell);
    ASSERT_EQ(reread->GetCount(/*isProperty=*/false), 3);
    EXPECT_EQ(reread->ChildAt(1)->GetTitle(), "pasted");
    ASSERT_EQ(reread->ChildAt(1)->GetCount(/*isProperty=*/false), 1);
    EXPECT_EQ(reread->ChildAt(1)->ChildAt(0)->GetTitle(), "child");
    EXPECT_EQ(reread->ChildAt(2)->GetTitle(), "second");
    EXPECT_EQ(CountItems(*reread), 4u);
}

} // namespace
