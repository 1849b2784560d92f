// The tag vocabulary read from the tags file, its lookups, and what the tags column shows and stores.
#include "data/outlineitem.h"
#include "settings/configuration.h"
#include "settings/tags.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/testoutline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Each test writes its own tags file into a scratch folder and loads it from there, so no
// vocabulary carries over between tests.
class TagsFile : public ::testing::Test {
protected:
    CTagVocabulary Load(const std::string& text) {
        const std::string path = m_dir + "/" + CTagVocabulary::kFileName;
        // The stream is a temporary, so it is closed and its text flushed at the end of this
        // statement, before Load opens the same path.
        std::ofstream(path, std::ios::binary) << text;
        CTagVocabulary tags;
        tags.Load(path);
        return tags;
    }
    testsupport::TempDir m_scratch{"tarvo-tags"};
    // Initialised from m_scratch, so it must stay declared after it.
    const std::string m_dir{m_scratch.Path()};
};

// Gives the names in the order Groups() iterates, which is the order the lookups search.
Texts GroupNames(const CTagVocabulary& tags) {
    Texts names;
    for (const auto& [name, group] : tags.Groups())
        names.push_back(name);
    return names;
}

// Groups and tags are known by position, whatever the elements are called.
constexpr const char* kTags = "<?xml version='1.0'?><tags>"
                              "<group><name>home</name><tag><id>7</id><name>garden</name></tag></group>"
                              "<category><label>Work</label>"
                              "<t><i>1</i><n>urgent</n></t><t><i>2</i><n>waiting</n></t>"
                              "<t><i>7</i><n>office garden</n></t></category>"
                              "<group><name>Shared</name><tag><id>9</id><name>urgent</name></tag></group>"
                              "</tags>";

TEST_F(TagsFile, LookupsGoByGroupOrderAndExactNames) {
    const CTagVocabulary tags = Load(kTags);
    // Byte order of the names: capitals first.
    EXPECT_EQ(GroupNames(tags), (Texts{"Shared", "Work", "home"}));
    // Id 7 stands in both Work and home. Work sorts first, so its "office garden" wins although
    // home comes first in the file. An unknown id gives an empty name.
    struct Case {
        const char* id;
        const char* name;
    } const names[] = {{"1", "urgent"}, {"2", "waiting"}, {"7", "office garden"}, {"9", "urgent"}, {"8", ""}};
    for (const Case& c : names)
        EXPECT_EQ(tags.GetTagName(c.id), c.name) << c.id;
    struct Lookup {
        // The name "urgent" is in Shared as 9 and in Work as 1; Shared sorts first, so 9 is found.
        // "Garden" finds nothing because case counts.
        const char* name;
        const char* id;
    } const ids[] = {{"urgent", "9"}, {"garden", "7"}, {"Garden", ""}, {"waiting", "2"}, {"", ""}};
    for (const Lookup& c : ids)
        EXPECT_EQ(tags.GetTagID(c.name), c.id) << c.name;
}

TEST_F(TagsFile, LaterGroupsAndTagsOfTheSameNameReplaceEarlierOnes) {
    const CTagVocabulary tags = Load("<tags><g><n>A</n><t><i>1</i><n>one</n></t><t><i>1</i><n>uno</n></t></g>"
                                     "<g><n>B</n><t><i>5</i><n>five</n></t></g>"
                                     "<g><n>B</n><t><i>6</i><n>six</n></t></g></tags>");
    EXPECT_EQ(tags.GetTagName("1"), "uno");
    // The second group B replaces the first as a whole instead of merging with it, so id 5 is
    // gone. Within group A only the name of id 1 changes, from "one" to "uno".
    EXPECT_EQ(tags.GetTagName("5"), "");
    EXPECT_EQ(tags.GetTagName("6"), "six");
}

// Text that does not parse gives no groups at all, even where a group had already begun. In a
// well-formed file just the incomplete parts are skipped: a group without a name, and a tag
// lacking its id or its name.
TEST_F(TagsFile, BadOrIncompleteFilesNeverFail) {
    struct Case {
        const char* text;
        Texts groups;
    } const cases[] = {
        {"", {}},
        {"<tags><g><n>A</n>", {}},
        {"not xml at all", {}},
        {"<tags/>", {}},
        {"<tags><g/><g><n></n><t><i>1</i><n>x</n></t></g><g><n>ok</n><t/><t><i>2</i></t><t><i></i><n>y</n></t>"
         "<t><i>3</i><n>kept</n></t></g>text<!-- note --></tags>",
         {"ok"}},
    };
    for (const Case& c : cases) {
        const CTagVocabulary tags = Load(c.text);
        EXPECT_EQ(GroupNames(tags), c.groups) << c.text;
    }
    // Index 4 is the well-formed case with the incomplete groups and tags, so a case added before
    // it shifts this number.
    EXPECT_EQ(Load(cases[4].text).GetTagName("3"), "kept");
    CTagVocabulary missing;
    missing.Load(m_dir + "/no such file.xml");
    EXPECT_TRUE(missing.Groups().empty());
}

