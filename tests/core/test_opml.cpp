// OPML out and in: Tarvo's own export comes back as the same outline, OPML of other programs becomes new items,
// and OPML that is no outline is refused with the place of the fault.
#include "data/outlinefile.h"
#include "data/xmlerror.h"
#include "interchange/importerror.h"
#include "interchange/isodate.h"
#include "interchange/opmlreader.h"
#include "interchange/opmlwriter.h"
#include "testsupport/scratchfolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

namespace {

// Goes through a real file, so the outline is in the state a normal load leaves it in. The text in
// rootInner comes before the items, as properties of the root.
std::unique_ptr<COutlineItem> LoadFixture(const std::string& items, const std::string& rootInner = "") {
    testsupport::TempDir dir("tarvo-opml");
    const std::string path = dir.Write("o.xml", "<?xml version='1.0' encoding='utf-8'?>"
                                                "<VedovoZovoVudo uploadFile=\"0\" uniqueTime=\"77\">" +
                                                    rootInner + items + "</VedovoZovoVudo>");
    // The outline is handed to the caller, so the cell whose address it was loaded with must
    // outlive this call. Being static, it is shared by all outlines loaded here.
    static int cell = 0;
    return LoadOutline(path, &cell);
}

// The fallback title fills the head when the root has no title. Outlines without one still have to
// round-trip, so a title that came from here must not turn into a property of the root on import.
std::string Opml(const COutlineItem& root, const CTagVocabulary* tags = nullptr) {
    std::string text;
    WriteOpml(root, {"Fallback title", tags}, text);
    return text;
}

// An item as Tarvo makes it, with its attributes in their usual order; changed gives some of them other values.
std::string NewItem(const std::string& title, const std::map<std::string, std::string>& changed = {},
                    const std::string& extra = "", const std::string& children = "") {
    // Fourteen attributes whose order matters, because the round trip compares XML text. A name in
    // changed that is not in this table has no effect, since only the table's names are looked up.
    static const char* const kDefaults[][2] = {{"dispBold", "no"},       {"dispColour", "255"}, {"autoNumber", "1"},
                                               {"checked", "no"},        {"deleted", "0"},      {"dirtyPosition", "0"},
                                               {"dirtyContent", "0"},    {"progress", "0"},     {"expanded", "no"},
                                               {"dispOverride", "-1:0"}, {"uniqueID", "0"},     {"expandedMemo", "no"},
                                               {"expandedLinks", "no"},  {"priority", "0"}};
    std::string item = "<item";
    for (const auto& [name, value] : kDefaults) {
        const auto other = changed.find(name);
        item += std::string(" ") + name + "=\"" + (other == changed.end() ? value : other->second) + "\"";
    }
    // The title is inserted as it stands, so callers pass it already escaped for XML. The due time
    // is 3600 seconds after the creation time, and extra properties such as notes and tags go
    // between the dates and the child items.
    return item + "><title>" + title +
           "</title><hhStartTime>0</hhStartTime><hhTargetTime>3849003600</hhTargetTime>"
           "<hhFinishTime>0</hhFinishTime><hhCreateTime>3849000000</hhCreateTime>" +
           extra + children + "</item>";
}

// A tag link in the form that the export gathers into tarvo:tags. Identifiers are joined there
// with commas, which is why one round-trip case uses an identifier holding a comma and a
// backslash.
std::string Tag(const std::string& id) {
    return "<linkEAB eabType=\"2\" eabID=\"" + id + "\"/>";
}

struct RoundTripCase {
    const char* name;
    std::string items;
    std::string rootInner;
};

class OpmlRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Comparing the whole XML makes attribute order, property order and unknown elements part of the
// promise, not just what an item shows. The cell check makes sure that imported items are tied to
// the pointer given to the reader.
TEST_P(OpmlRoundTrip, ExportThenImportGivesBackTheSameDocument) {
    const auto original = LoadFixture(GetParam().items, GetParam().rootInner);
    const std::string text = Opml(*original);
    int cell = 0;
    const auto imported = ReadOpml(text, &cell);
    EXPECT_EQ(imported->GetXml(), original->GetXml()) << text;
    EXPECT_EQ(CountItems(*imported), CountItems(*original));
    EXPECT_EQ(imported->ChildAt(0)->GetDirtyCallback(), &cell);
    // Flags are read as a load reads them, so the imported outline shows its marks at once.
    EXPECT_EQ(imported->ChildAt(0)->GetFlags(), original->ChildAt(0)->GetFlags());
    EXPECT_EQ(Opml(*imported), text); // and the export is stable
}

// The case with parts of other programs collects what does not fit the plain form. Its attributes
// are named like those the export writes itself, such as text, _note and tags. Its dates "abc",
// "007" and 99999999999 are no canonical 32-bit numbers, so they have to survive as text, and its
// empty finish time must stay distinct from 0, which is exported as an empty date. The bare
// <item/> must come back without the defaults of a new item.
INSTANTIATE_TEST_SUITE_P(
    Outlines, OpmlRoundTrip,
    ::testing::Values(
        RoundTripCase{"ItemsAsTarvoMakesThem",
                      NewItem("Caf\xC3\xA9 M\xC3\xBC"
                              "ller \xE6\x9D\xB1\xE4\xBA\xAC",
                              {}, "<note>first paragraph\n\n\nafter two blank lines\r\nand a CRLF\n</note>",
                              NewItem("checked &amp; bold", {{"checked", "yes"}, {"dispBold", "yes"}}) +
                                  NewItem("deleted", {{"deleted", "1"}}, Tag("17") + Tag("a,b\\c"))) +
                          NewItem("top two"),
                      ""},
        RoundTripCase{"MarksColoursAndNumbers",
                      "<item checked=\"yes\" dispBold=\"yes\" deleted=\"1\" dispColour=\"120\" priority=\"5\" "
                      "progress=\"40\" expanded=\"yes\"><title>t</title><hhStartTime>1</hhStartTime>"
                      "<hhTargetTime>4294967295</hhTargetTime><hhFinishTime>2082819600</hhFinishTime>"
                      "<hhCreateTime>0</hhCreateTime></item>",
                      ""},
        RoundTripCase{"MarkdownAndXmlLikeTitles",
                      NewItem("*bold* _it_ `code` [x] ~~no~~ # &lt;b&gt; &amp;amp; \" ' \\ | 1. - + = &#7;", {},
                              "<note>\t- [ ] not an item\n# not a heading\n    indented</note>"),
                      ""},
        RoundTripCase{"PartsOfOtherProgramsInAnyOrder",
                      "<item start=\"a\" tags=\"b\" tags-2=\"c\" attr.x=\"d\" untitled=\"e\" text=\"f\" _note=\"g\">"
                      "<linkToDo id=\"3\">to-do <ref/></linkToDo><note>note first</note><title>late title</title>"
                      "<title>second title</title><hhStartTime>abc</hhStartTime><hhTargetTime>007</hhTargetTime>"
                      "<hhFinishTime></hhFinishTime><hhCreateTime>99999999999</hhCreateTime>" +
                          Tag("1") + "<custom x=\"y\">c<sub>s</sub></custom>" + Tag("2") +
                          "<linkEAB eabType=\"1\" eabID=\"9\"/><linkEAB eabID=\"8\" eabType=\"2\"/>"
                          "<hhStartTime>5</hhStartTime></item>"
                          "<item><title a=\"1\">a title with attributes</title></item>"
                          "<item><note>no title at all</note></item>",
                      "<title>Root title</title><rootProp a=\"1\">r</rootProp>"},
        RoundTripCase{"EmptyTitlesAndNotes", NewItem("", {}, "<note></note>") + "<item/>", ""}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

TEST(OpmlExport, OtherProgramsSeeTitleNoteAndCheckMarkAndTarvoKeepsTheRestInItsNamespace) {
    const auto root = LoadFixture(
        NewItem("Plan", {{"checked", "yes"}, {"dispColour", "40"}}, "<note>a\nb</note>" + Tag("7") + Tag("unknown")));
    // Only tag 7 has a name here. The expected tarvo:tagNames is "garden," with an empty place for
    // the unknown tag, so names and identifiers still match by position.
    CTagVocabulary tags;
    tags.AddTag("home", "7", "garden");
    const std::string text = Opml(*root, &tags);
    EXPECT_NE(text.find("<opml version=\"2.0\" xmlns:tarvo=\"urn:x-tarvo:opml:1\">"), std::string::npos);
    EXPECT_NE(text.find("<head>\n<title>Fallback title</title>\n</head>"), std::string::npos);
    // Start and finish are 0 and are written as empty dates; the creation time 3849000000 less
    // 2082819600 is the Unix time 1766180400, shown as 21:40 UTC. The note's line break has to be
    // written as a character reference, because an XML parser turns a bare one in an attribute
    // into a space. The expected dirtyContent is 1 and comes first, although NewItem writes 0 in
    // seventh place.
    EXPECT_NE(text.find("<outline text=\"Plan\" tarvo:start=\"\" tarvo:due=\"2025-12-19T22:40:00Z\" tarvo:finish=\"\" "
                        "tarvo:created=\"2025-12-19T21:40:00Z\" _note=\"a&#10;b\" tarvo:tags=\"7,unknown\" "
                        "tarvo:tagNames=\"garden,\" _status=\"checked\" tarvo:dirtyContent=\"1\" tarvo:dispBold=\"no\" "
                        "tarvo:dispColour=\"40\" tarvo:autoNumber=\"1\" tarvo:checked=\"yes\""),
              std::string::npos)
        << text;
}

// A title with an attribute of its own cannot be expressed by text alone, so it travels with the
// other properties. The untitled mark tells the reader that text is there only for display;
// without it the import would add a title the original does not have. Of two titles the first is
// the one shown.
TEST(OpmlExport, TextIsTheTitleTarvoShowsEvenWhenItTravelsAmongTheOtherProperties) {
    const auto root = LoadFixture("<item><title a=\"1\">shown</title><title>later</title></item>");
    const std::string text = Opml(*root);
    EXPECT_NE(text.find("text=\"shown\" tarvo:untitled=\"yes\""), std::string::npos) << text;
    EXPECT_EQ(ReadOpml(text, nullptr)->GetXml(), root->GetXml());
}

// Handheld times are unsigned 32-bit counts of seconds, and the text is the same moment in UTC.
struct IsoCase {
    std::uint32_t handheld;
    const char* iso;
};

class IsoDates : public ::testing::TestWithParam<IsoCase> {};

TEST_P(IsoDates, EveryHandheldTimeHasExactlyOneDateTime) {
    EXPECT_EQ(FormatIsoUtc(GetParam().handheld), GetParam().iso);
    EXPECT_EQ(ParseIsoUtc(GetParam().iso), GetParam().handheld);
}

// The value 2082819600 is the Unix epoch, which puts handheld time 0 at 07:00 UTC on 1 January
// 1904. The cases take in the first and last usable values, the leap day of a century year, and
// the last second of a day shortly after another leap day. The sums need the u suffix's unsigned
// arithmetic, as they exceed the signed 32-bit range.
INSTANTIATE_TEST_SUITE_P(Range, IsoDates,
                         ::testing::Values(IsoCase{1, "1904-01-01T07:00:01Z"},
                                           IsoCase{2082819600, "1970-01-01T00:00:00Z"},
                                           IsoCase{2082819600u + 951782400, "2000-02-29T00:00:00Z"},
                                           IsoCase{2082819600u + 1078876799, "2004-03-09T23:59:59Z"},
                                           IsoCase{4294967295u, "2040-02-06T13:28:15Z"}));

// Each text breaks one rule: days the month does not have, fields one past their maximum, a space
// for the T, no zone, a numeric offset, or a sign among the digits of the year. The two dates at
// the edges are one second before handheld time 0 and exactly 2^32, the first that no longer fits.
TEST(IsoDates, OnlyTheExactFormWithinTheHandheldRangeReads) {
    for (const char* text :
         {"2004-02-30T00:00:00Z", "2003-02-29T00:00:00Z", "2004-13-01T00:00:00Z", "2004-01-01T24:00:00Z",
          "2004-01-01T00:60:00Z", "2004-01-01T00:00:60Z", "2004-01-01 00:00:00Z", "2004-01-01T00:00:00",
          "2004-01-01T00:00:00+00:00", "1904-01-01T06:59:59Z", "2040-02-06T13:28:16Z", "", "+004-01-01T00:00:00Z"})
        EXPECT_FALSE(ParseIsoUtc(text)) << text;
    // A number is canonical only if printing its value gives the same text again: "01" would come
    // back as "1" and so lose its zero. Zero is refused too, as it stands for an empty date and
    // not for a moment.
    for (const char* text : {"0", "01", "-1", "4294967296", "12a", ""})
        EXPECT_FALSE(CanonicalHandheld(text)) << text;
    EXPECT_EQ(CanonicalHandheld("4294967295"), 4294967295u);
}

TEST(OpmlImport, OutlinesOfAnotherOutlinerBecomeNewItems) {
    const std::string text =
        testsupport::ReadFile(std::string(TARVO_SOURCE_DIR) + "/tests/core/fixtures/foreign-outliner.opml");
    int cell = 0;
    const auto root = ReadOpml(text, &cell);
    EXPECT_EQ(root->GetTitle(), "Holiday planning"); // the document's title, not an item
    ASSERT_EQ(root->GetCount(false), 2);
    ASSERT_EQ(CountItems(*root), 7u);
    COutlineItem* before = root->ChildAt(0);
    EXPECT_EQ(before->GetTitle(), "Before we go");
    EXPECT_EQ(before->GetNote(), "Two weeks ahead.\n\nAsk the neighbours about the cat.");
    EXPECT_TRUE(before->HasNote());
    // The defaults of a new item, then what the element says.
    EXPECT_EQ(before->GetAttribute("priority"), "0");
    EXPECT_EQ(before->GetAttribute("dirtyContent"), "1");
    EXPECT_EQ(before->GetStartTime(), "0");
    // Checked only for being set. The date another program gives in its own created attribute is
    // kept below as plain text, in the form it was written.
    EXPECT_NE(before->GetCreateTime(), "0");
    COutlineItem* ferry = before->ChildAt(0);
    // The flag and the attribute are checked separately, since the flag is what the item shows and
    // the attribute is what its XML holds.
    EXPECT_TRUE(ferry->IsChecked());
    EXPECT_EQ(ferry->GetAttribute("checked"), "yes");
    EXPECT_EQ(ferry->GetAttribute("created"), "Mon, 02 Jun 2025 09:05:00 GMT");
    EXPECT_EQ(before->ChildAt(1)->GetTitle(), "Renew passports & visas");
    EXPECT_EQ(before->ChildAt(1)->GetAttribute("colour"), "red");
    COutlineItem* map = before->ChildAt(2)->ChildAt(1);
    EXPECT_EQ(map->GetTitle(), "Caf\xC3\xA9 map of Z\xC3\xBCrich");
    EXPECT_EQ(map->GetAttribute("url"), "https://example.org/map");
    COutlineItem* road = root->ChildAt(1);
    EXPECT_FALSE(road->IsChecked());
    EXPECT_EQ(road->GetAttribute("_status"), "unchecked");
    // Namespace declarations serve only to resolve prefixes and are not kept as attributes; an
    // attribute that is absent reads as an empty string.
    EXPECT_EQ(road->GetAttribute("xmlns:other"), "");
}

TEST(OpmlImport, TarvoElementsAreKnownByTheirNamespaceWhateverThePrefix) {
    const auto root = ReadOpml("<opml xmlns:t=\"urn:x-tarvo:opml:1\"><body t:uploadFile=\"1\">"
                               "<outline text=\"ours\" t:priority=\"3\" priority=\"other\" tarvo:x=\"1\"/>"
                               "<outline xmlns:tarvo=\"urn:elsewhere\" text=\"theirs\" tarvo:priority=\"4\" "
                               "dirtyContent=\"0\"/>"
                               "</body></opml>",
                               nullptr);
    const COutlineItem* ours = root->ChildAt(0);
    // The first outline counts as Tarvo's own, so it gets no defaults beyond dirtyContent. The
    // qualified priority wins over the plain one, and tarvo:x is accepted although that prefix is
    // not declared here. The second outline binds tarvo to another namespace, so it is treated as
    // foreign and filled up with a new item's defaults.
    EXPECT_EQ(ours->GetXml(), "<item priority=\"3\" x=\"1\" dirtyContent=\"1\"><title>ours</title></item>");
    const COutlineItem* theirs = root->ChildAt(1);
    EXPECT_EQ(theirs->GetAttribute("priority"), "4"); // a foreign attribute of that name, kept as it is
    EXPECT_EQ(theirs->GetAttribute("dispColour"), "255");
    EXPECT_EQ(theirs->GetAttribute("dirtyContent"), "1"); // changed, as every item read from a file is
}

// Bindings have to be undone when an element ends. Inside b the prefix t belongs to another
// program, also for its child c, but d, the next child of a, sees the outer binding again. The
// value of dispColour tells the two kinds apart: 255 is a default, given only to items that are
// not Tarvo's.
TEST(OpmlImport, APrefixBoundAgainBelowCountsOnlyThere) {
    const auto root = ReadOpml("<opml xmlns:t=\"urn:x-tarvo:opml:1\"><body>"
                               "<outline text=\"a\" t:k=\"1\" xmlns:u=\"urn:x-tarvo:opml:1\">"
                               "<outline xmlns:t=\"urn:elsewhere\" text=\"b\" t:k=\"2\" u:k=\"3\">"
                               "<outline text=\"c\" t:k=\"4\"/></outline>"
                               "<outline text=\"d\" t:k=\"5\" u:k=\"6\"/></outline>"
                               "<outline text=\"e\" u:k=\"7\"/></body></opml>",
                               nullptr);
    const COutlineItem* a = root->ChildAt(0);
    // The first 29 characters are exactly the opening tag, so the comparison also proves that no
    // default attribute was added.
    EXPECT_EQ(a->GetXml().substr(0, 29), "<item k=\"1\" dirtyContent=\"1\">");
    const COutlineItem* b = a->ChildAt(0);
    EXPECT_EQ(b->GetAttribute("k"), "3"); // its own u:k, the t:k being another program's
    EXPECT_EQ(b->GetCount(true), 1);      // only the title: an item of Tarvo's
    EXPECT_EQ(b->ChildAt(0)->GetAttribute("k"), "4");
    EXPECT_EQ(b->ChildAt(0)->GetAttribute("dispColour"), "255");    // t is not Tarvo's below b
    EXPECT_EQ(a->ChildAt(1)->GetAttribute("k"), "6");               // u:k wins over t:k, both Tarvo's: the last set
    EXPECT_EQ(root->ChildAt(1)->GetAttribute("dispColour"), "255"); // u is unbound again
    EXPECT_EQ(root->ChildAt(1)->GetAttribute("k"), "7");
}

TEST(OpmlImport, OtherEncodingsAreDecodedAsTheDeclarationSays) {
    const auto latin1 =
        ReadOpml("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                 "<opml><head><title>M\xFCller</title></head><body><outline text=\"caf\xE9\"/></body></opml>",
                 nullptr);
    EXPECT_EQ(latin1->GetTitle(), "M\xC3\xBCller");
    EXPECT_EQ(latin1->ChildAt(0)->GetTitle(), "caf\xC3\xA9");
    // In UTF-16 a fault is placed by the characters of the original text too.
    std::string utf16 = "\xFF\xFE";
    // Each ASCII character becomes two bytes, low byte first, to match the byte order mark FF FE.
    for (const char c : std::string("<opml>\n<body>\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    // The accented letter is one character but two bytes, so the outline after it is in column 2,
    // where counting bytes would give 3. The explicit length keeps the zero byte.
    utf16 += std::string("\xE9\0", 2);
    for (const char c : std::string("<outline text=\"a\">x</outline></body></opml>")) {
        utf16 += c;
        utf16 += '\0';
    }
    try {
        (void)ReadOpml(utf16, nullptr);
        ADD_FAILURE() << "accepted";
    } catch (const ImportError& error) {
        EXPECT_EQ(std::string(error.what()), "line 3, column 2: unexpected text inside an outline element");
    }
}

// One element may carry any number of attributes, each read once: another program's and Tarvo's own alike.
TEST(OpmlImport, AnElementWithAHundredThousandAttributesKeepsThemAllInOrder) {
    // Large enough that comparing each attribute with all earlier ones, about five thousand
    // million comparisons, would show as a very slow test.
    constexpr int kCount = 100000;
    // Without a prefix the element is foreign and gets the 14 defaults, one of which, checked,
    // takes the element's value: 100000 + 14 attributes. With "t:" it is Tarvo's own, and only
    // checked and dirtyContent join the numbered ones: 100000 + 2.
    for (const std::string prefix : {"", "t:"}) {
        std::string text = "<opml xmlns:t=\"urn:x-tarvo:opml:1\"><body><outline text=\"wide\"";
        for (int i = 0; i < kCount; ++i)
            text += " " + prefix + "a" + std::to_string(i) + "=\"" + std::to_string(i * 7) + "\"";
        text += " " + prefix + "checked=\"yes\"/></body></opml>";
        int cell = 0;
        const auto root = ReadOpml(text, &cell);
        const COutlineItem* item = root->ChildAt(0);
        ASSERT_NE(item, nullptr) << prefix;
        EXPECT_EQ(item->GetTitle(), "wide");
        EXPECT_TRUE(item->IsChecked()) << prefix; // the last attribute, read as any other
        // The views point at names held by the item, so the outline must stay alive and unchanged
        // while they are in use. Requiring a digit after the "a" leaves out autoNumber.
        std::vector<std::string_view> names;
        for (const xml_item::Attribute& attribute : item->Attributes())
            if (attribute.name.size() > 1 && attribute.name[0] == 'a' && std::isdigit(attribute.name[1]))
                names.push_back(attribute.name);
        // Has to be an ASSERT, because the indexing below relies on the size.
        ASSERT_EQ(names.size(), static_cast<std::size_t>(kCount)) << prefix;
        for (int i : {0, 1, kCount / 2, kCount - 1}) {
            EXPECT_EQ(names[static_cast<std::size_t>(i)], "a" + std::to_string(i));
            EXPECT_EQ(item->GetAttribute("a" + std::to_string(i)), std::to_string(i * 7));
        }
        // A new item's defaults are there once each, with what the element said in their place.
        EXPECT_EQ(item->GetAttributeCount(), kCount + (prefix.empty() ? 14 : 2)) << prefix;
    }
}

struct BadCase {
    const char* name;
    std::string text;
    std::string message;
};

class BadOpml : public ::testing::TestWithParam<BadCase> {};

// A fault may arrive as either of two exception types, depending on which layer finds it. Both are
// accepted, and the message with its line and column is what counts.
TEST_P(BadOpml, IsRefusedWithThePlaceOfTheFault) {
    try {
        (void)ReadOpml(GetParam().text, nullptr);
        ADD_FAILURE() << "accepted";
    } catch (const ImportError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    } catch (const XmlError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

const std::string kHead = "<?xml version=\"1.0\"?>\n<opml version=\"2.0\" xmlns:tarvo=\"urn:x-tarvo:opml:1\">\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, BadOpml,
    ::testing::Values(
        BadCase{"NotWellFormed", kHead + "<body>\n  <outline text=\"a\">\n</body></opml>",
                "line 5, column 3: Start-end tags mismatch"},
        BadCase{"NotUtf8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml><body><outline text=\"caf\xE9\"/>",
                "line 2, column 31: invalid UTF-8"},
        BadCase{"Nul", kHead + "<body><outline text=\"a" + std::string(1, '\0') + "\"/></body></opml>",
                "line 3, column 23: NUL character"},
        BadCase{"NotOpml", "<?xml version=\"1.0\"?>\n  <outlines/>",
                "line 2, column 3: not an OPML document (root element outlines)"},
        BadCase{"NoBody", kHead + "<head/></opml>", "line 2, column 1: the OPML document has no body element"},
        BadCase{"StrangeElement", kHead + "<body>\n<outline text=\"a\">\n  <item/></outline></body></opml>",
                "line 5, column 3: unexpected element <item> among outlines"},
        BadCase{"TextInOutline", kHead + "<body><outline text=\"a\">\n\n   stray</outline></body></opml>",
                "line 3, column 7: unexpected text inside an outline element"},
        BadCase{"BadDate",
                kHead + "<body>\n\t<outline text=\"\xC3\xA9\" tarvo:due=\"2004-02-30T00:00:00Z\"/></body></opml>",
                "line 4, column 2: tarvo:due is not a date-time of the form YYYY-MM-DDTHH:MM:SSZ between 1904 and "
                "2040: \"2004-02-30T00:00:00Z\""},
        BadCase{"DateBeforeTheFirstHandheldTime",
                kHead + "<body><outline tarvo:start=\"1900-01-01T00:00:00Z\"/></body></opml>",
                "line 3, column 7: tarvo:start is not a date-time of the form YYYY-MM-DDTHH:MM:SSZ between 1904 and "
                "2040: \"1900-01-01T00:00:00Z\""},
        BadCase{"AttributeGivenTwice", kHead + "<body>\n<outline text=\"a\" x=\"1\"  x=\"2\"/></body></opml>",
                "line 4, column 26: duplicate attribute x"},
        BadCase{"TarvoAttributeGivenTwice",
                kHead + "<body><outline text=\"a\" tarvo:priority=\"1\" tarvo:priority=\"2\"/></body></opml>",
                "line 3, column 44: duplicate attribute tarvo:priority"},
        BadCase{"TextGivenTwice", kHead + "<body><outline text=\"a\" text=\"b\"/></body></opml>",
                "line 3, column 25: duplicate attribute text"},
        BadCase{"BodyAttributeGivenTwice", kHead + "<body tarvo:a=\"1\" tarvo:a=\"1\"/></opml>",
                "line 3, column 19: duplicate attribute tarvo:a"},
        BadCase{"DeclarationGivenTwice", "<opml xmlns:t=\"urn:x\" xmlns:t=\"urn:x\"><body/></opml>",
                "line 1, column 23: duplicate attribute xmlns:t"},
        BadCase{"PropertiesHoldingAnItem",
                kHead + "<body>\n<outline text=\"a\" "
                        "tarvo:properties=\"&lt;item&gt;&lt;title&gt;b&lt;/title&gt;&lt;/item&gt;\"/>"
                        "</body></opml>",
                "line 4, column 1: tarvo:properties holds an <item> element, which only an outline element can stand "
                "for"},
        BadCase{"BodyPropertiesHoldingTheDocumentElement",
                kHead + "<body tarvo:properties=\"&lt;VedovoZovoVudo/&gt;\"/></opml>",
                "line 3, column 1: tarvo:properties holds an <VedovoZovoVudo> element, which only an outline element "
                "can stand for"},
        BadCase{"PropertiesThatAreNoXml", kHead + "<body>\n<outline tarvo:properties=\"&lt;a&gt;\"/></body></opml>",
                "line 4, column 1: tarvo:properties does not hold XML elements (Start-end tags mismatch)"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

} // namespace
