/*
 * Holds the wave tables and skill lists that set the chapters apart. AddScript puts the matching
 * script on an object; its Awake registers it and fills the skill lists, and its EnemyControl
 * later passes a table and the spawn cycle to ApplyWaveSchedule. WaveSchedule and WaveCount give
 * the same tables by chapter number, without needing a script. The scripts name their tables
 * directly, so a chapter's table must be changed both in WaveSchedule and in its EnemyControl.
 */
#include "game/run/Chapters.h"

#include <algorithm>

namespace game {

namespace {

// Wave schedules: "+w -r" steps bring kind w in and retire r; the last step
// of each chapter settles on its final pair.
constexpr WaveStep kChapter1Waves[] = {
    {.cycle = 5, .wave = 1, .retire = {-1, -1}},
    {.cycle = 10, .wave = 2, .retire = {0, -1}},
    {.cycle = 20, .wave = 3, .retire = {1, -1}},
    {.cycle = 25, .wave = 4, .retire = {2, -1}},
    {.cycle = 30, .wave = 5, .retire = {3, -1}},
    {.cycle = 35, .wave = 6, .retire = {4, -1}},
    {.cycle = 40, .kind = WaveStep::Kind::Final, .pair = {6, 7}},
};

// Kinds 0 and 1 share the field until cycle 15. After that each step swaps the older kind for a
// new one, and the final step opens kind 8, so the scene needs nine waves.
constexpr WaveStep kChapter2Waves[] = {
    {.cycle = 5, .wave = 1, .retire = {-1, -1}},
    {.cycle = 15, .wave = 2, .retire = {0, -1}},
    {.cycle = 20, .wave = 3, .retire = {1, -1}},
    {.cycle = 25, .wave = 4, .retire = {2, -1}},
    {.cycle = 30, .wave = 5, .retire = {3, -1}},
    {.cycle = 35, .wave = 6, .retire = {4, -1}},
    {.cycle = 40, .wave = 7, .retire = {5, -1}},
    {.cycle = 45, .kind = WaveStep::Kind::Final, .pair = {7, 8}},
};

// Steps are ten cycles apart from cycle 10 to 40, then five. Kind 7 is opened only by the final
// step.
constexpr WaveStep kChapter3Waves[] = {
    {.cycle = 5, .wave = 1, .retire = {-1, -1}},
    {.cycle = 10, .wave = 2, .retire = {0, -1}},
    {.cycle = 20, .wave = 3, .retire = {1, -1}},
    {.cycle = 30, .wave = 4, .retire = {2, -1}},
    {.cycle = 40, .wave = 5, .retire = {3, -1}},
    {.cycle = 45, .wave = 6, .retire = {4, -1}},
    {.cycle = 50, .kind = WaveStep::Kind::Final, .pair = {6, 7}},
};

// Starts slowly, with new kinds at 5, 15 and 25, then brings one every five cycles up to kind 8 at
// cycle 50.
constexpr WaveStep kChapter4Waves[] = {
    {.cycle = 5, .wave = 1, .retire = {-1, -1}},
    {.cycle = 15, .wave = 2, .retire = {0, -1}},
    {.cycle = 25, .wave = 3, .retire = {1, -1}},
    {.cycle = 30, .wave = 4, .retire = {2, -1}},
    {.cycle = 35, .wave = 5, .retire = {3, -1}},
    {.cycle = 40, .wave = 6, .retire = {4, -1}},
    {.cycle = 45, .wave = 7, .retire = {5, -1}},
    {.cycle = 50, .kind = WaveStep::Kind::Final, .pair = {7, 8}},
};

// Cycle 35 also retires kind 0, which has long left the list by then.
constexpr WaveStep kChapter5Waves[] = {
    {.cycle = 5, .wave = 1, .retire = {-1, -1}},
    {.cycle = 10, .wave = 2, .retire = {0, -1}},
    {.cycle = 20, .wave = 3, .retire = {1, -1}},
    {.cycle = 25, .wave = 4, .retire = {2, -1}},
    {.cycle = 35, .wave = 5, .retire = {3, 0}},
    {.cycle = 40, .wave = 6, .retire = {4, -1}},
    {.cycle = 50, .kind = WaveStep::Kind::Final, .pair = {5, 6}},
};

// Cycle 45 already leaves 6 and 7 in the list when it began with kind 0 alone, so the final step
// at 50 confirms that pair and opens nothing new.
constexpr WaveStep kChapter6Waves[] = {
    {.cycle = 5, .wave = 1, .retire = {-1, -1}},
    {.cycle = 10, .wave = 2, .retire = {0, -1}},
    {.cycle = 20, .wave = 3, .retire = {1, -1}},
    {.cycle = 25, .wave = 4, .retire = {2, -1}},
    {.cycle = 30, .wave = 5, .retire = {3, -1}},
    {.cycle = 35, .wave = 6, .retire = {4, -1}},
    {.cycle = 45, .wave = 7, .retire = {5, -1}},
    {.cycle = 50, .kind = WaveStep::Kind::Final, .pair = {6, 7}},
};

// The longest table: the final step at cycle 50 opens kind 9, so chapters 7 and 8 both need ten
// waves.
constexpr WaveStep kChapter7Waves[] = {
    {.cycle = 5, .wave = 1, .retire = {-1, -1}},
    {.cycle = 10, .wave = 2, .retire = {0, -1}},
    {.cycle = 20, .wave = 3, .retire = {1, -1}},
    {.cycle = 25, .wave = 4, .retire = {2, -1}},
    {.cycle = 30, .wave = 5, .retire = {3, -1}},
    {.cycle = 35, .wave = 6, .retire = {4, -1}},
    {.cycle = 40, .wave = 7, .retire = {5, -1}},
    {.cycle = 45, .wave = 8, .retire = {6, -1}},
    {.cycle = 50, .kind = WaveStep::Kind::Final, .pair = {8, 9}},
};

// Chapter 8 runs the schedule of chapter 7.
constexpr WaveStep kChapter9Waves[] = {
    {.cycle = 5, .wave = 1, .retire = {-1, -1}},
    {.cycle = 10, .wave = 2, .retire = {0, -1}},
    {.cycle = 25, .wave = 3, .retire = {1, -1}},
    {.cycle = 35, .wave = 4, .retire = {2, -1}},
    {.cycle = 40, .wave = 5, .retire = {3, -1}},
    {.cycle = 50, .kind = WaveStep::Kind::Final, .pair = {4, 5}},
};

// Kind 6 joins at cycle 45 and retires 4, which leaves the same 5 and 6 that the final step names.
// The highest kind is 6, so seven waves are enough.
constexpr WaveStep kChapter10Waves[] = {
    {.cycle = 5, .wave = 1, .retire = {-1, -1}},
    {.cycle = 15, .wave = 2, .retire = {0, -1}},
    {.cycle = 25, .wave = 3, .retire = {1, -1}},
    {.cycle = 30, .wave = 4, .retire = {2, -1}},
    {.cycle = 40, .wave = 5, .retire = {3, -1}},
    {.cycle = 45, .wave = 6, .retire = {4, -1}},
    {.cycle = 50, .kind = WaveStep::Kind::Final, .pair = {5, 6}},
};

// Holds the same steps as the table of chapter 3, but as a separate copy, so a change to one does
// not reach the other.
constexpr WaveStep kChapter11Waves[] = {
    {.cycle = 5, .wave = 1, .retire = {-1, -1}},
    {.cycle = 10, .wave = 2, .retire = {0, -1}},
    {.cycle = 20, .wave = 3, .retire = {1, -1}},
    {.cycle = 30, .wave = 4, .retire = {2, -1}},
    {.cycle = 40, .wave = 5, .retire = {3, -1}},
    {.cycle = 45, .wave = 6, .retire = {4, -1}},
    {.cycle = 50, .kind = WaveStep::Kind::Final, .pair = {6, 7}},
};

}  // namespace

namespace Chapters {

// The spans point at tables with static storage, so they stay valid for the whole run. An unknown
// chapter gives an empty span, over which a loop does nothing.
std::span<const WaveStep> WaveSchedule(int chapter) {
  switch (chapter) {
    case 1: return kChapter1Waves;
    case 2: return kChapter2Waves;
    case 3: return kChapter3Waves;
    case 4: return kChapter4Waves;
    case 5: return kChapter5Waves;
    case 6: return kChapter6Waves;
    case 7: return kChapter7Waves;
    case 8: return kChapter7Waves;
    case 9: return kChapter9Waves;
    case 10: return kChapter10Waves;
    case 11: return kChapter11Waves;
    default: return {};
  }
}

int32_t WaveCount(int chapter) {
  // Starting at 0 means that an unknown chapter, with no steps to look at, counts as one wave.
  int32_t highest = 0;
  // Enter steps leave pair at 0 and Final steps leave wave at 0, so all three fields can be
  // compared without checking the kind of step. Retired kinds are not counted.
  for (const WaveStep& s : WaveSchedule(chapter))
    highest = std::max({highest, s.wave, s.pair[0], s.pair[1]});
  // Kinds are numbered from 0, so chapter 1, whose highest kind is 7, needs 8 waves.
  return highest + 1;
}

// Every chapter has its own class, even where the wave table is shared, because Awake sets
// different skill lists. The returned pointer refers to the component just added to the object.
ChapterManager* AddScript(eng::GameObject& object, int chapter) {
  switch (chapter) {
    case 1: return &object.AddComponent<Chapter1>();
    case 2: return &object.AddComponent<Chapter2>();
    case 3: return &object.AddComponent<Chapter3>();
    case 4: return &object.AddComponent<Chapter4>();
    case 5: return &object.AddComponent<Chapter5>();
    case 6: return &object.AddComponent<Chapter6>();
    case 7: return &object.AddComponent<Chapter7>();
    case 8: return &object.AddComponent<Chapter8>();
    case 9: return &object.AddComponent<Chapter9>();
    case 10: return &object.AddComponent<Chapter10>();
    case 11: return &object.AddComponent<Chapter11>();
    default: return nullptr;
  }
}

}  // namespace Chapters

// The other chapters follow this same pattern. The base Awake sets the shared instance, used when
// the chapter number does not matter, and Instance gives access by the exact class.
void Chapter1::Awake() {
  ChapterManager::Awake();
  Instance = this;
  // Assigning here replaces whatever the lists held before Awake, so values set earlier on the
  // component are lost.
  redSkillList = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // The first choice leaves out 2, 3, 5 and 6, which are offered only through the full list.
  introRedSkills = {0, 1, 4, 7, 8, 9};
}
void Chapter1::OnDestroy() {
  // The check matters when a second script of this class wakes before the old one is destroyed:
  // the old one must not clear the newer pointer. The base call repeats the check for the shared
  // instance.
  if (Instance == this) Instance = nullptr;
  ChapterManager::OnDestroy();
}
// A cycle without a step changes nothing, so this can be called on every cycle.
void Chapter1::EnemyControl(int level) { ApplyWaveSchedule(kChapter1Waves, level); }

void Chapter2::Awake() {
  ChapterManager::Awake();
  Instance = this;
  // Skill 10 is new here and also joins the first choice below.
  redSkillList = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  introRedSkills = {0, 1, 4, 7, 8, 9, 10};
}
void Chapter2::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  ChapterManager::OnDestroy();
}
void Chapter2::EnemyControl(int level) { ApplyWaveSchedule(kChapter2Waves, level); }

