#include "settings/configuration.h"

#include "data/xmlerror.h"
#include "filters/filter.h"
#include "settings/settingsfileentries.h"
#include "settings/settingsfolder.h"

#include <filesystem>
#include <system_error>

namespace {
std::unique_ptr<CConfiguration>& SingleConfiguration() {
    static std::unique_ptr<CConfiguration> configuration;
    return configuration;
}
} // namespace

CConfiguration::CConfiguration() : CConfiguration(std::string()) {}

CConfiguration::CConfiguration(std::string folder, SettingsUse use) : m_folder(std::move(folder)), m_use(use) {
    SetName(kElementName);
    if (!m_folder.empty()) m_folderProblem = SettingsFolderProblem(m_folder);
    if (!m_folderProblem.empty())
        m_messages.push_back("cannot read the settings folder " + m_folder + ": " + m_folderProblem +
                             "; using the defaults");
    LoadTags();
    m_rootFilter = std::make_unique<CFilter>();
    m_rootFilter->SetFilterName(CFilter::kRootName);
    LoadConfigurationFile();
    auto entry = std::make_unique<CPropDocument>();
    entry->SetDocumentTitle(CPropDocument::kDefaultTitle);
    m_defaultDocument = AddDocumentEntry(std::move(entry));
    LoadFiltersFile();
    m_configurationState.ours = OwnConfigurationEntries();
    m_filtersState.ours = FilterEntries(*m_rootFilter);
}

CConfiguration::~CConfiguration() = default;

std::string CConfiguration::PathOf(std::string_view fileName) const {
    return SettingsFilePath(m_folder, fileName);
}

bool CConfiguration::ReadSettingsFile(std::string_view fileName, xml_item& into, FileState& state) {
    // Without a folder nothing is read: the defaults must not depend on the process's current directory.
    if (m_folder.empty() || !m_folderProblem.empty()) return false;
    const std::string path = PathOf(fileName);
    std::error_code error;
    std::string reason;
    if (!std::filesystem::exists(path, error)) {
        if (!error) return false;
        reason = error.message();
    } else {
        try {
            into.LoadFile(path);
            return true;
        } catch (const std::exception& failure) {
            reason = failure.what();
        }
    }
    // The file holds the user's settings even if this run cannot read them: say so once, and keep it aside
    // before it is replaced at exit.
    state.unreadable = true;
    std::string message = "cannot read " + path + ": " + reason + "; using the defaults";
    if (m_use == SettingsUse::kReadWrite)
        message += " (the file is kept as " + path + ".bad when the settings are next saved)";
    m_messages.push_back(std::move(message));
    return false;
}

void CConfiguration::LoadConfigurationFile() {
    xml_item file;
    const bool read = ReadSettingsFile(kConfigurationFileName, file, m_configurationState);
    const xml_item* appElement = nullptr;
    std::vector<const xml_item*> documents;
    if (read) {
        m_configurationState.written = ConfigurationEntries(file);
        for (const Ptr& child : file.Children()) {
            if (child->GetName() == CPropTarvo::kElementName) {
                if (!appElement) appElement = child.get();
            } else if (child->GetName() == CPropDocument::kElementName) {
                documents.push_back(child.get());
            }
        }
    }
    // The application entry always exists and comes first; parts a file lacks come from the defaults.
    auto app = std::make_unique<CPropTarvo>();
    app->LoadEntry(appElement);
    m_app = static_cast<CPropTarvo*>(Add(std::move(app), /*isProperty=*/false));
    for (const xml_item* element : documents) {
        auto entry = std::make_unique<CPropDocument>();
        entry->LoadEntry(*element);
        if (entry->GetDocumentTitle() == CPropDocument::kDefaultTitle) continue; // never used; never written
        AddDocumentEntry(std::move(entry));
    }
}

void CConfiguration::LoadFiltersFile() {
    // Loaded as filter nodes throughout; the top element is the root, whose own attributes are not read.
    CFilter file;
    if (ReadSettingsFile(kFiltersFileName, file, m_filtersState)) {
        m_filtersState.written = FilterEntries(file);
        // Taken from the back, which moves nothing, and added in their order: linear in the number of filters.
        std::vector<Ptr> filters;
        for (int i = file.GetCount(/*isProperty=*/false) - 1; i >= 0; --i)
            filters.push_back(file.RemoveAt(i, /*isProperty=*/false, /*destroy=*/false));
        for (auto it = filters.rbegin(); it != filters.rend(); ++it)
            m_rootFilter->Add(std::move(*it), /*isProperty=*/false);
    }
    RebuildFilterList();
}

