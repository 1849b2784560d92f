#include "outline/findrun.h"

#include "data/outlineitem.h"

#include <vector>

namespace {
// How many items are looked at between two looks at the clock.
constexpr int kStepsPerClockLook = 128;
} // namespace

// A place in the outline order of the rows below a top item that can step either way and goes round at the ends.
// Hidden items are passed through where the walk starts on one, so that a hidden current row still has its place.
class CFindRun::Walk {
public:
    Walk(COutlineItem& top, const quickfind::RowRule& rule) : m_top(top), m_rule(rule) { ToTop(); }

    void ToTop() {
        m_path.clear();
        m_path.push_back({&m_top, 0, quickfind::Row::Show, /*open=*/true});
    }
    // False when item is not below top; the walk then stays at top.
    bool MoveTo(const COutlineItem& item) {
        std::vector<const COutlineItem*> chain;
        const COutlineItem* at = &item;
        for (; at && at != &m_top; at = at->ParentItem())
            chain.push_back(at);
        ToTop();
        if (!at) return false;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            Push(static_cast<std::size_t>(m_path.back().item->IndexOf(*it, /*isProperty=*/false)));
        return true;
    }
    [[nodiscard]] COutlineItem& Current() const { return *m_path.back().item; }
    // Whether the current item has a row (the top's row is there whatever the display states say).
    [[nodiscard]] bool IsRow() const {
        if (m_path.size() == 1) return !m_top.IsRoot();
        return m_path[m_path.size() - 2].open && m_path.back().row == quickfind::Row::Show;
    }
    // One item on in outline order; true when that went round from the end to the top.
    bool Next() {
        if (m_path.back().open && !Current().Children().empty()) {
            Push(0);
            return false;
        }
        while (m_path.size() > 1) {
            const std::size_t next = m_path.back().index + 1;
            m_path.pop_back();
            if (m_path.back().open && next < Current().Children().size()) {
                Push(next);
                return false;
            }
        }
        return true;
    }
    // One item back; true when that went round from the top to the end.
    bool Previous() {
        if (m_path.size() == 1) {
            DescendToLast();
            return true;
        }
        const std::size_t index = m_path.back().index;
        m_path.pop_back();
        if (m_path.back().open && index > 0) {
            Push(index - 1);
            DescendToLast();
        }
        return false;
    }

private:
    struct Frame {
        COutlineItem* item;
        std::size_t index; // in its parent's children
        quickfind::Row row;
        bool open; // whether its children have rows
    };
    void Push(std::size_t index) {
        const Frame& parent = m_path.back();
        auto* child = static_cast<COutlineItem*>(parent.item->Children()[index].get());
        const quickfind::Row row = parent.open ? m_rule(*child) : quickfind::Row::SkipSubtree;
        m_path.push_back({child, index, row, parent.open && row != quickfind::Row::SkipSubtree});
    }
    void DescendToLast() {
        while (m_path.back().open && !Current().Children().empty())
            Push(Current().Children().size() - 1);
    }

    COutlineItem& m_top;
    const quickfind::RowRule& m_rule;
    std::vector<Frame> m_path;
};

CFindRun::CFindRun(Scope scope, const QString& query, quickfind::Direction direction, bool includeFrom,
                   CFoldedTexts* folded, QObject* parent)
    : QObject(parent), m_scope(std::move(scope)), m_query(query), m_direction(direction), m_includeFrom(includeFrom),
      m_folded(folded) {
    m_slices.setSingleShot(true);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &CFindRun::RunSlice);
}

CFindRun::~CFindRun() = default;

bool CFindRun::IsFinding() const {
    return m_phase == Phase::Finding;
}

bool CFindRun::IsCounting() const {
    return m_phase == Phase::Counting;
}

bool CFindRun::HasEnded() const {
    return m_phase == Phase::Ended;
}

void CFindRun::Start(Clock::duration sliceBudget) {
    m_budget = sliceBudget;
    Restart();
    RunSlice();
}

void CFindRun::Restart() {
    m_phase = Phase::Finding;
    m_match = {};
    m_editCount = xml_item::EditCount();
    m_walk = std::make_unique<Walk>(*m_scope.top, m_scope.rule);
    m_fromValid = m_scope.from && m_walk->MoveTo(*m_scope.from);
    m_checkCurrent = !m_fromValid || m_includeFrom;
    if (!m_fromValid && m_direction == quickfind::Direction::Backward) m_walk->Previous();
    m_start = &m_walk->Current();
}

void CFindRun::RunSlice() {
    if (m_phase == Phase::Ended) return;
    // Edited meanwhile: the places the run holds may be gone. The one who asked decides what to look for now.
    if (xml_item::EditCount() != m_editCount) {
        m_phase = Phase::Ended;
        emit Interrupted();
        return;
    }
    const Clock::time_point deadline = Clock::now() + m_budget;
    if (m_phase == Phase::Finding && !FindSome(deadline)) {
        m_slices.start();
        return;
    }
    if (m_phase == Phase::Counting && !CountSome(deadline)) {
        m_slices.start();
        return;
    }
}

bool CFindRun::Matches() const {
    return m_walk->IsRow() && quickfind::Holds(m_walk->Current(), m_query, m_folded);
}

bool CFindRun::FindSome(Clock::time_point deadline) {
    if (m_query.empty()) {
        EndFinding(nullptr);
        return true;
    }
    for (int steps = 1;; ++steps) {
        if (m_checkCurrent) {
            m_checkCurrent = false;
            if (Matches()) {
                EndFinding(&m_walk->Current());
                return true;
            }
        }
        const bool wrapped = m_direction == quickfind::Direction::Forward ? m_walk->Next() : m_walk->Previous();
        if (wrapped && m_fromValid) m_match.wrapped = true;
        if (&m_walk->Current() == m_start) {
            // Round once: the start itself is the last candidate (the only match goes round onto itself).
            EndFinding(Matches() ? &m_walk->Current() : nullptr);
            return true;
        }
        m_checkCurrent = true;
        if (steps % kStepsPerClockLook == 0 && Clock::now() >= deadline) return false;
    }
}

void CFindRun::EndFinding(COutlineItem* found) {
    m_match.item = found;
    if (!found) {
        m_match = {};
        m_phase = Phase::Ended;
        emit Found(m_match);
        if (m_phase == Phase::Ended) emit Counted(m_match);
        return;
    }
    m_phase = Phase::Counting;
    m_walk->ToTop();
    m_countedBefore = 0;
    m_count = 0;
    m_foundCounted = false;
    m_checkCurrent = true;
    emit Found(m_match);
    // Showing the match may open its branches; that is no reason to stop.
    m_editCount = xml_item::EditCount();
}

bool CFindRun::CountSome(Clock::time_point deadline) {
    for (int steps = 1;; ++steps) {
        if (m_checkCurrent && Matches()) {
            if (&m_walk->Current() == m_match.item) {
                m_countedBefore = m_count;
                m_foundCounted = true;
            }
            ++m_count;
        }
        m_checkCurrent = true;
        if (m_walk->Next()) break;
        if (steps % kStepsPerClockLook == 0 && Clock::now() >= deadline) return false;
    }
    m_match.count = m_count;
    m_match.position = m_foundCounted ? m_countedBefore + 1 : 0;
    m_phase = Phase::Ended;
    emit Counted(m_match);
    return true;
}
