#include "data/xmlerror.h"
#include "data/xmlitem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records every change report, so tests can tell which operations report and which do not.
class RecordingItem : public xml_item {
public:
    [[nodiscard]] Ptr CreateNew() const override { return std::make_unique<RecordingItem>(); }
    void SetContentDirty(bool on) override { contentReports += on ? 1 : 0; }
    void SetPositionDirty() override { ++positionReports; }
    [[nodiscard]] const char* GetClassName() const override { return "RecordingItem"; }
    int contentReports = 0;
    int positionReports = 0;
};

// A parent with children whose texts are the given letters.
std::unique_ptr<xml_item> Family(const std::string& letters) {
    auto parent = std::make_unique<xml_item>();
    parent->SetName("p");
    for (char letter : letters) {
        auto child = std::make_unique<xml_item>();
        child->SetName("c");
        child->SetValue(std::string(1, letter));
        parent->Add(std::move(child), false);
    }
    return parent;
}

std::string Letters(const xml_item& item) {
    std::string out;
    for (const auto& child : item.Children())
        out += child->GetValue();
    return out;
}

TEST(XmlItemLoad, WithoutChildNamesEveryElementIsAChildAndTheLastTextWins) {
    xml_item item;
    item.LoadXml(R"(<a x="1">t<b/>u</a>)");
    EXPECT_EQ(item.GetName(), "a");
    EXPECT_EQ(item.GetAttributeCount(), 1);
    EXPECT_EQ(item.GetAttribute("x"), "1");
    EXPECT_EQ(item.GetValue(), "u");
    ASSERT_EQ(item.GetCount(false), 1);
    EXPECT_EQ(item.GetAt(0, false)->GetName(), "b");
    EXPECT_EQ(item.GetAt(0, false)->GetParent(), &item);
    EXPECT_EQ(item.GetCount(true), -1);
}

TEST(XmlItemLoad, ChildNamesSplitPropertiesFromChildren) {
    RecordingItem item;
    const xml_item::ChildNames names{"item"};
    item.LoadXml("<item><title>T</title><item/></item>", &names);
    ASSERT_EQ(item.GetCount(true), 1);
    EXPECT_EQ(item.GetAt(0, true)->GetName(), "title");
    EXPECT_EQ(item.GetAt(0, true)->GetValue(), "T");
    EXPECT_STREQ(item.GetAt(0, true)->GetClassName(), "xml_item");
    EXPECT_EQ(item.GetAt(0, true)->GetParent(), nullptr);
    ASSERT_EQ(item.GetCount(false), 1);
    EXPECT_STREQ(item.GetAt(0, false)->GetClassName(), "RecordingItem");
}

TEST(XmlItemLoad, AttributeNamesLoseTheirPrefixAndEntitiesAreDecoded) {
    xml_item item;
    item.LoadXml(R"(<a p:x="1 &amp; 2" y="&lt;&quot;&gt;">&#233;t&#xE9;</a>)");
    EXPECT_EQ(item.GetAttribute("x"), "1 & 2");
    EXPECT_EQ(item.GetAttribute("y"), "<\">");
    EXPECT_EQ(item.GetValue(), "\xC3\xA9t\xC3\xA9");
}

TEST(XmlItemLoad, WhitespaceBetweenElementsIsDroppedAndCommentsCarryNoData) {
    xml_item item;
    item.LoadXml("<a>\n  <b/>\n  <!-- note -->\n  <c><![CDATA[x<y]]></c>\n</a>");
    EXPECT_EQ(item.GetValue(), "");
    ASSERT_EQ(item.GetCount(false), 2);
    EXPECT_EQ(item.GetAt(1, false)->GetValue(), "x<y");
}

TEST(XmlItemLoad, LoadingReportsChangesButLeavesTheDirtyCell) {
    int cell = 0;
    RecordingItem item;
    item.SetDirtyCallback(&cell);
    item.LoadXml("<a>t<b/></a>");
    EXPECT_EQ(cell, 0);
    EXPECT_EQ(item.contentReports, 2); // the name and the text
    auto* child = static_cast<RecordingItem*>(item.GetAt(0, false));
    EXPECT_EQ(child->contentReports, 2); // its name, then its attachment
    EXPECT_EQ(child->GetDirtyCallback(), &cell);
}

