#include "engine/core/strings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {

namespace detail {
void AppendFloat(std::string& out, double v, bool single) {
  char buf[40];
  if (!std::isfinite(v)) {
    out.append(std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf"));
    return;
  }
  // Whole numbers print plainly ("10", not "1e+01").
  if (std::fabs(v) < 1e15 && v == std::floor(v)) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
    out.append(buf);
    return;
  }
  // Otherwise the shortest precision that reads back as the same value.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    bool same = single ? std::strtof(buf, nullptr) == static_cast<float>(v) : std::strtod(buf, nullptr) == v;
    if (same) break;
  }
  out.append(buf);
}
}  // namespace detail

std::string FixedText(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

}  // namespace eng
