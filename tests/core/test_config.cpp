// The configuration object and its files: first start, read back, which document entries are written, files that
// are present but unreadable, the application and document entries and their page rules, the settings folder.
#include "data/xmlerror.h"
#include "filters/filter.h"
#include "settings/configuration.h"
#include "settings/settingsfolder.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ConfigFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // A non-ASCII folder name, as a user's profile may have.
        m_dir = m_root.Path("r\xC3\xA9glages");
        fs::create_directory(m_dir);
    }

    std::string PathOf(const std::string& name) const { return m_dir + "/" + name; }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Titles of the document entries in the saved configuration file, in order.
    std::vector<std::string> SavedTitles() const {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_file(PathOf(CConfiguration::kConfigurationFileName).c_str()));
        std::vector<std::string> titles;
        for (pugi::xml_node entry : document.child("Tarvo").children("document"))
            titles.emplace_back(entry.child_value("title"));
        return titles;
    }

    testsupport::TempDir m_root{"tarvo-config"};
    std::string m_dir;
};

using Names = std::vector<std::string>;

TEST_F(ConfigFolder, FirstStartInAnEmptyFolderWritesBothFilesWithTheDefaults) {
    CConfiguration configuration(m_dir);
    const CPropTarvo* app = configuration.GetAppSettings();
    EXPECT_EQ(app->GetDateFormat(), "mmddyyyy");
    EXPECT_EQ(app->GetWindowRect(), (WindowRect{50, 0, 850, 640}));
    EXPECT_EQ(app->GetOpenFileCount(), 0);
    EXPECT_EQ(configuration.GetListedFilterCount(), 0);
    EXPECT_EQ(configuration.GetRootFilter()->GetCount(false), -1);
    configuration.Save();

    pugi::xml_document file;
    ASSERT_TRUE(file.load_file(PathOf(CConfiguration::kConfigurationFileName).c_str()));
    const pugi::xml_node top = file.document_element();
    EXPECT_STREQ(top.name(), "Tarvo");
    ASSERT_EQ(std::distance(top.children().begin(), top.children().end()), 1);
    const pugi::xml_node appElement = top.first_child();
    EXPECT_STREQ(appElement.name(), "app");
    const std::pair<const char*, const char*> defaults[] = {
        {"dateformat", "mmddyyyy"}, {"lastUpdate", "0"}, {"top", "0"},
        {"bottom", "640"},          {"left", "50"},      {"right", "850"}};
    for (const auto& [name, value] : defaults)
        EXPECT_STREQ(appElement.attribute(name).value(), value) << name;

    pugi::xml_document filters;
    ASSERT_TRUE(filters.load_file(PathOf(CConfiguration::kFiltersFileName).c_str()));
    EXPECT_STREQ(filters.document_element().name(), "filter");
    EXPECT_STREQ(filters.document_element().attribute("name").value(), CFilter::kRootName);
    EXPECT_TRUE(filters.document_element().first_child().empty());
    EXPECT_EQ(Read(CConfiguration::kFiltersFileName).rfind("<?xml version='1.0' encoding='utf-8'?>", 0), 0u);
}

