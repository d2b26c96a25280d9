/*
 * Runs the chest as one coroutine on real time, because opening it sets the time scale to 0. _wait
 * gathers the skills that can still grow, draws three rewards from them and stores these in
 * members; the click handlers later grant exactly what was stored. ChestReel animates the same
 * slot images from the same existSkill list until _wait disables it. With an empty list the
 * coroutine ends early and leaves just the coin button.
 */
#include "game/ui/RandomChest.h"

#include <cmath>

#include "game/player/MusicManager.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/skills/SkillManager.h"
#include "game/ui/RandomChestImg.h"
#include "game/ui/SkillListRender.h"
#include "game/ui/SkillRender.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
void SetActive(eng::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}
// The picture's parent is what gets shown or hidden, so that the name below it goes along; null
// for a missing image or a root object.
eng::GameObject* Parent(eng::Image* image) {
  if (!image || !image->transform().parent()) return nullptr;
  return &image->transform().parent()->gameObject();
}
void SetPlay() {
  if (GameManager::instance) GameManager::instance->_setGameState(GameState::Play);
}
}  // namespace

// --- opening: the draw -------------------------------------------------------------------

void RandomChest::OnEnable() {
  if (MusicManager::Instance) MusicManager::Instance->PauseSound(true);
  SetActive(Parent(get1Img), false);
  SetActive(Parent(get2Img), false);
  if (rewardName) rewardName->text.clear();
  // Both reward buttons stay hidden until the draw is over, since their handlers grant the drawn
  // members.
  SetActive(get1Btn, false);
  SetActive(get2Btn, false);
  // A chest after a coin chest, or after a draw that hid the other slots,
  // starts from the full reel again.
  SetActive(RandomPanel, true);
  SetActive(getCoinBtn, false);
  for (eng::Image* slot : randomSkillImgs)
    if (slot) slot->gameObject().SetActive(true);
  if (anim) anim->SetEnabled(true);
  eng::Time::SetTimeScale(0);
  StartCoroutine(_wait());
}

void RandomChest::FillExistSkill() {
  existSkill.clear();
  SkillManager* roster = skillManager ? skillManager : SkillManager::instance;
  if (!roster) return;
  // A tag outside skillLevels reads as level 0 and so counts as able to grow.
  auto level = [roster](int32_t tag) {
    return tag >= 0 && tag < static_cast<int32_t>(roster->skillLevels.size())
               ? roster->skillLevels[static_cast<size_t>(tag)]
               : 0;
  };
  for (int32_t tag : roster->existBlueSkills) {
    int32_t l = level(tag);
    // The limit is the last level from which one more step is offered: tag 28 at level 1 is still
    // listed and at level 2 it is not; tag 29 drops out at 5, the others at 10.
    bool canGrow = tag == 28 ? l <= 1 : tag == 29 ? l <= 4 : l <= 9;
    if (canGrow) existSkill.push_back(tag);
  }
  for (int32_t tag : roster->existRedSkills)
    if (level(tag) <= 9) existSkill.push_back(tag);
}