void Chapter3::Awake() {
  ChapterManager::Awake();
  Instance = this;
  // Adds skill 11 to the full list only; the first choice stays as in chapter 2.
  redSkillList = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  introRedSkills = {0, 1, 4, 7, 8, 9, 10};
}
void Chapter3::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  ChapterManager::OnDestroy();
}
void Chapter3::EnemyControl(int level) { ApplyWaveSchedule(kChapter3Waves, level); }

void Chapter4::Awake() {
  ChapterManager::Awake();
  Instance = this;
  // Adds 17 to the full list only. The numbers are ids and need not be contiguous.
  redSkillList = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17};
  introRedSkills = {0, 1, 4, 7, 8, 9, 10};
}
void Chapter4::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  ChapterManager::OnDestroy();
}
void Chapter4::EnemyControl(int level) { ApplyWaveSchedule(kChapter4Waves, level); }

void Chapter5::Awake() {
  ChapterManager::Awake();
  Instance = this;
  // Adds 14, which the first choice may offer as well.
  redSkillList = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 14};
  introRedSkills = {0, 1, 4, 7, 8, 9, 10, 14};
}
void Chapter5::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  ChapterManager::OnDestroy();
}
// Starting from kind 0 alone, the list holds 5 and 6 after cycle 40, so the final step at 50 keeps
// the same pair.
void Chapter5::EnemyControl(int level) { ApplyWaveSchedule(kChapter5Waves, level); }

