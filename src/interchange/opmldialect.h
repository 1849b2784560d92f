#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The names of Tarvo's OPML dialect, shared by its writer and reader. Everything an item holds beyond its title and
// note is written as attributes in a namespace of Tarvo's own, which other programs pass over.
namespace opml {

inline constexpr std::string_view kNamespace = "urn:x-tarvo:opml:1";
inline constexpr std::string_view kPrefix = "tarvo";

// Attributes other outliners read.
inline constexpr std::string_view kText = "text";
inline constexpr std::string_view kNote = "_note";
inline constexpr std::string_view kStatus = "_status";
inline constexpr std::string_view kChecked = "checked";

// Local names in Tarvo's namespace that carry an item's properties; an item attribute of such a name is written
// after kEscapedAttribute. Runs of properties are numbered from the second one on ("tags-2").
inline constexpr std::string_view kUntitled = "untitled"; // "yes": the title is not "text" but among the properties
inline constexpr std::array<std::string_view, 4> kDateProperties = {"hhStartTime", "hhTargetTime", "hhFinishTime",
                                                                    "hhCreateTime"};
inline constexpr std::array<std::string_view, 4> kDateNames = {"start", "due", "finish", "created"};
inline constexpr std::string_view kTags = "tags";
inline constexpr std::string_view kTagNames = "tagNames";
inline constexpr std::string_view kProperties = "properties";
inline constexpr std::string_view kEscapedAttribute = "attr.";

// The local name of the n-th run (from 1) of a kind: "tags", "tags-2", ...
std::string RunName(std::string_view kind, std::size_t run);
// The run number when name is a run of kind, else 0.
std::size_t RunNumber(std::string_view name, std::string_view kind);
// Whether an item attribute of this name must be written after kEscapedAttribute to keep it apart.
bool IsReservedName(std::string_view name);

// A list of texts in one attribute: separated by ",", with "\" before a "," or "\" inside an entry.
std::string JoinList(const std::vector<std::string_view>& entries);
std::vector<std::string> SplitList(std::string_view value);

} // namespace opml
