// The start-up: before the first scene loads, it hooks the scene-loaded
// notification, creates the long-lived services (the analytics bootstrap,
// the app-open ad service, the install-attribution component) and hooks the
// low-memory notification.
//
// On every scene load, the first included, the scene's name goes to the log
// server and the ads client is made sure to exist (MediatedAdsClient's
// Instance makes one when the scene holds none) and initialised.
//
// The program calls OnStartBeforeSceneLoad once its engine and analytics
// client exist and before it loads the first scene.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "game/services/Singleton.h"

namespace game {

class ApplicationStart {
 public:
  static void OnStartBeforeSceneLoad();
  static void RegisterSceneEvent();
  static void RegisterServices();
  static void RegisterAttribution();
  static void OnLowMemory();

  // A new object named after T that survives scene loads, with a T on it.
  template <class T>
  static T& RegisterMonoService() {
    eng::Engine& engine = eng::Engine::Get();
    std::string name(TypeName<T>());
    eng::GameObject& object = engine.CreateObject(name.empty() ? std::string("Service") : name);
    engine.DontDestroyOnLoad(object);
    return object.AddComponent<T>();
  }
  // The shared instance of a plain-class service, initialised.
  template <class T>
  static T& RegisterService() {
    T& service = SingletonClass<T>::Instance();
    service.Init();
    return service;
  }

  // Undoes the hooks (the program's end, tests that start again).
  static void Stop();

 private:
  static void OnSceneLoaded(int buildIndex);
  static inline eng::Engine* hookedEngine_ = nullptr;
  static inline int sceneHook_ = 0;
  static inline int lowMemoryHook_ = 0;
};

}  // namespace game
