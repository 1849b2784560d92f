#pragma once

#include "data/palette.h"
#include "data/tagvocabulary.h"
#include "data/texthelpers.h"
#include "data/xmlitem.h"
#include "filters/filterlist.h"
#include "filters/filterpass.h"
#include "settings/propdocument.h"
#include "settings/proptarvo.h"
#include "settings/settingsmerge.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CFilter;

// Whether the settings may be saved. A job that only reads them says so, and is never told that a bad file will be
// kept aside "when the settings are next saved".
enum class SettingsUse { kReadWrite, kReadOnly };

// The settings files the configuration writes, and when a change to one should reach the disk.
enum class SettingsFile { kConfiguration, kFilters };
enum class SettingsWrite { kNow, kSoon };

// Everything Tarvo remembers between runs, and the few values shared during a run. The element "Tarvo" holds the
// application entry and the document entries; the filter tree, the tags, the palette and the listed filters sit
// beside it.
class CConfiguration final : public xml_item {
public:
    static constexpr const char* kElementName = "Tarvo";
    static constexpr const char* kConfigurationFileName = "TarvoConfigurationFile.xml";
    static constexpr const char* kFiltersFileName = "TarvoFilters.xml";

    // The defaults alone: reads no file and has no folder to save into.
    CConfiguration();
    // Reads the tags, configuration and filters files of a settings folder; missing files give the defaults.
    explicit CConfiguration(std::string folder, SettingsUse use = SettingsUse::kReadWrite);
    ~CConfiguration() override;

    [[nodiscard]] const std::string& GetFolder() const { return m_folder; }

    // The application entry, its page fields set from the stored date format.
    [[nodiscard]] CPropTarvo* GetAppSettings();
    // The application entry as it is, for readers that do not show the page.
    [[nodiscard]] const CPropTarvo& AppSettings() const { return *m_app; }

    // The entry of a document name (see DocumentNameOf), made on first use. An empty name means the active
    // document, else the one opened last, else the default entry, which is never written.
    CPropDocument* GetDocumentSettings(std::string_view name);
    [[nodiscard]] CPropDocument* GetDefaultDocumentSettings() const { return m_defaultDocument; }
    // Where the title of the active document comes from (the UI sets it; none in the core).
    void SetActiveDocumentTitleSource(std::function<std::string()> source) { m_activeTitle = std::move(source); }
    // Records a document as the one opened last.
    void NoteOpenedDocument(std::string_view path) { m_lastOpenedName = DocumentNameOf(path); }

    // Problems met while reading or saving the settings files (an unreadable file, one kept aside as NAME.bad),
    // for the caller to show; each is said once, and taking them empties the list.
    [[nodiscard]] const std::vector<std::string>& Messages() const { return m_messages; }
    std::vector<std::string> TakeMessages() { return std::exchange(m_messages, {}); }

    // Writes the configuration file and the filters file. Entries made in this run are written only once changed.
    // Raises FileError or XmlError with the reason when a file cannot be written; the old file then stays. Settings
    // read for reading only, or from a folder that could not be used, are never saved.
    // A file another writer changed since it was last read or written is merged per entry (see
    // MergeSettingsEntries): the other side's changes stay where this side did not change the same entry.
    void Save();
    void SaveConfigurationFile();
    void SaveFiltersFile();

    // Whoever writes the settings while the program runs is told of changes here (the core writes nothing itself).
    void SetChangeListener(std::function<void(SettingsFile, SettingsWrite)> listener) {
        m_changeListener = std::move(listener);
    }
    void NoteChanged(SettingsFile file, SettingsWrite when) const {
        if (m_changeListener) m_changeListener(file, when);
    }

    // Colours are platform colour values (0x00BBGGRR); the palette holds 0xRRGGBB.
    [[nodiscard]] std::string ColourToIndex(std::uint32_t colour) const { return m_palette.ColourToIndex(colour); }
    [[nodiscard]] std::uint32_t IndexToColour(const std::string& index) const { return m_palette.IndexToColour(index); }
    void SetCurrentColour(std::uint32_t colour) { m_currentColour = colour; }
    [[nodiscard]] std::uint32_t GetCurrentColour() const { return m_currentColour; }
    [[nodiscard]] const std::array<std::uint32_t, 256>& Palette() const { return m_palette.Entries(); }
    [[nodiscard]] const CColourPalette& ColourPalette() const { return m_palette; }
    // The palette index a new item gets: that of the colour last picked.
    [[nodiscard]] std::string NewItemColourIndex() const { return ColourToIndex(m_currentColour); }

