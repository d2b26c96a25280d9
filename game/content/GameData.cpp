#include "game/content/GameData.h"

#include "game/content/BossContent.h"
#include "game/content/DataFile.h"
#include "game/content/EnemyContent.h"
#include "game/services/AppConfig.h"
#include "game/content/HeroRoster.h"
#include "game/services/SimulatedAdNetwork.h"
#include "game/ui/SkillRender.h"

namespace game {

void CheckGameData() {
  CheckEnemyContentData();
  CheckBossData();
  SkillRender::LoadSkillDatas("skills.json");
  DataFile families("skill_families.json");
  for (const DataNode& entry : families.Root().Array("redSkills")) {
    entry.Int("index", {.min = 0, .max = 20});
    entry.String("family");
  }
  AdConfig::Load();
  AppConfig::Load();
  CheckHeroData();
}

}  // namespace game
