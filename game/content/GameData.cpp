/*
 * Runs the loaders and checks of the content areas one after another; the first that throws ends
 * the run, so with several bad files only the earliest in this order is reported.
 */
#include "game/content/GameData.h"

#include "game/content/BossContent.h"
#include "game/content/DataFile.h"
#include "game/content/EnemyContent.h"
#include "game/content/HeroRoster.h"
#include "game/content/SkillContent.h"
#include "game/services/AppConfig.h"
#include "game/services/SimulatedAdNetwork.h"
#include "game/ui/SkillRender.h"

namespace game {

void CheckGameData() {
  CheckEnemyContentData();
  CheckBossData();
  SkillRender::LoadSkillDatas("skills.json");
  CheckSkillFamilies(DataFile("skill_families.json"));
  AdConfig::Load();
  AppConfig::Load();
  CheckHeroData();
}

}  // namespace game
