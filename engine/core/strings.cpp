#include "engine/core/strings.h"

#include <cmath>

namespace eng {

std::string FixedText(double v, int decimals) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

}  // namespace eng