TEST_F(ConfigFolder, SettingsReadBackAfterSave) {
    {
        CConfiguration configuration(m_dir);
        CPropTarvo* app = configuration.GetAppSettings();
        app->SetDateFormat("ddmmyyyy");
        app->SetWindowRect({10, 20, 1010, 720});
        app->AddOpenFile("/home/u/Pl\xC3\xA4ne.xml");
        app->AddOpenFile("/home/u/b.xml");
        CPropDocument* entry = configuration.GetDocumentSettings("Pl\xC3\xA4ne.xml");
        entry->SetNoteViewHeight(150);
        entry->SetListViewWidth(640);
        CFilter* filter = static_cast<CFilter*>(
            configuration.GetRootFilter()->Add(std::make_unique<CFilter>(), /*isProperty=*/false));
        filter->SetFilterName("Soon");
        filter->SetAttribute("logic", "or");
        auto condition = std::make_unique<CFilter>();
        condition->SetAttribute("attr", "due date");
        condition->SetListed(false);
        filter->Add(std::move(condition), /*isProperty=*/false);
        configuration.Save();
    }
    CConfiguration configuration(m_dir);
    const CPropTarvo* app = configuration.GetAppSettings();
    EXPECT_EQ(app->GetDateFormat(), "ddmmyyyy");
    EXPECT_EQ(app->GetWindowRect(), (WindowRect{10, 20, 1010, 720}));
    ASSERT_EQ(app->GetOpenFileCount(), 2);
    EXPECT_EQ(app->GetOpenFile(0), "/home/u/Pl\xC3\xA4ne.xml");
    EXPECT_EQ(app->GetOpenFile(1), "/home/u/b.xml");
    EXPECT_EQ(app->GetOpenFile(2), "");
    CPropDocument* entry = configuration.GetDocumentSettings("Pl\xC3\xA4ne.xml");
    EXPECT_EQ(entry->GetNoteViewHeight(), 150);
    EXPECT_EQ(entry->GetNoteViewWidth(), 100);
    EXPECT_EQ(entry->GetListViewWidth(), 640);
    EXPECT_EQ(entry->Columns().GetColumnCount(), 8);
    ASSERT_EQ(configuration.GetListedFilterCount(), 1);
    const CFilter* soon = configuration.GetListedFilter(configuration.FindListedFilter("Soon"));
    ASSERT_NE(soon, nullptr);
    ASSERT_NE(soon->FilterAt(0), nullptr);
    EXPECT_EQ(soon->FilterAt(0)->GetAttr(), "due date");
}

TEST_F(ConfigFolder, OnlyChangedOrStoredEntriesAreWrittenAndNeverTheDefault) {
    {
        CConfiguration configuration(m_dir);
        configuration.GetDocumentSettings("untouched.xml");
        configuration.GetDocumentSettings(CPropDocument::kDefaultTitle)->SetNoteViewHeight(1);
        configuration.GetDocumentSettings("")->SetListViewHeight(2); // no document yet: the default entry
        configuration.GetDocumentSettings("panes.xml")->SetNoteViewWidth(120);
        configuration.GetDocumentSettings("same.xml")->SetNoteViewHeight(200); // the value it had: no change
        configuration.GetDocumentSettings("widths.xml")->GetColumns()->SetViewCheck(1, 0);
        configuration.GetDocumentSettings("widths.xml")->GetColumns()->OnOK();
        configuration.GetDocumentSettings("order.xml")->Columns().ReorderColumns({"item", "Due", "priority"});
        CPropDocument* properties = configuration.GetDocumentSettings("properties.xml");
        properties->SetLocationCheck(NoteLocation::kBottom, 0);
        properties->SetLocationCheck(NoteLocation::kLeft, 1);
        properties->OnOK();
        configuration.Save();
    }
    EXPECT_EQ(SavedTitles(), (Names{"panes.xml", "widths.xml", "order.xml", "properties.xml"}));
    {
        // Entries read from the file stay, even for documents not opened in this run.
        CConfiguration configuration(m_dir);
        EXPECT_EQ(configuration.GetDocumentSettings("properties.xml")->GetNoteViewLocation(), 3);
        configuration.GetDocumentSettings("new but unchanged.xml");
        configuration.Save();
    }
    EXPECT_EQ(SavedTitles(), (Names{"panes.xml", "widths.xml", "order.xml", "properties.xml"}));
}

