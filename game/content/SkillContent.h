// Builds the skills part of a chapter scene: the hero's 21 weapon objects
// with their projectile templates, the skill catalogue and its pictures,
// the three choice buttons of the level-up panel, the bonus offer and the
// owned-skills strip, and wires the roster to them.
//
// Scene data: data/skills.json (what each skill index shows) and
// data/skill_families.json (which weapon family sits at each red index,
// with its starting numbers). A bad file throws a DataError naming the
// file, the field and the reason.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/engine.h"

namespace game {

class DataFile;
class DataNode;
class ProjectileSkill;

// The objects of the chapter scene the skills hook into.
struct SkillSceneParts {
  eng::GameObject& player;           // the hero: its children 0..20 become the red skills
  eng::GameObject& managers;         // holds SkillManager; gets the SkillRender catalogue
  eng::GameObject& levelUpPanel;     // gets the three choice buttons
  eng::GameObject& bonusSkillPanel;  // holds BonusSkillPanel; gets its widgets
  eng::GameObject& skillLists;       // holds SkillListRender; gets the eight slots
  int32_t chapter = 1;
};

void BuildSkillContent(eng::Engine& engine, const SkillSceneParts& parts);

// Adds the weapon of one entry of the families file to `skillObject`: its
// spawner component, numbers and templates. Null (and nothing added) when
// the family is not built yet: that index then only counts levels.
ProjectileSkill* AddSkillFamily(eng::GameObject& skillObject, const DataNode& entry);
// True for the families this build knows.
bool IsSkillFamilyBuilt(std::string_view family);
// The start-up check of the families file: every entry holds a red skill
// index that no other entry holds and names a weapon family of this build.
// Throws DataError naming the entry.
void CheckSkillFamilies(const DataFile& file);

// Registers the skill pictures (icons, frames, lock) in the shared atlas.
void RegisterSkillPictures();

}  // namespace game
