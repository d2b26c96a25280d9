/*
 * Turns a log parameter into the SDK's value or into readable text, with the type tag choosing
 * which value field counts.
 */
#include "game/services/LogParameter.h"

#include <cstdio>
#include <cstdlib>

namespace game {

const char* LogTypeName(LogParameter::LogType type) {
  switch (type) {
    case LogParameter::LogType::Long:
      return "Long";
    case LogParameter::LogType::String:
      return "String";
    case LogParameter::LogType::Double:
      return "Double";
  }
  // Reached only by a tag outside the enum; ToString relies on the null to print the number
  // instead, so tag 7 on "gold" gives "gold 7".
  return nullptr;
}

eng::AnalyticsValue LogParameter::ToCloudParameter() const {
  switch (Type) {
    case LogType::String:
      return eng::AnalyticsValue::Str(ParameterName, StringValue);
    case LogType::Double:
      return eng::AnalyticsValue::Float(ParameterName, DoubleValue);
    case LogType::Long:
      break;
  }
  // Long leaves the switch to arrive here, and so does a tag outside the enum, which is sent as an
  // integer.
  return eng::AnalyticsValue::Int(ParameterName, LongValue);
}

std::string LogParameter::ToString() const {
  const char* type = LogTypeName(Type);
  if (!type) return ParameterName + " " + std::to_string(static_cast<int32_t>(Type));
  std::string out = ParameterName + " " + type + " ";
  switch (Type) {
    case LogType::Long:
      out += std::to_string(LongValue);
      break;
    case LogType::String:
      out += StringValue;
      break;
    case LogType::Double: {
      // The shortest text that reads back as the same value: "0.25", "3".
      char text[40];
      // Tries more digits until the text reads back equal: 0.25 fails as "0.2" and stops at two
      // digits. Seventeen are enough for any finite double; a NaN never compares equal and simply
      // runs the loop out.
      for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, DoubleValue);
        if (std::strtod(text, nullptr) == DoubleValue) break;
      }
      out += text;
      break;
    }
  }
  return out;
}

}  // namespace game
