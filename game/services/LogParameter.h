// One parameter of an analytics event: a name and one typed value.
#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/analytics.h"

namespace game {

class LogParameter {
 public:
  enum class LogType : int32_t { Long = 0, String = 1, Double = 2 };

  LogParameter(std::string name, std::string value)
      : ParameterName(std::move(name)), StringValue(std::move(value)), Type(LogType::String) {}
  LogParameter(std::string name, const char* value) : LogParameter(std::move(name), std::string(value)) {}
  LogParameter(std::string name, int64_t value)
      : ParameterName(std::move(name)), LongValue(value), Type(LogType::Long) {}
  LogParameter(std::string name, int32_t value) : LogParameter(std::move(name), static_cast<int64_t>(value)) {}
  LogParameter(std::string name, double value)
      : ParameterName(std::move(name)), DoubleValue(value), Type(LogType::Double) {}

  // The analytics SDK's parameter: the same name, the value of the kind Type names.
  eng::AnalyticsValue ToCloudParameter() const;
  // "name Type value" ("level Long 3", "time Double 12.5"); "name Type" for a
  // type outside the three.
  std::string ToString() const;

  std::string ParameterName;
  std::string StringValue;
  int64_t LongValue = 0;
  double DoubleValue = 0;
  LogType Type = LogType::Long;
};

const char* LogTypeName(LogParameter::LogType type);

}  // namespace game
