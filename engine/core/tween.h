// Tweens: timed interpolation of a transform's position (or one axis of
// it), rotation or scale, of any float through a setter, with easing,
// delay, loops, game or real time, and a completion callback.
//
//   Tweens::Move(t, target, 0.5f).SetEase(Ease::OutBack).OnComplete([this] { Land(); });
//   Tweens::Kill(&t);   // every tween of a target
//
// Tween records live in one pool owned by the engine; a handle carries a
// generation so a stale handle to a recycled record does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class Transform;
class GameObject;

enum class Ease : uint8_t {
  Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc, InBack, OutBack, InOutBack, InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce
};

// Eased fraction for t in [0, 1].
float Evaluate(Ease ease, float t);

enum class LoopType : uint8_t { Restart, Yoyo, Incremental };
enum class Axis : uint8_t { X, Y, Z };

class TweenManager;

class Tween {
 public:
  Tween() = default;
  Tween(TweenManager* m, uint32_t slot, uint32_t gen) : manager_(m), slot_(slot), generation_(gen) {}

  Tween& SetEase(Ease ease);
  // Real time instead of game time (runs while the game is frozen).
  Tween& SetUpdate(bool unscaled);
  Tween& SetDelay(float seconds);
  // loops = -1 repeats forever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  Tween& OnComplete(std::function<void()> callback);
  // Start value given explicitly rather than read when the tween starts.
  Tween& From(Vec4 value);

  bool IsActive() const;
  void Kill(bool complete = false);

 private:
  friend class TweenManager;
  TweenManager* manager_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

class TweenManager {
 public:
  TweenManager();

  enum class Kind : uint8_t { Position, LocalPosition, PositionAxis, Rotation, LocalRotation, Scale, Float };

  // target: what Kill/Restart/Rewind select by; owner: object whose
  // destruction kills the tween.
  Tween Create(Kind kind, void* target, GameObject* owner, Vec4 to, float duration);
  Tween CreateAxis(Transform& t, Axis axis, float to, float duration);
  Tween CreateFloat(void* target, GameObject* owner, float from, float to, float duration,
                    std::function<void(float)> setter);

  // Every tween of `target`; with complete, jumps to the end and calls back.
  int Kill(const void* target, bool complete = false);
  // Back to the start value and playing again from the beginning.
  int Restart(const void* target);
  // Back to the start value, paused.
  int Rewind(const void* target);
  int KillOwnedBy(const GameObject* owner);
  int ActiveCount(const void* target = nullptr) const;

  // Advances every tween: game-time ones by dt, real-time ones by realDt.
  void Advance(float dt, float realDt);

 private:
  friend class Tween;
  struct Record {
    uint32_t generation = 1;
    bool live = false;
    bool playing = true;
    bool started = false;
    bool unscaled = false;
    bool relative = false;
    bool hasFrom = false;
    Kind kind = Kind::Float;
    Axis axis = Axis::X;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    int loopsDone = 0;
    float duration = 0;
    float delay = 0;
    float elapsed = 0;
    void* target = nullptr;
    GameObject* owner = nullptr;
    Vec4 from{0};
    Vec4 to{0};
    std::function<void(float)> setter;
    std::function<void()> onComplete;
  };
  Record* Get(uint32_t slot, uint32_t gen);
  const Record* Get(uint32_t slot, uint32_t gen) const;
  void Begin(Record& r);
  void Apply(Record& r, float fraction);
  Vec4 Read(const Record& r) const;
  void Free(uint32_t slot);

  std::vector<Record> records_;
  // Beside the records, the target and owner of each live one (null when
  // free): Kill and KillOwnedBy run at every popup and pooled copy switched
  // off, and a walk over these reads 8 bytes a record instead of its lines.
  std::vector<const void*> targets_;
  std::vector<const GameObject*> owners_;
  std::vector<uint32_t> free_;
};

// Shorthands on the current engine's tween manager.
namespace Tweens {
TweenManager& Manager();
Tween Move(Transform& t, Vec3 to, float duration);
Tween LocalMove(Transform& t, Vec3 to, float duration);
Tween MoveAxis(Transform& t, Axis axis, float to, float duration);
Tween Rotate(Transform& t, Quat to, float duration);
Tween LocalRotate(Transform& t, Quat to, float duration);
Tween Scale(Transform& t, Vec3 to, float duration);
// Any float through a setter; `target` selects it for Kill (often the owner component).
Tween Float(void* target, GameObject* owner, float from, float to, float duration, std::function<void(float)> setter);
inline int Kill(const void* target, bool complete = false) { return Manager().Kill(target, complete); }
inline int Restart(const void* target) { return Manager().Restart(target); }
inline int Rewind(const void* target) { return Manager().Rewind(target); }
}  // namespace Tweens

}  // namespace eng
