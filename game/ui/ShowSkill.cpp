/*
 * Fills one choice button from a skill index and, when it is tapped, applies that choice to the
 * roster, the strip of owned skills and the run state. RenderSkill stores the index in skillTag
 * and LevelUp reads it back, so a tap acts on whatever was rendered last. OnEnable locks the
 * button; the animation events registered in Awake show the decorations and unlock it.
 */
#include "game/ui/ShowSkill.h"

#include "engine/anim/animator.h"
#include "engine/core/strings.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/skills/ProjectileSkill.h"
#include "game/skills/SkillManager.h"
#include "game/types.h"
#include "game/ui/BonusSkillPanel.h"
#include "game/ui/SkillListRender.h"
#include "game/ui/SkillRender.h"

namespace game {

Player* ShowSkill::Hero() const {
  return player ? player : Player::instance;
}
SkillManager* ShowSkill::Roster() const {
  return skillManager ? skillManager : SkillManager::instance;
}

void ShowSkill::Awake() {
  if (SkillDescription) SkillDescription->text.reserve(128);  // rewritten at every level-up, in play
  if (!animator) return;
  animator->OnEvent("ActiveTopBot", [this] { ActiveTopBot(); });
  animator->OnEvent("ActiveButton", [this] { ActiveButton(); });
}

void ShowSkill::OnEnable() {
  if (animator) {
    animator->Rebind();  // the appear animation plays from its start each time
    // RenderSkill sets isRedSkill without touching the animator, so it has to run before the
    // button is enabled for the look to match the offer.
    animator->SetBool(kIsRedSkill, isRedSkill);
  }
  if (button) button->interactable = false;
}

void ShowSkill::OnDisable() {
  if (top) top->SetActive(false);
  if (bot) bot->SetActive(false);
}

void ShowSkill::Update() {
  // The game is frozen while the panel is open, so the appear animation
  // runs on real time.
  if (animator && !animator->enabled()) animator->Advance(eng::Time::unscaledDeltaTime());
}

void ShowSkill::ActiveTopBot() {
  if (top) top->SetActive(true);
  if (bot) bot->SetActive(true);
}

void ShowSkill::ActiveButton() {
  if (button) button->interactable = true;
}

void ShowSkill::RenderSkill(int32_t tag) {
  skillTag = tag;
  if (tag == SkillTag::kNone) {
    gameObject().SetActive(false);
    return;
  }
  // Indices run red first, then blue, then the coin choice, so two upper bounds are enough to sort
  // them.
  isRedSkill = tag <= SkillTag::kLastRed;
  const SkillData* data = SkillRender::instance ? SkillRender::instance->_getSkillData(tag) : nullptr;
  if (data) {
    if (SkillImg) SkillImg->sprite = data->skillImage;
    if (SkillName) SkillName->text = data->skillName;
  }
  if (!SkillDescription) return;
  if (tag <= SkillTag::kLastBlue) {
    if (data) SkillDescription->text = data->describe;
  } else {
    const Player* p = Hero();
    // LevelUp pays the same product, so the two must change together: with coinPerChapter at 5 the
    // label reads "Claim 50" and 50 coins are gained.
    SkillDescription->text = eng::Cat("Claim ", (p ? p->coinPerChapter : 0) * 10);
  }
}

void ShowSkill::LevelUp() {
  const int32_t t = skillTag;
  SkillManager* roster = Roster();
  Player* hero = Hero();
  if (t < 0 || !roster) return;
  SkillListRender* strip = SkillListRender::instance;
  if (t <= SkillTag::kLastBlue) {
    const bool red = t <= SkillTag::kLastRed;
    // Level 0 means not yet owned. An owned skill only gains a level, while a new one must also
    // join the roster's list and take a slot in the strip.
    if (roster->LevelOf(t) != 0) {
      if (red) {
        roster->LevelUpRedSkill(t);
        // The test comes before the subtraction, so the rate never reaches zero here: 10 becomes
        // 5, and 5 stays 5.
        if (roster->activeSkillRate > 5) roster->activeSkillRate -= 5;
      } else {
        roster->LevelUpBlueSkill(t);
        roster->activeSkillRate += 5;
      }
      if (strip) strip->RenderExistSkill(t);
    } else {
      if (red) {
        // Only a weapon can be taken: an index without one is never offered,
        // and a button that shows one anyway takes nothing.
        ProjectileSkill* skill = roster->RedSkill(t);
        if (!skill) {
          // Play is set even though nothing was taken; otherwise the tap would leave the run
          // frozen.
          if (GameManager::instance) GameManager::instance->_setGameState(GameState::Play);
          return;
        }
        skill->gameObject().SetActive(true);
        skill->CreatePool();
        roster->existRedSkills.push_back(t);
        // A new red skill has its level raised here directly, unlike a blue one, which goes
        // through LevelUpBlueSkill.
        roster->skillLevels[static_cast<size_t>(t)] += 1;
        roster->ReportLevel(t, "choice");
        if (roster->activeSkillRate > 5) roster->activeSkillRate -= 5;
      } else {
        roster->LevelUpBlueSkill(t);
        roster->existBlueSkills.push_back(t);
        roster->activeSkillRate += 5;
      }
      if (strip) strip->RenderNewSkill(t);
    }
    // Tested after the skill has been applied, and for skills only: the coin choice takes the
    // other branch and goes straight back to Play.
    if (hero && bonusSkillPanel && hero->level == bonusSkillPanel->levelToBonus) {
      // The bonus offer takes over; it returns the run to Play when it closes.
      bonusSkillPanel->skillTag = t;
      bonusSkillPanel->gameObject().SetActive(true);
      if (levelUpPanel) levelUpPanel->SetActive(false);
      return;
    }
  } else if (hero) {
    hero->GainCoin(hero->coinPerChapter * 10);
  }
  if (GameManager::instance) GameManager::instance->_setGameState(GameState::Play);
}

}  // namespace game
