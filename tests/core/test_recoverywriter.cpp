/*
 * Writes a large outline tree to a recovery copy in small slices and compares the result byte for
 * byte with the tree written in one go. A writer gets the tree, the target path and the original
 * path, then optionally pending values; WriteSlice is called until it returns true, TakeStaged
 * hands over the finished text and Commit puts it under the copy's name. Edits to the tree or
 * changed pending values between slices make the writer start over, which Restarts counts. The
 * parameterised tests run one body over a table of edits or of typed values.
 */
#include "data/outlinefile.h"
#include "data/recoverycopy.h"
#include "data/recoverywriter.h"
#include "data/xmldom.h"
#include "data/xmlerror.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/testoutline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Three top-level items of 400 children with two grandchildren each: large enough to be written in many pieces.
std::string ManyItems() {
    // Each top-level item stands for 1 + 400 + 800 = 1201 items, 3603 in all. Names give the
    // position: 2.399.b is the second grandchild under the last child of the last top-level item.
    std::string items;
    for (int top = 0; top < 3; ++top) {
        std::string children;
        for (int child = 0; child < 400; ++child) {
            const std::string name = std::to_string(top) + "." + std::to_string(child);
            children +=
                testsupport::ItemXml(name, "", testsupport::ItemXml(name + ".a") + testsupport::ItemXml(name + ".b"));
        }
        items += testsupport::ItemXml("top " + std::to_string(top), "", children);
    }
    return items;
}

class RecoveryWriting : public ::testing::Test {
protected:
    std::string CopyPath() const { return m_scratch.Path("copy.xml"); }
    // What a copy of the tree as it is now must hold.
    std::string Expected() const { return RecoveryHeader(m_original) + XmlDocument::WriteText(m_outline.root, false); }
    // Slices of a single step each, so that edits can fall between any two.
    static void WriteSlices(RecoveryWriter& writer, int slices) {
        // A slice that returns true has finished the text, so a count too high for the tree fails
        // here instead of letting a test make its edit after the end. ASSERT leaves only this
        // helper, not the calling test.
        for (int i = 0; i < slices; ++i)
            ASSERT_FALSE(writer.WriteSlice(RecoveryWriter::Clock::duration::zero()));
    }
    static void Finish(RecoveryWriter& writer) {
        // Even with a zero time budget each call has to make some progress, or this loop would not
        // end.
        while (!writer.WriteSlice(RecoveryWriter::Clock::duration::zero())) {
        }
        writer.TakeStaged()->Commit();
    }

    testsupport::TempDir m_scratch{"tarvo-recovery"};
    testsupport::TestOutline m_outline{ManyItems()};
    const std::string m_original = "/home/user/Pläne/plan.xml";
};

TEST_F(RecoveryWriting, ACopyWrittenInSlicesIsTheTreeAfterItsHeaderAndLoadsAsAnOutline) {
    RecoveryWriter writer(m_outline.root, CopyPath(), m_original);
    WriteSlices(writer, 20);
    Finish(writer);
    EXPECT_EQ(writer.Restarts(), 0);
    EXPECT_EQ(testsupport::ReadFile(CopyPath()), Expected());
    int cell = 0;
    auto loaded = LoadOutline(CopyPath(), &cell);
    EXPECT_EQ(CountItems(*loaded), 3u * 1201u);
    EXPECT_EQ(loaded->ChildAt(2)->ChildAt(399)->ChildAt(1)->GetTitle(), "2.399.b");
    EXPECT_EQ(ReadRecoveryOriginal(CopyPath()), m_original);
}

