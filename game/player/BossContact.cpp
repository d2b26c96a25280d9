/*
 * Turns a boss object name into the live boss behind it, through a table of function pointers
 * indexed like the list of kinds. SetLookup fills a slot. Find maps the name to its kind, the kind
 * to its slot, and calls the function there on each request, so no boss pointer is kept here.
 */
#include "game/player/BossContact.h"

#include <array>

#include "engine/core/log.h"

namespace game::BossContacts {

namespace {
// The nine kinds (Dragon2 has none of its own).
constexpr std::array<std::string_view, 9> kKinds = {"Rainbow", "Spider", "Dino", "Bat", "Dragon3",
                                                    "Huggy", "Wuggy", "Wither", "Golem"};
std::array<Lookup, kKinds.size()> lookups{};

int KindIndex(std::string_view kind) {
  for (size_t i = 0; i < kKinds.size(); ++i)
    if (kKinds[i] == kind) return static_cast<int>(i);
  return -1;
}
}  // namespace

std::string_view KindOf(std::string_view objectName) {
  // Both dragon names end in slot 4: "Dragon2" becomes "Dragon3", which KindIndex finds at index
  // 4.
  if (objectName == "Dragon2") return "Dragon3";
  int i = KindIndex(objectName);
  return i < 0 ? std::string_view{} : kKinds[static_cast<size_t>(i)];
}

void SetLookup(std::string_view kind, Lookup lookup) {
  int i = KindIndex(kind);
  if (i < 0) {
    eng::Log::Warning("BossContacts: no boss kind named ", kind);
    return;
  }
  lookups[static_cast<size_t>(i)] = lookup;
}

BossContact* Find(std::string_view objectName) {
  int i = KindIndex(KindOf(objectName));
  if (i < 0) return nullptr;
  Lookup lookup = lookups[static_cast<size_t>(i)];
  return lookup ? lookup() : nullptr;
}

bool PushesPlayer(std::string_view objectName) { return objectName == "Huggy" || objectName == "Wuggy"; }

}  // namespace game::BossContacts
