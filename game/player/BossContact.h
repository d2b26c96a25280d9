// What the hero's bubble needs from a boss it touches, without knowing the
// boss classes: each boss kind (and the mini spider) implements
// BossContact, and each kind names the lookup of its current instance in
// BossContacts once (for example from its content builder):
//
//   class Bat : public Boss, public BossContact { ... float ContactDamage() const override { return damage; } };
//   BossContacts::SetLookup("Bat", [] () -> BossContact* { return Bat::instance; });
//
// The bubble then finds "Dragon2" and "Dragon3" through the Dragon3 lookup,
// as the game has always done, and a mini spider through its own object.
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

class BossContact {
 public:
  // The damage one touch of this boss deals the hero.
  virtual float ContactDamage() const = 0;
  // Huggy and Wuggy: a touch ends the leap that may push the hero.
  virtual void SetCanPushPlayer(bool /*canPush*/) {}

 protected:
  ~BossContact() = default;
};

namespace BossContacts {

using Lookup = BossContact* (*)();

// The ten boss object names the bubble reacts to, in the game's order.
inline constexpr std::string_view kBossNames[] = {"Rainbow", "Spider", "Dino", "Bat", "Dragon2",
                                                  "Dragon3", "Huggy", "Wuggy", "Wither", "Golem"};

// The kind whose instance answers for a boss object name ("Dragon2" ->
// "Dragon3"), or an empty view when the name is none of the ten.
std::string_view KindOf(std::string_view objectName);
// Registers (or, with null, withdraws) the instance lookup of a kind;
// an unknown kind is reported and ignored.
void SetLookup(std::string_view kind, Lookup lookup);
// The current instance for a boss object name, or null (no such name, no
// lookup registered, or no instance alive).
BossContact* Find(std::string_view objectName);
// True for "Huggy" and "Wuggy".
bool PushesPlayer(std::string_view objectName);

}  // namespace BossContacts

}  // namespace game
