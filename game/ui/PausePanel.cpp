/*
 * Enabling the panel stops scaled time and copies what the skill strip shows at that moment, so
 * the copy is a snapshot, renewed when the panel is next enabled. Pause and Resume act through the
 * game state.
 */
#include "game/ui/PausePanel.h"

#include "game/player/MusicManager.h"
#include "game/run/GameManager.h"
#include "game/ui/SkillListRender.h"
#include "game/ui/SkillRender.h"

namespace game {

void PausePanel::OnEnable() {
  eng::Time::SetTimeScale(0);
  SkillListRender* strip = SkillListRender::instance;
  if (!strip) return;
  // Bounded by the strip as well as by kSlots: with five entries in the strip, slots 5 to 7 keep
  // what they already show.
  for (int k = 0; k < kSlots && k < static_cast<int>(strip->skillList.size()); ++k) {
    const auto& slot = strip->skillList[static_cast<size_t>(k)];
    // An empty slot shows the strip's lock picture, which its image holds.
    if (skillImages[k] && slot.skillImage) skillImages[k]->sprite = slot.skillImage->sprite;
    if (skillLevels[k] && slot.level) skillLevels[k]->text = slot.level->text;
    bool held = slot.skill >= 0;
    // A negative skill marks an empty slot; it is not looked up, and its description is cleared.
    const SkillData* data = held && SkillRender::instance ? SkillRender::instance->_getSkillData(slot.skill) : nullptr;
    if (skillDescribes[k]) skillDescribes[k]->text = data ? data->describe : std::string();
    if (frameImages[k]) frameImages[k]->SetActive(held);
  }
}

void PausePanel::Pause() {
  if (GameManager::instance) GameManager::instance->_setGameState(GameState::Pause);
  if (MusicManager::Instance) MusicManager::Instance->PauseSound(true);
}

void PausePanel::Resume() {
  if (GameManager::instance) GameManager::instance->_setGameState(GameState::Play);
}

}  // namespace game
