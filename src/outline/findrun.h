#pragma once

#include "outline/quickfind.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>

class CFoldedTexts;
class COutlineItem;

// One search of the find bar, done in slices between events so that the window answers while it runs: first the
// match next to the current row (in the direction, going round at the end), stopping at the first one found;
// then the count of all matches and the found one's place among them ("N of M"). Whatever fits in the first slice
// is done before Start returns, so a small outline answers at once. The run is abandoned by destroying it (a new
// query replaces it); a change of any tree meanwhile starts it again, since its place in the tree may be gone.
class CFindRun final : public QObject {
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;
    // What one slice may take on the interface thread, well below what a user notices.
    static constexpr Clock::duration kSliceBudget = std::chrono::milliseconds(8);

    struct Scope {
        COutlineItem* top = nullptr;        // the rows below it are searched (its own row too, unless it is the root)
        quickfind::RowRule rule;            // which items have rows
        const COutlineItem* from = nullptr; // the current row, or null
    };

    // folded may be null; it must outlive the run.
    CFindRun(Scope scope, const QString& query, quickfind::Direction direction, bool includeFrom, CFoldedTexts* folded,
             QObject* parent = nullptr);
    ~CFindRun() override;

    // Runs the first slice, then the rest from the event loop.
    void Start(Clock::duration sliceBudget = kSliceBudget);
    [[nodiscard]] bool IsFinding() const;
    [[nodiscard]] bool IsCounting() const;
    [[nodiscard]] bool HasEnded() const;
    // The match as far as it is known: item once found (position and count once counted).
    [[nodiscard]] const quickfind::Match& Result() const { return m_match; }

signals:
    // The next match is known (item null when there is none; count is then 0 and final).
    void Found(const quickfind::Match& match);
    // Position and count are known too.
    void Counted(const quickfind::Match& match);
    // A tree changed while the run went on; it has ended without a result.
    void Interrupted();

private:
    class Walk;
    enum class Phase { Finding, Counting, Ended };

    void RunSlice();
    void Restart();
    bool FindSome(Clock::time_point deadline);
    bool CountSome(Clock::time_point deadline);
    void EndFinding(COutlineItem* found);
    [[nodiscard]] bool Matches() const;

    Scope m_scope;
    quickfind::Query m_query;
    quickfind::Direction m_direction;
    bool m_includeFrom;
    CFoldedTexts* m_folded;
    Clock::duration m_budget = kSliceBudget;
    Phase m_phase = Phase::Finding;
    std::unique_ptr<Walk> m_walk;
    std::uint64_t m_editCount = 0;
    quickfind::Match m_match;
    const COutlineItem* m_start = nullptr; // where the finding began; it ends there, round once
    bool m_fromValid = false;
    bool m_checkCurrent = false; // the walk's current item is still to be looked at
    int m_count = 0;
    int m_countedBefore = 0; // matches met before the found one while counting
    bool m_foundCounted = false;
    QTimer m_slices;
};
