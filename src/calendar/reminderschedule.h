#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class COutlineItem;

// When an item reminds: at its due time (a due date without a time of day: at 09:00 local time that day), earlier
// by its remind attribute's minutes. Checked and deleted items, and items without a due date, never remind.
[[nodiscard]] std::optional<std::time_t> ReminderTime(const COutlineItem& item);
// The minutes of the remind attribute; 0 (at the due time) without one, or for one that is not a positive number.
[[nodiscard]] long RemindMinutes(const COutlineItem& item);
// Stores minutes as the remind attribute (0 removes it); false when the item had them already.
bool SetRemindMinutes(COutlineItem& item, long minutes);

// The reminders of all open documents, in time order, so that one timer serves them all. Building a document's
// part is one pass over its items; following the change of one item costs a logarithm of the count, whatever the
// size of the outline, and so does an item that comes or goes.
class ReminderSchedule {
public:
    using Document = const void*;
    struct Reminder {
        std::time_t when;
        Document document;
        COutlineItem* item;
        friend bool operator<(const Reminder& a, const Reminder& b) {
            if (a.when != b.when) return a.when < b.when;
            if (a.document != b.document) return a.document < b.document;
            return a.item < b.item;
        }
    };

    // Takes every reminder of the items below root at or after notBefore, in place of the document's former ones.
    // Those before it are returned: the ones missed since then, when notBefore is the last time Tarvo ran.
    std::vector<Reminder> Build(Document document, COutlineItem& root, std::time_t notBefore,
                                std::optional<std::time_t> missedSince = std::nullopt);
    // The item's values changed: its reminder follows, when it lies after now. One that went out (or was snoozed)
    // stays so while its time stays the same.
    void Update(Document document, COutlineItem& item, std::time_t now);
    // The item is no longer in its document (purged, cut); forgotten.
    void Forget(COutlineItem& item);
    // What one step did to a document: the items whose values changed follow (Update), the subtrees below entered
    // come in and those below left go. The cost is that of the items named and their subtrees, whatever the size
    // of the document.
    struct Step {
        const std::vector<COutlineItem*>& values;
        const std::vector<COutlineItem*>& entered;
        const std::vector<COutlineItem*>& left;
    };
    void Follow(Document document, const Step& step, std::time_t now);
    void RemoveDocument(Document document);
    // A reminder again at when (Snooze), whatever went out before.
    void RemindAt(Document document, COutlineItem& item, std::time_t when);

    [[nodiscard]] std::optional<Reminder> Next() const;
    // Whether the item is one the document's schedule knows: it stands in the document and may remind.
    [[nodiscard]] bool Holds(Document document, const COutlineItem* item) const {
        const auto found = m_states.find(item);
        return found != m_states.end() && found->second.document == document;
    }
    // The reminders due at now, taken off the schedule.
    std::vector<Reminder> TakeDue(std::time_t now);
    [[nodiscard]] std::size_t Size() const { return m_queue.size(); }

private:
    struct State {
        Document document;
        std::time_t base; // the item's own reminder time
        std::time_t when; // when it goes out: base, or a snooze's time
        bool queued;      // false once it went out, or for a time already past
    };
    void Place(Document document, COutlineItem& item, std::time_t base, std::time_t when, bool queued);
    void Unqueue(COutlineItem& item);

    std::set<Reminder> m_queue;
    std::unordered_map<const COutlineItem*, State> m_states;
};
