// The Animator: one running copy of a controller.
//
// Sections: binding and reset, parameters, states, events and handlers,
// the step.
//
// Callbacks (behaviours, event handlers, receivers) may do anything the
// game does: set parameters, Play, disable the Animator, deactivate the
// object (a pooled boss), register handlers. The step therefore re-checks,
// after every callback, that the machine it was walking still exists
// (Intact) and stops quietly when it does not.
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace eng {

namespace {

using Type = AnimatorControllerParameterType;

// The critically damped spring x(t) = (1 + w t) e^(-w t) covers 1 - 1/e of a
// step (the 63 % of a first-order lag) at w t = 2.1461932, so w = this /
// dampTime makes dampTime mean what a time constant means.
constexpr double kDampOmegaTimesTime = 2.146193220620582;

// A frame crossing thousands of passes (a tiny clip at a huge speed) fires
// the events of the last few passes only; the rest are no longer news.
constexpr long long kMaxPassesPerStep = 16;

// Whether `point` (and, when `repeats`, point + 1, point + 2, ...) lies in
// the span a step covered: (from, to] going forward, [to, from) going back;
// the `from` end counts too right after entering a state.
bool Crossed(double from, double to, bool includeFrom, double point, bool repeats) {
  if (from == to) return includeFrom && point == from;
  if (to > from) {
    double k = repeats ? std::max(0.0, std::ceil(from - point)) : 0.0;
    if (point + k == from && !includeFrom) k += repeats ? 1 : 0;
    double p = point + k;
    return (p > from || (includeFrom && p == from)) && p <= to;
  }
  double k = repeats ? std::floor(from - point) : 0.0;
  if (point + k == from && !includeFrom && repeats) k -= 1;
  if (k < 0) return false;
  double p = point + k;
  return (p < from || (includeFrom && p == from)) && p >= to;
}

}  // namespace

// --- AnimatorStateInfo ---------------------------------------------------------------

bool AnimatorStateInfo::IsName(std::string_view stateName) const {
  if (stateIndex < 0) return false;
  constexpr std::string_view kLayer = "Base Layer.";
  if (stateName.starts_with(kLayer)) stateName.remove_prefix(kLayer.size());
  return stateName == name;
}

float AnimatorStateInfo::Phase() const {
  if (loop) return normalizedTime - std::floor(normalizedTime);
  return std::clamp(normalizedTime, 0.0f, 1.0f);
}

// --- binding and reset ------------------------------------------------------------------

void Animator::Bind() {
  // Never while a step walks the behaviours: it would delete the one running.
  if (stepping_ || bound_.get() == controller.get()) return;
  bound_ = controller;
  behaviours_.clear();
  behaviourStart_.clear();
  warned_.clear();
  params_.clear();
  if (bound_) {
    params_.resize(bound_->parameters().size());
    for (const AnimatorState& s : bound_->states()) {
      behaviourStart_.push_back(static_cast<uint32_t>(behaviours_.size()));
      for (const BehaviourFactory& make : s.behaviours)
        if (auto b = make()) behaviours_.push_back(std::move(b));
    }
    behaviourStart_.push_back(static_cast<uint32_t>(behaviours_.size()));
  }
  ResetState();
}

void Animator::ResetState() {
  ++serial_;
  settled_ = false;
  state_ = -1;
  time_ = 0;
  freshlyEntered_ = false;
  pendingPlay_ = -1;
  if (!bound_) return;
  auto params = bound_->parameters();
  for (size_t i = 0; i < params.size(); ++i)
    params_[i] = {params[i].defaultFloat, params[i].defaultInt, params[i].defaultBool, 0};
}

void Animator::Rebind() {
  Bind();
  ResetState();
}

void Animator::OnDisable() {
  if (!keepAnimatorStateOnDisable && Bound()) ResetState();
}

void Animator::WarnOnce(int hash, std::string_view what) const {
  if (std::find(warned_.begin(), warned_.end(), hash) != warned_.end()) return;
  warned_.push_back(hash);
  const AnimatorController* c = controller.get();
  Log::Warning("Animator on '", gameObject().name(), "' (controller '", c ? std::string_view(c->name()) : "none",
               "'): ", what);
}

// --- parameters ---------------------------------------------------------------------------

int Animator::Index(int id, std::string_view name, Type want, bool triggerReads) const {
  const AnimatorController* c = controller.get();
  if (!c) {
    WarnOnce(0, "no controller to hold parameters");
    return -1;
  }
  int i = c->FindParameter(id);
  auto label = [&] { return name.empty() ? Cat("with id ", id) : Cat("'", name, "'"); };
  if (i < 0) {
    WarnOnce(id, Cat("parameter ", label(), " does not exist"));
    return -1;
  }
  Type type = c->parameters()[static_cast<size_t>(i)].type;
  if (type != want && !(triggerReads && want == Type::Bool && type == Type::Trigger)) {
    static constexpr std::string_view kKinds[] = {"a Float", "an Int", "a Bool", "a Trigger"};
    WarnOnce(id, Cat("parameter '", c->parameters()[static_cast<size_t>(i)].name, "' is ",
                     kKinds[static_cast<size_t>(type)], ", not ", kKinds[static_cast<size_t>(want)]));
    return -1;
  }
  return i;
}

Animator::ParamSlot Animator::Value(int index) const {
  if (Bound()) return params_[static_cast<size_t>(index)];
  const AnimatorParameter& p = controller->parameters()[static_cast<size_t>(index)];
  return {p.defaultFloat, p.defaultInt, p.defaultBool, 0};
}

bool Animator::HasParameter(int id) const {
  return controller && controller->FindParameter(id) >= 0;
}

bool Animator::GetBool(std::string_view name) const {
  int i = Index(StringToHash(name), name, Type::Bool, true);
  return i >= 0 && Value(i).b;
}
bool Animator::GetBool(int id) const {
  int i = Index(id, {}, Type::Bool, true);
  return i >= 0 && Value(i).b;
}
void Animator::SetBool(std::string_view name, bool value) {
  Bind();
  settled_ = false;
  if (int i = Index(StringToHash(name), name, Type::Bool); i >= 0) params_[static_cast<size_t>(i)].b = value;
}
void Animator::SetBool(int id, bool value) {
  Bind();
  settled_ = false;
  if (int i = Index(id, {}, Type::Bool); i >= 0) params_[static_cast<size_t>(i)].b = value;
}

int Animator::GetInteger(std::string_view name) const {
  int i = Index(StringToHash(name), name, Type::Int);
  return i >= 0 ? Value(i).i : 0;
}
int Animator::GetInteger(int id) const {
  int i = Index(id, {}, Type::Int);
  return i >= 0 ? Value(i).i : 0;
}
void Animator::SetInteger(std::string_view name, int value) {
  Bind();
  settled_ = false;
  if (int i = Index(StringToHash(name), name, Type::Int); i >= 0) params_[static_cast<size_t>(i)].i = value;
}
void Animator::SetInteger(int id, int value) {
  Bind();
  settled_ = false;
  if (int i = Index(id, {}, Type::Int); i >= 0) params_[static_cast<size_t>(i)].i = value;
}

float Animator::GetFloat(std::string_view name) const {
  int i = Index(StringToHash(name), name, Type::Float);
  return i >= 0 ? Value(i).f : 0.0f;
}
float Animator::GetFloat(int id) const {
  int i = Index(id, {}, Type::Float);
  return i >= 0 ? Value(i).f : 0.0f;
}
void Animator::SetFloat(std::string_view name, float value) {
  SetFloat(StringToHash(name), value, 0, 0);
}
void Animator::SetFloat(int id, float value) {
  SetFloat(id, value, 0, 0);
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  Bind();
  if (int i = Index(StringToHash(name), name, Type::Float); i >= 0) Damp(i, value, dampTime, deltaTime);
}
void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
  Bind();
  if (int i = Index(id, {}, Type::Float); i >= 0) Damp(i, value, dampTime, deltaTime);
}