TEST_F(ConfigFolder, DocumentEntriesAreFoundByExactFileName) {
    CConfiguration configuration(m_dir);
    CPropDocument* plans = configuration.GetDocumentSettings("plans.xml");
    EXPECT_EQ(configuration.GetDocumentSettings("plans.xml"), plans);
    EXPECT_NE(configuration.GetDocumentSettings("Plans.xml"), plans);
    EXPECT_EQ(configuration.GetDocumentSettings(DocumentNameOf("/home/a/plans.xml")), plans);
    EXPECT_EQ(configuration.GetDocumentSettings(DocumentNameOf("C:\\b\\plans.xml")), plans);
    EXPECT_EQ(configuration.GetDocumentSettings(DocumentNameOf("c:plans.xml")), plans);
    EXPECT_EQ(plans->GetDocumentTitle(), "plans.xml");

    // An empty name means the active document, else the one opened last, else the default entry.
    EXPECT_EQ(configuration.GetDocumentSettings(""), configuration.GetDefaultDocumentSettings());
    configuration.NoteOpenedDocument("/x/last.xml");
    EXPECT_EQ(configuration.GetDocumentSettings("")->GetDocumentTitle(), "last.xml");
    configuration.SetActiveDocumentTitleSource([] { return std::string("plans.xml"); });
    EXPECT_EQ(configuration.GetDocumentSettings(""), plans);
}

TEST_F(ConfigFolder, MissingPartsOfAHandEditedFileComeFromTheDefaults) {
    Write(CConfiguration::kConfigurationFileName,
          "<Tarvo><document><title>a.xml</title><noteview location=\"2\"/></document>"
          "<document><title>b.xml</title><listview height=\"7\" width=\"8\"/><noteview/></document>"
          "<other/></Tarvo>");
    CConfiguration configuration(m_dir);
    CPropTarvo* app = configuration.GetAppSettings();
    EXPECT_EQ(app->GetDateFormat(), "mmddyyyy");
    EXPECT_EQ(app->GetWindowRect(), (WindowRect{50, 0, 850, 640}));
    CPropDocument* a = configuration.GetDocumentSettings("a.xml");
    EXPECT_EQ(a->GetNoteViewLocation(), 2);
    EXPECT_EQ(a->GetNoteViewHeight(), 200);
    EXPECT_EQ(a->GetListViewHeight(), 300);
    EXPECT_EQ(a->Columns().GetColumnCount(), 8);
    CPropDocument* b = configuration.GetDocumentSettings("b.xml");
    EXPECT_EQ(b->GetListViewHeight(), 7);
    EXPECT_EQ(b->GetNoteViewWidth(), 100);
    b->SetListViewWidth(9);
    configuration.Save();
    CConfiguration reread(m_dir);
    EXPECT_EQ(reread.GetDocumentSettings("b.xml")->GetListViewWidth(), 9);
    EXPECT_EQ(reread.GetDocumentSettings("a.xml")->GetNoteViewLocation(), 2);
}

TEST_F(ConfigFolder, AnUnreadableFileIsKeptAsideOnceBeforeItIsReplaced) {
    struct Case {
        const char* file;
        const char* text;
    } const cases[] = {
        {CConfiguration::kConfigurationFileName, "<Tarvo><app dateformat=\"ddmmyyyy\"></Tarvo>"},
        {CConfiguration::kFiltersFileName, "<filter name=\"x\"><filter name=\"Work\"></filter"},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
        Write(c.file, c.text);
        testing::internal::CaptureStderr();
        CConfiguration configuration(m_dir);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "problems are the caller's to show";
        ASSERT_EQ(configuration.Messages().size(), 1u);
        const std::string reported = configuration.TakeMessages().front();
        EXPECT_NE(reported.find(PathOf(c.file)), std::string::npos) << reported;
        EXPECT_NE(reported.find(".bad"), std::string::npos) << reported;
        EXPECT_EQ(configuration.GetAppSettings()->GetDateFormat(), "mmddyyyy");
        EXPECT_EQ(Read(c.file), c.text) << "reading alone changes nothing";
        EXPECT_FALSE(fs::exists(PathOf(std::string(c.file) + ".bad")));

        testing::internal::CaptureStderr();
        configuration.Save();
        configuration.Save();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(configuration.TakeMessages(),
                  (Names{"kept the unreadable " + PathOf(c.file) + " as " + PathOf(std::string(c.file) + ".bad")}));
        EXPECT_EQ(Read(std::string(c.file) + ".bad"), c.text) << c.file;
        pugi::xml_document rewritten;
        EXPECT_TRUE(rewritten.load_file(PathOf(c.file).c_str())) << c.file;
    }
}

