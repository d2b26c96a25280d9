// Game events for the event trace (--trace): state changes, levels, waves,
// pickups, skills, bosses, kills. Emitting costs a branch when nobody
// listens, so the calls stay in the game's hot paths at no cost.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>

namespace game::GameEvents {

struct Field {
  enum class Kind : uint8_t { Int, Float, Text, IntList };
  std::string_view key;
  Kind kind = Kind::Int;
  int64_t i = 0;
  double f = 0;
  std::string_view s;
  std::span<const int32_t> list;
};

inline Field Int(std::string_view key, int64_t v) { return {key, Field::Kind::Int, v, 0, {}, {}}; }
inline Field Float(std::string_view key, double v) { return {key, Field::Kind::Float, 0, v, {}, {}}; }
inline Field Text(std::string_view key, std::string_view v) { return {key, Field::Kind::Text, 0, 0, v, {}}; }
inline Field IntList(std::string_view key, std::span<const int32_t> v) { return {key, Field::Kind::IntList, 0, 0, {}, v}; }

using Listener = std::function<void(std::string_view ev, std::span<const Field> fields)>;

void SetListener(Listener listener);  // one listener (the trace writer); empty to stop
bool Active();
void Emit(std::string_view ev, std::initializer_list<Field> fields);

}  // namespace game::GameEvents
