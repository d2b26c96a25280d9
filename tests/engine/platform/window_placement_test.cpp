// The window's place, size and full screen kept in the save: what a session
// stored comes back in the next one, across a real save on disk, and every
// value that could not be a window falls back to its default.
#include "engine/platform/window_placement.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

namespace eng {
namespace {

// The values pass through two Preferences objects that share nothing but the directory, so a match
// at the end proves the round trip through the file rather than through memory.
TEST(WindowPlacementTest, WhatASessionStoresTheNextSessionOpensWith) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("hf_window_placement_" + std::to_string(::getpid()));
  // Process ids are reused, so a directory left by an earlier run is cleared before the first
  // Open.
  std::filesystem::remove_all(dir);
  {
    // This scope ends the writing Preferences before the reading one opens.
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(dir));
    prefs.SetInt("Coin", 77);  // the game's own keys are left alone
    // A negative x is a legal place, for instance on a monitor to the left of the main one, so -40
    // has to survive as it is and not be taken for a bad value.
    WindowPlacement{.width = 800, .height = 1000, .x = -40, .y = 120, .fullscreen = true}.Store(prefs);
    ASSERT_TRUE(prefs.Save());
  }
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir));
  const WindowPlacement p = WindowPlacement::Load(prefs);
  EXPECT_EQ(p.width, 800);
  EXPECT_EQ(p.height, 1000);
  EXPECT_EQ(p.x, -40);
  EXPECT_EQ(p.y, 120);
  EXPECT_TRUE(p.fullscreen);
  EXPECT_EQ(prefs.GetInt("Coin"), 77);
  std::filesystem::remove_all(dir);
}

TEST(WindowPlacementTest, AFreshSaveOpensTheDefaultWindowWhereverTheWindowManagerPutsIt) {
  Preferences prefs;
  prefs.OpenInMemory();
  // Nothing was stored, so the size takes its defaults, while x and y stay empty optionals. Empty
  // means "no place asked for", which a default of 0 could not express.
  const WindowPlacement p = WindowPlacement::Load(prefs);
  EXPECT_EQ(p.width, 540);
  EXPECT_EQ(p.height, 960);
  EXPECT_FALSE(p.x.has_value());
  EXPECT_FALSE(p.y.has_value());
  EXPECT_FALSE(p.fullscreen);
}

// One stored key to spoil and the value to spoil it with. INT32_MIN is a marker, not a value to
// store: it asks for the key to be deleted.
struct BadCase {
  const char* name;
  const char* key;
  int32_t value;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name on
// failure instead of the raw bytes of the struct.
inline void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowPlacementBadValueTest : public ::testing::TestWithParam<BadCase> {};

// A good stored window, then one value spoilt: that value (the size as a
// pair, the place as a pair) goes back to its default, the rest holds.
TEST_P(WindowPlacementBadValueTest, FallsBackToTheDefaultForThatValueOnly) {
  const BadCase& c = GetParam();
  Preferences prefs;
  prefs.OpenInMemory();
  WindowPlacement{.width = 700, .height = 900, .x = 10, .y = 20, .fullscreen = true}.Store(prefs);
  // Deleting the key leaves half of a pair behind, such as a height without a width, which has to
  // be handled like a spoilt value.
  if (c.value == INT32_MIN)
    prefs.DeleteKey(c.key);
  else
    prefs.SetInt(c.key, c.value);
  const WindowPlacement p = WindowPlacement::Load(prefs);
  // Held as a std::string so that the comparisons below compare text and not pointers.
  const std::string key = c.key;
  const bool size = key == WindowPlacement::kWidth || key == WindowPlacement::kHeight;
  const bool place = key == WindowPlacement::kX || key == WindowPlacement::kY;
  // For ZeroWidth the stored pair is 0 x 900. The height is good by itself, yet 540 x 960 is
  // expected, because mixing a default with a stored side would give a window of neither shape.
  EXPECT_EQ(p.width, size ? 540 : 700);
  EXPECT_EQ(p.height, size ? 960 : 900);
  EXPECT_EQ(p.x.has_value(), !place);
  EXPECT_EQ(p.y.has_value(), !place);
  // The stored flag was true, so false here can only come from the fallback. A 7 is not read as
  // "non-zero, hence true".
  EXPECT_EQ(p.fullscreen, key != WindowPlacement::kFullscreen);
}

INSTANTIATE_TEST_SUITE_P(Values, WindowPlacementBadValueTest,
                         ::testing::Values(BadCase{"ZeroWidth", WindowPlacement::kWidth, 0},
                                           BadCase{"NegativeHeight", WindowPlacement::kHeight, -960},
                                           BadCase{"TinyWidth", WindowPlacement::kWidth, 20},
                                           BadCase{"HugeHeight", WindowPlacement::kHeight, 2000000},
                                           BadCase{"WidthMissing", WindowPlacement::kWidth, INT32_MIN},
                                           BadCase{"FarAwayX", WindowPlacement::kX, 50000000},
                                           BadCase{"FarAwayY", WindowPlacement::kY, -50000000},
                                           BadCase{"YMissing", WindowPlacement::kY, INT32_MIN},
                                           BadCase{"FullscreenNotAFlag", WindowPlacement::kFullscreen, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowPlacementTest, ASizeTheWindowCouldNotReopenAtIsNotStored) {
  Preferences prefs;
  prefs.OpenInMemory();
  // x and y are left unset, which is why no key for the place is expected either.
  WindowPlacement{.width = 0, .height = 0}.Store(prefs);
  EXPECT_FALSE(prefs.HasKey(WindowPlacement::kWidth));
  EXPECT_FALSE(prefs.HasKey(WindowPlacement::kX)) << "no place to store";
  // The fallback of -1 tells a stored 0 from a missing key: the flag is written even when size and
  // place are not.
  EXPECT_EQ(prefs.GetInt(WindowPlacement::kFullscreen, -1), 0);
}

TEST(WindowPlacementTest, OnlyRasterisersOnTheCpuCountAsSoftware) {
  struct Case {
    const char* renderer;
    bool software;
  };
  // "LLVM 15.0.6" stands in both the llvmpipe and the radeonsi string, so looking for "LLVM" alone
  // would take a real graphics card for software. An empty or null name counts as hardware.
  const Case cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                        {"softpipe", true},
                        {"Google SwiftShader", true},
                        {"GDI Generic", true},
                        {"AMD Radeon RX 6800 (radeonsi, navi21, LLVM 15.0.6, DRM 3.49)", false},
                        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                        {"Mali-G78", false},
                        {"Adreno (TM) 650", false},
                        {"", false},
                        {nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(IsSoftwareRenderer(c.renderer), c.software) << (c.renderer ? c.renderer : "null");
}

}  // namespace
}  // namespace eng
