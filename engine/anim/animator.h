// Animation state machines: a controller (parameters, states, transitions,
// state behaviours, events) that many objects share, and the Animator
// component that plays one copy of it per object.
//
//   auto hero = std::make_shared<eng::AnimatorController>("Hero");
//   hero->AddBool("IsRunning");
//   hero->AddFloat("Idle");
//   hero->AddState("Idle", {.length = 1.2f}).AddBehaviour<PlayerIdleState>();
//   hero->AddState("Run", {.length = 0.8f}).AddEvent(0.5f, "Step");
//   hero->AddTransition("Idle", "Run").When("IsRunning", true);
//   hero->AddTransition("Run", "Idle").When("IsRunning", false);
//   animator.controller = hero;              // finish building first
//   animator.OnEvent("Step", [this] { PlayStep(); });
//
// One Animator step (Update, in game time: at time scale 0 nothing moves):
//   1. a pending Play() is applied, or the default state is entered if
//      nothing plays yet (OnStateExit of the old state, OnStateEnter of the
//      new one);
//   2. the state's normalized time advances by
//      deltaTime * animator.speed * state.speed * speedParameter / length;
//   3. events whose normalized time the step crossed fire in time order,
//      once per pass of a looping state (an event at 0 fires on entry too);
//   4. OnStateUpdate of the state's behaviours;
//   5. transitions are tested, any-state ones first, then the state's own,
//      each list in the order added; the first that passes is taken: the
//      triggers its conditions read are consumed, OnStateExit of the old
//      state's behaviours runs, then OnStateEnter of the new state's.
// At most one transition per step, and cross-fades are instant (the
// duration is kept as data for the renderer).
//
// Normalized time counts passes: 0..1 is the first pass of the clip, 2.25
// is a quarter into the third. It keeps growing in a state that does not
// loop; AnimatorStateInfo::Phase() gives the position inside the clip.
//
// Exit times: below 1 a transition may leave at exitTime of every pass;
// from 1 on it may leave once normalizedTime has reached exitTime.
//
// Disabling the Animator (or deactivating its object) resets parameters to
// their defaults and the machine to its default state, unless
// keepAnimatorStateOnDisable is set; behaviour instances and their fields
// survive either way, and no OnStateExit is sent for the interruption.
#pragma once

#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"

namespace eng {

class Animator;
class StateMachineBehaviour;

enum class AnimatorControllerParameterType : uint8_t { Float, Int, Bool, Trigger };

// If / IfNot read bools and triggers; Greater / Less read floats and ints;
// Equals / NotEquals read ints.
enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorParameter {
  std::string name;
  int nameHash = 0;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

// A call made by the clip at a normalized time (0..1 of one pass).
struct AnimationEvent {
  std::string functionName;
  int nameHash = 0;
  float time = 0;
  float floatParameter = 0;
  int intParameter = 0;
  std::string stringParameter;
  bool Is(std::string_view name) const { return functionName == name; }
};

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  int parameter = -1;  // index into the controller's parameters
  float threshold = 0;
};

struct AnimatorStateTransition {
  static constexpr int kAnyState = -1;
  int source = kAnyState;  // state index, or kAnyState
  int destination = -1;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0;  // normalized
  float duration = 0;  // cross-fade seconds: data only, the switch is instant
  float offset = 0;    // normalized time the destination starts at
  // Only read for any-state transitions: whether one may re-enter the state
  // that is already playing (off by default, so a bool condition does not
  // restart the state every step).
  bool canTransitionToSelf = false;
  // Never taken. Set by the builder when a condition or the exit time was
  // refused, so a mistake cannot turn into a transition that always fires.
  bool mute = false;
};

using BehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

struct AnimatorState {
  std::string name;
  int nameHash = 0;
  float length = 1;  // clip seconds at speed 1
  float speed = 1;
  bool loop = true;
  int speedParameter = -1;  // float parameter multiplying the speed, or -1
  std::vector<BehaviourFactory> behaviours;
  std::vector<AnimationEvent> events;  // sorted by time
  std::vector<int> transitions;        // indices into the controller's list, in order
};

// Options of AddState: controller.AddState("Run", {.length = 0.8f, .loop = true}).
struct StateOptions {
  float length = 1;
  float speed = 1;
  bool loop = true;
  std::string speedParameter;  // empty: none
};

// The shareable description of a state machine. Build it completely, then
// hand it to animators as a shared_ptr<const AnimatorController>. Builder
// misuse (unknown names, wrong parameter kinds, duplicates, bad numbers) is
// logged as an error naming the controller, the item and the reason, kept
// in errors(), and the faulty item is left out; a transition with a refused
// condition or exit time is muted.
class AnimatorController {
 public:
  explicit AnimatorController(std::string name = "Animator");

