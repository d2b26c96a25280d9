// The chest reward. It opens when the hero touches a chest (the run is in
// GetChest and frozen): a reel spins for `animationTime` real seconds and
// stops on the main reward, one level of an owned skill that can still
// grow; two bonus levels follow. The free button takes the main reward, the
// take-all button all three for one ticket or one watched "GetChest" ad.
// With nothing left to improve the chest offers coins instead.
//
// Sequence (real time; the panel is frozen):
//   open -> reel (animationTime) -> main reward, +0.5 s -> bonus 1,
//   +0.5 s -> bonus 2, +1 s -> take-all button, +1 s -> free button.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class SkillManager;
class RandomChest;

// The reel's motion while the main reward is drawn: the slots roll through
// the pictures of the skills on offer. Enabled by the chest as its `anim`.
class ChestReel : public eng::Component {
 public:
  RandomChest* chest = nullptr;
  float stepSeconds = 0.08f;  // real seconds per picture
  float bob = 24;             // canvas units the slots bounce while rolling

  // Room for the slots' places from the start: the first chest of a run
  // may open in the middle of play.
  ChestReel() { rest_.reserve(8); }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Place(float offset);
  float clock_ = 0;
  int32_t step_ = 0;
  std::vector<eng::Vec2> rest_;  // each slot's resting position
};

class RandomChest : public eng::Component {
 public:
  // Scene values and references.
  eng::Component* anim = nullptr;  // the reel's motion (a ChestReel)
  float animationTime = 1.5f;      // real seconds of the reel
  std::vector<eng::Image*> randomSkillImgs;  // each with a RandomChestImg
  eng::Image* get1Img = nullptr;  // each sits in its own parent object
  eng::Image* get2Img = nullptr;
  // The names under the pictures: the main reward, then the two bonuses
  // (each in its picture's parent, shown with it).
  eng::Text* rewardName = nullptr;
  eng::Text* get1Name = nullptr;
  eng::Text* get2Name = nullptr;
  std::vector<int32_t> existSkill;
  int32_t randomSkill = -1;
  int32_t bonusSkill1 = -1;
  int32_t bonusSkill2 = -1;
  SkillManager* skillManager = nullptr;
  eng::GameObject* RandomPanel = nullptr;
  eng::GameObject* get1Btn = nullptr;
  eng::GameObject* get2Btn = nullptr;
  eng::GameObject* getCoinBtn = nullptr;

  // The name a skill goes by on the panels; empty when it has none.
  static const std::string& SkillName(int32_t skillTag);
  eng::Image* frame = nullptr;
  eng::Image* bonusFrame = nullptr;
  eng::Image* bonusFrame2 = nullptr;
  std::string yellowFrame;  // picture of a red skill's frame
  std::string blueFrame;    // picture of a blue skill's frame

  // At most four red and four blue skills are owned: filling the list
  // never grows it during play (the first chest of a run may open in the
  // middle of it, so the room is made with the panel).
  RandomChest() { existSkill.reserve(8); }
  void OnEnable() override;

  // The free button: the main reward alone.
  void _btn1Click();
  // The take-all button: one ticket, or a watched ad without tickets.
  void _btn2Click();
  // The coin button, when no owned skill can take another level.
  void btnCoinClick();
  void ChangeFrame(int32_t skillTag);

  // The picture of a skill, from the catalogue (empty when it has none).
  static const std::string& SkillPicture(int32_t skillTag);

 private:
  eng::Routine _wait();
  eng::Routine Btn1Active();
  void FillExistSkill();
  // One level of a skill through the roster, shown on the strip.
  static void Grant(int32_t skillTag);
  const std::string& FrameFor(int32_t skillTag) const { return skillTag > 20 ? blueFrame : yellowFrame; }
};

}  // namespace game
