// Building an AnimatorController. Names are resolved to indices as the
// pieces are added, so the Animator's steps never look anything up by text;
// that means parameters and states must exist before a transition names them.
#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"

namespace eng {

namespace {

// Wording for the error messages built below. With no default label, the final "?" is reached only
// by a value cast from outside the enum.
std::string_view TypeName(AnimatorControllerParameterType t) {
  switch (t) {
    case AnimatorControllerParameterType::Float:
      return "Float";
    case AnimatorControllerParameterType::Int:
      return "Int";
    case AnimatorControllerParameterType::Bool:
      return "Bool";
    case AnimatorControllerParameterType::Trigger:
      return "Trigger";
  }
  return "?";
}

std::string_view ModeName(AnimatorConditionMode m) {
  switch (m) {
    case AnimatorConditionMode::If:
      return "If";
    case AnimatorConditionMode::IfNot:
      return "IfNot";
    case AnimatorConditionMode::Greater:
      return "Greater";
    case AnimatorConditionMode::Less:
      return "Less";
    case AnimatorConditionMode::Equals:
      return "Equals";
    case AnimatorConditionMode::NotEquals:
      return "NotEquals";
  }
  return "?";
}

// The gate When puts in front of a stored condition: a mode that does not suit the parameter's
// kind is refused at build time. Greater with an Int passes; Equals with a Float does not.
bool ModeFits(AnimatorConditionMode m, AnimatorControllerParameterType t) {
  using M = AnimatorConditionMode;
  using T = AnimatorControllerParameterType;
  switch (m) {
    case M::If:
      return t == T::Bool || t == T::Trigger;
    case M::IfNot:
      return t == T::Bool;  // a trigger is only ever tested as set
    case M::Greater:
    case M::Less:
      return t == T::Float || t == T::Int;
    case M::Equals:
    case M::NotEquals:
      return t == T::Int;
  }
  return false;
}

}  // namespace

AnimatorController::AnimatorController(std::string name) : name_(std::move(name)) {}

// Reports and records, but neither throws nor stops the build, so each caller must itself return
// or put a usable value in place. The log call comes before the push because the move leaves
// message with unspecified contents. It returns void, which lets void callers write `return
// Fail(...)`.
void AnimatorController::Fail(std::string message) {
  message = Cat("AnimatorController '", name_, "': ", message);
  Log::Error(message);
  errors_.push_back(std::move(message));
}

// A linear scan comparing hashes only. AddParameter refuses a second parameter with the same hash,
// so the first match is the sole one. Parameters are only ever appended, so an index handed out
// here stays right for conditions and speed parameters that store it.
int AnimatorController::FindParameter(int nameHash) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(int nameHash) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

// --- parameters ---------------------------------------------------------------

void AnimatorController::AddParameter(std::string_view name, AnimatorControllerParameterType type, float f, int i,
                                      bool b) {
  if (name.empty()) return Fail(Cat("parameter of type ", TypeName(type), ": the name is empty"));
  int hash = Animator::StringToHash(name);
  // One hash lookup catches two mistakes: the same name declared again, and a different name that
  // happens to share the hash. The second must be refused as well, since lookups compare hashes
  // and could not tell the two apart. In both cases the first declaration stays unchanged.
  if (int existing = FindParameter(hash); existing >= 0) {
    if (parameters_[static_cast<size_t>(existing)].name == name)
      return Fail(Cat("parameter '", name, "': declared twice"));
    return Fail(Cat("parameter '", name, "': its hash equals that of '",
                    parameters_[static_cast<size_t>(existing)].name, "'; rename one"));
  }
  // Repaired rather than refused: the parameter is still added, so later transitions that name it
  // resolve instead of failing one after another.
  if (type == AnimatorControllerParameterType::Float && !std::isfinite(f)) {
    Fail(Cat("parameter '", name, "': default value is not a finite number; using 0"));
    f = 0;
  }
  // Positional initialisation: the values must follow the field order of AnimatorParameter, so
  // reordering that struct means changing this line too.
  parameters_.push_back({std::string(name), hash, type, f, i, b});
}

// This and the next three fill in the default for their own kind and pass zero or false for the
// others; the type tells a reader which default counts.
void AnimatorController::AddFloat(std::string_view name, float defaultValue) {
  AddParameter(name, AnimatorControllerParameterType::Float, defaultValue, 0, false);
}
void AnimatorController::AddInt(std::string_view name, int defaultValue) {
  AddParameter(name, AnimatorControllerParameterType::Int, 0, defaultValue, false);
}
void AnimatorController::AddBool(std::string_view name, bool defaultValue) {
  AddParameter(name, AnimatorControllerParameterType::Bool, 0, 0, defaultValue);
}
void AnimatorController::AddTrigger(std::string_view name) {
  AddParameter(name, AnimatorControllerParameterType::Trigger, 0, 0, false);
}

// --- states ---------------------------------------------------------------------

AnimatorController::StateBuilder AnimatorController::AddState(std::string_view name, StateOptions options) {
  if (name.empty()) {
    Fail("state: the name is empty");
    // An index of -1 keeps a chained call such as AddState("").AddEvent(...) legal, with one error
    // for the whole chain.
    return {this, -1};
  }
  int hash = Animator::StringToHash(name);
  if (int existing = FindState(hash); existing >= 0) {
    if (states_[static_cast<size_t>(existing)].name == name)
      Fail(Cat("state '", name, "': declared twice"));
    else
      Fail(Cat("state '", name, "': its hash equals that of '", states_[static_cast<size_t>(existing)].name,
               "'; rename one"));
    // The result is not a builder for the existing state: after a second AddState("Run"), the
    // events chained to it are dropped rather than added to the first "Run".
    return {this, -1};
  }
  AnimatorState s;
  s.name = std::string(name);
  s.nameHash = hash;
  s.loop = options.loop;
  // A bad length would divide by zero in every step; keep the state playable.
  if (!(options.length > 0) || !std::isfinite(options.length)) {
    // The negated test also catches NaN, for which `length > 0` is false; infinity needs the
    // isfinite test. Reported before the overwrite so that the message shows the value given: -2
    // is logged as -2, then becomes 1.
    Fail(Cat("state '", name, "': length must be a positive number of seconds (got ", options.length, "); using 1"));
    options.length = 1;
  }
  s.length = options.length;
  // Only NaN and infinity are replaced; zero and negative speeds are kept as given.
  if (!std::isfinite(options.speed)) {
    Fail(Cat("state '", name, "': speed is not a finite number; using 1"));
    options.speed = 1;
  }
  s.speed = options.speed;
  // The parameter has to be declared before the state. If one of the checks fails, speedParameter
  // keeps its -1 and the state is still added.
  if (!options.speedParameter.empty()) {
    int p = FindParameter(Animator::StringToHash(options.speedParameter));
    if (p < 0)
      Fail(Cat("state '", name, "': speed parameter '", options.speedParameter,
               "' is not declared; playing without it"));
    else if (parameters_[static_cast<size_t>(p)].type != AnimatorControllerParameterType::Float)
      Fail(Cat("state '", name, "': speed parameter '", options.speedParameter, "' is not a Float but ",
               TypeName(parameters_[static_cast<size_t>(p)].type), "; playing without it"));
    else
      s.speedParameter = p;
  }
  states_.push_back(std::move(s));
  int index = static_cast<int>(states_.size()) - 1;
  if (defaultState_ < 0) defaultState_ = index;
  // The builder keeps a raw pointer to this controller, so use it only while the controller lives
  // at the same address.
  return {this, index};
}

void AnimatorController::SetDefaultState(std::string_view name) {
  int s = FindState(Animator::StringToHash(name));
  // An unknown name leaves the previous default in place. The state must have been added before
  // this call.
  if (s < 0) return Fail(Cat("default state '", name, "' is not declared"));
  defaultState_ = s;
}

AnimatorController::StateBuilder& AnimatorController::StateBuilder::AddBehaviour(BehaviourFactory factory) {
  if (state_ < 0) return *this;
  // Fetched again by index in each call: a later AddState can reallocate states_, which would
  // leave a stored reference dangling, while the index stays valid.
  auto& s = c_->states_[static_cast<size_t>(state_)];
  // Refused here because calling an empty std::function throws std::bad_function_call, which would
  // otherwise surface only when an instance is made.
  if (!factory) {
    c_->Fail(Cat("state '", s.name, "': empty behaviour factory"));
    return *this;
  }
  s.behaviours.push_back(std::move(factory));
  return *this;
}

// Shorthand that leaves the float, int and string parameters at their defaults; the overload below
// does the checks and sets the hash.
AnimatorController::StateBuilder& AnimatorController::StateBuilder::AddEvent(float time,
                                                                             std::string_view functionName) {
  AnimationEvent e;
  e.functionName = std::string(functionName);
  e.time = time;
  return AddEvent(std::move(e));
}

AnimatorController::StateBuilder& AnimatorController::StateBuilder::AddEvent(AnimationEvent event) {
  if (state_ < 0) return *this;
  auto& s = c_->states_[static_cast<size_t>(state_)];
  if (event.functionName.empty()) {
    c_->Fail(Cat("state '", s.name, "': event at ", event.time, " has no function name"));
    return *this;
  }
  // Both ends are allowed, and the negated form rejects NaN as well.
  if (!(event.time >= 0 && event.time <= 1)) {
    c_->Fail(
        Cat("state '", s.name, "': event '", event.functionName, "' time must be within 0..1 (got ", event.time, ")"));
    return *this;
  }
  // Overwrites whatever hash the caller supplied, so it agrees with the name and with the hash
  // OnEvent computes when a handler is registered.
  event.nameHash = Animator::StringToHash(event.functionName);
  // Keep the list in time order (events of equal time in the order added),
  // so a step fires them in the order the clip would.
  auto at = std::upper_bound(s.events.begin(), s.events.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  // With events at 0.2, 0.5 and 0.8, a new one at 0.5 finds 0.8 as the first later time and goes
  // in at index 2, behind the existing 0.5.
  s.events.insert(at, std::move(event));
  return *this;
}

// --- transitions ------------------------------------------------------------------

AnimatorController::TransitionBuilder AnimatorController::AddTransition(std::string_view from, std::string_view to) {
  int source = FindState(Animator::StringToHash(from));
  // The source is checked first, so when both names are unknown only the source is reported.
  if (source < 0) {
    Fail(Cat("transition '", from, "' -> '", to, "': source state '", from, "' is not declared"));
    return {this, -1};
  }
  return AddTransitionFrom(source, from, to);
}

// There is no source state to look up; "Any State" serves only as text for the error message.
AnimatorController::TransitionBuilder AnimatorController::AddAnyStateTransition(std::string_view to) {
  return AddTransitionFrom(AnimatorStateTransition::kAnyState, "Any State", to);
}

AnimatorController::TransitionBuilder AnimatorController::AddTransitionFrom(int source, std::string_view fromText,
                                                                            std::string_view to) {
  int destination = FindState(Animator::StringToHash(to));
  if (destination < 0) {
    Fail(Cat("transition '", fromText, "' -> '", to, "': destination state '", to, "' is not declared"));
    return {this, -1};
  }
  AnimatorStateTransition t;
  t.source = source;
  t.destination = destination;
  transitions_.push_back(std::move(t));
  int index = static_cast<int>(transitions_.size()) - 1;
  // The index goes into exactly one list, and that list's order is the testing order. Adding
  // Idle->Run, Any->Hit, Run->Idle gives indices 0, 1, 2: Idle lists 0, anyState_ lists 1, Run
  // lists 2.
  if (source == AnimatorStateTransition::kAnyState)
    anyState_.push_back(index);
  else
    states_[static_cast<size_t>(source)].transitions.push_back(index);
  return {this, index};
}

// The pointer holds only until the next transition is added, since transitions_ may then
// reallocate; the builder methods therefore fetch it per call and do not keep it.
AnimatorStateTransition* AnimatorController::TransitionBuilder::Get() const {
  return t_ < 0 ? nullptr : &c_->transitions_[static_cast<size_t>(t_)];
}

namespace {
// Names a transition in error messages from its stored indices, for example "transition 'Any
// State' -> 'Run'" when the source is -1.
std::string Describe(const AnimatorController& c, const AnimatorStateTransition& t) {
  auto name = [&](int s) -> std::string_view {
    return s < 0 ? std::string_view("Any State") : std::string_view(c.states()[static_cast<size_t>(s)].name);
  };
  return Cat("transition '", name(t.source), "' -> '", name(t.destination), "'");
}
}  // namespace

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::When(std::string_view parameter,
                                                                                   bool value) {
  AnimatorStateTransition* t = Get();
  if (!t) return *this;
  int p = c_->FindParameter(Animator::StringToHash(parameter));
  // ModeFits would refuse this case too, as IfNot on a trigger; testing it here gives a message in
  // terms of the caller's `false`. An undeclared parameter falls through to the other overload,
  // which reports it once.
  if (p >= 0 && c_->parameters_[static_cast<size_t>(p)].type == AnimatorControllerParameterType::Trigger && !value) {
    c_->Fail(Cat(Describe(*c_, *t), ": trigger '", parameter, "' can only be tested as set; transition muted"));
    t->mute = true;
    return *this;
  }
  return When(parameter, value ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot);
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::When(std::string_view parameter,
                                                                                   AnimatorConditionMode mode,
                                                                                   float threshold) {
  AnimatorStateTransition* t = Get();
  if (!t) return *this;
  int p = c_->FindParameter(Animator::StringToHash(parameter));
  if (p < 0) {
    c_->Fail(Cat(Describe(*c_, *t), ": parameter '", parameter, "' is not declared; transition muted"));
    // Nothing in the builder clears mute again, so one refused condition silences the transition
    // even if valid ones are chained after it.
    t->mute = true;
    return *this;
  }
  auto type = c_->parameters_[static_cast<size_t>(p)].type;
  if (!ModeFits(mode, type)) {
    c_->Fail(Cat(Describe(*c_, *t), ": condition ", ModeName(mode), " does not apply to ", TypeName(type),
                 " parameter '", parameter, "'; transition muted"));
    t->mute = true;
    return *this;
  }
  if (!std::isfinite(threshold)) {
    c_->Fail(Cat(Describe(*c_, *t), ": threshold for '", parameter, "' is not a finite number; transition muted"));
    t->mute = true;
    return *this;
  }
  t->conditions.push_back({mode, p, threshold});
  return *this;
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::ExitTime(float normalizedTime) {
  AnimatorStateTransition* t = Get();
  if (!t) return *this;
  // Muted rather than repaired: dropping the exit time would let the transition leave earlier than
  // asked. There is no upper limit, so 2.5 is accepted.
  if (!(normalizedTime >= 0) || !std::isfinite(normalizedTime)) {
    c_->Fail(Cat(Describe(*c_, *t), ": exit time must be 0 or more (got ", normalizedTime, "); transition muted"));
    t->mute = true;
    return *this;
  }
  // The separate flag is needed because 0 is a valid exit time and could not double as "none".
  t->hasExitTime = true;
  t->exitTime = normalizedTime;
  return *this;
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::Duration(float seconds) {
  AnimatorStateTransition* t = Get();
  if (!t) return *this;
  // A bad duration is replaced by 0 without muting, because it does not affect when the transition
  // is taken.
  if (!(seconds >= 0) || !std::isfinite(seconds)) {
    c_->Fail(Cat(Describe(*c_, *t), ": duration must be 0 or more seconds (got ", seconds, "); using 0"));
    seconds = 0;
  }
  t->duration = seconds;
  return *this;
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::Offset(float normalizedTime) {
  AnimatorStateTransition* t = Get();
  if (!t) return *this;
  // Values above 1 are accepted: 1.25 starts the destination a quarter into its second pass.
  if (!(normalizedTime >= 0) || !std::isfinite(normalizedTime)) {
    c_->Fail(Cat(Describe(*c_, *t), ": offset must be 0 or more (got ", normalizedTime, "); using 0"));
    normalizedTime = 0;
  }
  t->offset = normalizedTime;
  return *this;
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::CanTransitionToSelf(bool allowed) {
  if (AnimatorStateTransition* t = Get()) t->canTransitionToSelf = allowed;
  return *this;
}

}  // namespace eng
