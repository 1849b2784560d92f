// Very deep outlines: every whole-tree operation must work without deep recursion. The operations run on a
// thread with a small stack, so that recursion over the depth would crash here long before it would in the program.
#include "data/outlinefile.h"
#include "data/safefile.h"
#include "filters/filter.h"
#include "filters/filterpass.h"
#include "filters/outlinefilter.h"
#include "interchange/markdownreader.h"
#include "interchange/markdownwriter.h"
#include "interchange/opmlreader.h"
#include "interchange/opmlwriter.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <pthread.h>
#include <string>

namespace {

constexpr int kDepth = 100000;
constexpr std::size_t kSmallStack = 512 * 1024;

void RunWithSmallStack(const std::function<void()>& body) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kSmallStack);
    pthread_t thread;
    auto* task = new std::function<void()>(body);
    const auto trampoline = [](void* argument) -> void* {
        auto* work = static_cast<std::function<void()>*>(argument);
        (*work)();
        delete work;
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, trampoline, task), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

std::string DeepFile(int depth) {
    std::string text = "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>";
    text.reserve(static_cast<std::size_t>(depth) * 60);
    for (int i = 0; i < depth; ++i) {
        text += "<item expanded=\"yes\"";
        if (i % 3 == 2) text += " deleted=\"1\"";
        text += "><title>";
        text += std::to_string(i);
        text += "</title>";
    }
    for (int i = 0; i < depth; ++i)
        text += "</item>";
    return text + "</VedovoZovoVudo>";
}

class DeepOutline : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return m_dir.Path(name); }
    testsupport::TempDir m_dir{"tarvo-deep"};
};

std::size_t Depth(const COutlineItem& root) {
    std::size_t depth = 0;
    for (const COutlineItem* item = &root; item->GetCount(false) > 0; item = item->ChildAt(0))
        ++depth;
    return depth;
}

TEST_F(DeepOutline, LoadSaveCloneFilterPurgeAndDestroy) {
    m_dir.Write("deep.xml", DeepFile(kDepth));
    RunWithSmallStack([this] {
        int cell = 0;
        auto root = LoadOutline(Path("deep.xml"), &cell);
        EXPECT_EQ(Depth(*root), static_cast<std::size_t>(kDepth));
        EXPECT_FALSE(root->ChildAt(0)->ChildAt(0)->IsExpanded()); // normalised below the top level

        SaveOutline(*root, Path("saved.xml"));
        auto reloaded = LoadOutline(Path("saved.xml"), &cell);
        EXPECT_EQ(Depth(*reloaded), static_cast<std::size_t>(kDepth));
        EXPECT_EQ(reloaded->GetXml().size(), root->GetXml().size());

        auto copy = root->Clone();
        EXPECT_EQ(Depth(static_cast<COutlineItem&>(*copy)), static_cast<std::size_t>(kDepth));
        copy.reset();

        CFilter filter;
        ClearFilterMarks(*root);
        ApplyFilter(*root, filter, FilterContext{});
        std::vector<COutlineItem*> marked;
        CollectMarked(*root, marked);
        root->ExpandLevels(kDepth);
        root->NormalizeExpansion();
        root->CollapseAll();
        root->SetDirtyCallback(&cell);
        EXPECT_EQ(root->GetRowIndex(root->ChildAt(0), true, true), 1);
        PrintRows rows;
        root->ChildAt(0)->ChildAt(0)->ChildAt(0)->CollectPrintRows(&rows, 8, "",
                                                                   "mmddyyyy"); // item 2 is deleted: no rows
        EXPECT_TRUE(rows.empty());

        root->PurgeDeleted(); // the third item is deleted, so two levels stay
        EXPECT_EQ(Depth(*root), 2u);
        reloaded.reset();
    });
}

TEST_F(DeepOutline, OutlineTextBothWays) {
    // The text of a chain grows with the square of its depth, so a shallower chain is used here; it is still far
    // deeper than the small stack would allow a recursive conversion to go.
    constexpr int kTextDepth = 20000;
    RunWithSmallStack([] {
        COutlineItem root;
        int cell = 0;
        root.InitRoot(&cell);
        std::string text;
        text.reserve(static_cast<std::size_t>(kTextDepth) * kTextDepth / 2 + kTextDepth * 8);
        for (int i = 0; i < kTextDepth; ++i) {
            text.append(static_cast<std::size_t>(i), '\t');
            text += "t\n";
        }
        root.AddItemsFromText(text, COutlineItem::kDefaultColourIndex);
        EXPECT_EQ(Depth(root), static_cast<std::size_t>(kTextDepth));
        std::string back;
        root.ChildAt(0)->BuildOutlineText(back, "", true);
        EXPECT_EQ(back, text);
    });
}

TEST_F(DeepOutline, OpmlBothWays) {
    m_dir.Write("deep.xml", DeepFile(kDepth));
    RunWithSmallStack([this] {
        int cell = 0;
        auto root = LoadOutline(Path("deep.xml"), &cell);
        std::string opml;
        WriteOpml(*root, {}, opml);
        auto back = ReadOpml(opml, &cell);
        EXPECT_EQ(Depth(*back), static_cast<std::size_t>(kDepth));
        EXPECT_EQ(back->GetXml(), root->GetXml());
    });
}

TEST_F(DeepOutline, MarkdownBothWays) {
    // Markdown indents every level, so its text grows with the square of the depth, like the outline text.
    constexpr int kMarkdownDepth = 3000;
    m_dir.Write("deep.xml", DeepFile(kMarkdownDepth));
    RunWithSmallStack([this] {
        int cell = 0;
        auto root = LoadOutline(Path("deep.xml"), &cell);
        std::string markdown;
        WriteMarkdown(*root, markdown);
        auto back = ReadMarkdown(markdown, &cell);
        EXPECT_EQ(Depth(*back), static_cast<std::size_t>(kMarkdownDepth));
        std::string again;
        WriteMarkdown(*back, again);
        EXPECT_EQ(again, markdown);
    });
}

} // namespace