void Animator::Damp(int index, float value, float dampTime, float deltaTime) {
  settled_ = false;
  ParamSlot& s = params_[static_cast<size_t>(index)];
  if (!(dampTime > 0)) {
    s.f = value;
    s.velocity = 0;  // a jump leaves nothing to carry over
    return;
  }
  if (!(deltaTime > 0)) return;
  // The exact solution over the step, not an Euler step: any frame time
  // (and a frozen-then-resumed 0.1 s frame) lands on the same curve.
  const double w = kDampOmegaTimesTime / dampTime;
  const double x = static_cast<double>(s.f) - value;
  const double v = s.velocity;
  const double decay = std::exp(-w * deltaTime);
  const double j = v + w * x;
  s.f = static_cast<float>(value + (x + j * deltaTime) * decay);
  s.velocity = static_cast<float>((v - w * j * deltaTime) * decay);
}

void Animator::SetTrigger(std::string_view name) {
  Bind();
  settled_ = false;
  if (int i = Index(StringToHash(name), name, Type::Trigger); i >= 0) params_[static_cast<size_t>(i)].b = true;
}
void Animator::SetTrigger(int id) {
  Bind();
  settled_ = false;
  if (int i = Index(id, {}, Type::Trigger); i >= 0) params_[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  Bind();
  settled_ = false;
  if (int i = Index(StringToHash(name), name, Type::Trigger); i >= 0) params_[static_cast<size_t>(i)].b = false;
}
void Animator::ResetTrigger(int id) {
  Bind();
  settled_ = false;
  if (int i = Index(id, {}, Type::Trigger); i >= 0) params_[static_cast<size_t>(i)].b = false;
}

// --- states ---------------------------------------------------------------------------------

bool Animator::HasState(int stateHash) const {
  return controller && controller->FindState(stateHash) >= 0;
}

void Animator::Play(int stateHash, float normalizedTime) {
  Bind();
  int s = controller ? controller->FindState(stateHash) : -1;
  if (s < 0) {
    WarnOnce(stateHash, Cat("Play: no state with hash ", stateHash));
    return;
  }
  pendingPlay_ = s;
  settled_ = false;
  pendingPlayTime_ = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
}

AnimatorStateInfo Animator::Info(int state, double time) const {
  AnimatorStateInfo info;
  if (!bound_ || state < 0) return info;
  const AnimatorState& s = bound_->states()[static_cast<size_t>(state)];
  info.stateIndex = state;
  info.name = s.name;
  info.shortNameHash = s.nameHash;
  info.normalizedTime = static_cast<float>(time);
  info.length = s.length;
  info.speed = s.speed;
  info.speedMultiplier = s.speedParameter >= 0 ? params_[static_cast<size_t>(s.speedParameter)].f : 1.0f;
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
  return Bound() ? Info(state_, time_) : AnimatorStateInfo{};
}

double Animator::Rate(const AnimatorState& s) const {
  double multiplier = s.speedParameter >= 0 ? params_[static_cast<size_t>(s.speedParameter)].f : 1.0;
  return static_cast<double>(speed) * s.speed * multiplier / s.length;
}

// --- events and handlers ------------------------------------------------------------------------

int Animator::AddEventHandler(int hash, std::function<void(const AnimationEvent&)> fn) {
  if (!fn) return 0;
  int id = nextHandlerId_++;
  handlers_.push_back({id, hash, true, std::move(fn)});
  return id;
}

void Animator::RemoveEventHandler(int id) {
  for (Handler& h : handlers_)
    if (h.id == id && h.alive) {
      // A handler may remove itself while it runs: mark it now, drop it
      // once no dispatch is under way.
      h.alive = false;
      handlersDead_ = true;
    }
  if (!stepping_ && handlersDead_) {
    std::erase_if(handlers_, [](const Handler& h) { return !h.alive; });
    handlersDead_ = false;
  }
}

bool Animator::Dispatch(const AnimationEvent& e) {
  bool heard = false;
  for (size_t i = 0; i < handlers_.size(); ++i) {
    Handler& h = handlers_[i];
    if (!h.alive || h.hash != e.nameHash) continue;
    heard = true;
    h.fn(e);
    if (!Intact()) return false;
  }
  // Components may be added by a receiver: walk by index, re-reading the size.
  const auto& components = gameObject().components();
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    auto* receiver = dynamic_cast<AnimationEventReceiver*>(c);
    if (!receiver || !c->enabled()) continue;
    heard = true;
    receiver->OnAnimationEvent(*this, e);
    if (!Intact()) return false;
  }
  if (!heard) WarnOnce(e.nameHash, Cat("event '", e.functionName, "' of a clip has no receiver"));
  return true;
}

