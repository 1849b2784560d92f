#pragma once

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CConfiguration;
class COutlineItem;
class QMimeData;

// The forms items take when they leave the outline, on the clipboard or in a drag, and the reading of what comes
// back: the outline text for every program, Tarvo's own form of the items whole (their XML, as the tree buffer
// keeps them) and OPML.
namespace outlinemime {

// The clipboard and a drag hold one string (twice over, as UTF-16 in Qt), so the text of a very deep or very large
// subtree, which can run to gigabytes, is refused instead of being built.
inline constexpr std::size_t kTextLimit = std::size_t{64} << 20;

[[nodiscard]] QString MimeType(std::string_view name);

// The outline text of the items, one after the other, or nothing when it would pass the limit.
[[nodiscard]] std::optional<std::string> BoundedOutlineText(const std::vector<const COutlineItem*>& items,
                                                            bool withNotes);

// The outline text, and beside it (without notes) Tarvo's own form of the items and OPML. Text with notes is for
// other programs, each note a line of it; the other forms carry the items whole.
[[nodiscard]] std::unique_ptr<QMimeData> MakeMimeData(const std::vector<const COutlineItem*>& items,
                                                      const std::string& text, bool withNotes,
                                                      const CConfiguration& config);

// Whether data holds a form that ReadMimeData reads.
[[nodiscard]] bool HasItems(const QMimeData& data);

// The items of data's best form under a root bound to cell: Tarvo's own, then OPML, then a Markdown list, then
// plain text. Null when it holds nothing to insert; raises when the form it holds cannot be read, so that nothing
// of it is inserted.
[[nodiscard]] std::unique_ptr<COutlineItem> ReadMimeData(const QMimeData& data, int* cell,
                                                         std::string_view colourIndex);

} // namespace outlinemime
