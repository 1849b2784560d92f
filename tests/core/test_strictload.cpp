// A file that is not a well-formed outline is refused with its position, never half-read; every encoding the
// declaration names is read, and positions count the original text's lines and characters.
#include "data/outlinefile.h"
#include "data/xmlerror.h"
#include "testsupport/scratchfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

const std::string kHead = "<?xml version='1.0' encoding='utf-8'?>\n";

std::string Outline(const std::string& items) {
    return "<VedovoZovoVudo>\n" + items + "\n</VedovoZovoVudo>";
}

// " a0='0' a1='1' ..." for count attributes.
std::string ManyAttributes(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    return text;
}

// The path holds non-ASCII letters, as a user's folder may.
class StrictLoad : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes) const { return m_scratch.Write("Prüfung-東京.xml", bytes); }
    // The reason a file was refused for, after its path; "" when it loaded.
    std::string Refusal(const std::string& bytes) const {
        int cell = 0;
        try {
            LoadOutline(Write(bytes), &cell);
        } catch (const XmlError& error) {
            EXPECT_EQ(error.code(), hresult::kEPointer);
            return error.what();
        }
        return "";
    }
    // The title of the first item, after the file was loaded, saved and loaded again.
    std::string TitleAfterSaving(const std::string& bytes) const {
        const std::string path = Write(bytes);
        int cell = 0;
        auto root = LoadOutline(path, &cell);
        SaveOutline(*root, path);
        const std::string saved = testsupport::ReadFile(path);
        EXPECT_TRUE(saved.starts_with("<?xml version='1.0' encoding='utf-8'?>")) << saved;
        return LoadOutline(path, &cell)->ChildAt(0)->GetTitle();
    }
    testsupport::TempDir m_scratch{"tarvo-strict"};
};

struct Refused {
    const char* name;
    std::string bytes;
    std::string message;
};

class Refusals : public StrictLoad, public ::testing::WithParamInterface<Refused> {};

TEST_P(Refusals, AreReportedWithLineColumnAndReason) {
    EXPECT_EQ(Refusal(GetParam().bytes), GetParam().message);
}

