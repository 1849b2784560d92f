// Editing the tag vocabulary as the Tag Wizard does, the tags file it writes read back, and counting a tag's uses.
#include "data/outlineitem.h"
#include "data/xmlerror.h"
#include "settings/configuration.h"
#include "settings/tags.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/testoutline.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The identifiers are fixed so that expected texts can name them. "home" is added first, yet Work
// comes first in the expected dumps, because the groups are kept in byte order and capitals sort
// before small letters.
CTagVocabulary Base() {
    CTagVocabulary tags;
    tags.AddTag("home", "h1", "garden");
    tags.AddTag("Work", "w1", "urgent");
    tags.AddTag("Work", "w2", "waiting");
    return tags;
}

// "group:id=name,id=name;..." in the vocabulary's order; identifiers the base does not have read as "NEW".
std::string Dump(const CTagVocabulary& tags) {
    // Generated identifiers can't be written into an expected text, so each one the base lacks is
    // masked: a garden tag plus a fresh errand tag reads "home:h1=garden,NEW=errand".
    const CTagVocabulary base = Base();
    std::string text;
    for (const auto& [group, groupTags] : tags.Groups()) {
        // The separator goes in before every group but the first, and a group without tags still
        // leaves its "name:", so an empty Shop shows as "Shop:".
        if (!text.empty()) text += ';';
        text += group + ':';
        bool first = true;
        for (const auto& [id, name] : groupTags) {
            text += (first ? "" : ",") + (base.HasTagId(id) ? id : std::string("NEW")) + '=' + name;
            first = false;
        }
    }
    return text;
}

class TagEditing : public ::testing::Test {
protected:
    [[nodiscard]] std::string Path() const { return m_dir + "/" + CTagVocabulary::kFileName; }
    // Loads into a fresh vocabulary, so whatever a test sees here came from the file and not from
    // the object that was saved.
    CTagVocabulary ReadBack() const {
        CTagVocabulary tags;
        tags.Load(Path());
        return tags;
    }
    testsupport::TempDir m_scratch{"tarvo-tag-editing"};
    // Must stay below m_scratch: members are initialized in the order of their declaration, and
    // this one reads the path from it.
    const std::string m_dir{m_scratch.Path()};
};

TEST_F(TagEditing, EditsAreWrittenAndReadBackWithTheirIdentifiers) {
    // What Base() dumps to. Cases that add a Shop group put it in front of this text, since "Shop"
    // sorts before "Work".
    const std::string unchanged = "Work:w1=urgent,w2=waiting;home:h1=garden";
    struct Case {
        const char* what;
        // AddNewTag answers with the new identifier, or an empty string when it refuses, so its
        // cases turn that into a bool; the other edits return one already.
        std::function<bool(CTagVocabulary&)> edit;
        bool done;
        std::string after;
    } const cases[] = {
        {"add a tag", [](CTagVocabulary& t) { return !t.AddNewTag("home", "errand").empty(); }, true,
         "Work:w1=urgent,w2=waiting;home:h1=garden,NEW=errand"},
        {"add a tag to a new group", [](CTagVocabulary& t) { return !t.AddNewTag("Shop", "milk").empty(); }, true,
         "Shop:NEW=milk;" + unchanged},
        {"a name the group has is refused", [](CTagVocabulary& t) { return !t.AddNewTag("Work", "urgent").empty(); },
         false, unchanged},
        {"a name another group has is taken", [](CTagVocabulary& t) { return !t.AddNewTag("home", "urgent").empty(); },
         true, "Work:w1=urgent,w2=waiting;home:h1=garden,NEW=urgent"},
        {"an empty tag name is refused", [](CTagVocabulary& t) { return !t.AddNewTag("home", "").empty(); }, false,
         unchanged},
        {"add a group (kept while empty)", [](CTagVocabulary& t) { return t.AddGroup("Shop"); }, true,
         "Shop:;" + unchanged},
        {"a group that exists is refused", [](CTagVocabulary& t) { return t.AddGroup("Work"); }, false, unchanged},
        {"a name with a line break is refused", [](CTagVocabulary& t) { return t.AddGroup("a\nb"); }, false, unchanged},
        {"rename a tag keeps its identifier", [](CTagVocabulary& t) { return t.RenameTag("Work", "w1", "asap"); }, true,
         "Work:w1=asap,w2=waiting;home:h1=garden"},
        {"a rename to a name the group has is refused",
         [](CTagVocabulary& t) { return t.RenameTag("Work", "w1", "waiting"); }, false, unchanged},
        {"a rename of a tag the group lacks is refused",
         [](CTagVocabulary& t) { return t.RenameTag("Work", "h1", "x"); }, false, unchanged},
        {"names that XML must escape survive",
         [](CTagVocabulary& t) { return t.RenameTag("home", "h1", "Tom & Jerry <ä>"); }, true,
         "Work:w1=urgent,w2=waiting;home:h1=Tom & Jerry <ä>"},
        {"rename a group keeps its tags' identifiers", [](CTagVocabulary& t) { return t.RenameGroup("Work", "Job"); },
         true, "Job:w1=urgent,w2=waiting;home:h1=garden"},
        {"a group rename onto another group is refused",
         [](CTagVocabulary& t) { return t.RenameGroup("Work", "home"); }, false, unchanged},
        {"delete a tag", [](CTagVocabulary& t) { return t.DeleteTag("Work", "w2"); }, true,
         "Work:w1=urgent;home:h1=garden"},
        {"delete a tag of another group is refused", [](CTagVocabulary& t) { return t.DeleteTag("Work", "h1"); }, false,
         unchanged},
        {"delete a group with its tags", [](CTagVocabulary& t) { return t.DeleteGroup("home"); }, true,
         "Work:w1=urgent,w2=waiting"},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh base, so the cases don't build on one another and can be
        // reordered.
        CTagVocabulary tags = Base();
        // The answer and the content are checked apart: an edit that returns false but still
        // changes something fails on the next line.
        EXPECT_EQ(c.edit(tags), c.done) << c.what;
        EXPECT_EQ(Dump(tags), c.after) << c.what;
        // Refused edits are saved too. The path is the same for each case, so this also overwrites
        // what the case before left there.
        tags.Save(Path());
        const CTagVocabulary read = ReadBack();
        EXPECT_EQ(Dump(read), c.after) << c.what << ": read back";
        // Dump shows every generated identifier as NEW, so a changed one would slip past the text
        // comparison; only this comparison notices it.
        EXPECT_TRUE(read == tags) << c.what << ": the same identifiers read back";
    }
}

