/*
 * Checks the component search that FindComponents runs over directory-to-parent edges, and the
 * bounded IndexStack it uses. Search makes the calls in the order they need (InitGraph, one
 * AddEdge per pair, then FindComponents) and stops at the first failure, so each case sees the
 * status of the step that failed. The tables check component numbers per node, messages and host
 * codes for bad edges and stack overflow, and the refusal of a second init or search. They also
 * check that every failed allocation is reported, and how IndexStack grows up to its limit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "common/exports/export_layer.h"
#include "common/base/alloc.h"
#include "disk/tree/directory_graph.h"
#include "disk/tree/index_stack.h"
#include "scoped_faults.h"

using namespace ox;
using namespace ox::disk;

namespace {

using Edges = std::vector<std::pair<int32_t, int32_t>>;

// A failing status from any step is returned at once, so later edges are never added.
Status Search(DirectoryGraph& g, const Edges& edges) {
  Status s = InitGraph(&g);
  if (s.failed()) return s;
  for (auto [from, to] : edges) {
    s = AddEdge(&g, from, to);
    if (s.failed()) return s;
  }
  return FindComponents(&g);
}

// i -> i+1 for i below `top`, and `top` its own parent: every child numbered below its parent.
Edges DownwardChain(int32_t top) {
  Edges e;
  for (int32_t i = 0; i < top; ++i) e.push_back({i, i + 1});
  e.push_back({top, top});
  return e;
}

// 0 is its own parent and each i above it sits under i - 1, so every parent is numbered below its
// child. Length 256 covers every number from 0 to 255.
Edges UpwardChain(int32_t length) {
  Edges e{{0, 0}};
  for (int32_t i = 1; i < length; ++i) e.push_back({i, i - 1});
  return e;
}

}  // namespace

// Components are numbered from 0 in the order they complete, and each unused number completes as a
// component of its own. When 1 and 2 merge, every later number shifts down by one: 3 gets 2 and
// 255 gets 254.
TEST(FindComponents, NumbersComponentsInTheOrderTheSearchCompletesThem) {
  struct Case {
    const char* what;
    Edges edges;
    std::vector<std::pair<int32_t, int32_t>> expected;  // node, component
  } cases[] = {
      {"only 0, its own parent", {{0, 0}}, {{0, 0}, {1, 1}, {255, 255}}},
      {"1 and 2 each other's parent", {{1, 2}, {2, 1}}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {255, 254}}},
      {"a cycle of three and a child of it",
       {{1, 2}, {2, 3}, {3, 1}, {4, 1}},
       {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 3}}},
      {"children numbered above their parent", {{5, 5}, {6, 5}, {7, 5}}, {{4, 4}, {5, 5}, {6, 6}, {7, 7}}},
      // the search reaches 9 from 4 and completes 9 first
      {"a child numbered below its parent", {{0, 0}, {9, 0}, {4, 9}}, {{3, 3}, {9, 4}, {4, 5}, {5, 6}, {10, 10}}},
      {"unused numbers only", {}, {{0, 0}, {128, 128}, {255, 255}}},
      {"128 directories numbered downwards fill the stack", DownwardChain(127), {{127, 0}, {0, 127}, {128, 128}}},
      {"upward chains are never deep on the stack", UpwardChain(256), {{0, 0}, {255, 255}}},
  };
  for (const auto& c : cases) {
    DirectoryGraph g;
    ASSERT_TRUE(Search(g, c.edges).ok()) << c.what;
    for (auto [node, component] : c.expected) EXPECT_EQ(g.components[node], component) << c.what << ", node " << node;
  }
}

// Each failure is unshown, maps to host code 1 and leaves components null. DownwardChain(128) has
// 129 nodes, one more than the stack holds.
TEST(FindComponents, Failures) {
  struct Case {
    const char* what;
    Edges edges;
    const char* message;
  } cases[] = {
      {"edge to 256", {{0, 0}, {3, 256}}, "Invalid edge in graph"},
      {"edge to -1", {{7, -1}}, "Invalid edge in graph"},
      {"129 directories numbered downwards", DownwardChain(128), "Overflow of Stack"},
  };
  for (const auto& c : cases) {
    DirectoryGraph g;
    Status s = Search(g, c.edges);
    EXPECT_STREQ(s.message(), c.message) << c.what;
    EXPECT_FALSE(s.shown()) << c.what;
    EXPECT_EQ(ToHostResult(s), 1) << c.what;
    EXPECT_EQ(g.components, nullptr) << c.what;
  }
}

// A refused second search keeps the numbers found by the first. AddEdge accepts 300 without
// checking it.
TEST(FindComponents, RefusesToRunTwiceAndGraphsToInitTwice) {
  DirectoryGraph g;
  ASSERT_TRUE(Search(g, {{0, 0}}).ok());
  Status again = FindComponents(&g);
  EXPECT_STREQ(again.message(), "SC already filled");
  EXPECT_FALSE(again.shown());
  EXPECT_EQ(g.components[0], 0);
  Status init = InitGraph(&g);
  EXPECT_STREQ(init.message(), "Already initialized");
  EXPECT_FALSE(init.shown());
  // an invalid edge is reported before a second search is refused
  ASSERT_TRUE(AddEdge(&g, 1, 300).ok());
  EXPECT_STREQ(FindComponents(&g).message(), "Invalid edge in graph");
}

// Fails allocation n for n = 1, 2, ... until a run gets through, so each allocation the search
// makes fails once. Every such failure must map to host code 11 and leave components null.
TEST(FindComponents, EveryFailedAllocationIsOutOfMemoryAndLeaksNothing) {
  Edges edges = {{0, 0}, {1, 2}, {2, 1}, {3, 2}, {9, 0}, {4, 9}};
  for (uint64_t n = 1;; ++n) {
    DirectoryGraph g;
    oxtest::ScopedAllocationFailure failing(n);
    Status s = Search(g, edges);
    failing.Disarm();
    if (s.ok()) {
      EXPECT_EQ(g.components[2], g.components[1]);
      EXPECT_GT(n, 256u);  // one array of lists and 256 empty lists at least
      break;
    }
    ASSERT_EQ(ToHostResult(s), 11) << "allocation " << n;
    EXPECT_EQ(g.components, nullptr);
  }
}

// Make refuses a limit above 2000000000 and a capacity above the limit, each with its own message.
// The same stack is made again further down.
TEST(IndexStack, LimitsAndGrowth) {
  IndexStack stack;
  struct Case {
    uint32_t capacity, limit;
    const char* message;
  } refused[] = {
      {0, 2000000001u, "Capacity of stack is too large"},
      {5, 4, "Capacity of stack too large"},
  };
  for (const auto& c : refused) {
    Status s = stack.Make(c.capacity, c.limit);
    EXPECT_STREQ(s.message(), c.message);
    EXPECT_FALSE(s.shown());
  }
  ASSERT_TRUE(stack.Make(0, 5).ok());
  std::vector<uint32_t> capacities;
  for (uint32_t x = 10; x < 15; ++x) {
    ASSERT_TRUE(stack.Push(x).ok());
    capacities.push_back(stack.capacity());
  }
  EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 4, 4, 5}));  // doubling, capped by the limit
  // At the limit a push fails and the count stays at 5.
  Status over = stack.Push(15);
  EXPECT_STREQ(over.message(), "Overflow of Stack");
  EXPECT_FALSE(over.shown());
  EXPECT_EQ(stack.count(), 5u);
  for (uint32_t x = 15; x-- > 10;) EXPECT_EQ(stack.Pop(), x);
  EXPECT_TRUE(stack.empty());

  ASSERT_TRUE(stack.Make(1, 2000000000u).ok());  // the largest limit is allowed
  // The first push fits the initial capacity of 1. The second needs growth, and the failed
  // allocation gives host code 11 and keeps the one element.
  oxtest::ScopedAllocationFailure failing(1);
  ASSERT_TRUE(stack.Push(1).ok());  // fits: no allocation
  EXPECT_EQ(ToHostResult(stack.Push(2)), 11);
  failing.Disarm();
  EXPECT_EQ(stack.count(), 1u);
  EXPECT_EQ(stack.Pop(), 1u);
}