void Chapter6::Awake() {
  ChapterManager::Awake();
  Instance = this;
  // Adds 19 to the full list only.
  redSkillList = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 14, 19};
  introRedSkills = {0, 1, 4, 7, 8, 9, 10, 14};
}
void Chapter6::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  ChapterManager::OnDestroy();
}
void Chapter6::EnemyControl(int level) { ApplyWaveSchedule(kChapter6Waves, level); }

void Chapter7::Awake() {
  ChapterManager::Awake();
  Instance = this;
  // Adds 15 to the full list; the first choice is that of chapters 5 and 6.
  redSkillList = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 14, 19, 15};
  introRedSkills = {0, 1, 4, 7, 8, 9, 10, 14};
}
void Chapter7::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  ChapterManager::OnDestroy();
}
void Chapter7::EnemyControl(int level) { ApplyWaveSchedule(kChapter7Waves, level); }

void Chapter8::Awake() {
  ChapterManager::Awake();
  Instance = this;
  // Adds 13 to the full list.
  redSkillList = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 14, 19, 15, 13};
  introRedSkills = {0, 1, 4, 7, 8, 9, 10, 14, 16};
}
void Chapter8::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  ChapterManager::OnDestroy();
}
// Uses the chapter 7 table directly, so editing that table changes both chapters. A table of its
// own would also need a new case in WaveSchedule.
void Chapter8::EnemyControl(int level) { ApplyWaveSchedule(kChapter7Waves, level); }

