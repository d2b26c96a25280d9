/*
 * Keeps one listener for the whole process and hands it each event directly; the fields are a view
 * of the caller's list, so a listener must copy what it wants to keep after returning.
 */
#include "game/services/GameEvents.h"

#include <utility>

namespace game::GameEvents {

namespace {
Listener& Current() {
  static Listener listener;
  return listener;
}
}  // namespace

void SetListener(Listener listener) { Current() = std::move(listener); }
bool Active() { return static_cast<bool>(Current()); }

void Emit(std::string_view ev, std::initializer_list<Field> fields) {
  if (auto& l = Current()) l(ev, std::span<const Field>(fields.begin(), fields.size()));
}

}  // namespace game::GameEvents