  class StateBuilder {
   public:
    StateBuilder(AnimatorController* c, int state) : c_(c), state_(state) {}
    // One fresh T per Animator; `init` sets its starting field values.
    template <class T, class Init>
    requires std::derived_from<T, StateMachineBehaviour> StateBuilder& AddBehaviour(Init init) {
      return AddBehaviour(BehaviourFactory([init]() mutable {
        auto b = std::make_unique<T>();
        init(*b);
        return std::unique_ptr<StateMachineBehaviour>(std::move(b));
      }));
    }
    template <class T>
    requires std::derived_from<T, StateMachineBehaviour> StateBuilder& AddBehaviour() {
      return AddBehaviour(
          BehaviourFactory([] { return std::unique_ptr<StateMachineBehaviour>(std::make_unique<T>()); }));
    }
    StateBuilder& AddBehaviour(BehaviourFactory factory);
    // An event at normalized time `time` (0..1) of each pass.
    StateBuilder& AddEvent(float time, std::string_view functionName);
    StateBuilder& AddEvent(AnimationEvent event);
    int index() const { return state_; }

   private:
    AnimatorController* c_;
    int state_;  // -1 after a failed AddState: every call is ignored
  };

  class TransitionBuilder {
   public:
    TransitionBuilder(AnimatorController* c, int transition) : c_(c), t_(transition) {}
    // Bool or trigger is set (true) / bool is clear (false).
    TransitionBuilder& When(std::string_view parameter, bool value);
    TransitionBuilder& When(std::string_view parameter, AnimatorConditionMode mode, float threshold = 0);
    TransitionBuilder& WhenTrigger(std::string_view trigger) { return When(trigger, AnimatorConditionMode::If); }
    // Leave only at (or, from 1 on, after) this normalized time.
    TransitionBuilder& ExitTime(float normalizedTime);
    TransitionBuilder& Duration(float seconds);
    TransitionBuilder& Offset(float normalizedTime);
    TransitionBuilder& CanTransitionToSelf(bool allowed);
    int index() const { return t_; }

   private:
    AnimatorStateTransition* Get() const;
    AnimatorController* c_;
    int t_;  // -1 after a failed AddTransition: every call is ignored
  };

  // --- building ---
  void AddFloat(std::string_view name, float defaultValue = 0);
  void AddInt(std::string_view name, int defaultValue = 0);
  void AddBool(std::string_view name, bool defaultValue = false);
  void AddTrigger(std::string_view name);
  // The first state added is the default one until SetDefaultState.
  StateBuilder AddState(std::string_view name, StateOptions options = {});
  TransitionBuilder AddTransition(std::string_view from, std::string_view to);
  TransitionBuilder AddAnyStateTransition(std::string_view to);
  void SetDefaultState(std::string_view name);