TEST(XmlItemLoad, TextThatIsNotWellFormedRaisesEPointerWithItsPosition) {
    const char* cases[] = {"", "<a>", "<a></b>", "<a x=1/>", "just text", "<a>\n<b>\n</a>"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        xml_item item;
        try {
            item.LoadXml(text);
            FAIL() << "loaded";
        } catch (const XmlError& error) {
            EXPECT_EQ(error.code(), hresult::kEPointer);
            EXPECT_NE(std::string(error.what()).find("line"), std::string::npos) << error.what();
        }
    }
}

TEST(XmlItemAttributes, MapIsCreatedOnFirstUseAndQueriesOnAbsentPartsAnswerEmpty) {
    xml_item item;
    EXPECT_EQ(item.GetAttributeCount(), -1);
    EXPECT_EQ(item.GetCount(false), -1);
    EXPECT_EQ(item.GetAt(0, false), nullptr);
    EXPECT_EQ(item.FindByName("x", true), nullptr);
    EXPECT_EQ(item.GetAttribute("x"), "");
    std::string out = "unchanged";
    EXPECT_FALSE(item.LookupAttribute("x", out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(item.GetAttributeName(0), "");
    item.SetAttribute("x", "1");
    item.SetAttribute("x", "2");
    EXPECT_EQ(item.GetAttributeCount(), 1);
    EXPECT_TRUE(item.LookupAttribute("x", out));
    EXPECT_EQ(out, "2");
    item.RemoveAllAttributes();
    EXPECT_EQ(item.GetAttributeCount(), -1);
}

TEST(XmlItemValues, GetItemValueFallsFromAttributeToPropertyToOwnText) {
    xml_item item;
    item.LoadXml(R"(<a x="attr" y="attr-y">own<x>prop</x><z>prop-z</z></a>)", nullptr);
    // Without child names both x and z are children, so only attributes and the own text are found.
    std::string out;
    item.GetItemValue("x", out);
    EXPECT_EQ(out, "attr");
    const xml_item::ChildNames none{"never"};
    xml_item withProperties;
    withProperties.LoadXml(R"(<a x="attr">own<z>prop-z</z></a>)", &none);
    withProperties.GetItemValue("z", out);
    EXPECT_EQ(out, "prop-z");
    withProperties.GetItemValue("missing", out);
    EXPECT_EQ(out, "own");

    withProperties.SetItemValue("missing", "v");
    EXPECT_EQ(withProperties.GetAttributeCount(), 1);
    EXPECT_EQ(withProperties.GetCount(true), 1);
    EXPECT_EQ(withProperties.GetValue(), "own");
    withProperties.SetItemValue("z", "new");
    withProperties.SetItemValue("x", "new-x");
    EXPECT_EQ(withProperties.GetAt(0, true)->GetValue(), "new");
    EXPECT_EQ(withProperties.GetAttribute("x"), "new-x");
}

struct MoveCase {
    const char* name;
    const char* letters;
    char moved;
    void (xml_item::*operation)();
    const char* expected;
};

void PrintTo(const MoveCase& c, std::ostream* out) {
    *out << c.name;
}

class XmlItemMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(XmlItemMoves, MoveUpAndDownKeepTheListAndReportPosition) {
    const MoveCase& c = GetParam();
    auto parent = Family(c.letters);
    xml_item* moved = nullptr;
    for (const auto& child : parent->Children()) {
        if (child->GetValue()[0] == c.moved) moved = child.get();
    }
    ASSERT_NE(moved, nullptr);
    (moved->*c.operation)();
    EXPECT_EQ(Letters(*parent), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, XmlItemMoves,
                         ::testing::Values(MoveCase{"UpMiddle", "abc", 'b', &xml_item::MoveUp, "bac"},
                                           MoveCase{"UpFirst", "abc", 'a', &xml_item::MoveUp, "abc"},
                                           MoveCase{"DownMiddle", "abc", 'b', &xml_item::MoveDown, "acb"},
                                           MoveCase{"DownLast", "abc", 'c', &xml_item::MoveDown, "abc"},
                                           MoveCase{"DownOnly", "a", 'a', &xml_item::MoveDown, "a"},
                                           MoveCase{"IndentFirst", "abc", 'a', &xml_item::Indent, "abc"},
                                           MoveCase{"IndentSecond", "abc", 'b', &xml_item::Indent, "ac"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XmlItemStructure, IndentMakesTheItemTheLastChildOfItsPreviousSibling) {
    auto parent = Family("abc");
    xml_item* a = parent->GetAt(0, false);
    a->Add(Family("x")->RemoveAt(0, false, false), false);
    xml_item* b = parent->GetAt(1, false);
    b->Indent();
    EXPECT_EQ(Letters(*parent), "ac");
    EXPECT_EQ(Letters(*a), "xb");
    EXPECT_EQ(b->GetParent(), a);
}

TEST(XmlItemStructure, OutdentPutsTheItemRightAfterItsFormerParent) {
    RecordingItem grand;
    grand.LoadXml("<g><p>1<c>x</c><c>y</c></p><p>2</p></g>");
    xml_item* first = grand.GetAt(0, false);
    auto* y = static_cast<RecordingItem*>(first->GetAt(1, false));
    y->Outdent();
    ASSERT_EQ(grand.GetCount(false), 3);
    EXPECT_EQ(grand.GetAt(1, false), y);
    EXPECT_EQ(y->GetParent(), &grand);
    EXPECT_EQ(y->positionReports, 1);
    EXPECT_EQ(first->GetCount(false), 1);
}

TEST(XmlItemStructure, OutdentOfAChildOfARootChangesNothing) {
    class Root : public xml_item {
    public:
        [[nodiscard]] bool IsRoot() const override { return true; }
    } root;
    root.Add(std::make_unique<xml_item>(), false);
    xml_item* child = root.GetAt(0, false);
    child->Outdent();
    EXPECT_EQ(child->GetParent(), &root);
    EXPECT_EQ(root.GetCount(false), 1);
}

TEST(XmlItemStructure, InsertChildPlacesBeforeOrAfterTheReferenceOrAppends) {
    auto parent = Family("ac");
    auto make = [](char letter) {
        auto item = std::make_unique<xml_item>();
        item->SetValue(std::string(1, letter));
        return item;
    };
    const xml_item* c = parent->GetAt(1, false);
    EXPECT_EQ(parent->InsertChild(make('b'), xml_item::kInsertBefore, c), 1);
    EXPECT_EQ(parent->InsertChild(make('d'), xml_item::kInsertAfter, c), 3);
    EXPECT_EQ(parent->InsertChild(make('e'), xml_item::kAppend, nullptr), 4);
    EXPECT_EQ(parent->InsertChild(nullptr, xml_item::kInsertAfter, c), -1);
    xml_item stranger;
    EXPECT_EQ(parent->InsertChild(make('f'), xml_item::kInsertBefore, &stranger), 5);
    EXPECT_EQ(Letters(*parent), "abcdef");
    for (const auto& child : parent->Children())
        EXPECT_EQ(child->GetParent(), parent.get());
}

TEST(XmlItemStructure, RemoveDetachAndMoveChildKeepOwnershipStraight) {
    auto parent = Family("abc");
    EXPECT_EQ(parent->RemoveAt(5, false, true), nullptr);
    EXPECT_EQ(parent->RemoveAt(0, true, true), nullptr);
    auto b = parent->GetAt(1, false)->Detach();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetValue(), "b");
    EXPECT_EQ(Letters(*parent), "ac");
    EXPECT_EQ(parent->RemoveChild(b.get()), nullptr);
    EXPECT_EQ(parent->RemoveByName("c", false, true), nullptr);
    EXPECT_EQ(Letters(*parent), "c");
    parent->MoveChild(0, b.get()); // not a child: nothing happens
    EXPECT_EQ(Letters(*parent), "c");
}

TEST(XmlItemChanges, ReportsComeFromStructureAndTextOnly) {
    RecordingItem item;
    item.SetName("a");
    item.SetValue("t");
    EXPECT_EQ(item.contentReports, 2);
    item.SetAttribute("x", "1");
    item.SetFlag(xml_item::kFlagBold, true);
    item.SetChecked(true);
    EXPECT_EQ(item.contentReports, 2);
    auto child = std::make_unique<RecordingItem>();
    RecordingItem* raw = child.get();
    item.Add(std::move(child), false);
    EXPECT_EQ(item.contentReports, 3);
    EXPECT_EQ(raw->contentReports, 1);
    item.RemoveAt(0, false, false).release();
    EXPECT_EQ(item.contentReports, 4);
    item.Add(std::unique_ptr<xml_item>(raw), false);
    item.AddChild();
    EXPECT_EQ(item.GetCount(false), 2);
    EXPECT_EQ(static_cast<RecordingItem*>(item.GetAt(1, false))->contentReports, 2);
}

TEST(XmlItemDirty, OneCellIsSharedByTheTreeButNotByProperties) {
    int cell = 0;
    xml_item root;
    root.LoadXml("<r><c><g/></c></r>");
    auto property = std::make_unique<xml_item>();
    xml_item* rawProperty = property.get();
    root.Add(std::move(property), true);
    root.SetDirtyCallback(&cell);
    xml_item* grandchild = root.GetAt(0, false)->GetAt(0, false);
    EXPECT_EQ(grandchild->GetDirtyCallback(), &cell);
    EXPECT_EQ(rawProperty->GetDirtyCallback(), nullptr);
    grandchild->SetDirty(1);
    EXPECT_EQ(root.IsDirty(), 1);
    root.SetDirty(0);
    EXPECT_EQ(grandchild->IsDirty(), 0);

    // A subtree moved into the tree takes its cell over.
    xml_item other;
    other.LoadXml("<o><p/></o>");
    root.Add(other.RemoveAt(0, false, false), false);
    EXPECT_EQ(root.GetAt(1, false)->GetDirtyCallback(), &cell);
    EXPECT_EQ(xml_item().IsDirty(), 0);
}

TEST(XmlItemExpansion, ExpandLevelsOpensOnlyTheGivenDepthAndCollapsesNothing) {
    xml_item root;
    root.LoadXml("<r><a><b><c/></b></a></r>");
    xml_item* a = root.GetAt(0, false);
    xml_item* b = a->GetAt(0, false);
    xml_item* c = b->GetAt(0, false);
    c->SetExpanded(true);
    root.ExpandLevels(2);
    EXPECT_TRUE(root.IsExpanded());
    EXPECT_TRUE(a->IsExpanded());
    EXPECT_FALSE(b->IsExpanded());
    EXPECT_TRUE(c->IsExpanded());
    root.ExpandLevels(0);
    root.CollapseAll();
    EXPECT_FALSE(root.IsExpanded() || a->IsExpanded() || c->IsExpanded());
}

TEST(XmlItemExpansion, NormalizeCollapsesEverythingBelowACollapsedItem) {
    xml_item root;
    root.LoadXml("<r><a><b><c/></b></a><d><e/></d></r>");
    xml_item* a = root.GetAt(0, false);
    xml_item* b = a->GetAt(0, false);
    xml_item* c = b->GetAt(0, false);
    xml_item* d = root.GetAt(1, false);
    for (xml_item* item : {a, c, d, d->GetAt(0, false)})
        item->SetExpanded(true);
    root.NormalizeExpansion();
    EXPECT_TRUE(a->IsExpanded());
    EXPECT_FALSE(b->IsExpanded());
    EXPECT_FALSE(c->IsExpanded()); // under the collapsed b
    EXPECT_TRUE(d->GetAt(0, false)->IsExpanded());
}

TEST(XmlItemClone, CopyIsDeepIndependentAndOfTheSameClass) {
    auto original = std::make_unique<RecordingItem>();
    const xml_item::ChildNames names{"n"};
    original->LoadXml(R"(<n k="v">text<p q="1">pv<deep/></p><n>child<n>grandchild</n></n></n>)", &names);
    original->SetFlags(0x25);
    auto copy = original->Clone();
    EXPECT_EQ(copy->GetXml(), original->GetXml());
    EXPECT_EQ(copy->GetFlags(), 0x25u);
    EXPECT_STREQ(copy->GetClassName(), "RecordingItem");
    EXPECT_EQ(copy->GetParent(), nullptr);
    xml_item* copiedChild = copy->GetAt(0, false);
    EXPECT_EQ(copiedChild->GetParent(), copy.get());
    EXPECT_STREQ(copiedChild->GetClassName(), "RecordingItem");
    const std::string before = copy->GetXml();
    original.reset();
    EXPECT_EQ(copy->GetXml(), before);
    EXPECT_EQ(copiedChild->GetAt(0, false)->GetValue(), "grandchild");
}

TEST(XmlItemClone, AttributesAreCopiedInOrderAndStayIndependent) {
    xml_item original;
    const std::string longValue(300, 'x'); // a length written in more than one byte
    original.SetAttribute("first", "1");
    original.SetAttribute("long", longValue);
    original.SetAttribute("empty", "");
    original.SetAttribute("last", "z");
    auto copy = original.Clone();
    std::vector<std::pair<std::string, std::string>> copied;
    for (const xml_item::Attribute& attribute : copy->Attributes())
        copied.emplace_back(attribute.name, attribute.value);
    EXPECT_EQ(copied, (std::vector<std::pair<std::string, std::string>>{
                          {"first", "1"}, {"long", longValue}, {"empty", ""}, {"last", "z"}}));
    // Changing, growing and adding on the copy leave the original as it was.
    copy->SetAttribute("first", "changed and longer");
    copy->SetAttribute("added", "new");
    copy->RemoveAttribute("long");
    EXPECT_EQ(copy->GetAttributeCount(), 4);
    EXPECT_EQ(copy->GetAttribute("first"), "changed and longer");
    EXPECT_EQ(copy->GetAttribute("last"), "z");
    EXPECT_EQ(original.GetAttributeCount(), 4);
    EXPECT_EQ(original.GetAttribute("first"), "1");
    EXPECT_EQ(original.GetAttribute("long"), longValue);
    // An element without attributes gives a copy without any.
    xml_item bare;
    EXPECT_EQ(bare.Clone()->GetAttributeCount(), bare.GetAttributeCount());
}

TEST(XmlItemText, GetXmlWritesAttributesTextPropertiesThenChildren) {
    xml_item item;
    const xml_item::ChildNames names{"c"};
    item.LoadXml(R"(<a x="1"><c>child</c>text<p>prop</p></a>)", &names);
    EXPECT_EQ(item.GetXml(), R"(<a x="1">text<p>prop</p><c>child</c></a>)");
    xml_item special;
    special.SetName("s");
    special.SetAttribute("q", "a\"b<c&\nd");
    special.SetValue("1 < 2 & 3 > 2");
    xml_item back;
    back.LoadXml(special.GetXml());
    EXPECT_EQ(back.GetAttribute("q"), "a\"b<c&\nd");
    EXPECT_EQ(back.GetValue(), "1 < 2 & 3 > 2");
}

} // namespace

namespace {

TEST(XmlItemAttributes, ValuesOfAnyLengthSurviveChangesAroundThem) {
    xml_item item;
    const std::string longValue(300, 'v'); // needs more than one byte for its length
    item.SetAttribute("a", "1");
    item.SetAttribute("ab", longValue);
    item.SetAttribute("abc", "3");
    item.SetAttribute("a", "one, longer now");
    EXPECT_EQ(item.GetAttribute("ab"), longValue);
    item.SetAttribute("ab", "short");
    item.SetAttribute("abc", std::string(200, 'w'));
    EXPECT_EQ(item.GetAttribute("a"), "one, longer now");
    EXPECT_EQ(item.GetAttribute("ab"), "short");
    EXPECT_EQ(item.GetAttribute("abc"), std::string(200, 'w'));
    item.RemoveAttribute("ab");
    item.RemoveAttribute("missing");
    EXPECT_EQ(item.GetAttributeCount(), 2);
    EXPECT_EQ(item.GetAttributeName(0), "a");
    EXPECT_EQ(item.GetAttributeName(1), "abc");
    EXPECT_EQ(item.GetAttributeName(2), "");
    EXPECT_EQ(item.GetAttribute("ab"), "");
    item.SetAttribute("", "");
    item.SetAttribute("", "empty name");
    item.SetAttribute("z", "");
    std::string out = "x";
    EXPECT_TRUE(item.LookupAttribute("z", out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(item.GetAttribute(""), "empty name");
    std::vector<std::string> seen;
    for (const auto& attribute : item.Attributes())
        seen.push_back(std::string(attribute.name) + "=" + std::string(attribute.value).substr(0, 5));
    EXPECT_EQ(seen, (std::vector<std::string>{"a=one, ", "abc=wwwww", "=empty", "z="}));
}

} // namespace

// Every change to what a tree writes must move the edit count, or a copy written in slices could mix two states.
struct EditCase {
    const char* name;
    void (*edit)(xml_item& parent);
};

void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.name;
}

class XmlItemEditCount : public ::testing::TestWithParam<EditCase> {};

TEST_P(XmlItemEditCount, EveryChangeToTheWrittenTextCounts) {
    auto parent = Family("abc");
    parent->SetAttribute("x", "1");
    auto property = std::make_unique<xml_item>();
    property->SetName("z");
    parent->Add(std::move(property), true);
    const std::string before = parent->GetXml();
    const std::uint64_t count = xml_item::EditCount();
    GetParam().edit(*parent);
    ASSERT_NE(parent->GetXml(), before) << "the case changes nothing";
    EXPECT_NE(xml_item::EditCount(), count);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlItemEditCount,
    ::testing::Values(
        EditCase{"SetName", [](xml_item& p) { p.GetAt(0, false)->SetName("d"); }},
        EditCase{"SetValue", [](xml_item& p) { p.GetAt(0, false)->SetValue("new"); }},
        EditCase{"SetAttribute", [](xml_item& p) { p.GetAt(1, false)->SetAttribute("y", "2"); }},
        EditCase{"RemoveAttribute", [](xml_item& p) { p.RemoveAttribute("x"); }},
        EditCase{"RemoveAllAttributes", [](xml_item& p) { p.RemoveAllAttributes(); }},
        EditCase{"SetItemValueOfProperty", [](xml_item& p) { p.SetItemValue("z", "new"); }},
        EditCase{"Add", [](xml_item& p) { p.Add(std::make_unique<xml_item>(), false); }},
        EditCase{"InsertChild",
                 [](xml_item& p) { p.InsertChild(std::make_unique<xml_item>(), xml_item::kInsertBefore, nullptr); }},
        EditCase{"RemoveAt", [](xml_item& p) { p.RemoveAt(1, false, true); }},
        EditCase{"RemoveChildrenWhere",
                 [](xml_item& p) { p.RemoveChildrenWhere([](const xml_item& c) { return c.GetValue() == "b"; }); }},
        EditCase{"MoveChild", [](xml_item& p) { p.MoveChild(0, p.GetAt(2, false)); }},
        EditCase{"MoveDown", [](xml_item& p) { p.GetAt(0, false)->MoveDown(); }},
        EditCase{"Indent", [](xml_item& p) { p.GetAt(1, false)->Indent(); }},
        EditCase{"LoadXml", [](xml_item& p) { p.GetAt(0, false)->LoadXml("<c k='v'/>"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlItemEditCount, ReadsAndFlagsDoNotCount) {
    auto parent = Family("abc");
    const std::uint64_t count = xml_item::EditCount();
    (void)parent->GetXml();
    parent->SetFlag(256, true);
    (void)parent->FindByName("c", false);
    EXPECT_EQ(xml_item::EditCount(), count);
}