eng::Routine RandomChest::_wait() {
  FillExistSkill();
  // Also guards the draws below, which need at least one entry to index.
  if (existSkill.empty()) {
    SetActive(RandomPanel, false);
    SetActive(getCoinBtn, true);
    if (anim) anim->SetEnabled(false);
    co_return;
  }
  co_await eng::Wait::Realtime(animationTime);

  // The main reward stops in one slot of the reel; the others go.
  const auto n = static_cast<int32_t>(existSkill.size());
  // Range is used with an exclusive upper end: with n = 3 the draw must give index 0, 1 or 2.
  randomSkill = existSkill[static_cast<size_t>(eng::Random::Range(0, n))];
  if (!randomSkillImgs.empty()) {
    auto chosen = static_cast<size_t>(eng::Random::Range(0, static_cast<int32_t>(randomSkillImgs.size())));
    // Has to come before the sprite is set: a reel still running would roll over the chosen
    // picture in its next Update.
    if (anim) anim->SetEnabled(false);  // the reel puts its slots back at rest
    for (size_t i = 0; i < randomSkillImgs.size(); ++i)
      if (randomSkillImgs[i] && i != chosen) randomSkillImgs[i]->gameObject().SetActive(false);
    if (eng::Image* slot = randomSkillImgs[chosen]) {
      slot->sprite = SkillPicture(randomSkill);
      // The tag goes in before the slot is shown again, because RandomChestImg reads it in
      // OnEnable.
      if (auto* img = slot->gameObject().GetComponent<RandomChestImg>()) img->skillTag = randomSkill;
      // Shown anew, so that its RandomChestImg sets the frame.
      slot->gameObject().SetActive(false);
      slot->gameObject().SetActive(true);
    }
  }
  // Repeats the frame choice directly, for a slot that has no RandomChestImg or a panel without
  // slots.
  ChangeFrame(randomSkill);
  if (rewardName) rewardName->text = SkillName(randomSkill);
  if (anim) anim->SetEnabled(false);  // also without reel slots
  co_await eng::Wait::Realtime(0.5f);

  // Each bonus is drawn from the full list again, so rewards can repeat: with a single skill in
  // the list all three are that skill.
  bonusSkill1 = existSkill[static_cast<size_t>(eng::Random::Range(0, n))];
  SetActive(Parent(get1Img), true);
  if (get1Img) get1Img->sprite = SkillPicture(bonusSkill1);
  if (get1Name) get1Name->text = SkillName(bonusSkill1);
  if (bonusFrame) bonusFrame->sprite = FrameFor(bonusSkill1);
  co_await eng::Wait::Realtime(0.5f);

  bonusSkill2 = existSkill[static_cast<size_t>(eng::Random::Range(0, n))];
  SetActive(Parent(get2Img), true);
  if (get2Img) get2Img->sprite = SkillPicture(bonusSkill2);
  if (get2Name) get2Name->text = SkillName(bonusSkill2);
  if (bonusFrame2) bonusFrame2->sprite = FrameFor(bonusSkill2);
  co_await eng::Wait::Realtime(1);

  // By now all three rewards are set, which _btn2Click relies on. The free button follows from a
  // coroutine of its own.
  SetActive(get2Btn, true);
  StartCoroutine(Btn1Active());
}

eng::Routine RandomChest::Btn1Active() {
  co_await eng::Wait::Realtime(1);
  SetActive(get1Btn, true);
}

void RandomChest::ChangeFrame(int32_t skillTag) {
  if (frame) frame->sprite = FrameFor(skillTag);
}

const std::string& RandomChest::SkillName(int32_t skillTag) {
  // The functions return references, so the empty answer needs a string that outlives the call.
  static const std::string none;
  const SkillData* data = SkillRender::instance ? SkillRender::instance->_getSkillData(skillTag) : nullptr;
  return data ? data->skillName : none;
}

const std::string& RandomChest::SkillPicture(int32_t skillTag) {
  static const std::string none;
  const SkillData* data = SkillRender::instance ? SkillRender::instance->_getSkillData(skillTag) : nullptr;
  return data ? data->skillImage : none;
}

// --- taking the rewards ------------------------------------------------------------------------

void RandomChest::Grant(int32_t skillTag) {
  if (SkillManager* roster = SkillManager::instance) {
    // Tags above 20 are blue and the rest red, the same split FrameFor uses: 20 goes to the red
    // roster, 21 to the blue.
    if (skillTag > 20)
      roster->LevelUpBlueSkill(skillTag, "chest");
    else
      roster->LevelUpRedSkill(skillTag, "chest");
  }
  // After the level-up, so that the strip is asked to draw the skill with its new level in place.
  if (SkillListRender::instance) SkillListRender::instance->RenderExistSkill(skillTag);
}

void RandomChest::_btn1Click() {
  Grant(randomSkill);
  SetPlay();
}

