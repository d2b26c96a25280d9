/*
 * Draws the choices of a level-up and applies the one taken. RandomSkill gathers the tags that
 * qualify, splits them by colour and writes up to three into the buttons, evenly or weighted by
 * score and colour. The LevelUp methods pass a tag's effect to the weapons, hero or mover and
 * raise its entry in skillLevels, which filters the next candidates. Start has to run before a
 * draw, because it sizes skillLevels and fills scoreList; Restart empties the roster for another
 * run.
 */
#include "game/skills/SkillManager.h"

#include <algorithm>

#include "engine/ui/widgets.h"
#include "game/player/Move.h"
#include "game/player/Player.h"
#include "game/run/ChapterManager.h"
#include "game/run/GameManager.h"
#include "game/services/GameEvents.h"
#include "game/skills/AroundPlayerBulletSpawn.h"
#include "game/skills/ProjectileSkill.h"
#include "game/skills/SkillDamage.h"
#include "game/skills/SoulHarvesterSpawner.h"
#include "game/ui/ShowSkill.h"

namespace game {

namespace {
// The chapter script's two lists (empty stand-ins while a scene has none).
std::vector<int32_t> gNoSkills;
std::vector<int32_t>& RedSkillList(ChapterManager* c) {
  return c ? c->redSkillList : gNoSkills;
}
const std::vector<int32_t>& IntroRedSkills(ChapterManager* c) {
  return c ? c->introRedSkills : gNoSkills;
}
}  // namespace

// --- scene start ---------------------------------------------------------------------

void SkillManager::Awake() {
  instance = this;
  SkillDamage::Reset();  // a new scene starts a new run
}

void SkillManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SkillManager::Start() {
  if (!chapter) chapter = GameManager::instance ? GameManager::instance->chapter : ChapterManager::instance;
  if (!player) player = Player::instance;
  if (!playerMove) playerMove = Move::instance;
  totalSkills.clear();
  currentRedSkills.clear();
  currentBlueSkills.clear();
  smallSkillList.clear();
  bigSkillList.clear();
  existRedSkills.clear();
  existBlueSkills.clear();
  // Keeps the address of the chapter's own list, so later changes to it reach the next draw
  // without copying.
  allRedSkills = &RedSkillList(chapter);
  allBlueSkills = {21, 22, 28, 29};
  scoreList.assign(kScores.begin(), kScores.end());
  skillLevels.assign(kSkillCount, 0);
  // Reserved once, so drawing the choices never grows a list during play.
  for (auto* list : {&totalSkills, &currentRedSkills, &currentBlueSkills, &smallSkillList, &bigSkillList,
                     &existRedSkills, &existBlueSkills})
    list->reserve(game::SkillTag::kCount);
  // Emptied before gathering: a weapon listed twice would receive each blue bonus twice.
  projectileSkills.clear();
  gameObject().engine().ForEachComponent<ProjectileSkill>(
      [this](ProjectileSkill& s) { projectileSkills.push_back(&s); });
}

int32_t SkillManager::HeroLevel() const {
  const Player* p = player ? player : Player::instance;
  return p ? p->level : 1;
}

// An index outside skillLevels reads as level 0, which covers the coin tag 30 and calls made
// before Start.
int32_t SkillManager::LevelOf(int32_t skillTag) const {
  if (skillTag < 0 || skillTag >= static_cast<int32_t>(skillLevels.size())) return 0;
  return skillLevels[static_cast<size_t>(skillTag)];
}

// The caps agree with BlueOffered: 29 is last offered at level 4 and ends at 5, 28 at level 1 and
// ends at 2.
int32_t SkillManager::MaxLevel(int32_t skillTag) {
  if (skillTag == 28) return 2;
  if (skillTag == 29) return 5;
  return 10;
}

// The tag doubles as a child index under the hero. Null means no hero, no such child or no weapon
// on it.
ProjectileSkill* SkillManager::RedSkill(int32_t skillTag) const {
  const Player* p = player ? player : Player::instance;
  if (!p || skillTag < 0) return nullptr;
  const eng::Transform& hero = p->transform();
  if (skillTag >= hero.childCount()) return nullptr;
  return hero.GetChild(skillTag).gameObject().GetComponent<ProjectileSkill>();
}

// --- drawing the choices -------------------------------------------------------------

bool SkillManager::BlueOffered(int32_t tag) const {
  // Outside the first chapter tag 28 also depends on the hero: its first level needs hero level 8
  // or more, its second 16 or more.
  const int32_t level = LevelOf(tag);
  const int32_t hero = HeroLevel();
  if (tag == 29) return level <= 4;
  if (tag == 28) return level <= 1 && (isFirstChapter || (level == 0 && hero > 7) || (level == 1 && hero > 15));
  return level <= 9;
}

void SkillManager::CollectCandidates() {
  totalSkills.clear();
  if (HeroLevel() == 1) {
    // The run's first choice: the chapter's opening weapons, unfiltered.
    for (int32_t tag : IntroRedSkills(chapter))
      if (RedSkill(tag)) totalSkills.push_back(tag);
  } else {
    // A full colour offers only more levels of what is owned.
    const std::vector<int32_t>& red =
        existRedSkills.size() >= kMaxOwned ? existRedSkills : (allRedSkills ? *allRedSkills : gNoSkills);
    // With the pool set in Start, tags 23 to 27 can come in only through existBlueSkills, once it
    // holds four.
    const std::vector<int32_t>& blue = existBlueSkills.size() >= kMaxOwned ? existBlueSkills : allBlueSkills;
    // A red index is offered only with a weapon on its skill object.
    for (int32_t tag : red)
      if (LevelOf(tag) <= 9 && RedSkill(tag)) totalSkills.push_back(tag);
    for (int32_t tag : blue)
      if (BlueOffered(tag)) totalSkills.push_back(tag);
  }
  // The colour lists together mirror totalSkills, so a weighted draw removes its tag from both
  // places; otherwise a later slot could show it again.
  currentRedSkills.clear();
  currentBlueSkills.clear();
  for (int32_t tag : totalSkills)
    (tag < game::SkillTag::kFirstBlue ? currentRedSkills : currentBlueSkills).push_back(tag);
}

bool SkillManager::RandomSkill() {
  CollectCandidates();
  return RandomSkillWithCount();
}

void SkillManager::Show(int32_t btnIndex, int32_t tag) {
  SkillTag = tag;
  if (ShowSkill* b = buttons[static_cast<size_t>(btnIndex)]) b->RenderSkill(tag);
}

void SkillManager::PlaceButton(int32_t btnIndex, float x) {
  ShowSkill* b = buttons[static_cast<size_t>(btnIndex)];
  if (!b) return;
  if (auto* rt = b->gameObject().GetComponent<eng::RectTransform>()) rt->anchoredPosition = {x, kButtonY};
}

void SkillManager::RemoveFirst(std::vector<int32_t>& list, int32_t tag) {
  if (auto it = std::find(list.begin(), list.end(), tag); it != list.end()) list.erase(it);
}

// Works on totalSkills as CollectCandidates left it. A single candidate uses the left button moved
// to the centre; two use the outer buttons at -200 and 200.
bool SkillManager::RandomSkillWithCount() {
  const size_t n = totalSkills.size();
  if (n == 0) return false;
  if (n == 1) {
    PlaceButton(0, 0);
    Show(0, totalSkills[0]);
    Show(1, game::SkillTag::kNone);
    Show(2, game::SkillTag::kNone);
    return true;
  }
  if (n == 2) {
    PlaceButton(0, -200);
    PlaceButton(2, 200);
    Show(0, totalSkills[0]);
    Show(1, game::SkillTag::kNone);
    Show(2, totalSkills[1]);
    return true;
  }
  // Weighting needs a hero above level 1 and at least nine candidates, and even then is used about
  // three times in ten. The score lists are emptied here because ActiveRandom only appends to
  // them.
  if (HeroLevel() > 1) {
    const float avg = getAvgSkillPoint();
    smallSkillList.clear();
    bigSkillList.clear();
    if (n < 9) {
      activeSkillRate = 50;
    } else if (eng::Random::Range(0, 99) < 30) {
      ActiveRandom(avg);
      return true;
    }
  }
  PassiveRandom();
  return true;
}

// Draws without replacement: a pick leaves totalSkills before the next one, so a tag listed once
// cannot fill two buttons.
void SkillManager::PassiveRandom() {
  for (int32_t b = 0; b < 3; ++b) {
    if (totalSkills.empty()) return;
    SkillTag = totalSkills[static_cast<size_t>(eng::Random::Range(0, static_cast<int32_t>(totalSkills.size())))];
    Show(b, SkillTag);
    RemoveFirst(totalSkills, SkillTag);
  }
}

void SkillManager::ActiveRandom(float avgPoint) {
  for (int32_t tag : totalSkills) {
    const int32_t score = tag >= 0 && tag < kSkillCount ? scoreList[static_cast<size_t>(tag)] : 0;
    (score <= 4 ? smallSkillList : bigSkillList).push_back(tag);
  }
  // A roster that scores high on average is offered a low-scoring skill
  // first, and the reverse.
  const std::vector<int32_t>& list = avgPoint >= 5 ? smallSkillList : bigSkillList;
  // With no candidate on the wanted side of the score split, the first slot is drawn by colour
  // rate like the other two.
  if (list.empty()) {
    RandomSkillWithRate(0);
    RandomSkillWithRate(1);
    RandomSkillWithRate(2);
    return;
  }
  const int32_t tag = list[static_cast<size_t>(eng::Random::Range(0, static_cast<int32_t>(list.size())))];
  Show(0, tag);
  RemoveFirst(totalSkills, tag);
  RemoveFirst(tag <= game::SkillTag::kLastRed ? currentRedSkills : currentBlueSkills, tag);
  RandomSkillWithRate(1);
  RandomSkillWithRate(2);
}

// Picks a colour first, then a tag evenly within it: at a rate of 50 with two reds and eight
// blues, each red has a 25% chance and each blue about 6%. When either colour has run out,
// PassiveRandom fills all three buttons again from what is left.
void SkillManager::RandomSkillWithRate(int32_t btnIndex) {
  if (currentRedSkills.empty() || currentBlueSkills.empty()) {
    PassiveRandom();
    return;
  }
  std::vector<int32_t>& list = eng::Random::Range(0, 100) < activeSkillRate ? currentRedSkills : currentBlueSkills;
  const int32_t tag = list[static_cast<size_t>(eng::Random::Range(0, static_cast<int32_t>(list.size())))];
  Show(btnIndex, tag);
  RemoveFirst(totalSkills, tag);
  RemoveFirst(list, tag);
}

// A skill counts once whatever its level: owning tags 0 and 4, with scores 5 and 2, gives 3.5, so
// ActiveRandom turns to bigSkillList. An empty roster gives 0 and avoids a division by zero.
float SkillManager::getAvgSkillPoint() const {
  int32_t sum = 0, owned = 0;
  for (int32_t i = 0; i < kSkillCount && i < static_cast<int32_t>(skillLevels.size()); ++i)
    if (skillLevels[static_cast<size_t>(i)] > 0) {
      sum += scoreList[static_cast<size_t>(i)];
      ++owned;
    }
  return owned > 0 ? static_cast<float>(sum) / static_cast<float>(owned) : 0.0f;
}

// Four skills of each colour make eight, so the roster is complete when more than 7 are at their
// cap. Tags 28 and 29 are capped below 10 and need tests of their own.
bool SkillManager::checkFullLevel() const {
  int32_t total = 0;
  for (int32_t i = 0; i < kSkillCount; ++i)
    if (LevelOf(i) > 9) ++total;
  if (LevelOf(28) > 1) ++total;
  if (LevelOf(29) > 4) ++total;
  return total > 7;
}

void SkillManager::RandomCoin() {
  Show(0, game::SkillTag::kCoin);
  Show(1, game::SkillTag::kNone);
  Show(2, game::SkillTag::kNone);
}

// --- applying a choice ---------------------------------------------------------------

void SkillManager::LevelUpRedSkill(int32_t skillTag, std::string_view from) {
  // A skill that was never gained still counts its level; it fires only once gained.
  if (ProjectileSkill* s = RedSkill(skillTag)) s->_levelUp();
  // This count, kept apart from the weapon's own level, drives the offers. It rises before
  // ReportLevel, which reads it back.
  if (skillTag >= 0 && skillTag < static_cast<int32_t>(skillLevels.size()))
    skillLevels[static_cast<size_t>(skillTag)] += 1;
  ReportLevel(skillTag, from);
}

void SkillManager::ReportLevel(int32_t skillTag, std::string_view from) const {
  if (!GameEvents::Active()) return;
  GameEvents::Emit("skill", {GameEvents::Int("tag", skillTag), GameEvents::Int("level", LevelOf(skillTag)),
                             GameEvents::Text("from", from)});
}

// Weapon bonuses go to every entry of projectileSkills, held by the hero or not. A tag without a
// case still gains its level.
void SkillManager::LevelUpBlueSkill(int32_t skillTag, std::string_view from) {
  Player* p = player ? player : Player::instance;
  switch (skillTag) {
    case 21:
      // Takes 4% off the current value, so repeats compound: 5 seconds become 4.8, then 4.608.
      for (ProjectileSkill* s : projectileSkills) s->cooldown += s->cooldown * -4 / 100;
      break;
    case 22:
      for (ProjectileSkill* s : projectileSkills) s->_setRadius(s->radius + s->baseRadius / 10);
      break;
    case 23:
      if (p) p->def += 3;
      break;
    case 24:
      for (ProjectileSkill* s : projectileSkills) {
        // The fraction is dropped: damage 25 gains 2, while damage 9 would gain 0, so the minimum
        // of 1 keeps weak weapons growing.
        int32_t bonus = s->damage * 10 / 100;
        s->_setDamage(s->damage + (bonus == 0 ? 1 : bonus));
      }
      break;
    case 25:
      if (p) p->_setExpRadius(p->_getExpRadius() + 0.5f);
      break;
    case 26:
      if (p) p->heal += 1;
      break;
    case 27:
      if (p) p->_setHp();
      break;
    case 28:
      for (ProjectileSkill* s : projectileSkills) s->count += 1;
      // The ring of orbs shows its extra orb at once.
      for (ProjectileSkill* s : projectileSkills)
        if (auto* orbs = dynamic_cast<AroundPlayerBulletSpawn*>(s); orbs && orbs->gameObject().activeInHierarchy()) {
          orbs->_destroyBullets();
          orbs->_createBullets();
        }
      break;
    case 29: {
      Move* m = playerMove ? playerMove : Move::instance;
      if (m) m->_setSpeed();
      break;
    }
    default:
      break;
  }
  if (skillTag >= 0 && skillTag < static_cast<int32_t>(skillLevels.size()))
    skillLevels[static_cast<size_t>(skillTag)] += 1;
  ReportLevel(skillTag, from);
}

// --- a new run -----------------------------------------------------------------------

void SkillManager::ResetAllRedSkills() {
  ProjectileSkill::damageScale = 1;
  SkillDamage::Reset();  // the run's damage per weapon starts over
  for (ProjectileSkill* s : projectileSkills) {
    s->ResetSkill();
    s->gameObject().SetActive(false);
  }
}

void SkillManager::Restart() {
  ResetAllRedSkills();
  // The field is cleared without deaths at a restart: claims on enemies
  // that left it would otherwise keep those copies from ever being claimed.
  SoulHarvester::TargetList.clear();
  existRedSkills.clear();
  existBlueSkills.clear();
  skillLevels.clear();
  skillLevels.assign(kSkillCount, 0);
  // Restores the three-button layout, since a draw with one or two candidates moves buttons away
  // from these places.
  const float xs[3] = {-320, 0, 320};
  for (int32_t b = 0; b < 3; ++b) {
    if (!buttons[static_cast<size_t>(b)]) continue;
    buttons[static_cast<size_t>(b)]->gameObject().SetActive(true);
    PlaceButton(b, xs[b]);
  }
}

}  // namespace game
