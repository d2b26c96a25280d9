/*
 * Interpolates transform values and plain floats over time, each tween being a record in a reused
 * pool. Create fills a record and returns a handle of slot and generation; the chained setters
 * look the record up through that pair and do nothing once it no longer matches. Each Advance runs
 * down the delay, lets Begin settle the start and end values once, and has Apply ease the fraction
 * and write the result. A finished or killed record goes through Free, which changes its
 * generation so old handles stop matching. The records, targets and owners arrays share one index
 * and must grow and clear together.
 */
#include "engine/core/tween.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace eng {

// ---------------------------------------------------------------------------
// Easing: the usual Penner curves, t and result in [0, 1] (back and elastic
// overshoot on purpose).
// ---------------------------------------------------------------------------
namespace {
constexpr float kBack = 1.70158f;

// Four parabolas of the same steepness, each shifted to its own centre and raised so the pieces
// meet. For t = 0.5 the second applies: t becomes about -0.045, and 7.5625 * t * t + 0.75 gives
// about 0.766.
float BounceOut(float t) {
  const float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
  using std::pow;
  using std::sin;
  using std::cos;
  using std::sqrt;
  // The ends are returned exactly because some curves only come close: InExpo at 0 would give
  // 2^-10, about 0.001. It also keeps t above 1 away from the square roots, where InCirc would
  // take the root of a negative number.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - cos(t * kPi / 2);
    case Ease::OutSine: return sin(t * kPi / 2);
    case Ease::InOutSine: return -(cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    // The InOut curves run the In shape at double speed to 0.5, then its mirror image. Here t =
    // 0.75 gives 1 - 0.5 * 0.5 / 2 = 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1 - pow(1 - t, 4.0f);
    case Ease::InOutQuart: return t < 0.5f ? 8 * pow(t, 4.0f) : 1 - pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InQuint: return pow(t, 5.0f);
    case Ease::OutQuint: return 1 - pow(1 - t, 5.0f);
    case Ease::InOutQuint: return t < 0.5f ? 16 * pow(t, 5.0f) : 1 - pow(-2 * t + 2, 5.0f) / 2;
    case Ease::InExpo: return pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return 1 - pow(2.0f, -10 * t);
    case Ease::InOutExpo: return t < 0.5f ? pow(2.0f, 20 * t - 10) / 2 : (2 - pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - sqrt(1 - t * t);
    case Ease::OutCirc: return sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - sqrt(1 - 4 * t * t)) / 2 : (sqrt(1 - pow(-2 * t + 2, 2.0f)) + 1) / 2;
    // Dips below 0 before rising: t = 0.5 gives about 0.338 - 0.425 = -0.088.
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: return 1 + (kBack + 1) * pow(t - 1, 3.0f) + kBack * pow(t - 1, 2.0f);
    case Ease::InOutBack: {
      const float c = kBack * 1.525f;
      return t < 0.5f ? (pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                      : (pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
    }
    case Ease::InElastic: return -pow(2.0f, 10 * t - 10) * sin((t * 10 - 10.75f) * (2 * kPi / 3));
    case Ease::OutElastic: return pow(2.0f, -10 * t) * sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic: {
      const float c = 2 * kPi / 4.5f;
      return t < 0.5f ? -(pow(2.0f, 20 * t - 10) * sin((20 * t - 11.125f) * c)) / 2
                      : (pow(2.0f, -20 * t + 10) * sin((20 * t - 11.125f) * c)) / 2 + 1;
    }
    // The In form is the Out form reversed in both time and value; InOutBounce joins the two at
    // half size.
    case Ease::InBounce: return 1 - BounceOut(1 - t);
    case Ease::OutBounce: return BounceOut(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - BounceOut(1 - 2 * t)) / 2 : (1 + BounceOut(2 * t - 1)) / 2;
  }
  return t;
}

// ---------------------------------------------------------------------------
// Handle
// ---------------------------------------------------------------------------

#define HF_TWEEN_RECORD()                                  \
  auto* r = manager_ ? manager_->Get(slot_, generation_) : nullptr; \
  if (!r) return *this

Tween& Tween::SetEase(Ease ease) {
  HF_TWEEN_RECORD();
  r->ease = ease;
  return *this;
}
// Picks the clock for the delay as well as for the movement.
Tween& Tween::SetUpdate(bool unscaled) {
  HF_TWEEN_RECORD();
  r->unscaled = unscaled;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  HF_TWEEN_RECORD();
  r->delay = seconds;
  return *this;
}
// Zero loops is stored as 1. Advance treats every negative count as endless, not just -1.
Tween& Tween::SetLoops(int loops, LoopType type) {
  HF_TWEEN_RECORD();
  r->loops = loops == 0 ? 1 : loops;
  r->loopType = type;
  return *this;
}
// Read only by Begin, so it has no effect once the tween has started.
Tween& Tween::SetRelative(bool relative) {
  HF_TWEEN_RECORD();
  r->relative = relative;
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  HF_TWEEN_RECORD();
  r->onComplete = std::move(callback);
  return *this;
}
// Setting hasFrom keeps Begin from reading the transform. Rotations expect x, y, z, w order, and a
// single axis uses only x.
Tween& Tween::From(Vec4 value) {
  HF_TWEEN_RECORD();
  r->from = value;
  r->hasFrom = true;
  return *this;
}
#undef HF_TWEEN_RECORD

// Also true while the tween is waiting out its delay or paused by Rewind.
bool Tween::IsActive() const { return manager_ && manager_->Get(slot_, generation_); }

void Tween::Kill(bool complete) {
  auto* r = manager_ ? manager_->Get(slot_, generation_) : nullptr;
  if (!r) return;
  if (complete) {
    // A tween still in its delay has no start value and an unresolved relative end, so Begin must
    // run before Apply.
    if (!r->started) manager_->Begin(*r);
    manager_->Apply(*r, 1.0f);
    // Free clears onComplete, so the callback is moved out first. It runs after Free, when the
    // handle is already inactive and the slot can be reused.
    auto cb = std::move(r->onComplete);
    manager_->Free(slot_);
    if (cb) cb();
  } else {
    manager_->Free(slot_);
  }
}

// ---------------------------------------------------------------------------
// Manager
// ---------------------------------------------------------------------------

TweenManager::TweenManager() {
  records_.reserve(512);
  targets_.reserve(512);
  owners_.reserve(512);
  free_.reserve(512);
}

TweenManager::Record* TweenManager::Get(uint32_t slot, uint32_t gen) {
  if (slot >= records_.size()) return nullptr;
  Record& r = records_[slot];
  // The generation tells apart two tweens that used the same slot one after the other.
  return r.live && r.generation == gen ? &r : nullptr;
}

const TweenManager::Record* TweenManager::Get(uint32_t slot, uint32_t gen) const {
  return const_cast<TweenManager*>(this)->Get(slot, gen);
}

Tween TweenManager::Create(Kind kind, void* target, GameObject* owner, Vec4 to, float duration) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
    targets_.push_back(nullptr);
    owners_.push_back(nullptr);
  }
  Record& r = records_[slot];
  uint32_t gen = r.generation;
  // Resets every field left by the previous user of the slot, but the generation must survive or
  // old handles could match again.
  r = Record{};
  r.generation = gen;
  r.live = true;
  r.kind = kind;
  r.target = target;
  r.owner = owner;
  targets_[slot] = target;
  owners_[slot] = owner;
  r.to = to;
  r.duration = duration;
  return Tween(this, slot, gen);
}

Tween TweenManager::CreateFloat(void* target, GameObject* owner, float from, float to, float duration,
                                std::function<void(float)> setter) {
  Tween t = Create(Kind::Float, target, owner, Vec4(to, 0, 0, 0), duration);
  // Fetched after Create, which may grow the vector and move its records.
  Record& r = records_[t.slot_];
  r.setter = std::move(setter);
  r.from = Vec4(from, 0, 0, 0);
  // A setter can only write, so the start value has to be supplied here rather than read by Begin.
  r.hasFrom = true;
  return t;
}

Tween TweenManager::CreateAxis(Transform& t, Axis axis, float to, float duration) {
  Tween tw = Create(Kind::PositionAxis, &t, &t.gameObject(), Vec4(to, 0, 0, 0), duration);
  records_[tw.slot_].axis = axis;
  return tw;
}

// Clearing the two functions releases whatever they captured now, not when the slot is next used.
void TweenManager::Free(uint32_t slot) {
  Record& r = records_[slot];
  r.live = false;
  targets_[slot] = nullptr;
  owners_[slot] = nullptr;
  r.setter = nullptr;
  r.onComplete = nullptr;
  ++r.generation;
  // Generation 0 belongs to default-constructed handles, so a counter that wraps around skips to
  // 1.
  if (r.generation == 0) r.generation = 1;
  free_.push_back(slot);
}

Vec4 TweenManager::Read(const Record& r) const {
  auto& t = *static_cast<Transform*>(r.target);
  switch (r.kind) {
    case Kind::Position: return Vec4(t.position(), 0);
    case Kind::LocalPosition: return Vec4(t.localPosition(), 0);
    case Kind::PositionAxis: return Vec4(t.position()[static_cast<int>(r.axis)], 0, 0, 0);
    case Kind::Rotation: {
      Quat q = t.rotation();
      return Vec4(q.x, q.y, q.z, q.w);
    }
    case Kind::LocalRotation: {
      Quat q = t.localRotation();
      return Vec4(q.x, q.y, q.z, q.w);
    }
    case Kind::Scale: return Vec4(t.localScale(), 0);
    case Kind::Float: return r.from;
  }
  return {};
}

void TweenManager::Begin(Record& r) {
  r.started = true;
  if (!r.hasFrom) r.from = Read(r);
  // With a start of 3 and a relative end of 2, the end becomes 5. Rotations keep their end as
  // given, since adding quaternion components does not combine rotations.
  if (r.relative && r.kind != Kind::Rotation && r.kind != Kind::LocalRotation) r.to = r.from + r.to;
  r.relative = false;
}

// The eased value may leave 0 to 1 with back and elastic curves, so the blend is not clamped and
// the target can pass its end for a while.
void TweenManager::Apply(Record& r, float fraction) {
  float e = Evaluate(r.ease, fraction);
  if (r.kind == Kind::Float) {
    if (r.setter) r.setter(r.from.x + (r.to.x - r.from.x) * e);
    return;
  }
  auto& t = *static_cast<Transform*>(r.target);
  Vec4 v = r.from + (r.to - r.from) * e;
  switch (r.kind) {
    case Kind::Position: t.SetPosition(Vec3(v)); break;
    case Kind::LocalPosition: t.SetLocalPosition(Vec3(v)); break;
    case Kind::PositionAxis: {
      // The current position is read again each time and only one component replaced, so tweens on
      // different axes of one transform can run together.
      Vec3 p = t.position();
      p[static_cast<int>(r.axis)] = v.x;
      t.SetPosition(p);
      break;
    }
    case Kind::Rotation:
    case Kind::LocalRotation: {
      // Quat is built with w first, while the Vec4 holds x, y, z, w.
      Quat a(r.from.w, r.from.x, r.from.y, r.from.z), b(r.to.w, r.to.x, r.to.y, r.to.z);
      Quat q = SlerpUnclamped(a, b, e);
      if (r.kind == Kind::Rotation)
        t.SetRotation(q);
      else
        t.SetLocalRotation(q);
      break;
    }
    case Kind::Scale: t.SetLocalScale(Vec3(v)); break;
    case Kind::Float: break;
  }
}

void TweenManager::Advance(float dt, float realDt) {
  // Callbacks may create or kill tweens: walk by index over the records
  // that existed when the pass began, and re-fetch after every callback.
  size_t count = records_.size();
  for (size_t i = 0; i < count; ++i) {
    if (!records_[i].live || !records_[i].playing) continue;
    Record& r = records_[i];
    float step = r.unscaled ? realDt : dt;
    if (r.delay > 0) {
      r.delay -= step;
      if (r.delay > 0) continue;
      // Time beyond the delay goes into the movement: a delay of 0.1 with a step of 0.25 leaves
      // 0.15 to play.
      step = -r.delay;
      r.delay = 0;
    }
    if (!r.started) Begin(r);
    r.elapsed += step;
    // A tween without a duration finishes its loop on its first step after the delay.
    float fraction = r.duration > 0 ? r.elapsed / r.duration : 1.0f;
    if (fraction < 1.0f) {
      // Odd yoyo loops play in reverse. With loopsDone 1 and a quarter of the duration elapsed,
      // Apply gets 0.75, retracing the same eased curve.
      bool backwards = r.loopType == LoopType::Yoyo && (r.loopsDone % 2 == 1);
      Apply(r, backwards ? 1.0f - fraction : fraction);
      continue;
    }
    // one loop finished
    bool backwards = r.loopType == LoopType::Yoyo && (r.loopsDone % 2 == 1);
    Apply(r, backwards ? 0.0f : 1.0f);
    ++r.loopsDone;
    if (r.loops < 0 || r.loopsDone < r.loops) {
      // Keeps the surplus so loops stay in time: 0.6 elapsed of a 0.5 duration starts the next
      // loop at 0.1.
      r.elapsed = r.duration > 0 ? std::fmod(r.elapsed, r.duration) : 0.0f;
      if (r.loopType == LoopType::Incremental) {
        // Each loop continues where the last ended: 0 to 2 is followed by 2 to 4.
        Vec4 span = r.to - r.from;
        r.from = r.to;
        r.to = r.to + span;
      }
      continue;
    }
    auto callback = std::move(r.onComplete);
    // Same order as in Kill: the record is freed before the callback, which may take this slot for
    // a new tween.
    Free(static_cast<uint32_t>(i));
    if (callback) callback();
  }
}

int TweenManager::Kill(const void* target, bool complete) {
  int n = 0;
  // A completion callback may make tweens (of this target too): the size
  // is read again at every entry, as the walk over the records did.
  for (size_t i = 0; i < targets_.size(); ++i) {
    if (targets_[i] != target) continue;
    Record& r = records_[i];
    if (!r.live) continue;  // a free record of a null target
    ++n;
    // Goes through a handle with the current generation, so completion works exactly as for a
    // single tween.
    Tween(this, static_cast<uint32_t>(i), r.generation).Kill(complete);
  }
  return n;
}

int TweenManager::Restart(const void* target) {
  int n = 0;
  for (Record& r : records_) {
    if (!r.live || r.target != target) continue;
    ++n;
    // A tween that never started has no start value to show yet. For the others started stays set,
    // so the start captured by Begin is used again.
    if (r.started) Apply(r, 0.0f);
    r.elapsed = 0;
    r.loopsDone = 0;
    r.playing = true;
  }
  return n;
}

// The tweens stay live and keep their slots, but Advance skips them until Restart sets playing
// again.
int TweenManager::Rewind(const void* target) {
  int n = 0;
  for (Record& r : records_) {
    if (!r.live || r.target != target) continue;
    ++n;
    if (r.started) Apply(r, 0.0f);
    r.elapsed = 0;
    r.loopsDone = 0;
    r.playing = false;
  }
  return n;
}

// Frees without applying an end value or calling onComplete. The live check matters for a null
// owner, which would otherwise match free slots.
int TweenManager::KillOwnedBy(const GameObject* owner) {
  int n = 0;
  for (size_t i = 0; i < owners_.size(); ++i)
    if (owners_[i] == owner && records_[i].live) {
      Free(static_cast<uint32_t>(i));
      ++n;
    }
  return n;
}

// A null target counts every live tween, including paused and delayed ones.
int TweenManager::ActiveCount(const void* target) const {
  int n = 0;
  for (const Record& r : records_)
    if (r.live && (!target || r.target == target)) ++n;
  return n;
}

namespace Tweens {
TweenManager& Manager() { return Engine::Get().tweens(); }

namespace {
// The transform's address is the target, so killing by &t stops its moves, rotations and scales
// together; its game object is the owner.
Tween Make(TweenManager::Kind kind, Transform& t, Vec4 to, float duration) {
  return Manager().Create(kind, &t, &t.gameObject(), to, duration);
}
}  // namespace

Tween Move(Transform& t, Vec3 to, float d) { return Make(TweenManager::Kind::Position, t, Vec4(to, 0), d); }
Tween LocalMove(Transform& t, Vec3 to, float d) { return Make(TweenManager::Kind::LocalPosition, t, Vec4(to, 0), d); }
Tween MoveAxis(Transform& t, Axis axis, float to, float d) { return Manager().CreateAxis(t, axis, to, d); }
Tween Rotate(Transform& t, Quat to, float d) {
  // Packed in the x, y, z, w order that Read and Apply use.
  return Make(TweenManager::Kind::Rotation, t, Vec4(to.x, to.y, to.z, to.w), d);
}
Tween LocalRotate(Transform& t, Quat to, float d) {
  return Make(TweenManager::Kind::LocalRotation, t, Vec4(to.x, to.y, to.z, to.w), d);
}
Tween Scale(Transform& t, Vec3 to, float d) { return Make(TweenManager::Kind::Scale, t, Vec4(to, 0), d); }
Tween Float(void* target, GameObject* owner, float from, float to, float duration, std::function<void(float)> setter) {
  return Manager().CreateFloat(target, owner, from, to, duration, std::move(setter));
}
}  // namespace Tweens

}  // namespace eng