namespace {

// One entry per group and one per tag, so that a merge keeps a tag added by hand beside one added in the wizard.
constexpr char kKeySeparator = '\n'; // cannot occur in a name (see IsValidName)

SettingsEntries TagEntries(const CTagVocabulary& tags) {
    SettingsEntries entries;
    for (const auto& [group, groupTags] : tags.Groups()) {
        entries.push_back({"g" + std::string(1, kKeySeparator) + group, group});
        for (const auto& [id, name] : groupTags)
            entries.push_back({"t" + std::string(1, kKeySeparator) + group + kKeySeparator + id, name});
    }
    return entries;
}

CTagVocabulary VocabularyOf(const SettingsEntries& entries) {
    CTagVocabulary tags;
    for (const SettingsEntry& entry : entries) {
        if (entry.key.size() < 2 || entry.key[1] != kKeySeparator) continue;
        const std::string rest = entry.key.substr(2);
        if (entry.key[0] == 'g') {
            tags.AddGroup(rest);
            continue;
        }
        const std::size_t split = rest.find(kKeySeparator);
        if (split == std::string::npos) continue;
        // A tag whose group the other side removed comes back with its group: the tag was this side's word.
        tags.AddTag(rest.substr(0, split), rest.substr(split + 1), entry.text);
    }
    return tags;
}

} // namespace

void CConfiguration::LoadTags() {
    m_tags.Clear();
    if (!m_folder.empty()) m_tags.Load(PathOf(CTagVocabulary::kFileName));
    m_tagsState.ours = TagEntries(m_tags);
    m_tagsState.written = m_tagsState.ours;
}

void CConfiguration::SaveTags(const CTagVocabulary& tags) {
    CheckSavable();
    const std::string path = PathOf(CTagVocabulary::kFileName);
    const SettingsEntries ours = TagEntries(tags);
    SettingsEntries toWrite = ours;
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        CTagVocabulary onDisk;
        onDisk.Load(path);
        toWrite = MergeSettingsEntries(ours, SnapshotOf(m_tagsState.ours), TagEntries(onDisk),
                                       SnapshotOf(m_tagsState.written));
    }
    CTagVocabulary merged = VocabularyOf(toWrite);
    merged.Save(path);
    m_tags = std::move(merged);
    m_tagsState.ours = TagEntries(m_tags);
    m_tagsState.written = m_tagsState.ours;
}

CPropDocument* CConfiguration::AddDocumentEntry(std::unique_ptr<CPropDocument> entry) {
    auto* added = static_cast<CPropDocument*>(Add(std::move(entry), /*isProperty=*/false));
    // Attaching handed down the configuration's own (absent) dirty cell; the entry reports into its flag again.
    added->WireChangedFlag();
    added->ClearChanged();
    // The first entry of a name wins, as a lookup in child order would find it.
    m_documents.emplace(added->GetDocumentTitle(), added);
    return added;
}

CPropTarvo* CConfiguration::GetAppSettings() {
    m_app->LoadRadioFields();
    return m_app;
}

CPropDocument* CConfiguration::GetDocumentSettings(std::string_view name) {
    std::string resolved(name);
    if (resolved.empty() && m_activeTitle) resolved = m_activeTitle();
    if (resolved.empty()) resolved = m_lastOpenedName;
    if (resolved.empty() || resolved == CPropDocument::kDefaultTitle) return m_defaultDocument;

    CPropDocument* entry = nullptr;
    if (const auto found = m_documents.find(resolved); found != m_documents.end()) {
        entry = found->second;
    } else {
        auto created = std::make_unique<CPropDocument>();
        created->SetDocumentTitle(resolved);
        entry = AddDocumentEntry(std::move(created));
    }
    entry->LoadRadioFields();
    return entry;
}

void CConfiguration::RebuildFilterList() {
    m_listedFilters.Rebuild(*m_rootFilter);
}

void CConfiguration::PreserveUnreadable(std::string_view fileName, FileState& state) {
    if (!state.unreadable || state.preserved) return;
    const std::string path = PathOf(fileName);
    const std::string kept = path + ".bad";
    std::error_code error;
    std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        // A file that cannot be read cannot be copied either; moving it aside needs no reading.
        error.clear();
        std::filesystem::rename(path, kept, error);
    }
    if (error && std::filesystem::exists(path))
        throw FileError("Cannot keep " + path + " as " + kept + ": " + error.message());
    state.preserved = true;
    m_messages.push_back("kept the unreadable " + path + " as " + kept);
}

