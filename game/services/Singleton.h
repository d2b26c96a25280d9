// The service registry's shapes: one shared instance per service type.
//
// Singleton<T> is the base of component services (the ads client, the
// app-open ad service): the first instance to wake claims `_instance` and
// survives scene loads; any later one (placed in another scene, say)
// destroys its own object. Instance() finds or makes the component, so a
// service exists from its first use on.
//
//   class MediatedAdsClient : public Singleton<MediatedAdsClient> { ... };
//   MediatedAdsClient::Instance().Init();
//
// SingletonClass<T> is the same for plain classes, made on first use with
// T's parameterless constructor. IService is what either kind may offer to
// be started by the start-up (ApplicationStart::RegisterService).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/engine.h"

// Outside every namespace: GCC writes T relative to the function's own
// namespace, so only a global probe spells it in full.
template <class T>
constexpr std::string_view HfPrettyTypeProbe() {
  return __PRETTY_FUNCTION__;
}

namespace game {

// The full name of T ("game::AnalyticsBootstrap"), the name the start-up
// gives a service's scene object.
template <class T>
constexpr std::string_view TypeName() {
  std::string_view pretty = HfPrettyTypeProbe<T>();
  // GCC: "... [with T = game::X; std::string_view = ...]", clang: "... [T = game::X]"
  size_t start = pretty.find("T = ");
  if (start == std::string_view::npos) return {};
  start += 4;
  size_t end = pretty.find_first_of(";]", start);
  return pretty.substr(start, end - start);
}

// A service that is started by a call, not by the engine's hooks.
class IService {
 public:
  virtual ~IService() = default;
  virtual void Init() = 0;
};

template <class T>
class Singleton : public eng::Component {
 public:
  // The live instance; when there is none, the first active T in the loaded
  // scenes, else a new object named after T with a T added to it (its
  // creation claims the instance at once).
  static T& Instance() {
    if (_instance) return *_instance;
    eng::Engine& engine = eng::Engine::Get();
    if (T* found = engine.FindObjectOfType<T>()) {
      _instance = found;
      _claimed = found;
      return *found;
    }
    eng::GameObject& object = engine.CreateObject(std::string(TypeName<T>()));
    object.AddComponent<T>();
    return *_instance;
  }
  // The live instance or null, without making one.
  static T* InstanceIfAny() { return _instance; }

  // The creation step of every service; subclasses hook OnAwake instead.
  void Awake() final {
    if (!_instance) {
      _instance = static_cast<T*>(this);
      _claimed = this;
      gameObject().engine().DontDestroyOnLoad(gameObject());
      OnAwake();
    } else if (_claimed != this) {
      // The first instance wins; this one goes with its object.
      gameObject().engine().Destroy(gameObject());
    }
  }
  virtual void OnAwake() {}
  virtual void Init() {}

  // Subclasses that override OnDestroy call this one too.
  void OnDestroy() override { Release(); }
  ~Singleton() override { Release(); }

 protected:
  Singleton() = default;

 private:
  // Compared as the base, which stays valid while T's part is torn down.
  void Release() {
    if (_claimed == this) {
      _instance = nullptr;
      _claimed = nullptr;
    }
  }
  static inline T* _instance = nullptr;
  static inline Singleton* _claimed = nullptr;
};

template <class T>
class SingletonClass {
 public:
  static T& Instance() {
    static T instance;
    return instance;
  }

 protected:
  SingletonClass() = default;
};

}  // namespace game