bool Animator::FireEvents(const AnimatorState& s, double from, double to, bool includeFrom) {
  if (s.events.empty()) return true;
  const bool forward = to >= from;
  const double lo = std::min(from, to), hi = std::max(from, to);
  // Pass k holds the event times t + k; an event at 1.0 of pass k sits at
  // k + 1, hence the pass before lo's.
  long long first = std::max(0LL, static_cast<long long>(std::floor(lo)) - 1);
  long long last = static_cast<long long>(std::floor(hi));
  if (!s.loop) last = std::min(last, 0LL);  // a clip that does not loop plays its events once
  if (last - first > kMaxPassesPerStep) {
    if (forward)
      first = last - kMaxPassesPerStep;
    else
      last = first + kMaxPassesPerStep;
  }
  const size_t n = s.events.size();
  for (long long step = 0; step <= last - first; ++step) {
    const long long pass = forward ? first + step : last - step;
    for (size_t j = 0; j < n; ++j) {
      const AnimationEvent& e = s.events[forward ? j : n - 1 - j];
      if (!Crossed(from, to, includeFrom, static_cast<double>(e.time) + static_cast<double>(pass), false)) continue;
      if (!Dispatch(e)) return false;
    }
  }
  return true;
}

// --- the step -----------------------------------------------------------------------------------------