TEST_F(RecoveryWriting, NothingIsOnDiskUnderTheCopysNameUntilItIsCommittedAndOnlyTheOwnerMayReadIt) {
    {
        // The inner scope destroys the writer with its text half done, and whatever it has staged
        // has to go with it.
        RecoveryWriter abandoned(m_outline.root, CopyPath(), m_original);
        WriteSlices(abandoned, 5);
    }
    EXPECT_EQ(m_scratch.EntryCount(), 0u) << "an abandoned write leaves nothing behind";
    m_scratch.Write("copy.xml", "the copy before");
    RecoveryWriter writer(m_outline.root, CopyPath(), m_original);
    // An unlimited budget finishes the text in one call, yet the old copy stays readable until
    // Commit replaces it.
    ASSERT_TRUE(writer.WriteSlice(RecoveryWriter::Clock::duration::max()));
    EXPECT_EQ(testsupport::ReadFile(CopyPath()), "the copy before");
    writer.TakeStaged()->Commit();
    EXPECT_EQ(testsupport::ReadFile(CopyPath()), Expected());
    // One entry means that the staged file took the place of the old copy and was not left beside
    // it.
    EXPECT_EQ(m_scratch.EntryCount(), 1u);
    struct stat info {};
    ASSERT_EQ(::stat(CopyPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// An edit between two slices, to an item already written or still to come; the copy must show the edit everywhere
// and nothing of the state before it. Removals free items that a write without restarting would still read.
struct MidWriteEdit {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they get the
    // outline of the running test as their argument.
    void (*edit)(testsupport::TestOutline& outline);
};

// GoogleTest finds this by argument-dependent lookup and prints the name of the case instead of
// raw bytes.
void PrintTo(const MidWriteEdit& c, std::ostream* out) {
    *out << c.name;
}

class RecoveryMidWrite : public RecoveryWriting, public ::testing::WithParamInterface<MidWriteEdit> {};

TEST_P(RecoveryMidWrite, AChangeBetweenSlicesStartsTheWriteAgainSoTheCopyHoldsOneState) {
    RecoveryWriter writer(m_outline.root, CopyPath(), m_original);
    WriteSlices(writer, 300); // past the first top-level item, well before the last
    // Taken after the slices and before the edit. The writer must end up with a different count,
    // which shows that its text belongs to the tree after the edit.
    const std::uint64_t before = xml_item::EditCount();
    GetParam().edit(m_outline);
    Finish(writer);
    // Exactly one restart: the edit must be noticed, and writing the text again must not itself
    // count as another change.
    EXPECT_EQ(writer.Restarts(), 1);
    EXPECT_NE(writer.EditCount(), before);
    EXPECT_EQ(testsupport::ReadFile(CopyPath()), Expected());
}

// RemoveAt takes the index, isProperty and destroy, so false, true removes a child item and frees
// its subtree. The root and the items already written matter as much as those to come, since their
// old text is already staged.
INSTANTIATE_TEST_SUITE_P(
    Edits, RecoveryMidWrite,
    ::testing::Values(MidWriteEdit{"TitleOfAWrittenItem",
                                   [](auto& o) {
                                       o.At({0, 3})->SetTitle("renamed");
                                   }},
                      MidWriteEdit{"CheckOfAWrittenItem",
                                   [](auto& o) {
                                       o.At({0, 3})->SetChecked(true);
                                   }},
                      MidWriteEdit{"NoteOfAnItemToCome",
                                   [](auto& o) {
                                       o.At({2, 10})->SetNote("a new note");
                                   }},
                      MidWriteEdit{"ChildAddedToAWrittenItem",
                                   [](auto& o) {
                                       o.At({0, 1})->AddChild();
                                   }},
                      MidWriteEdit{"WrittenSubtreeRemoved", [](auto& o) { o.At({0})->RemoveAt(2, false, true); }},
                      MidWriteEdit{"SubtreeToComeRemoved", [](auto& o) { o.At({2})->RemoveAt(7, false, true); }},
                      MidWriteEdit{"TopLevelItemRemoved", [](auto& o) { o.root.RemoveAt(1, false, true); }},
                      MidWriteEdit{"ItemMovedUp",
                                   [](auto& o) {
                                       o.At({1, 5})->MoveUp();
                                   }},
                      MidWriteEdit{"ItemIndented",
                                   [](auto& o) {
                                       o.At({2, 5})->Indent();
                                   }},
                      MidWriteEdit{"RootAttribute", [](auto& o) { o.root.SetAttribute("uniqueTime", "42"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Text typed but not stored yet, given to the writer: the copy must be, byte for byte, what the tree would be
// written as had the text been stored the way the program stores it.
struct PendingEntry {
    // Child indexes from the root down: {2, 399, 1} is the second child of the last child of the
    // last top-level item, and an empty path is the root itself.
    std::vector<int> path;
    const char* name;
    const char* value;
};
struct PendingCase {
    const char* name;
    std::vector<PendingEntry> values;
    void (*prepare)(testsupport::TestOutline& outline) = nullptr; // run on the tree and on its stored twin
};

void PrintTo(const PendingCase& c, std::ostream* out) {
    *out << c.name;
}

// Note and title have setters of their own, and other names go through SetItemValue. The route
// matters, because the tree filled here is the byte for byte model for the copy.
void Store(COutlineItem& item, const PendingEntry& entry) {
    const std::string name = entry.name;
    if (name == "note") {
        item.SetNote(entry.value);
    } else if (name == "title") {
        item.SetTitle(entry.value);
    } else {
        item.SetItemValue(name, entry.value);
    }
}

COutlineItem* ItemAt(COutlineItem& root, const std::vector<int>& path) {
    COutlineItem* item = &root;
    for (int index : path)
        item = item->ChildAt(index);
    return item;
}

class RecoveryPending : public RecoveryWriting, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(RecoveryPending, TheCopyHoldsPendingValuesAsIfStoredAndTheTreeKeepsItsOwn) {
    // A second tree built from the same text takes the values for real, so it can serve as the
    // model while m_outline keeps its own.
    testsupport::TestOutline stored{ManyItems()};
    if (GetParam().prepare) {
        GetParam().prepare(m_outline);
        GetParam().prepare(stored);
    }
    // Taken after prepare, which does change the tree. From here on the typed values go to the
    // writer and to the twin, not into m_outline.
    const std::string before = XmlDocument::WriteText(m_outline.root, false);
    PendingValues pending;
    for (const PendingEntry& entry : GetParam().values) {
        pending.push_back({ItemAt(m_outline.root, entry.path), entry.name, entry.value});
        Store(*ItemAt(stored.root, entry.path), entry);
    }
    RecoveryWriter writer(m_outline.root, CopyPath(), m_original);
    writer.SetPending(pending);
    Finish(writer);
    EXPECT_EQ(testsupport::ReadFile(CopyPath()),
              RecoveryHeader(m_original) + XmlDocument::WriteText(stored.root, false));
    EXPECT_EQ(XmlDocument::WriteText(m_outline.root, false), before) << "the tree is left as it was";
    int cell = 0;
    auto loaded = LoadOutline(CopyPath(), &cell);
    // Equal bytes alone would not show that the text can be read back, so each value is also
    // looked up in the loaded outline.
    for (const PendingEntry& entry : GetParam().values)
        EXPECT_EQ(ItemAt(*loaded, entry.path)->ItemValue(entry.name), entry.value) << entry.name;
}

// The cases vary where a value has to be fitted in: over an old attribute or property, into an
// element without content, after own text, on the root. An XML reader turns a plain \r\n into \n,
// so the value in MissingNoteAdded comes back whole only if the carriage return is written as a
// character reference.
INSTANTIATE_TEST_SUITE_P(
    Values, RecoveryPending,
    ::testing::Values(
        PendingCase{"AttributeReplaced",
                    {{{0, 5}, "priority", "3"}},
                    [](auto& o) {
                        o.At({0, 5})->SetAttribute("priority", "1");
                    }},
        PendingCase{"PropertyTextReplacedWithSpecialCharacters", {{{2, 399, 1}, "title", "a <b> & \"c\" 'd' ]]>"}}},
        PendingCase{"PropertyTextEmptied", {{{1, 3}, "title", ""}}},
        PendingCase{"MissingNoteAdded", {{{0, 7}, "note", "Zeile eins\nÄrger über Größe ✓\r\n\tend"}}},
        PendingCase{"PropertyAddedToAnEmptyElement",
                    {{{0, 9, 0}, "note", "first words"}},
                    [](auto& o) {
                        o.At({0, 9, 0})->RemoveByName("title", true, true);
                    }},
        PendingCase{"PropertyAddedAfterOwnText",
                    {{{0, 9, 0}, "note", "after the text"}},
                    [](auto& o) {
                        // Removing the title and setting a value leaves the item with text of its
                        // own, which the added note must follow and not replace.
                        o.At({0, 9, 0})->RemoveByName("title", true, true);
                        o.At({0, 9, 0})->SetValue("own text");
                    }},
        PendingCase{"DeepInASmallSubtree", {{{1, 200, 0}, "note", "deep"}}},
        PendingCase{"ALargeSubtreesOwnItem", {{{1}, "note", "of a large subtree"}}},
        PendingCase{"ItemAmongManyChildren", {{{2, 250}, "title", "renamed while typing"}}},
        PendingCase{
            "RootAttribute", {{{}, "uniqueTime", "42"}}, [](auto& o) { o.root.SetAttribute("uniqueTime", "7"); }},
        PendingCase{"SeveralValuesOfOneItemAndOthers",
                    {{{0, 1}, "note", "typed note"}, {{0, 1}, "title", "typed title"}, {{2, 0, 0}, "note", "x"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoveryWriting, APendingValueOfAnItemNoLongerInTheTreeIsPassedOver) {
    // With destroy false RemoveAt hands the item over and removed keeps it alive, so the pending
    // entry points to a live item that is outside the tree.
    xml_item::Ptr removed = m_outline.At({0})->RemoveAt(3, false, /*destroy=*/false);
    RecoveryWriter writer(m_outline.root, CopyPath(), m_original);
    writer.SetPending({{removed.get(), "note", "typed into a removed item"}});
    Finish(writer);
    EXPECT_EQ(testsupport::ReadFile(CopyPath()), Expected());
}

TEST_F(RecoveryWriting, ChangedPendingValuesBetweenSlicesStartTheWriteAgainAndTheSameOnesDoNot) {
    RecoveryWriter writer(m_outline.root, CopyPath(), m_original);
    writer.SetPending({{m_outline.At({0, 2}), "note", "first"}});
    WriteSlices(writer, 300);
    // Equal values in a new list are no change, so the comparison has to go by content. The one
    // slice after it gives a wrong restart the chance to show in the count.
    writer.SetPending({{m_outline.At({0, 2}), "note", "first"}});
    WriteSlices(writer, 1);
    EXPECT_EQ(writer.Restarts(), 0);
    writer.SetPending({{m_outline.At({0, 2}), "note", "first and second"}});
    Finish(writer);
    EXPECT_EQ(writer.Restarts(), 1);
    EXPECT_EQ(writer.Pending().at(0).value, "first and second");
    // Stored only now, after the commit, so that Expected() includes the note; the copy got it
    // from the pending value alone.
    m_outline.At({0, 2})->SetNote("first and second");
    EXPECT_EQ(testsupport::ReadFile(CopyPath()), Expected());
}

TEST_F(RecoveryWriting, AChangeAfterTheTextIsCompleteLeavesTheCopyAWholeEarlierState) {
    RecoveryWriter writer(m_outline.root, CopyPath(), m_original);
    writer.WriteAll();
    // Has to be taken before the edit below, because Expected() writes the tree as it is at the
    // time of the call.
    const std::string whole = Expected();
    const std::uint64_t written = writer.EditCount();
    m_outline.At({0, 0})->SetTitle("later");
    writer.TakeStaged()->Commit();
    EXPECT_EQ(testsupport::ReadFile(CopyPath()), whole);
    EXPECT_NE(xml_item::EditCount(), written) << "the caller can tell the copy is behind";
}

TEST_F(RecoveryWriting, AFailedCommitRaisesAndLeavesNoStagedTextBehind) {
    m_scratch.Write("copy.xml", "the copy before");
    RecoveryWriter writer(m_outline.root, CopyPath(), m_original);
    writer.WriteAll();
    auto staged = writer.TakeStaged();
    // A folder in the copy's place cannot be renamed over.
    fs::remove(CopyPath());
    fs::create_directory(CopyPath());
    m_scratch.Write("copy.xml/inside", "x");
    EXPECT_THROW(staged->Commit(), FileError);
    // The staged object is still in scope here, so the failed Commit itself must have removed the
    // text. The one entry left is the folder copy.xml.
    EXPECT_EQ(m_scratch.EntryCount(), 1u) << "the staged text is gone";
}

} // namespace