  // --- reading ---
  const std::string& name() const { return name_; }
  std::span<const AnimatorParameter> parameters() const { return parameters_; }
  std::span<const AnimatorState> states() const { return states_; }
  std::span<const AnimatorStateTransition> transitions() const { return transitions_; }
  // Indices of the any-state transitions, in the order added.
  std::span<const int> anyStateTransitions() const { return anyState_; }
  int defaultState() const { return defaultState_; }  // -1 when there are no states
  // Index of the parameter / state with this name hash, or -1.
  int FindParameter(int nameHash) const;
  int FindState(int nameHash) const;
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  friend class StateBuilder;
  friend class TransitionBuilder;
  void AddParameter(std::string_view name, AnimatorControllerParameterType type, float f, int i, bool b);
  void Fail(std::string message);
  TransitionBuilder AddTransitionFrom(int source, std::string_view fromText, std::string_view to);

  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorStateTransition> transitions_;
  std::vector<int> anyState_;
  int defaultState_ = -1;
  std::vector<std::string> errors_;
};

// Where the machine is: what the renderer and the behaviours read.
struct AnimatorStateInfo {
  int stateIndex = -1;    // -1 before the first step
  std::string_view name;  // valid while the controller lives
  int shortNameHash = 0;
  float normalizedTime = 0;   // passes: 1.5 = half-way through the second pass
  float length = 0;           // clip seconds
  float speed = 1;            // the state's own speed
  float speedMultiplier = 1;  // value of its speed parameter (1 without one)
  bool loop = true;
  bool valid() const { return stateIndex >= 0; }
  // Accepts "Idle" and "Base Layer.Idle".
  bool IsName(std::string_view stateName) const;
  // Position inside the clip, 0..1: the fraction of the pass when looping,
  // clamped to 1 otherwise.
  float Phase() const;
};

// Base of the components attached to states. Each Animator makes its own
// instances from the controller's factories when it first plays the
// controller, so per-object fields (timers, flags) are safe; they live as
// long as the Animator keeps that controller.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/) {}
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/) {}
};

// Components on the Animator's object that derive from this receive every
// event of the clip (after the handlers registered with OnEvent).
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(Animator& animator, const AnimationEvent& event) = 0;
};

class Animator : public Component {
 public:
  // Room for a common controller (8 parameters, 8 states) is made with the
  // component: a pooled copy binds on its first step, in play, and that
  // must not touch the heap. Bigger controllers grow it once, at that bind.
  Animator() {
    params_.reserve(8);
    behaviourStart_.reserve(9);
  }

  std::shared_ptr<const AnimatorController> controller;
  float speed = 1;  // playback speed of the whole machine
  bool keepAnimatorStateOnDisable = false;

 private:
  // What every step and parameter read touches, kept together on the
  // component's second cache line beside the public fields: a crowd's
  // thousands of machines are stepped from all over the heap.
  struct ParamSlot {
    float f = 0;
    int i = 0;
    bool b = false;
    float velocity = 0;  // of the damped SetFloat
  };
  bool stepping_ = false;
  // Settled() as of the end of the last step; cleared by everything that
  // could change its answer (parameters, Play, a reset or rebind), so a
  // crowd's idle or running machines advance their time and nothing else.
  bool settled_ = false;
  bool freshlyEntered_ = false;  // the next advance includes its start point
  std::shared_ptr<const AnimatorController> bound_;
  std::vector<ParamSlot> params_;
  int state_ = -1;
  int pendingPlay_ = -1;
  double time_ = 0;