// Read in place: a copy of a hand-made entry with a great many attributes would cost far more than the file.
SettingsEntries CConfiguration::OwnConfigurationEntries() const {
    return ConfigurationEntries(*this, [this](const xml_item& child) {
        const auto& entry = static_cast<const CPropDocument&>(child);
        // Entries read from the file are kept, so that the settings of documents not opened in this run
        // survive; entries made in this run are written once something changed them.
        return &entry != m_defaultDocument && (entry.IsStored() || entry.IsChanged());
    });
}

std::unique_ptr<xml_item> CConfiguration::ReadBack(std::string_view fileName,
                                                   const std::function<std::unique_ptr<xml_item>()>& make) const {
    const std::string path = PathOf(fileName);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return nullptr;
    try {
        std::unique_ptr<xml_item> file = make();
        file->LoadFile(path);
        return file;
    } catch (const std::exception&) {
        return nullptr; // what cannot be read holds nothing to keep; this side's settings are written whole
    }
}

void CConfiguration::WriteMerged(std::string_view fileName, FileState& state, const SettingsEntries& ours,
                                 const std::function<SettingsEntries(const xml_item&)>& entriesOf,
                                 const std::function<std::unique_ptr<xml_item>(const SettingsEntries&)>& elementOf,
                                 const std::function<std::unique_ptr<xml_item>()>& makeReader) {
    PreserveUnreadable(fileName, state);
    SettingsEntries toWrite = ours;
    // A file that is gone was removed by hand or never written: there is nothing of the other side to keep.
    if (const std::unique_ptr<xml_item> onDisk = ReadBack(fileName, makeReader))
        toWrite = MergeSettingsEntries(ours, SnapshotOf(state.ours), entriesOf(*onDisk), SnapshotOf(state.written));
    elementOf(toWrite)->SaveFile(PathOf(fileName));
    state.ours = ours;
    const std::unique_ptr<xml_item> written = ReadBack(fileName, makeReader);
    state.written = written ? entriesOf(*written) : std::move(toWrite);
}

void CConfiguration::WriteConfigurationFile() {
    WriteMerged(
        kConfigurationFileName, m_configurationState, OwnConfigurationEntries(),
        [](const xml_item& top) { return ConfigurationEntries(top); }, ConfigurationElement,
        [] { return std::make_unique<xml_item>(); });
}

void CConfiguration::WriteFiltersFile() {
    WriteMerged(kFiltersFileName, m_filtersState, FilterEntries(*m_rootFilter), FilterEntries, FiltersElement,
                [] { return std::make_unique<CFilter>(); });
}

void CConfiguration::CheckSavable() {
    if (m_folder.empty()) throw FileError("Cannot save the settings: no settings folder was given");
    if (m_use == SettingsUse::kReadOnly) throw FileError("Cannot save the settings: they were read for reading only");
    if (!m_folderProblem.empty())
        throw FileError("Cannot save the settings: the settings folder " + m_folder + ": " + m_folderProblem);
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error) throw FileError("Cannot create the settings folder " + m_folder + ": " + error.message());
}

void CConfiguration::SaveConfigurationFile() {
    CheckSavable();
    WriteConfigurationFile();
}

void CConfiguration::SaveFiltersFile() {
    CheckSavable();
    WriteFiltersFile();
}

void CConfiguration::Save() {
    CheckSavable();
    // Both files are attempted; the first failure is reported.
    std::exception_ptr failure;
    for (void (CConfiguration::*write)() :
         {&CConfiguration::WriteConfigurationFile, &CConfiguration::WriteFiltersFile}) {
        try {
            (this->*write)();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

CConfiguration& GetConfiguration() {
    std::unique_ptr<CConfiguration>& configuration = SingleConfiguration();
    if (!configuration) configuration = std::make_unique<CConfiguration>();
    return *configuration;
}

CConfiguration& CreateConfiguration(const std::string& folder, SettingsUse use) {
    std::unique_ptr<CConfiguration>& configuration = SingleConfiguration();
    configuration.reset();
    configuration = std::make_unique<CConfiguration>(folder, use);
    return *configuration;
}
