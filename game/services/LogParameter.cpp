#include "game/services/LogParameter.h"

#include <charconv>

namespace game {

const char* LogTypeName(LogParameter::LogType type) {
  switch (type) {
    case LogParameter::LogType::Long: return "Long";
    case LogParameter::LogType::String: return "String";
    case LogParameter::LogType::Double: return "Double";
  }
  return nullptr;
}

eng::AnalyticsValue LogParameter::ToCloudParameter() const {
  switch (Type) {
    case LogType::String: return eng::AnalyticsValue::Str(ParameterName, StringValue);
    case LogType::Double: return eng::AnalyticsValue::Float(ParameterName, DoubleValue);
    case LogType::Long: break;
  }
  return eng::AnalyticsValue::Int(ParameterName, LongValue);
}

std::string LogParameter::ToString() const {
  const char* type = LogTypeName(Type);
  if (!type) return ParameterName + " " + std::to_string(static_cast<int32_t>(Type));
  std::string out = ParameterName + " " + type + " ";
  switch (Type) {
    case LogType::Long: out += std::to_string(LongValue); break;
    case LogType::String: out += StringValue; break;
    case LogType::Double: {
      char text[32];
      auto end = std::to_chars(text, text + sizeof text, DoubleValue).ptr;  // shortest form: "0.25", "3"
      out.append(text, end);
      break;
    }
  }
  return out;
}

}  // namespace game
