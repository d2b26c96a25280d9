/*
 * Each time the panel is enabled it freezes time and works out whether skillTag can still grow,
 * closing at once if not, so the tag has to be set before the panel is shown. Claim then grants
 * the level for a ticket or after a finished ad, and Reject declines. Each way out asks for the
 * Play state and hides the panel.
 */
#include "game/ui/BonusSkillPanel.h"

#include "engine/core/strings.h"
#include "engine/platform/platform.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/services/MediatedAdsClient.h"
#include "game/skills/SkillManager.h"
#include "game/types.h"
#include "game/ui/SkillListRender.h"
#include "game/ui/SkillRender.h"
#include "game/ui/UIManager.h"

namespace game {

void BonusSkillPanel::OnEnable() {
  eng::Time::SetTimeScale(0);
  canRender = false;
  // Moved on even when the offer closes at once: 6 becomes 12, then 18.
  levelToBonus += 6;
  SkillManager* roster = SkillManager::instance;
  const int32_t level = roster ? roster->LevelOf(skillTag) : 0;
  if (level < SkillManager::MaxLevel(skillTag)) canRender = true;
  if (!canRender) {
    // The choice just taken reached the top: nothing to offer.
    Close();
    return;
  }
  const SkillData* data = SkillRender::instance ? SkillRender::instance->_getSkillData(skillTag) : nullptr;
  if (skillBonus && data) skillBonus->sprite = data->skillImage;
  if (levelText) levelText->text = eng::Cat("Level ", level + 1);
  if (skillName) skillName->text = data ? data->skillName : std::string();
  if (frame) frame->sprite = skillTag <= SkillTag::kLastRed ? yellowFrame : blueFrame;
}

// Tags above 20 are blue and raise activeSkillRate by 5; red ones lower it, but only from above 5,
// so 10 drops to 5 and 5 stays.
void BonusSkillPanel::GrantLevel() {
  SkillManager* roster = SkillManager::instance;
  if (!roster) return;
  if (skillTag > SkillTag::kLastRed) {
    roster->LevelUpBlueSkill(skillTag, "bonus");
    roster->activeSkillRate += 5;
  } else {
    roster->LevelUpRedSkill(skillTag, "bonus");
    if (roster->activeSkillRate > 5) roster->activeSkillRate -= 5;
  }
  if (SkillListRender::instance) SkillListRender::instance->RenderExistSkill(skillTag);
}

void BonusSkillPanel::Close() {
  if (GameManager::instance) GameManager::instance->_setGameState(GameState::Play);
  gameObject().SetActive(false);
}

void BonusSkillPanel::Claim() {
  Player* hero = Player::instance;
  if (!hero || hero->ticket <= 0) {
    // No ticket: the level is paid with a watched ad.
    UIManager* ui = UIManager::instance;
    if (!eng::Platform::IsReachable()) {
      if (ui) ui->ShowNoInternet();
      return;  // the offer stays open and can still be declined
    }
    if (ui && ui->loadingNoInternetImg) ui->loadingNoInternetImg->SetActive(true);
    // The answer may come later, so UIManager::instance is looked up afresh inside. A failed or
    // skipped ad closes the offer too, just without the level.
    MediatedAdsClient::Instance().ShowRewardedVideo(kPlacement, [this](ShowResult result) {
      if (UIManager::instance && UIManager::instance->loadingNoInternetImg)
        UIManager::instance->loadingNoInternetImg->SetActive(false);
      if (result == ShowResult::Finished) GrantLevel();
      Close();
    });
    return;
  }
  GrantLevel();
  if (GameManager::instance) GameManager::instance->_setGameState(GameState::Play);
  hero->GainTicket(-1);
  gameObject().SetActive(false);
}

void BonusSkillPanel::Reject() {
  Close();
}

}  // namespace game