void RandomChest::_btn2Click() {
  Player* p = Player::instance;
  GameManager* gm = GameManager::instance;
  // A missing player is treated like one without tickets and goes to the ad.
  if (!p || p->ticket <= 0) {
    // Nothing is granted at the time of the tap; the rewards wait for the ad's result. The
    // callback reads the drawn members through this, so the panel object must still exist when it
    // runs.
    UIManager::RequestRewardedAd("GetChest", [this](ShowResult result) {
      if (result == ShowResult::Finished) {
        Grant(randomSkill);
        Grant(bonusSkill1);
        Grant(bonusSkill2);
      }
      // Runs for every result: an ad that was not finished grants nothing, but play resumes and
      // the chest closes all the same.
      SetPlay();
      if (GameManager* g = GameManager::instance) {
        SetActive(g->playPanel, true);
        SetActive(g->chestPanel, false);
      }
    });
    return;
  }
  // The ticket route grants at once, then takes one ticket and hides the chest panel.
  Grant(randomSkill);
  Grant(bonusSkill1);
  Grant(bonusSkill2);
  SetPlay();
  p->GainTicket(-1);
  if (gm) SetActive(gm->chestPanel, false);
}

void RandomChest::btnCoinClick() {
  if (Player::instance) Player::instance->GainCoin(10);
  SetPlay();
}

// --- the reel's motion --------------------------------------------------------------------------

void ChestReel::OnEnable() {
  // Clock and step restart with each opening, so the roll begins at the same point of the list.
  clock_ = 0;
  step_ = 0;
  rest_.clear();
  if (!chest) return;
  for (eng::Image* slot : chest->randomSkillImgs) {
    auto* rt = slot ? slot->rect() : nullptr;
    // A missing slot still gets an entry, which keeps rest_ index for index in line with
    // randomSkillImgs.
    rest_.push_back(rt ? rt->anchoredPosition : eng::Vec2{0, 0});
  }
}

// Offset 0 puts each slot back on its recorded place, wherever the bounce had left it.
void ChestReel::OnDisable() { Place(0); }

void ChestReel::Update() {
  // Besides having nothing to show, an empty list would make the modulo below divide by zero.
  if (!chest || chest->existSkill.empty()) return;
  clock_ += eng::Time::unscaledDeltaTime();
  // Each slot bounces a little as the pictures roll past.
  Place(std::sin(clock_ * 40.0f) * bob);
  // The bounce above moves on every frame, the pictures only on a step. At 0.08 s per picture the
  // first change comes at 0.08 s, the next at 0.16 s; a long frame still advances one step.
  if (clock_ < static_cast<float>(step_ + 1) * stepSeconds) return;
  ++step_;
  // Rolls through the offered skills in order: no draw from the run's
  // generator for what is only a show.
  const auto n = static_cast<int32_t>(chest->existSkill.size());
  // Neighbouring slots show neighbouring skills. With three skills, step 1 gives slot 0 entry 1,
  // slot 1 entry 2 and slot 2 entry 0.
  for (size_t i = 0; i < chest->randomSkillImgs.size(); ++i)
    if (eng::Image* slot = chest->randomSkillImgs[i])
      slot->sprite = RandomChest::SkillPicture(chest->existSkill[static_cast<size_t>((step_ + static_cast<int32_t>(i)) % n)]);
}

void ChestReel::Place(float offset) {
  if (!chest) return;
  // Works from the resting place, not the current one, so offsets don't add up over frames. Odd
  // slots move against even ones: at offset 24, slot 0 goes to +24 and slot 1 to -24.
  for (size_t i = 0; i < chest->randomSkillImgs.size() && i < rest_.size(); ++i)
    if (eng::Image* slot = chest->randomSkillImgs[i])
      if (auto* rt = slot->rect()) rt->anchoredPosition = rest_[i] + eng::Vec2{0, (i % 2 ? -offset : offset)};
}

}  // namespace game