TEST_F(ConfigFolder, SaveCreatesAMissingFolderAndReportsAFailure) {
    const std::string nested = m_dir + "/new/deeper";
    CConfiguration configuration(nested);
    configuration.Save();
    EXPECT_TRUE(fs::exists(nested + "/" + CConfiguration::kConfigurationFileName));

    // A folder that cannot be made: a plain file stands where it should be.
    Write("blocker", "x");
    CConfiguration blocked(PathOf("blocker") + "/sub");
    EXPECT_THROW(blocked.Save(), FileError);
    CConfiguration noFolder;
    EXPECT_THROW(noFolder.Save(), FileError);
}

TEST(Configuration, WithoutAFolderItHoldsTheDefaultsAndReadsNothing) {
    CConfiguration& configuration = GetConfiguration();
    EXPECT_EQ(configuration.GetFolder(), "");
    EXPECT_EQ(configuration.GetAppSettings()->GetDateFormat(), "mmddyyyy");
    EXPECT_EQ(configuration.GetDefaultDocumentSettings()->GetDocumentTitle(), CPropDocument::kDefaultTitle);
    EXPECT_EQ(configuration.GetCurrentColour(), 0u);
    configuration.SetCurrentColour(0x123456);
    EXPECT_EQ(GetConfiguration().GetCurrentColour(), 0x123456u);
    configuration.SetCurrentColour(0);
}

TEST_F(ConfigFolder, CreateConfigurationReadsTheFolder) {
    Write(CConfiguration::kConfigurationFileName, "<Tarvo><app dateformat=\"yyyymmdd\"/></Tarvo>");
    EXPECT_EQ(CreateConfiguration(m_dir).GetAppSettings()->GetDateFormat(), "yyyymmdd");
    EXPECT_EQ(GetConfiguration().GetFolder(), m_dir);
    CreateConfiguration("");
    EXPECT_EQ(GetConfiguration().GetAppSettings()->GetDateFormat(), "mmddyyyy");
}

TEST(Palette, EntriesAndConversions) {
    const CConfiguration& configuration = GetConfiguration();
    struct Entry {
        int index;
        std::uint32_t rgb;
    } const entries[] = {{0, 0x000000},   {1, 0xFFCCFF},   {40, 0x9933FF},  {107, 0x000099},
                         {108, 0xFFFF66}, {120, 0xFFFF00}, {215, 0x000000}, {216, 0x222222},
                         {225, 0xC0C0C0}, {229, 0x008080}, {230, 0x000000}, {255, 0x000000}};
    for (const Entry& e : entries)
        EXPECT_EQ(configuration.Palette()[e.index], e.rgb) << e.index;

    struct Conversion {
        std::uint32_t colour; // platform order 0x00BBGGRR
        const char* index;
    } const conversions[] = {{0x000000, "0"},  {0xFFFFFF, "255"}, {0xC0C0C0, "225"},
                             {0xFF3399, "40"}, {0x00FFFF, "120"}, {0x000080, "226"}};
    for (const Conversion& c : conversions) {
        EXPECT_EQ(configuration.ColourToIndex(c.colour), c.index) << std::hex << c.colour;
        if (c.colour != 0xFFFFFF) {
            EXPECT_EQ(configuration.IndexToColour(c.index), c.colour) << c.index;
        }
    }
    for (const char* outside : {"256", "-1", "99999999999999999999"})
        EXPECT_EQ(configuration.IndexToColour(outside), 0u) << outside;
}