// Each of these loaded as "ok" before, and a save then dropped or damaged what the file held.
INSTANTIATE_TEST_SUITE_P(
    NotWellFormed, Refusals,
    ::testing::Values(
        Refused{"SecondTopElement", kHead + "<VedovoZovoVudo/>\n<VedovoZovoVudo><item/></VedovoZovoVudo>",
                "line 3, column 1: a second top-level element"},
        Refused{"TextAfterTheElement", kHead + "<VedovoZovoVudo/>\n  lost words",
                "line 3, column 3: text outside "
                "the document element"},
        Refused{"CdataAfterTheElement", "<VedovoZovoVudo/><![CDATA[x]]>",
                "line 1, column 27: text outside the "
                "document element"},
        Refused{"Nul", Outline(std::string("<item><title>a\0b</title></item>", 32)),
                "line 2, column 15: NUL character"},
        Refused{"NulReference", Outline("<item><title>a&#0;b</title></item>"),
                "line 2, column 15: reference to a character not allowed in XML"},
        Refused{"SurrogateReference", Outline("<item><title>&#xD800;</title></item>"),
                "line 2, column 14: reference to a character not allowed in XML"},
        Refused{"ReferencePastUnicode", Outline("<item><title>&#x110000;</title></item>"),
                "line 2, column 14: reference to a character not allowed in XML"},
        Refused{"NulReferenceInAttribute", Outline("<item x='&#x0;'/>"),
                "line 2, column 10: reference to a character not allowed in XML"},
        Refused{"DuplicateAttribute", Outline("<item priority='1' title='t' priority='2'/>"),
                "line 2, column 30: duplicate attribute priority"},
        // Past the first sixteen, names are kept in a table; the duplicate is the forty-first attribute.
        Refused{"DuplicateAmongMany", Outline("<item" + ManyAttributes(40) + " a7='x'/>"),
                "line 2, column 347: duplicate attribute a7"},
        Refused{"DuplicateAfterPrefix", Outline("<item a:x='1' b:x='2'/>"),
                "line 2, column 15: duplicate "
                "attribute b:x"},
        // Items that carry the names of the items before them in the same order are known to hold each name once;
        // these break that order at the end, past its end, by a prefix, and between items and their tag links.
        Refused{"DuplicateAfterItemsWithTheSameNames",
                Outline("<item a='1' b='2' c='3'/>\n<item a='1' b='2' c='3'/>\n<item a='1' b='2' a='3'/>"),
                "line 4, column 19: duplicate attribute a"},
        Refused{"DuplicatePastTheNamesOfTheItemsBefore",
                Outline("<item a='1' b='2' c='3'/>\n<item a='1' b='2'/>\n<item a='1' b='2' c='3' b='4'/>"),
                "line 4, column 25: duplicate attribute b"},
        Refused{"DuplicateBaseNameAfterItemsWithTheSameNames",
                Outline("<item p:a='1' b='2'/>\n<item p:a='1' b='2'/>\n<item p:a='1' q:a='2'/>"),
                "line 4, column 15: duplicate attribute q:a"},
        Refused{"DuplicateInATagLinkBetweenItems",
                Outline("<item a='1' b='2'><linkEAB eabType='2' eabID='1'/></item>\n"
                        "<item a='1' b='2'><linkEAB eabType='2' eabType='3'/></item>"),
                "line 3, column 40: duplicate attribute eabType"},
        Refused{"InvalidUtf8", Outline("<item><title>Caf\xE9</title></item>"), "line 2, column 17: invalid UTF-8"},
        Refused{"EncodedSurrogate", Outline("<item><title>\xED\xA0\x80</title></item>"),
                "line 2, column 14: invalid UTF-8"},
        Refused{"Overlong", Outline("<item><title>\xC0\xBC</title></item>"), "line 2, column 14: invalid UTF-8"},
        Refused{"UnknownEncoding", "<?xml version='1.0' encoding='x-tarvo-none'?>" + Outline(""),
                "unknown encoding x-tarvo-none"},
        Refused{"UndefinedWindows1252Byte",
                "<?xml version='1.0' encoding='windows-1252'?>\n" + Outline("<item><title>\x80\x81</title></item>"),
                "line 3, column 15: bytes not valid in windows-1252"},
        Refused{"Latin1Position",
                "<?xml version='1.0' encoding='ISO-8859-1'?>\n" + Outline("<item><title>\xE9\xE9</titel></item>"),
                "line 3, column 18: Start-end tags mismatch"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// The text is searched sixteen bytes at a time; a reference is found wherever it falls in those blocks, and one
// inside a comment, a CDATA section or a processing instruction is no character.
TEST_F(StrictLoad, ForbiddenReferencesAreFoundAtEveryPlaceAndOnlyOutsideLiteralMarkup) {
    for (int pad = 0; pad < 40; ++pad) {
        const std::string run(static_cast<std::size_t>(pad), 'x');
        EXPECT_EQ(Refusal(Outline("<item><title>" + run + "&#0;</title></item>")),
                  "line 2, column " + std::to_string(14 + pad) + ": reference to a character not allowed in XML")
            << pad;
        for (const std::string& literal : {"<!-- &#0; -->", "<![CDATA[&#0;]]>", "<?note &#0;?>"}) {
            EXPECT_EQ(Refusal(Outline("<item><title>" + run + literal + "</title></item>")), "") << pad << literal;
            EXPECT_EQ(Refusal(Outline("<item><title>" + run + literal + "&#xD800;</title></item>")),
                      "line 2, column " + std::to_string(14 + pad + static_cast<int>(literal.size())) +
                          ": reference to a character not allowed in XML")
                << pad << literal;
        }
    }
}

// UTF-16 of UTF-8 text, little or big endian, with a byte order mark.
std::string Utf16(const std::string& utf8, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    auto unit = [&](std::uint32_t u) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if (code >= 0x10000) {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code);
        }
    }
    return out;
}

TEST_F(StrictLoad, Utf16ErrorsAreCountedInCharactersOfTheOriginalLines) {
    const std::string text = "<?xml version='1.0' encoding='UTF-16'?>\n" +
                             Outline("<item><title>Caf\xC3\xA9 \xF0\x9F\x98\x80</titel></item>");
    const std::string expected = "line 3, column 22: Start-end tags mismatch";
    std::string asUtf8 = text;
    asUtf8.replace(asUtf8.find("UTF-16"), 6, "utf-8");
    EXPECT_EQ(Refusal(asUtf8), expected) << "as UTF-8";
    EXPECT_EQ(Refusal(Utf16(text, /*bigEndian=*/false)), expected) << "little endian";
    EXPECT_EQ(Refusal(Utf16(text, /*bigEndian=*/true)), expected) << "big endian";

    // A high surrogate followed by a letter is no character.
    std::string lone = Utf16("<?xml version='1.0' encoding='UTF-16'?>\n<VedovoZovoVudo>ab</VedovoZovoVudo>", false);
    lone.replace(lone.size() - 2 * 19, 2, std::string("\x00\xD8", 2));
    EXPECT_EQ(Refusal(lone), "line 2, column 17: bytes not valid in UTF-16LE");
}

struct Accepted {
    const char* name;
    std::string bytes;
    std::string title;
};

class Encodings : public StrictLoad, public ::testing::WithParamInterface<Accepted> {};

TEST_P(Encodings, ReadTheCharactersWrittenAndSaveThemBackAsUtf8) {
    EXPECT_EQ(TitleAfterSaving(GetParam().bytes), GetParam().title);
}

const std::string kTitle = "Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80";
const std::string kUtf16Text = "<?xml version='1.0' encoding='UTF-16'?><VedovoZovoVudo><item><title>" + kTitle +
                               "</title></item></VedovoZovoVudo>";

INSTANTIATE_TEST_SUITE_P(
    Declared, Encodings,
    ::testing::Values(
        Accepted{"Utf8", kHead + Outline("<item><title>" + kTitle + "</title></item>"), kTitle},
        Accepted{"Utf8WithByteOrderMark", "\xEF\xBB\xBF" + Outline("<item><title>" + kTitle + "</title></item>"),
                 kTitle},
        Accepted{"Utf16LittleEndian", Utf16(kUtf16Text, false), kTitle},
        Accepted{"Utf16BigEndian", Utf16(kUtf16Text, true), kTitle},
        Accepted{"Latin1",
                 "<?xml version='1.0' encoding='ISO-8859-1'?>" + Outline("<item><title>Caf\xE9</title></item>"),
                 "Caf\xC3\xA9"},
        Accepted{"Windows1252",
                 "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" +
                     Outline("<item><title>\x80 \x93q\x94</title></item>"),
                 "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"},
        Accepted{"Koi8r", "<?xml version='1.0' encoding='KOI8-R'?>" + Outline("<item><title>\xC1\xC2</title></item>"),
                 "\xD0\xB0\xD0\xB1"},
        Accepted{"AllowedReferences", Outline("<item><title>&#x9;&#65;&#x1F600;&#xFFFD;</title></item>"),
                 "\tA\xF0\x9F\x98\x80\xEF\xBF\xBD"},
        // What saving makes of control characters, so a saved file always reads back.
        Accepted{"ControlCharacterReferences", Outline("<item><title>a&#1;b&#x1F;</title></item>"),
                 "a\x01"
                 "b\x1F"},
        Accepted{"RawControlCharacters",
                 Outline("<item><title>a\x01"
                         "b</title></item>"),
                 "a\x01"
                 "b"},
        Accepted{"ReferencesInCommentsAndCdataStayText",
                 Outline("<!-- &#0; --><item><title><![CDATA[&#0;]]></title></item>"), "&#0;"},
        Accepted{"DoctypeWithInternalSubset",
                 "<!DOCTYPE VedovoZovoVudo [<!ENTITY e '&#0;>'>]>" + Outline("<item><title>t</title></item>"), "t"}),
    [](const ::testing::TestParamInfo<Accepted>& info) { return std::string(info.param.name); });

TEST_F(StrictLoad, AnAttributeNameEndingInAColonSurvivesASave) {
    const std::string path = Write(Outline("<item value:='kept' a:b='local'><title>t</title></item>"));
    int cell = 0;
    auto root = LoadOutline(path, &cell);
    SaveOutline(*root, path);
    const auto reread = LoadOutline(path, &cell);
    EXPECT_EQ(reread->ChildAt(0)->GetAttribute("value:"), "kept");
    EXPECT_EQ(reread->ChildAt(0)->GetAttribute("b"), "local");
}

TEST_F(StrictLoad, AnAttributeNameWhoseLocalPartCannotStartANameIsKeptWhole) {
    // Cut to "7x", "-y", ".z" or a combining mark, the name would be written where no name may start, and the
    // saved file could not be read back.
    const std::string path = Write(
        Outline("<item p:7x='digit' q:-y='dash' r:.z='dot' s:\xCC\x81w='mark' t:u='local'><title>t</title></item>"));
    int cell = 0;
    auto root = LoadOutline(path, &cell);
    SaveOutline(*root, path);
    const auto reread = LoadOutline(path, &cell);
    const COutlineItem& item = *reread->ChildAt(0);
    EXPECT_EQ(item.GetAttribute("p:7x"), "digit");
    EXPECT_EQ(item.GetAttribute("q:-y"), "dash");
    EXPECT_EQ(item.GetAttribute("r:.z"), "dot");
    EXPECT_EQ(item.GetAttribute("s:\xCC\x81w"), "mark");
    EXPECT_EQ(item.GetAttribute("u"), "local");
}

TEST(StrictLoadText, LoadXmlRefusesTheSameAsAFile) {
    for (const std::string& text :
         {std::string("<a/><b/>"), std::string("<a>&#0;</a>"), std::string("<a x='1' x='2'/>"),
          std::string("<a>\xFF</a>"), std::string("<a/>tail")}) {
        xml_item item;
        EXPECT_THROW(item.LoadXml(text), XmlError) << text;
    }
}

} // namespace