 public:
  // FNV-1a of the name: ids for the fast overloads, usable at compile time
  // (static constexpr int kRun = Animator::StringToHash("IsRunning")).
  static constexpr int StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return static_cast<int>(h);
  }

  // --- parameters (by name or by StringToHash id; neither allocates) ---
  // An unknown name or a wrong kind is warned about once per name and ignored
  // (reads give 0 / false). GetBool also reads a trigger: whether it is set.
  bool GetBool(std::string_view name) const;
  bool GetBool(int id) const;
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  int GetInteger(std::string_view name) const;
  int GetInteger(int id) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  int GetInt(std::string_view name) const { return GetInteger(name); }
  int GetInt(int id) const { return GetInteger(id); }
  void SetInt(std::string_view name, int value) { SetInteger(name, value); }
  void SetInt(int id, int value) { SetInteger(id, value); }
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  // Moves the float toward `value` as a critically damped spring whose step
  // response covers 63 % of the way in `dampTime` seconds (and 95 % in about
  // 2.2 dampTime) whatever the frame rate; call it every frame with that
  // frame's time. A dampTime of 0 or less sets the value at once.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  void SetFloat(int id, float value, float dampTime, float deltaTime);
  // A trigger stays set until a transition consumes it or it is reset.
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);
  bool HasParameter(int id) const;

  // --- states ---
  // Switches to the state at the start of the next step (exit, then enter).
  void Play(std::string_view stateName, float normalizedTime = 0) { Play(StringToHash(stateName), normalizedTime); }
  void Play(int stateHash, float normalizedTime = 0);
  AnimatorStateInfo GetCurrentStateInfo() const;
  bool HasState(int stateHash) const;
  // Back to the defaults and the default state (entered on the next step).
  void Rebind();

  // --- behaviours and events ---
  // The first behaviour of type T among all states of this Animator.
  template <class T>
  T* GetBehaviour() {
    Bind();
    for (auto& b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }
  // Calls `fn` (void() or void(const AnimationEvent&)) for each event of
  // that name; returns an id for RemoveEventHandler.
  template <class Fn>
  int OnEvent(std::string_view functionName, Fn&& fn) {
    if constexpr (std::is_invocable_v<Fn&, const AnimationEvent&>) {
      return AddEventHandler(StringToHash(functionName),
                             std::function<void(const AnimationEvent&)>(std::forward<Fn>(fn)));
    } else {
      return AddEventHandler(StringToHash(functionName),
                             [f = std::forward<Fn>(fn)](const AnimationEvent&) mutable { f(); });
    }
  }
  void RemoveEventHandler(int id);

  // One step by `deltaTime` seconds (Update calls it with the frame's game time).
  void Advance(float deltaTime);

  void Update() override;
  void OnDisable() override;

 private:
  struct Handler {
    int id = 0;
    int hash = 0;
    bool alive = true;
    std::function<void(const AnimationEvent&)> fn;
  };

  int AddEventHandler(int hash, std::function<void(const AnimationEvent&)> fn);
  // Makes the runtime copy of `controller` if it changed.
  void Bind();
  void ResetState();
  const AnimatorController* Bound() const { return bound_.get() == controller.get() ? bound_.get() : nullptr; }
  // Index of parameter `id` if it has kind `want` (a trigger also passes
  // for a Bool read when triggerReads); else -1 and a warning naming it.
  int Index(int id, std::string_view name, AnimatorControllerParameterType want, bool triggerReads = false) const;
  // Value of parameter `index` (the default until the controller is bound).
  ParamSlot Value(int index) const;
  void Damp(int index, float value, float dampTime, float deltaTime);
  void WarnOnce(int hash, std::string_view what) const;
  bool Intact() const;
  AnimatorStateInfo Info(int state, double time) const;
  double Rate(const AnimatorState& s) const;
  // Each returns false when a callback reset or rebound the machine.
  bool Enter(int state, double normalizedTime);
  bool Exit();
  bool FireEvents(const AnimatorState& s, double from, double to, bool includeFrom);
  bool Dispatch(const AnimationEvent& e);
  bool Passes(const AnimatorStateTransition& t, double from, double to, bool includeFrom) const;
  bool TakeTransitions(double from, double to, bool includeFrom);
  // Whether a step from here can do nothing but move the time on: nothing
  // pending, a state without events or behaviours, and no transition out
  // of it that could pass before a parameter changes (none has an exit time).
  bool Settled() const;

  std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours_;
  std::vector<uint32_t> behaviourStart_;  // per state, plus one end entry
  double pendingPlayTime_ = 0;
  uint32_t serial_ = 0;  // bumped by every reset or rebind
  uint32_t stepSerial_ = 0;
  bool stepLive_ = false;
  std::deque<Handler> handlers_;  // deque: a handler may add another while it runs
  bool handlersDead_ = false;
  int nextHandlerId_ = 1;
  mutable std::vector<int> warned_;  // names already warned about
};

}  // namespace eng