TEST(AppEntry, DateFormatPageFieldsAndOK) {
    struct Case {
        const char* stored;
        DateFormatChoice shown;
    } const cases[] = {{"mmddyyyy", DateFormatChoice::kMonthDayYear},
                       {"ddmmyyyy", DateFormatChoice::kDayMonthYear},
                       {"yyyymmdd", DateFormatChoice::kYearMonthDay},
                       {"something", DateFormatChoice::kYearMonthDay}};
    const char* written[] = {"mmddyyyy", "ddmmyyyy", "yyyymmdd"};
    for (const Case& c : cases) {
        CPropTarvo app;
        app.LoadEntry(nullptr);
        app.SetDateFormat(c.stored);
        app.LoadRadioFields();
        for (DateFormatChoice choice :
             {DateFormatChoice::kMonthDayYear, DateFormatChoice::kDayMonthYear, DateFormatChoice::kYearMonthDay})
            EXPECT_EQ(app.GetDateFormatCheck(choice), choice == c.shown ? 1 : 0) << c.stored;
        app.OnOK();
        EXPECT_EQ(app.GetDateFormat(), written[static_cast<int>(c.shown)]);
    }
    CPropTarvo untouched;
    untouched.LoadEntry(nullptr);
    for (DateFormatChoice choice :
         {DateFormatChoice::kMonthDayYear, DateFormatChoice::kDayMonthYear, DateFormatChoice::kYearMonthDay})
        untouched.SetDateFormatCheck(choice, 0);
    untouched.OnOK();
    EXPECT_EQ(untouched.GetDateFormat(), "mmddyyyy");
}

TEST(AppEntry, OpenFileList) {
    CPropTarvo app;
    app.LoadEntry(nullptr);
    app.AddOpenFile("a.xml");
    app.AddOpenFile("b.xml");
    EXPECT_EQ(app.GetOpenFileCount(), 2);
    EXPECT_EQ(app.GetOpenFile(1), "b.xml");
    EXPECT_EQ(app.GetOpenFile(2), "");
    EXPECT_EQ(app.GetOpenFile(-1), "");
    app.ClearOpenFiles();
    EXPECT_EQ(app.GetOpenFileCount(), 0);
    EXPECT_EQ(app.GetAttribute("dateformat"), "mmddyyyy");
}

TEST(DocumentEntry, NoteLocationPageFieldsAndOK) {
    const NoteLocation all[] = {NoteLocation::kBottom, NoteLocation::kRight, NoteLocation::kTop, NoteLocation::kLeft};
    for (int stored = 0; stored <= 4; ++stored) {
        CPropDocument entry;
        entry.SetDocumentTitle("d.xml");
        entry.FindByName("noteview", false)->SetAttribute("location", std::to_string(stored));
        entry.LoadRadioFields();
        for (NoteLocation location : all)
            EXPECT_EQ(entry.GetLocationCheck(location), static_cast<int>(location) == stored ? 1 : 0) << stored;
        entry.ClearChanged();
        entry.OnOK();
        EXPECT_EQ(entry.GetNoteViewLocation(), stored) << "OK without a change keeps the location";
        EXPECT_TRUE(entry.IsChanged());
    }
}

TEST(SettingsFolder, ResolvedFromTheArgumentTheEnvironmentOrHome) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    } saved[] = {{"TARVO_CONFIG_DIR", {}}, {"XDG_CONFIG_HOME", {}}, {"HOME", {}}};
    for (Saved& s : saved) {
        if (const char* v = std::getenv(s.name)) s.value = v;
    }
    struct Case {
        const char* argument;
        const char* tarvoDir;
        const char* xdg;
        const char* home;
        const char* folder;
    } const cases[] = {
        {"/given", "/env", "/xdg", "/home/u", "/given"},
        {"", "/env", "/xdg", "/home/u", "/env"},
        {"", nullptr, "/xdg", "/home/u", "/xdg/Tarvo"},
        {"", "", "relative", "/home/u", "/home/u/.config/Tarvo"},
        {"", nullptr, nullptr, "/home/u", "/home/u/.config/Tarvo"},
    };
    for (const Case& c : cases) {
        const char* values[] = {c.tarvoDir, c.xdg, c.home};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                ::setenv(saved[i].name, values[i], 1);
            else
                ::unsetenv(saved[i].name);
        }
        EXPECT_EQ(ResolveSettingsFolder(c.argument), c.folder);
    }
    for (const Saved& s : saved) {
        if (s.value)
            ::setenv(s.name, s.value->c_str(), 1);
        else
            ::unsetenv(s.name);
    }
}

} // namespace
