// The eleven chapter scripts. They share the level schedule of
// ChapterManager and differ in the skills they offer and in the wave
// schedule: which enemy kinds are spawnable at which spawn cycle.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "game/run/ChapterManager.h"

namespace game {

class Chapter1 : public ChapterManager {
 public:
  static inline Chapter1* Instance = nullptr;
  void Awake() override;
  void OnDestroy() override;
  void EnemyControl(int level) override;
};

class Chapter2 : public ChapterManager {
 public:
  static inline Chapter2* Instance = nullptr;
  void Awake() override;
  void OnDestroy() override;
  void EnemyControl(int level) override;
};

class Chapter3 : public ChapterManager {
 public:
  static inline Chapter3* Instance = nullptr;
  void Awake() override;
  void OnDestroy() override;
  void EnemyControl(int level) override;
};

class Chapter4 : public ChapterManager {
 public:
  static inline Chapter4* Instance = nullptr;
  void Awake() override;
  void OnDestroy() override;
  void EnemyControl(int level) override;
};

class Chapter5 : public ChapterManager {
 public:
  static inline Chapter5* Instance = nullptr;
  void Awake() override;
  void OnDestroy() override;
  void EnemyControl(int level) override;
};

class Chapter6 : public ChapterManager {
 public:
  static inline Chapter6* Instance = nullptr;
  void Awake() override;
  void OnDestroy() override;
  void EnemyControl(int level) override;
};

class Chapter7 : public ChapterManager {
 public:
  static inline Chapter7* Instance = nullptr;
  void Awake() override;
  void OnDestroy() override;
  void EnemyControl(int level) override;
};

class Chapter8 : public ChapterManager {
 public:
  static inline Chapter8* Instance = nullptr;
  void Awake() override;
  void OnDestroy() override;
  void EnemyControl(int level) override;
};

class Chapter9 : public ChapterManager {
 public:
  static inline Chapter9* Instance = nullptr;
  void Awake() override;
  void OnDestroy() override;
  void EnemyControl(int level) override;
};

class Chapter10 : public ChapterManager {
 public:
  static inline Chapter10* Instance = nullptr;
  void Awake() override;
  void OnDestroy() override;
  void EnemyControl(int level) override;
};

class Chapter11 : public ChapterManager {
 public:
  static inline Chapter11* Instance = nullptr;
  void Awake() override;
  void OnDestroy() override;
  void EnemyControl(int level) override;
};

namespace Chapters {
// The wave schedule of a chapter (1..11); empty for other numbers.
std::span<const WaveStep> WaveSchedule(int chapter);
// How many waves the chapter's schedule opens (its scene needs that many).
int32_t WaveCount(int chapter);
// Adds the script of chapter `chapter` (1..11) to `object`; null otherwise.
ChapterManager* AddScript(eng::GameObject& object, int chapter);
}  // namespace Chapters

}  // namespace game