    // The filter tree; its children are the filters.
    [[nodiscard]] CFilter* GetRootFilter() const { return m_rootFilter.get(); }
    // Must run whenever nodes of the filter tree were added or removed, since the map points into the tree.
    void RebuildFilterList();
    [[nodiscard]] int GetListedFilterCount() const { return m_listedFilters.GetCount(); }
    [[nodiscard]] CFilter* GetListedFilter(int position) const { return m_listedFilters.Get(position); }
    [[nodiscard]] int FindListedFilter(std::string_view name) const { return m_listedFilters.Find(name); }
    [[nodiscard]] const CListedFilters& ListedFilters() const { return m_listedFilters; }
    // What a filter pass reads of the settings: the date format and the tag vocabulary.
    [[nodiscard]] FilterContext GetFilterContext() const { return {m_app->GetDateFormat(), &m_tags}; }

    // Reads the tags file of the settings folder again.
    void LoadTags();
    // Makes tags the vocabulary and writes the tags file at once (the Tag Wizard's OK). A tags file changed by
    // hand since it was read is merged per group and per tag, as the other settings files are. Raises FileError
    // with the reason when it cannot be written; the vocabulary and the file then stay as they were.
    void SaveTags(const CTagVocabulary& tags);
    [[nodiscard]] const std::string& GetTagName(std::string_view id) const { return m_tags.GetTagName(id); }
    [[nodiscard]] const std::string& GetTagID(std::string_view name) const { return m_tags.GetTagID(name); }
    [[nodiscard]] const CTagVocabulary& GetTags() const { return m_tags; }
    [[nodiscard]] CTagVocabulary& GetTags() { return m_tags; }

private:
    // A settings file that was present but could not be read: kept as NAME.bad before it is first replaced. And
    // what each side held, per entry, when the file was last read or written, for merging a change made by
    // another writer.
    struct FileState {
        bool unreadable = false;
        bool preserved = false;
        // Kept as lists and looked up only when a save merges: loading a wide file stays a copy, not a hash.
        SettingsEntries ours;
        SettingsEntries written;
    };

    void LoadConfigurationFile();
    void LoadFiltersFile();
    CPropDocument* AddDocumentEntry(std::unique_ptr<CPropDocument> entry);
    [[nodiscard]] std::string PathOf(std::string_view fileName) const;
    // Reads a settings file into an element; false when it is missing or unreadable (reported once).
    bool ReadSettingsFile(std::string_view fileName, xml_item& into, FileState& state);
    void PreserveUnreadable(std::string_view fileName, FileState& state);
    void CheckSavable();
    // The configuration file's entries as this run would write them.
    [[nodiscard]] SettingsEntries OwnConfigurationEntries() const;
    void WriteConfigurationFile();
    void WriteFiltersFile();
    // Merges with the file as it is on disk now, writes, and takes the snapshots of both sides.
    void WriteMerged(std::string_view fileName, FileState& state, const SettingsEntries& ours,
                     const std::function<SettingsEntries(const xml_item&)>& entriesOf,
                     const std::function<std::unique_ptr<xml_item>(const SettingsEntries&)>& elementOf,
                     const std::function<std::unique_ptr<xml_item>()>& makeReader);
    // The file as it is on disk now; null when it is missing or cannot be read.
    [[nodiscard]] std::unique_ptr<xml_item> ReadBack(std::string_view fileName,
                                                     const std::function<std::unique_ptr<xml_item>()>& make) const;

    std::string m_folder;
    SettingsUse m_use = SettingsUse::kReadWrite;
    std::string m_folderProblem; // why the folder could not be read; its files are then never written over
    CPropTarvo* m_app = nullptr;
    CPropDocument* m_defaultDocument = nullptr;
    std::unordered_map<std::string, CPropDocument*, TextHash, std::equal_to<>> m_documents;
    std::function<std::string()> m_activeTitle;
    std::string m_lastOpenedName;
    std::unique_ptr<CFilter> m_rootFilter;
    CListedFilters m_listedFilters;
    CTagVocabulary m_tags;
    CColourPalette m_palette;
    std::uint32_t m_currentColour = 0;
    FileState m_configurationState;
    FileState m_filtersState;
    FileState m_tagsState;
    std::vector<std::string> m_messages;
    std::function<void(SettingsFile, SettingsWrite)> m_changeListener;
};

// The single configuration object. Until CreateConfiguration runs it holds the defaults and reads no file.
CConfiguration& GetConfiguration();
// Makes the single configuration object from a settings folder (see ResolveSettingsFolder), replacing an earlier
// one; references to the earlier object are no longer valid.
CConfiguration& CreateConfiguration(const std::string& folder, SettingsUse use = SettingsUse::kReadWrite);
