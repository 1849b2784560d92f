// The one tree walk: the orders, the depths, what each answer of a visitor does, a visitor that changes the
// node it is given, and trees far deeper than a recursive walk could go.
#include "data/treewalk.h"
#include "data/xmlitem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// r
// +- a
// |  +- a1
// |  +- a2
// +- b
// |  +- b1
// |     +- b11
// +- c
std::unique_ptr<xml_item> Sample() {
    auto root = std::make_unique<xml_item>();
    root->LoadXml("<r><a><a1/><a2/></a><b><b1><b11/></b1></b><c/></r>");
    return root;
}

struct WalkCase {
    const char* name;
    // The answer of enter for a node and its depth; none for "no enter at all".
    std::function<WalkStep(const xml_item&, std::size_t)> enter;
    // The answer of leave; none for "no leave at all".
    std::function<WalkStep(const xml_item&)> leave;
    const char* trace; // "+name/depth" for enter, "-name" for leave
};

void PrintTo(const WalkCase& c, std::ostream* out) {
    *out << c.name;
}

WalkStep Go(const xml_item&, std::size_t) {
    return WalkStep::kContinue;
}
std::function<WalkStep(const xml_item&, std::size_t)> AnswerAt(const std::string& name, WalkStep step) {
    return [name, step](const xml_item& node, std::size_t) { return node.GetName() == name ? step : Go(node, 0); };
}
std::function<WalkStep(const xml_item&)> LeaveAnswerAt(const std::string& name, WalkStep step) {
    return [name, step](const xml_item& node) { return node.GetName() == name ? step : WalkStep::kContinue; };
}
const std::function<WalkStep(const xml_item&)> kLeaveAll = [](const xml_item&) { return WalkStep::kContinue; };

class Walks : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Walks, VisitWhatTheAnswersSay) {
    const WalkCase& c = GetParam();
    const auto root = Sample();
    std::string trace;
    const auto enter = [&](const xml_item& node, std::size_t depth) {
        trace += "+" + node.GetName() + "/" + std::to_string(depth) + " ";
        return c.enter(node, depth);
    };
    const auto leave = [&](const xml_item& node) {
        trace += "-" + node.GetName() + " ";
        return c.leave(node);
    };
    if (!c.leave)
        WalkPreOrder(static_cast<const xml_item&>(*root), enter);
    else if (!c.enter)
        WalkPostOrder(static_cast<const xml_item&>(*root), leave);
    else
        WalkTree(static_cast<const xml_item&>(*root), enter, leave);
    EXPECT_EQ(trace, c.trace);
}

const WalkCase kWalkCases[] = {
    {"PreOrderWithDepths", Go, nullptr, "+r/0 +a/1 +a1/2 +a2/2 +b/1 +b1/2 +b11/3 +c/1 "},
    {"SkipPassesOverTheChildrenOnly", AnswerAt("b", WalkStep::kSkipChildren), nullptr,
     "+r/0 +a/1 +a1/2 +a2/2 +b/1 +c/1 "},
    {"SkipAtTheRootVisitsNothingElse", AnswerAt("r", WalkStep::kSkipChildren), nullptr, "+r/0 "},
    {"StopEndsTheWalkAtOnce", AnswerAt("a2", WalkStep::kStop), nullptr, "+r/0 +a/1 +a1/2 +a2/2 "},
    {"PostOrder", nullptr, kLeaveAll, "-a1 -a2 -a -b11 -b1 -b -c -r "},
    {"StopAfterChildren", nullptr, LeaveAnswerAt("b1", WalkStep::kStop), "-a1 -a2 -a -b11 -b1 "},
    {"LeaveFollowsTheChildren", Go, kLeaveAll,
     "+r/0 +a/1 +a1/2 -a1 +a2/2 -a2 -a +b/1 +b1/2 +b11/3 -b11 -b1 -b +c/1 -c -r "},
    {"NoLeaveWhereTheChildrenWereSkipped", AnswerAt("b", WalkStep::kSkipChildren), kLeaveAll,
     "+r/0 +a/1 +a1/2 -a1 +a2/2 -a2 -a +b/1 +c/1 -c -r "},
    {"StopInLeave", Go, LeaveAnswerAt("a", WalkStep::kStop), "+r/0 +a/1 +a1/2 -a1 +a2/2 -a2 -a "},
};

INSTANTIATE_TEST_SUITE_P(Answers, Walks, ::testing::ValuesIn(kWalkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Walk, AVisitorMayChangeTheChildrenOfTheNodeItIsGiven) {
    // Pruning on the way down: each node drops its children named "x" before the walk reaches them.
    auto root = std::make_unique<xml_item>();
    root->LoadXml("<r><x><deep/></x><a><x/><b/></a><x/></r>");
    std::string seen;
    WalkPreOrder(*root, [&seen](xml_item& node) {
        while (xml_item* drop = node.FindByName("x", /*isProperty=*/false))
            node.RemoveChild(drop);
        seen += node.GetName() + " ";
    });
    EXPECT_EQ(seen, "r a b ");
}

TEST(Walk, TreesOfAnyDepth) {
    constexpr std::size_t kDepth = 300000;
    xml_item root;
    xml_item* at = &root;
    for (std::size_t i = 0; i < kDepth; ++i)
        at = at->Add(std::make_unique<xml_item>(), /*isProperty=*/false);
    std::size_t deepest = 0;
    WalkPreOrder(root, [&deepest](const xml_item&, std::size_t depth) { deepest = std::max(deepest, depth); });
    EXPECT_EQ(deepest, kDepth);
    std::size_t left = 0;
    const xml_item* first = nullptr;
    WalkPostOrder(root, [&](const xml_item& node) {
        if (!first) first = &node;
        ++left;
    });
    EXPECT_EQ(left, kDepth + 1);
    EXPECT_EQ(first, at) << "the deepest node is left first";
}

} // namespace
