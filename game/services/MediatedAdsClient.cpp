#include "game/services/MediatedAdsClient.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/platform/platform.h"

namespace game {

namespace {
// Host of the pending answers: a plain object of the current scene whose
// routines deliver each answer a frame after its request.
class AdAnswers : public eng::Component {
 public:
  eng::Routine Deliver(std::function<void(ShowResult)> onResult, ShowResult result) {
    co_await eng::Wait::NextFrame();
    if (onResult) onResult(result);
  }
};
}  // namespace

void MediatedAdsClient::ShowRewardedVideo(const std::string& placement, std::function<void(ShowResult)> onResult) {
  ++requests;
  lastPlacement = placement;
  if (!eng::Platform::IsReachable() || !simulatedFill || !eng::Engine::Exists()) {
    // Nothing loaded: the caller sees the failure within this call.
    if (onResult) onResult(ShowResult::Failed);
    return;
  }
  eng::Engine& engine = eng::Engine::Get();
  AdAnswers* host = engine.FindObjectOfType<AdAnswers>();
  if (!host) host = &engine.CreateObject("AdsClient").AddComponent<AdAnswers>();
  host->StartCoroutine(host->Deliver(std::move(onResult), simulatedResult));
}

}  // namespace game