TEST_F(TagsFile, TheConfigurationReadsTheTagsOfItsFolder) {
    // The file has to exist before the configuration is made, since the constructor is what reads
    // it.
    std::ofstream(m_dir + "/" + CTagVocabulary::kFileName) << kTags;
    CConfiguration configuration(m_dir);
    EXPECT_EQ(configuration.GetTagName("2"), "waiting");
    EXPECT_EQ(configuration.GetTagID("garden"), "7");
}

// The vocabulary is built in memory here, and items are made from XML whose tag links are linkEAB
// elements with eabType 2.
class TagsCell : public ::testing::Test {
protected:
    void SetUp() override {
        m_tags.AddTag("A", "X", "ex");
        m_tags.AddTag("A", "Y", "why");
        m_tags.AddTag("B", "Z", "ex"); // the same name in a later group
    }
    // The attributes are pasted straight after "<item", so a non-empty string must begin with a
    // space.
    static std::unique_ptr<COutlineItem> Item(const std::string& inner, const std::string& attributes = "") {
        return testsupport::ItemFromXml("<item" + attributes + "><title>t</title>" + inner + "</item>");
    }
    static Texts Ids(const COutlineItem& item) {
        Texts ids;
        item.GetTagIDs(ids);
        return ids;
    }
    CTagVocabulary m_tags;
};

// The type 1 link comes first and repeats Y, so code that ignored the type would show "why" ahead
// of "ex".
constexpr const char* kXY = "<linkEAB eabType=\"1\" eabID=\"Y\"/><linkEAB eabType=\"2\" eabID=\"X\"/>"
                            "<linkEAB eabType=\"2\" eabID=\"Y\"/>";

// A tags attribute wins over the links. Without one, the names follow link order, and an id the
// vocabulary lacks is left out together with its separator.
TEST_F(TagsCell, ShowsTheTagsValueElseAllTagNames) {
    struct Case {
        const char* inner;
        const char* attributes;
        const char* text;
    } const cases[] = {
        {kXY, "", "ex, why"}, // a link of another type is no tag
        {"<linkEAB eabType=\"2\" eabID=\"unknown\"/><linkEAB eabType=\"2\" eabID=\"Y\"/>", "", "why"},
        {kXY, " tags=\"hand written\"", "hand written"},
        {"<linkEAB eabType=\"2\" eabID=\"unknown\"/>", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagsCellText(*Item(c.inner, c.attributes), m_tags), c.text) << c.inner;
    // The choices are the item's own tag names followed by the fixed "Tag Wizard" entry, which is
    // offered even when the item has no tags.
    EXPECT_EQ(TagsCellChoices(*Item(kXY), m_tags), (Texts{"ex", "why", "Tag Wizard"}));
    EXPECT_EQ(TagsCellChoices(*Item(""), m_tags), (Texts{"Tag Wizard"}));
}

TEST_F(TagsCell, ChoosingANameMakesItsTagTheFirst) {
    auto item = Item(kXY);
    // The links X, Y become Y, X: the chosen tag moves to the front and the others keep their
    // place behind it. The returned text equals what the cell then shows.
    EXPECT_EQ(ChooseTagName(*item, "why", m_tags), "why, ex");
    EXPECT_EQ(Ids(*item), (Texts{"Y", "X"}));
    EXPECT_EQ(TagsCellText(*item, m_tags), "why, ex");
    // The four children are the title, the type 1 link and the two tag links.
    EXPECT_EQ(item->GetCount(/*isProperty=*/true), 4) << "the link of another type stays";

    // Two tags share the name "ex": the item's own one is kept, not the first of the vocabulary.
    auto other = Item("<linkEAB eabType=\"2\" eabID=\"Y\"/><linkEAB eabType=\"2\" eabID=\"Z\"/>");
    // A lookup by name alone would give X from group A; the item holds Z, so Z moves ahead of Y
    // and no X is added.
    ChooseTagName(*other, "ex", m_tags);
    EXPECT_EQ(Ids(*other), (Texts{"Z", "Y"}));
}

TEST_F(TagsCell, TheWizardsListReplacesTheTags) {
    auto item = Item(kXY);
    // The order of the list is the order stored, so the same two tags given as Y, X turn "ex, why"
    // into "why, ex".
    EXPECT_EQ(StoreWizardTags(*item, {"Y", "X"}, m_tags), "why, ex");
    EXPECT_EQ(StoreWizardTags(*item, {"Y"}, m_tags), "why");
    EXPECT_EQ(Ids(*item), (Texts{"Y"}));
    EXPECT_EQ(StoreWizardTags(*item, {}, m_tags), "");
    EXPECT_TRUE(Ids(*item).empty());
    // An empty list removes each type 2 link, which leaves the title and the type 1 link.
    EXPECT_EQ(item->GetCount(/*isProperty=*/true), 2);
}

} // namespace
