/*
 * Turns the hero data file into checked records and hands them to the shop, the looks and the
 * portraits. One reader does the parsing for the start-up check, the upgrade values and the
 * install, so all three apply the same rules. The first entry that breaks a rule ends the read
 * with an error naming its field. Heroes, looks and backgrounds are filled in step, and a hero's
 * position in the file becomes its index and part of its look and portrait names.
 */
#include "game/content/HeroRoster.h"

#include <algorithm>

#include "engine/core/strings.h"
#include "game/content/IconContent.h"
#include "game/player/HeroSkin.h"
#include "game/ui/ShopPanel.h"

namespace game {

namespace {

constexpr const char* kFile = "heroes.json";

// Three entries leave alpha at its starting 1, so [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6, 1).
eng::Vec4 Color(const DataNode& n, const char* field) {
  std::vector<DataNode> parts = n.Array(field);
  if (parts.size() != 3 && parts.size() != 4) n.Fail(field, "must have 3 or 4 entries (red, green, blue, alpha)");
  eng::Vec4 c{1, 1, 1, 1};
  for (size_t k = 0; k < parts.size(); ++k) c[static_cast<int>(k)] = parts[k].AsFloat({.min = 0, .max = 1});
  return c;
}

// How far a property's per-level step may go: a cooldown step is a
// hundredth of a second, and five steps must leave every skill firing.
Bounds StepBounds(std::string_view name) {
  // At the top value, five steps take 5 x 5 = 25 hundredths, a quarter of a second.
  if (name == "Cooldown") return {.min = 1, .max = 5};
  return {.min = 1, .max = 100};
}

HeroLook ReadLook(const DataNode& hero, int32_t index) {
  DataNode n = hero.Child("look");
  HeroLook look;
  // The name comes from the position, so reordering heroes in the file renames their looks: the
  // fourth entry is "Hero3".
  look.name = eng::Cat("Hero", index);
  std::string hat = n.String("hat");
  if (!HeroLook::ParseHat(hat, look.hat))
    n.Fail("hat",
           eng::Cat("\"", hat, "\" is not one of hood, crown, helmet, wizard, horns, cap, ears, halo, bandana, plume"));
  look.tunic = Color(n, "tunic");
  look.skin = Color(n, "skin");
  look.hatColor = Color(n, "hatColor");
  look.cape = Color(n, "cape");
  look.blade = Color(n, "blade");
  look.width = n.FloatOr("width", 1, {.min = 0.7, .max = 1.3});
  look.height = n.FloatOr("height", 1, {.min = 0.7, .max = 1.3});
  return look;
}

}  // namespace

std::string PropertyIcon(std::string_view name) {
  struct Icon {
    std::string_view property, sprite;
  };
  static constexpr Icon kIcons[] = {{"Max HP", "Skill27"},          {"Damage", "Skill24"},   {"Gold", "coin"},
                                    {"Armor", "Skill23"},           {"Speed", "Skill29"},    {"Magnet", "Skill25"},
                                    {"Regeneration", "Skill26"},    {"Cooldown", "Skill21"}, {"Exp", "gem"},
                                    {"Projectile Count", "Skill28"}};
  for (const Icon& i : kIcons)
    if (i.property == name) return std::string(i.sprite);
  // A name missing from the table still gets a sprite name rather than an empty string.
  return "lock";
}

HeroRoster ReadHeroRoster(const DataFile& file) {
  HeroRoster roster;
  DataNode root = file.Root();
  std::vector<DataNode> upgrades = root.Array("upgrades");
  // Checked before the loop, which uses k to index two fixed arrays of three.
  if (upgrades.size() != roster.upgrades.size())
    root.Fail("upgrades", "must have exactly 3 entries (Max HP, Damage, Gold)");
  for (size_t k = 0; k < upgrades.size(); ++k) {
    const DataNode& n = upgrades[k];
    const std::string property = n.String("property");
    // Later code gets the upgrades by position alone, without the property name, so a swapped pair
    // would put one upgrade's price on another.
    if (property != kUpgradeProperties[k])
      n.Fail("property", eng::Cat("is \"", property, "\" where \"", kUpgradeProperties[k],
                                  "\" belongs (the upgrades come as Max HP, Damage, Gold)"));
    roster.upgrades[k].step = n.Int("step", {.min = 1, .max = 100});
    roster.upgrades[k].price = n.Int("price", {.min = 1, .max = 100000});
  }
  // Heroes 4 and 9 are owned from the start, so the roster must reach them.
  std::vector<DataNode> heroes = root.Array("heroes", 10);
  for (size_t i = 0; i < heroes.size(); ++i) {
    const DataNode& n = heroes[i];
    const auto index = static_cast<int32_t>(i);
    PlayerData h;
    h.index = index;
    h.playerName = n.String("name");
    if (h.playerName.empty() || h.playerName.size() > 12) n.Fail("name", "must have 1 to 12 characters");
    roster.looks.push_back(ReadLook(n, index));
    // Copies the name of the look just added; this string is what ties the record to its
    // registered look.
    h.PlayerSkin = roster.looks.back().name;
    roster.backgrounds.push_back(Color(n.Child("portrait"), "background"));
    h.Avatar = eng::Cat("HeroPortrait", index);

    DataNode price = n.Child("price");
    const bool coins = price.Has("coins"), ads = price.Has("ads");
    // Equal flags mean both keys are there or neither is, so one comparison rejects both cases.
    if (coins == ads) n.Fail("price", "must hold exactly one of \"coins\" and \"ads\"");
    if (coins) {
      h.cost = price.Int("coins", {.min = 0, .max = 1000000});
    } else {
      // A cost of -1 marks a hero paid for with ads, since a coin price may be 0: {"ads": 3} gives
      // cost -1 and baseAds 3.
      h.cost = -1;
      h.baseAds = price.Int("ads", {.min = 1, .max = 50});
    }
    h.baseUpgradeCost = n.Int("baseUpgradeCost", {.min = 1, .max = 100000});

    std::vector<DataNode> properties = n.Array("properties", 3);
    if (properties.size() != 3) n.Fail("properties", "must have exactly 3 entries");
    for (size_t k = 0; k < 3; ++k) {
      PropertyData& p = h.properties[k];
      p.name = properties[k].String("name");
      // Must come before the bounds below, because StepBounds gives an unknown name the general 1
      // to 100 range instead of refusing it.
      if (!PlayerData::IsPropertyName(p.name))
        properties[k].Fail("name", eng::Cat("\"", p.name,
                                            "\" is not one of Max HP, Damage, Gold, Armor, Speed, Magnet, "
                                            "Regeneration, Cooldown, Exp, Projectile Count"));
      p.baseValue = properties[k].Int("baseValue", StepBounds(p.name));
      p.propertyImage = PropertyIcon(p.name);
    }
    // Comes after the costs and properties are filled in, so the reset works from this hero's
    // values.
    h.Reset();
    roster.heroes.push_back(std::move(h));
  }
  return roster;
}

const std::array<UpgradeValues, 3>& ShopUpgrades() {
  // The static is set on the first call only; if that read throws, it stays unset and the next
  // call reads again.
  static const std::array<UpgradeValues, 3> upgrades = ReadHeroRoster(DataFile(kFile)).upgrades;
  return upgrades;
}

void CheckHeroData() {
  // The result is dropped; the call matters only for the error it throws on bad data.
  ReadHeroRoster(DataFile(kFile));
}

void InstallHeroRoster() {
  static bool installed = false;
  if (installed) return;
  HeroRoster roster = ReadHeroRoster(DataFile(kFile));
  for (size_t i = 0; i < roster.looks.size(); ++i) {
    // Reads the avatar names from roster.heroes, so this loop has to finish before the records are
    // moved out below.
    RegisterHeroPortrait(roster.heroes[i].Avatar, roster.looks[i], roster.backgrounds[i]);
    HeroLook::Register(roster.looks[i]);
  }
  // The records live for the whole program (a test may have set its own).
  if (ShopPanel::playerDatas.empty()) ShopPanel::playerDatas = std::move(roster.heroes);
  // Set last, so an install cut short by an error can be tried again.
  installed = true;
}

}  // namespace game
