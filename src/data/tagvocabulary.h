#pragma once

#include <map>
#include <string>
#include <string_view>

// The tag vocabulary read from the tags file: groups of tags, each tag an identifier and a display name. The file
// belongs to other programs of the handheld world; Tarvo only reads it.
class CTagVocabulary {
public:
    static constexpr const char* kFileName = "TarvoTags.xml";
    // The drop-down entry of the tags column that opens the Tag Wizard.
    static constexpr const char* kWizardEntry = "Tag Wizard";

    using TagMap = std::map<std::string, std::string, std::less<>>; // identifier to display name
    using GroupMap = std::map<std::string, TagMap, std::less<>>;    // group name to its tags, in byte order

    // Reads the file; a missing, unreadable or malformed file leaves the vocabulary empty, without a message.
    void Load(const std::string& path);
    void Clear() { m_groups.clear(); }
    // Adds one tag (for callers that build a vocabulary in memory).
    void AddTag(const std::string& group, const std::string& id, const std::string& name);

    // The display name of an identifier in the first group that has it; "" when none has.
    [[nodiscard]] const std::string& GetTagName(std::string_view id) const;
    // The identifier of the first tag, over the groups and their tags in order, with exactly this display name.
    [[nodiscard]] const std::string& GetTagID(std::string_view name) const;
    [[nodiscard]] const GroupMap& Groups() const { return m_groups; }

private:
    GroupMap m_groups;
};
