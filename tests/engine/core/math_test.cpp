// The closed-form turn about the vertical axis against the general slerp.
#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace eng {
namespace {

struct YawTurn {
  float from, to;  // yaw in degrees
  float t;
};

TEST(MathTest, SlerpAboutYIsTheSlerpOfTwoTurnsAboutTheVerticalAxis) {
  const YawTurn cases[] = {
      {0, 90, 0.1f},   {0, 90, 0.5f},      {30, -60, 0.1f},  {170, -170, 0.3f},    // across 180
      {0, 179, 0.25f}, {0, 181, 0.25f},    {-90, 250, 0.1f}, {10, 10.001f, 0.1f},  // the near path, a hair
      {45, 300, 1},    {45, 300, 0},       {45, 300, 2},     {45, 300, -1},        // t clamped
      {359, 1, 0.5f},  {0, 359.99f, 0.1f}, {120, 120, 0.1f},
  };
  for (const YawTurn& c : cases) {
    const Quat a = Euler(0, c.from, 0), b = Euler(0, c.to, 0);
    const Quat want = Slerp(a, b, c.t), got = SlerpAboutY(a, b, c.t);
    const Quat scaled = SlerpAboutY(a, b * 7.5f, c.t);  // the length of `b` does not count
    EXPECT_NEAR(glm::dot(scaled, got), 1, 1e-6f);
    // The same rotation (q and -q turn alike) to float rounding.
    const float sign = glm::dot(want, got) < 0 ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(got[i] * sign, want[i], 2e-6f) << c.from << " to " << c.to << " by " << c.t << ", component " << i;
    EXPECT_NEAR(glm::length(got), 1, 1e-6f);
    EXPECT_EQ(got.x, 0);
    EXPECT_EQ(got.z, 0);
  }
}

}  // namespace
}  // namespace eng
