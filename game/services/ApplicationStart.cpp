/*
 * Connects the game to the engine's scene and low-memory notifications and creates the services
 * that outlive scenes. The account settings must be loaded before this runs, because the
 * attribution keys are copied out of them here. Hook ids are kept in statics, with zero meaning
 * not hooked, which lets a repeated start skip a hook already in place and lets Stop undo them.
 */
#include "game/services/ApplicationStart.h"

#include "engine/platform/platform.h"
#include "engine/platform/resources.h"
#include "game/services/AnalyticsBootstrap.h"
#include "game/services/AppConfig.h"
#include "game/services/AppOpenAdService.h"
#include "game/services/AttributionService.h"
#include "game/services/MediatedAdsClient.h"
#include "game/services/UserLogServer.h"

namespace game {

void ApplicationStart::OnStartBeforeSceneLoad() {
  RegisterSceneEvent();
  RegisterServices();
  if (!lowMemoryHook_) lowMemoryHook_ = eng::Platform::AddLowMemoryListener(&ApplicationStart::OnLowMemory);
}

void ApplicationStart::RegisterSceneEvent() {
  eng::Engine& engine = eng::Engine::Get();
  // The engine is compared as well as the id, so a new engine gets its own handler.
  if (hookedEngine_ == &engine && sceneHook_) return;  // the handler is made once and kept
  hookedEngine_ = &engine;
  sceneHook_ = engine.AddSceneLoaded(&ApplicationStart::OnSceneLoaded);
}

void ApplicationStart::RegisterServices() {
  RegisterMonoService<AnalyticsBootstrap>();
  RegisterMonoService<AppOpenAdService>();
  RegisterAttribution();
}

void ApplicationStart::RegisterAttribution() {
  AttributionService& attribution = RegisterMonoService<AttributionService>();
  // AttributionService::Start reads these fields, so they must be set before it runs.
  attribution.appID = AppConfig::AttributionAppId;
  attribution.devKey = AppConfig::AttributionDevKey;
  attribution.getConversionData = true;
}

void ApplicationStart::OnLowMemory() {
  eng::Resources::UnloadUnusedAssets();
}

void ApplicationStart::OnSceneLoaded(int) {
  UserLogServer::LogServer().LogScene(eng::Engine::Get().activeSceneName());
  // Reading Instance makes the ads client when the scene holds none.
  MediatedAdsClient::Instance().Init();
}

void ApplicationStart::Stop() {
  // The kept pointer is only compared until it proves to be the living engine; following it
  // earlier could touch an engine already destroyed.
  if (hookedEngine_ && sceneHook_ && eng::Engine::Exists() && &eng::Engine::Get() == hookedEngine_)
    hookedEngine_->RemoveSceneLoaded(sceneHook_);
  hookedEngine_ = nullptr;
  sceneHook_ = 0;
  if (lowMemoryHook_) eng::Platform::RemoveLowMemoryListener(lowMemoryHook_);
  lowMemoryHook_ = 0;
}

}  // namespace game
