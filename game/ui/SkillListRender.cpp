/*
 * Keeps the strip of slots in step with the skills the player owns. A new skill claims a free
 * slot, and later calls find that slot again by the index stored in it. RenderNewSkill must
 * therefore come first: RenderExistSkill and setCooldown change nothing for a skill that holds no
 * slot. Restart frees the slots for the next run.
 */
#include "game/ui/SkillListRender.h"

#include "engine/core/strings.h"
#include "game/skills/SkillManager.h"
#include "game/types.h"
#include "game/ui/SkillRender.h"

namespace game {

namespace {
void SetActive(eng::Image* image, bool active) {
  if (image) image->gameObject().SetActive(active);
}
void SetText(eng::Text* label, std::string text) {
  if (label) label->text = std::move(text);
}
}  // namespace

void SkillListRender::RenderNewSkill(int32_t skillTag) {
  const bool red = skillTag <= SkillTag::kLastRed;
  // kRedSlots is both the size of a group and the start of the blue one: red searches 0 to 3, blue
  // 4 to 7.
  const int first = red ? 0 : kRedSlots;
  SkillImageInfo* slot = nullptr;
  for (int i = first; i < first + kRedSlots; ++i)
    if (skillList[static_cast<size_t>(i)].skill == -1) {
      slot = &skillList[static_cast<size_t>(i)];
      break;
    }
  // With its group full, a further skill is not shown and no slot changes.
  if (!slot) return;
  const SkillData* data = SkillRender::instance ? SkillRender::instance->_getSkillData(skillTag) : nullptr;
  if (slot->skillImage && data) slot->skillImage->sprite = data->skillImage;
  slot->skill = skillTag;
  SetText(slot->level, "1");
  // Skills 1 and 7 never wait for a cooldown, so their slot shows none.
  if (red && skillTag != 1 && skillTag != 7) SetActive(slot->cooldownImage, true);
  SetActive(slot->frameImage, true);
}

void SkillListRender::RenderExistSkill(int32_t skillTag) {
  for (SkillImageInfo& slot : skillList) {
    if (slot.skill != skillTag) continue;
    int32_t level = 0;
    // The level is read from the roster, so the roster must be raised before this call. An index
    // outside the array shows 0.
    if (SkillManager::instance && skillTag >= 0 && skillTag < SkillManager::kSkillCount)
      level = SkillManager::instance->skillLevels[static_cast<size_t>(skillTag)];
    SetText(slot.level, eng::Cat(level));
    return;
  }
}

void SkillListRender::setCooldown(int32_t skillTag, float cooldown) {
  for (int i = 0; i < kRedSlots; ++i) {
    SkillImageInfo& slot = skillList[static_cast<size_t>(i)];
    if (slot.skill != skillTag) continue;
    if (!slot.cooldownImage) return;
    // Written as a negation so that a NaN cooldown also ends here and never reaches the division.
    if (!(cooldown > 0)) {  // no wait at all: the overlay stays full
      slot.cooldownImage->fillAmount = 1;
      return;
    }
    // With a 2 second cooldown and a 0.02 second frame, each call takes off 0.01, so a full
    // overlay lasts about 100 calls.
    float fill = slot.cooldownImage->fillAmount - eng::Time::deltaTime() / cooldown;
    fill = eng::Clamp01(fill);
    // The overlay empties once per cooldown and starts full again.
    slot.cooldownImage->fillAmount = fill <= 0 ? 1 : fill;
    return;
  }
}

void SkillListRender::Restart() {
  for (int i = 0; i < kSlots; ++i) {
    SkillImageInfo& slot = skillList[static_cast<size_t>(i)];
    slot.skill = -1;
    SetText(slot.level, "0");
    SetActive(slot.frameImage, false);
    if (slot.skillImage) slot.skillImage->sprite = Lock;
    if (i < kRedSlots) {
      SetActive(slot.cooldownImage, false);
      if (slot.cooldownImage) slot.cooldownImage->fillAmount = 1;
    }
  }
}

}  // namespace game