TEST_F(TagEditing, NewIdentifiersAreUniqueEvenWithinOneTick) {
    CTagVocabulary tags = Base();
    // Seeded with the identifiers of the base, so a new one that repeats an old one counts as a
    // duplicate as well.
    std::set<std::string> ids{"h1", "w1", "w2"};
    for (int i = 0; i < 50; ++i) {
        const std::string id = tags.AddNewTag("many", "tag " + std::to_string(i));
        ASSERT_FALSE(id.empty());
        // insert reports false in second when the set already holds the value, which is how a
        // repeated identifier shows up.
        EXPECT_TRUE(ids.insert(id).second) << id << " given twice";
    }
    tags.Save(Path());
    // The names differ too, from "tag 0" to "tag 49", so 50 tags must come back; fewer would mean
    // that some were lost in writing or loading.
    EXPECT_EQ(ReadBack().Groups().at("many").size(), 50u);
}

TEST_F(TagEditing, TheFileIsReplacedWholeOrNotAtAll) {
    Base().Save(Path());
    std::ifstream in(Path());
    std::stringstream text;
    text << in.rdbuf();
    // The layout older readers take by position: a name element first, then one element per tag.
    EXPECT_NE(
        text.str().find("<group>\n    <name>Work</name>\n    <tag>\n      <id>w1</id>\n      <name>urgent</name>"),
        std::string::npos)
        << text.str();
    // Save doesn't create the missing folder; it reports the failure by throwing.
    EXPECT_THROW(Base().Save(m_dir + "/no such folder/" + CTagVocabulary::kFileName), FileError);
}

TEST_F(TagEditing, TheConfigurationWritesTheTagsAndKeepsHandEdits) {
    Base().Save(Path());
    // Constructed before the hand edit below, so that the file changes behind the back of a living
    // configuration.
    CConfiguration configuration(m_dir);
    // Meanwhile a tag is added to the file by hand.
    CTagVocabulary byHand = Base();
    // The base has no h9, so Dump shows this tag as NEW although its identifier is fixed.
    byHand.AddTag("home", "h9", "shed");
    byHand.Save(Path());

    CTagVocabulary edited = configuration.GetTags();
    ASSERT_TRUE(edited.RenameTag("Work", "w1", "asap"));
    configuration.SaveTags(edited);
    // The rename made through the configuration and the tag added by hand must both survive. The
    // three checks below look at the configuration itself, at the file, and at a second
    // configuration made from the same folder.
    const std::string both = "Work:w1=asap,w2=waiting;home:h1=garden,NEW=shed";
    EXPECT_EQ(Dump(configuration.GetTags()), both);
    EXPECT_EQ(Dump(ReadBack()), both);
    EXPECT_EQ(Dump(CConfiguration(m_dir).GetTags()), both);

    // Settings without a folder cannot be written: nothing changes.
    CConfiguration defaults;
    EXPECT_THROW(defaults.SaveTags(edited), FileError);
    // The failed save must not leave the edited tags in memory either, or the settings would show
    // something that was never stored.
    EXPECT_TRUE(defaults.GetTags().Groups().empty());
}

TEST(TagUses, AreCountedOncePerItemOverTheWholeTree) {
    // Items a and b are siblings and c lies inside b, so a count that finds Z has gone below the
    // top level.
    const testsupport::TestOutline outline(
        "<item><title>a</title><linkEAB eabType=\"2\" eabID=\"X\"/><linkEAB eabType=\"2\" eabID=\"Y\"/></item>"
        "<item><title>b</title><linkEAB eabType=\"2\" eabID=\"Y\"/>"
        "<item><title>c</title><linkEAB eabType=\"2\" eabID=\"Z\"/><linkEAB eabType=\"1\" eabID=\"X\"/></item>"
        "</item>");
    // A count is of items, not links: for X and Y together, item a carries both but counts once
    // and b counts for Y, which gives 2 and not 3. An empty list of identifiers matches nothing.
    struct Case {
        Texts ids;
        int count;
    } const cases[] = {
        {{"X"}, 1}, // a link of another type is no tag
        {{"Y"}, 2}, {{"X", "Y"}, 2}, {{"Z"}, 1}, {{"gone"}, 0}, {{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountTagUses(outline.root, c.ids), c.count) << ::testing::PrintToString(c.ids);
}

} // namespace
