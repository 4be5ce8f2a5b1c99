// The broad phase lists each wanted overlapping pair once, whatever the sizes and positions:
// checked against a double loop on scenes that stress its cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/physics/ContactGrid.h"

namespace engine {
namespace {

using Item = ContactGrid::Item;

Item Box(Vector3 lo, Vector3 hi, uint32_t body, uint8_t layer = 0, uint8_t flags = ContactGrid::kTrigger) {
  return {{lo, hi}, body, layer, flags};
}

std::set<std::pair<uint32_t, uint32_t>> Brute(const std::vector<Item>& items, const uint32_t* matrix) {
  std::set<std::pair<uint32_t, uint32_t>> out;
  for (uint32_t i = 0; i < items.size(); ++i)
    for (uint32_t j = i + 1; j < items.size(); ++j) {
      const Item &a = items[i], &b = items[j];
      const bool overlap = a.box.min.x <= b.box.max.x && a.box.max.x >= b.box.min.x && a.box.min.y <= b.box.max.y &&
                           a.box.max.y >= b.box.min.y && a.box.min.z <= b.box.max.z && a.box.max.z >= b.box.min.z;
      if (overlap && a.body != b.body && ((matrix[a.layer] >> b.layer) & 1u) && ((a.flags | b.flags) & 3)) out.insert({i, j});
    }
  return out;
}

TEST(ContactGrid, ListsEachWantedPairOnceLikeADoubleLoop) {
  uint32_t matrix[32];
  std::fill(std::begin(matrix), std::end(matrix), 0xFFFFFFFFu);
  matrix[8] &= ~(1u << 8);  // bullets ignore each other
  struct Scene {
    const char* name;
    std::vector<Item> items;
  };
  std::vector<Scene> scenes;
  {
    Scene s{"small movers in a row, a floor far larger than a cell, a gate spanning several", {}};
    for (uint32_t i = 0; i < 40; ++i) {
      const float x = static_cast<float>(i) * 0.15f;
      s.items.push_back(Box({x, 0, 0}, {x + 0.2f, 0.2f, 0.2f}, i + 1, 8));
    }
    s.items.push_back(Box({-500, -1, -500}, {500, 0.05f, 500}, 0));  // static floor
    s.items.push_back(Box({-500, -1, -500}, {500, 0.05f, 500}, 0));  // and another: static pairs never
    s.items.push_back(Box({1, 0, 0}, {3, 2, 0.1f}, 0, 3));
    scenes.push_back(s);
  }
  {
    Scene s{"far out and huge but finite boxes", {}};
    s.items.push_back(Box({1e30f, 0, 0}, {1.1e30f, 1, 1}, 1));
    s.items.push_back(Box({1.05e30f, 0, 0}, {1.2e30f, 1, 1}, 2));
    s.items.push_back(Box({-3e38f, -3e38f, -3e38f}, {3e38f, 3e38f, 3e38f}, 3));
    s.items.push_back(Box({0, 0, 0}, {1, 1, 1}, 0, 0, 0));  // static solid: pairs only with the trigger
    scenes.push_back(s);
  }
  {
    Scene s{"solid pairs need a dynamic side; one body never pairs with itself", {}};
    s.items.push_back(Box({0, 0, 0}, {1, 1, 1}, 1, 0, 0));
    s.items.push_back(Box({0.5f, 0, 0}, {1.5f, 1, 1}, 2, 0, 0));
    s.items.push_back(Box({0.5f, 0, 0}, {1.5f, 1, 1}, 3, 0, ContactGrid::kDynamic));
    s.items.push_back(Box({0.6f, 0, 0}, {1.6f, 1, 1}, 3, 0, ContactGrid::kDynamic));
    scenes.push_back(s);
  }
  {
    Scene s{"a few meeting movers strung out along z, some stacked in y, one long one across them", {}};
    for (uint32_t i = 0; i < 12; ++i) {
      const float z = static_cast<float>(i) * 0.8f, y = static_cast<float>(i % 3) * 0.45f;
      s.items.push_back(Box({0, y, z}, {0.5f, y + 0.5f, z + 0.5f + 0.1f * static_cast<float>(i % 4)}, i + 1,
                            static_cast<uint8_t>(i % 2), i % 2 ? ContactGrid::kDynamic : ContactGrid::kTrigger));
    }
    s.items.push_back(Box({0.2f, 0.1f, -1}, {0.3f, 0.2f, 12}, 50, 0, ContactGrid::kTrigger));
    scenes.push_back(s);
  }
  // Movers that meet, as many as the sweep takes and one more (then the grid), overlapping
  // their neighbours in a row and each its own body, with a solid pair of one body among them.
  for (const uint32_t count : {16u, 17u}) {
    Scene s{count == 16 ? "sixteen meeting movers" : "seventeen meeting movers", {}};
    for (uint32_t i = 0; i < count; ++i) {
      const float x = static_cast<float>(i) * 0.5f;
      s.items.push_back(Box({x, 0, 0}, {x + 0.6f, 1, 1}, i < 2 ? 1 : i + 1, static_cast<uint8_t>(i % 2),
                            i % 3 ? ContactGrid::kDynamic : ContactGrid::kTrigger));
    }
    scenes.push_back(s);
  }
  ContactGrid grid;
  std::vector<ContactGrid::Candidate> found;
  for (const Scene& s : scenes) {
    SCOPED_TRACE(s.name);
    grid.FindPairs(s.items, matrix, found);
    std::set<std::pair<uint32_t, uint32_t>> listed;
    for (auto [a, b] : found) {
      if (a > b) std::swap(a, b);
      EXPECT_TRUE(listed.insert({a, b}).second) << "listed twice: " << a << ", " << b;
    }
    EXPECT_EQ(listed, Brute(s.items, matrix));
  }
}

// The statics' grid (or, for a few statics, their columns) is kept between calls while no static
// changes: every call must still agree with a double loop when statics move, come, go or are
// listed in another order, and when movers of every size (one cell, a few, more than a grid
// holds) pass among them; also when the caller says what it kept of the last call's items.
TEST(ContactGrid, KeepsAgreeingAcrossCallsAsStaticsMoveAndMoversOfAnySizePass) {
  for (const uint32_t staticCount : {60u, 20u}) {
    SCOPED_TRACE(::testing::Message() << staticCount << " statics");
    uint32_t matrix[32];
    std::fill(std::begin(matrix), std::end(matrix), 0xFFFFFFFFu);
    matrix[8] &= ~(1u << 8);
    uint64_t seed = 7;
    auto uniform = [&seed](float lo, float hi) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      return lo + (hi - lo) * static_cast<float>(seed >> 40) / static_cast<float>(1 << 24);
    };
    auto box = [&](float size, uint32_t body, uint8_t layer, uint8_t flags) {
      const Vector3 at{uniform(-6, 6), uniform(-2, 2), uniform(-6, 6)};
      return Box(at, at + Vector3(size, size * uniform(0.5f, 2), size), body, layer, flags);
    };
    std::vector<Item> statics, movers;
    for (uint32_t i = 0; i < staticCount; ++i) statics.push_back(box(uniform(0.5f, 2), 0, static_cast<uint8_t>(i % 3), i % 4 ? 0 : 1));
    statics.push_back(Box({-100, -3, -100}, {100, -1.9f, 100}, 0, 0, 0));  // a floor
    ContactGrid grid;
    std::vector<ContactGrid::Candidate> found;
    for (int call = 0; call < 12; ++call) {
      SCOPED_TRACE(call);
      movers.clear();
      for (uint32_t i = 0; i < 80; ++i)
        movers.push_back(box(i % 10 ? uniform(0.05f, 0.3f) : uniform(1, 4), i + 1, i % 2 ? 8 : 1,
                             static_cast<uint8_t>(i % 3)));
      movers.push_back(Box({-1e6f, -1e6f, -1e6f}, {1e6f, 1e6f, 1e6f}, 999, 0, ContactGrid::kTrigger));
      if (call % 3 == 1) statics[static_cast<size_t>(call)].box.min.x += 0.5f;  // one moves
      if (call % 3 == 2) std::rotate(statics.begin(), statics.begin() + 5, statics.end());  // listed anew
      if (call == 9) statics.pop_back();  // the floor goes
      std::vector<Item> items = movers;
      items.insert(items.begin() + 40, statics.begin(), statics.end());
      // Movers keep their bodies, layers and flags from call to call; statics only keep theirs
      // when none moved, came, went or was listed anew.
      const ContactGrid::Kept kept = call == 0 || call % 3 == 2 || call == 9 ? ContactGrid::Kept::Nothing
                                     : call % 3 == 1                         ? ContactGrid::Kept::Layout
                                                                             : ContactGrid::Kept::LayoutAndStatics;
      grid.FindPairs(items, matrix, found, kept);
      std::set<std::pair<uint32_t, uint32_t>> listed;
      for (auto [a, b] : found) {
        if (a > b) std::swap(a, b);
        EXPECT_TRUE(listed.insert({a, b}).second) << "listed twice: " << a << ", " << b;
      }
      EXPECT_EQ(listed, Brute(items, matrix));
    }
  }
}

}  // namespace
}  // namespace engine
