// A hero's look, worn by the hero in the world and by the shop's preview:
// the colours of tunic, skin, headgear, cape and blade, the shape of the
// headgear and the build of the body. The looks come from data/heroes.json.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace eng {
class MeshRenderer;
}

namespace game {

struct HeroLook {
  enum class Hat { Hood, Crown, Helmet, Wizard, Horns, Cap, Ears, Halo, Bandana, Plume };

  std::string name;
  eng::Vec4 tunic{0.16f, 0.42f, 0.86f, 1};
  eng::Vec4 skin{0.98f, 0.82f, 0.66f, 1};
  eng::Vec4 hatColor{0.86f, 0.18f, 0.16f, 1};
  eng::Vec4 cape{0.98f, 0.76f, 0.2f, 1};
  eng::Vec4 blade{0.8f, 0.84f, 0.9f, 1};
  Hat hat = Hat::Hood;
  float width = 1;   // body girth
  float height = 1;  // body height

  // The looks by name; the roster registers them before any scene is built.
  static void Register(HeroLook look);
  static const HeroLook* Find(std::string_view name);
  static void Clear();
  // "hood", "crown", ... ; false for an unknown name.
  static bool ParseHat(std::string_view text, Hat& out);
};

class HeroSkin : public eng::Component {
 public:
  eng::Transform* body = nullptr;  // scaled by the look's build
  eng::MeshRenderer* torso = nullptr;
  eng::MeshRenderer* head = nullptr;
  eng::MeshRenderer* hat = nullptr;
  eng::MeshRenderer* hatExtra = nullptr;  // the second horn, the crown's band...
  eng::MeshRenderer* cape = nullptr;
  eng::MeshRenderer* blade = nullptr;
  std::string worn;  // the look's name

  // Puts on the named look; an unknown name leaves the current one.
  void Wear(std::string_view lookName);
  void Wear(const HeroLook& look);
};

}  // namespace game
