#pragma once

#include <map>
#include <string>
#include <string_view>

// The tag vocabulary of the tags file: groups of tags, each tag an identifier and a display name. Items store the
// identifiers, so a rename keeps them and a new tag gets one no tag of the vocabulary has.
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

    // Writes the vocabulary atomically in the layout Load reads: a root element whose children are the groups,
    // each a name element followed by one element per tag holding an identifier element and a name element.
    // Raises FileError and leaves path as it was when it cannot.
    void Save(const std::string& path) const;

    // Whether a text can be a group or tag name: not empty, and with no control characters (which XML cannot
    // hold, and a name on one line never needs).
    [[nodiscard]] static bool IsValidName(std::string_view name);
    // The edits of the Tag Wizard; each answers false and changes nothing for a bad name, a group that exists or
    // does not, or a tag the group does not hold.
    bool AddGroup(const std::string& group);
    bool RenameGroup(const std::string& group, const std::string& newName);
    bool DeleteGroup(const std::string& group);
    // Adds a tag under a fresh identifier (making the group when needed) and returns the identifier; "" for a bad
    // name or one the group already has.
    std::string AddNewTag(const std::string& group, const std::string& name);
    bool RenameTag(const std::string& group, const std::string& id, const std::string& newName);
    bool DeleteTag(const std::string& group, const std::string& id);
    // An identifier no tag of any group has. Made from the clock so that a tag deleted in an earlier run (whose
    // identifier items of closed documents may still carry) is not brought back under another name.
    [[nodiscard]] std::string NewTagId() const;
    [[nodiscard]] bool HasTagId(std::string_view id) const;

    friend bool operator==(const CTagVocabulary&, const CTagVocabulary&) = default;

    // The display name of an identifier in the first group that has it; "" when none has.
    [[nodiscard]] const std::string& GetTagName(std::string_view id) const;
    // The identifier of the first tag, over the groups and their tags in order, with exactly this display name.
    [[nodiscard]] const std::string& GetTagID(std::string_view name) const;
    [[nodiscard]] const GroupMap& Groups() const { return m_groups; }

private:
    GroupMap m_groups;
};
