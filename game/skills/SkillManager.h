// The run's skill roster: which skills the hero holds and at what level,
// which may still be offered, and how the three choices of a level-up are
// drawn and written into the choice buttons.
//
// Skill tags: 0..20 red skills (the weapons on the hero's child objects
// 0..20), 21..29 blue skills (passive bonuses), 30 the coin choice. The
// hero holds at most four of each colour.
#pragma once

#include <array>
#include <string_view>
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "game/types.h"

namespace game {

class ChapterManager;
class Move;
class Player;
class ProjectileSkill;
class ShowSkill;

class SkillManager : public eng::Component {
 public:
  static inline SkillManager* instance = nullptr;

  static constexpr int32_t kSkillCount = 30;  // indices with a level: 0..29
  static constexpr int32_t kMaxOwned = 4;     // of each colour
  static constexpr float kButtonY = -139;

  ChapterManager* chapter = nullptr;
  // The tag last written to a button while filling choices. (Inside this
  // class the name hides the namespace game::SkillTag.)
  int32_t SkillTag = -1;
  std::vector<int32_t> totalSkills;              // candidates of the current choice
  std::vector<int32_t>* allRedSkills = nullptr;  // the chapter's redSkillList itself
  std::vector<int32_t> allBlueSkills;
  std::vector<int32_t> scoreList;
  std::vector<int32_t> existRedSkills;  // owned, in the order gained
  std::vector<int32_t> existBlueSkills;
  std::vector<int32_t> currentRedSkills;  // red candidates of the current choice
  std::vector<int32_t> currentBlueSkills;
  int32_t activeSkillRate = 50;         // percent: chance a weighted slot shows red
  std::vector<int32_t> smallSkillList;  // candidates scoring 4 or less
  std::vector<int32_t> bigSkillList;    // candidates scoring 5 or more
  std::vector<int32_t> skillLevels;     // 30 levels; 0 = not owned
  std::array<ShowSkill*, 3> buttons{};  // left, middle, right
  Player* player = nullptr;
  Move* playerMove = nullptr;
  std::vector<ProjectileSkill*> projectileSkills;  // every red skill of the scene
  bool isFirstChapter = false;

  // The score of each index 0..29.
  static constexpr std::array<int32_t, kSkillCount> kScores{5, 7, 7, 6, 2, 4, 6, 8, 3, 7, 3, 5, 6, 3, 2,
                                                            7, 7, 4, 7, 4, 0, 7, 7, 1, 7, 3, 2, 3, 8, 4};

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Draws the choices into the buttons; false when there was no candidate
  // (the buttons then keep what they showed).
  bool RandomSkill();
  // The coin choice on the left button; the other two hidden.
  void RandomCoin();
  // True once the roster is complete (only coins are offered from then on).
  bool checkFullLevel() const;
  // `from` says where the level came from ("choice", "chest" or "bonus"),
  // for the event trace.
  void LevelUpRedSkill(int32_t skillTag, std::string_view from = "choice");
  void LevelUpBlueSkill(int32_t skillTag, std::string_view from = "choice");
  // Mean score of the owned skills.
  float getAvgSkillPoint() const;
  void PassiveRandom();
  void ActiveRandom(float avgPoint);
  void RandomSkillWithRate(int32_t btnIndex);
  bool RandomSkillWithCount();
  void ResetAllRedSkills();
  void Restart();

  // Highest level of a skill index: 10, but 2 for 28 and 5 for 29.
  static int32_t MaxLevel(int32_t skillTag);
  // The red skill on the hero's child object `skillTag`, or null.
  ProjectileSkill* RedSkill(int32_t skillTag) const;
  int32_t LevelOf(int32_t skillTag) const;

  // Tells the event trace that a skill gained a level.
  void ReportLevel(int32_t skillTag, std::string_view from) const;

 private:
  void CollectCandidates();
  bool BlueOffered(int32_t tag) const;
  void Show(int32_t btnIndex, int32_t tag);
  void PlaceButton(int32_t btnIndex, float x);
  static void RemoveFirst(std::vector<int32_t>& list, int32_t tag);
  int32_t HeroLevel() const;
};

}  // namespace game