void Chapter9::Awake() {
  ChapterManager::Awake();
  Instance = this;
  // Adds 16 to the full list.
  redSkillList = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 14, 19, 15, 13, 16};
  introRedSkills = {0, 1, 4, 7, 8, 9, 10, 14, 16};
}
void Chapter9::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  ChapterManager::OnDestroy();
}
// The shortest climb: kinds 1 and 2 stay together from cycle 10 to 25, and the highest kind is 5,
// so six waves are enough.
void Chapter9::EnemyControl(int level) { ApplyWaveSchedule(kChapter9Waves, level); }

void Chapter10::Awake() {
  ChapterManager::Awake();
  Instance = this;
  // Adds 12, which makes 19 skills: 0 to 17 and 19.
  redSkillList = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 14, 19, 15, 13, 16, 12};
  introRedSkills = {0, 1, 4, 7, 8, 9, 10, 14, 16};
}
void Chapter10::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  ChapterManager::OnDestroy();
}
void Chapter10::EnemyControl(int level) { ApplyWaveSchedule(kChapter10Waves, level); }

void Chapter11::Awake() {
  ChapterManager::Awake();
  Instance = this;
  // Adds 18, the last one absent from chapter 10, so every id from 0 to 19 is offered.
  redSkillList = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  introRedSkills = {0, 1, 4, 7, 8, 9, 10, 14, 16};
}
void Chapter11::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  ChapterManager::OnDestroy();
}
void Chapter11::EnemyControl(int level) { ApplyWaveSchedule(kChapter11Waves, level); }

}  // namespace game