bool Animator::Intact() const {
  return serial_ == stepSerial_ && controller.get() == bound_.get() && (!stepLive_ || isActiveAndEnabled());
}

bool Animator::Exit() {
  if (state_ < 0) return true;
  const AnimatorStateInfo info = Info(state_, time_);
  for (uint32_t i = behaviourStart_[static_cast<size_t>(state_)]; i < behaviourStart_[static_cast<size_t>(state_) + 1];
       ++i) {
    behaviours_[i]->OnStateExit(*this, info);
    if (!Intact()) return false;
  }
  return true;
}

bool Animator::Enter(int state, double normalizedTime) {
  settled_ = false;
  state_ = state;
  time_ = normalizedTime;
  freshlyEntered_ = true;
  const AnimatorStateInfo info = Info(state_, time_);
  for (uint32_t i = behaviourStart_[static_cast<size_t>(state)]; i < behaviourStart_[static_cast<size_t>(state) + 1];
       ++i) {
    behaviours_[i]->OnStateEnter(*this, info);
    if (!Intact()) return false;
  }
  return true;
}

bool Animator::Passes(const AnimatorStateTransition& t, double from, double to, bool includeFrom) const {
  if (t.mute) return false;
  if (t.hasExitTime) {
    bool reached = t.exitTime >= 1 ? to >= t.exitTime : Crossed(from, to, includeFrom, t.exitTime, true);
    if (!reached) return false;
  }
  auto params = bound_->parameters();
  for (const AnimatorCondition& c : t.conditions) {
    const ParamSlot& v = params_[static_cast<size_t>(c.parameter)];
    const bool isInt = params[static_cast<size_t>(c.parameter)].type == Type::Int;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !v.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = isInt ? v.i > c.threshold : v.f > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = isInt ? v.i < c.threshold : v.f < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = v.i == static_cast<int>(std::lround(c.threshold));
        break;
      case AnimatorConditionMode::NotEquals:
        ok = v.i != static_cast<int>(std::lround(c.threshold));
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::TakeTransitions(double from, double to, bool includeFrom) {
  auto all = bound_->transitions();
  const AnimatorStateTransition* chosen = nullptr;
  for (int ti : bound_->anyStateTransitions()) {
    const AnimatorStateTransition& t = all[static_cast<size_t>(ti)];
    if (t.destination == state_ && !t.canTransitionToSelf) continue;
    if (Passes(t, from, to, includeFrom)) {
      chosen = &t;
      break;
    }
  }
  if (!chosen)
    for (int ti : bound_->states()[static_cast<size_t>(state_)].transitions) {
      const AnimatorStateTransition& t = all[static_cast<size_t>(ti)];
      if (Passes(t, from, to, includeFrom)) {
        chosen = &t;
        break;
      }
    }
  if (!chosen) return true;
  // Only the triggers this transition read are used up.
  for (const AnimatorCondition& c : chosen->conditions)
    if (bound_->parameters()[static_cast<size_t>(c.parameter)].type == Type::Trigger)
      params_[static_cast<size_t>(c.parameter)].b = false;
  if (!Exit()) return false;
  return Enter(chosen->destination, chosen->offset);
}

bool Animator::Settled() const {
  if (stepping_ || !Bound() || state_ < 0 || pendingPlay_ >= 0 || freshlyEntered_) return false;
  const AnimatorState& s = bound_->states()[static_cast<size_t>(state_)];
  if (!s.events.empty()) return false;
  if (behaviourStart_[static_cast<size_t>(state_)] != behaviourStart_[static_cast<size_t>(state_) + 1]) return false;
  auto all = bound_->transitions();
  // Without an exit time a transition reads the parameters alone.
  auto couldPass = [&](const AnimatorStateTransition& t) {
    return !t.mute && (t.hasExitTime || Passes(t, 0, 0, false));
  };
  for (int ti : bound_->anyStateTransitions()) {
    const AnimatorStateTransition& t = all[static_cast<size_t>(ti)];
    if (t.destination == state_ && !t.canTransitionToSelf) continue;
    if (couldPass(t)) return false;
  }
  for (int ti : s.transitions)
    if (couldPass(all[static_cast<size_t>(ti)])) return false;
  return true;
}

void Animator::Update() {
  Advance(Time::deltaTime());
}

void Animator::Advance(float deltaTime) {
  if (stepping_) return;  // a callback asked for a step inside this one
  if (settled_ && Bound()) {
    // What the whole step below would do from a settled machine.
    if (deltaTime > 0) time_ = std::max(0.0, time_ + deltaTime * Rate(bound_->states()[static_cast<size_t>(state_)]));
    return;
  }
  Bind();
  if (!bound_ || bound_->states().empty() || bound_->defaultState() < 0) return;
  if (!(deltaTime > 0)) return;  // frozen: nothing plays, nothing is tested

  stepping_ = true;
  stepSerial_ = serial_;
  stepLive_ = isActiveAndEnabled();
  // bound_ (and with it the behaviours) cannot change until the step ends:
  // Bind waits for it.
  [&] {
    // 1. A requested Play, or the default state on the first step.
    if (pendingPlay_ >= 0) {
      int s = pendingPlay_;
      double t = pendingPlayTime_;
      pendingPlay_ = -1;
      if (!Exit() || !Enter(s, t)) return;
    } else if (state_ < 0) {
      if (!Enter(bound_->defaultState(), 0)) return;
    }
    // 2. Time.
    const AnimatorState& s = bound_->states()[static_cast<size_t>(state_)];
    const double from = time_;
    time_ = std::max(0.0, time_ + deltaTime * Rate(s));
    const double to = time_;
    const bool includeFrom = freshlyEntered_;
    freshlyEntered_ = false;
    // 3. Events.
    if (!FireEvents(s, from, to, includeFrom)) return;
    // 4. Behaviours.
    const AnimatorStateInfo info = Info(state_, time_);
    const int state = state_;
    for (uint32_t i = behaviourStart_[static_cast<size_t>(state)]; i < behaviourStart_[static_cast<size_t>(state) + 1];
         ++i) {
      behaviours_[i]->OnStateUpdate(*this, info);
      if (!Intact()) return;
    }
    // 5. Transitions.
    TakeTransitions(from, to, includeFrom);
  }();
  stepping_ = false;
  if (handlersDead_) {
    std::erase_if(handlers_, [](const Handler& h) { return !h.alive; });
    handlersDead_ = false;
  }
  // A controller swapped by a callback takes over now that no behaviour runs.
  Bind();
  settled_ = Settled();
}

}  // namespace eng
