#include "game/services/AppOpenAdUnit.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/services/AppOpenAdService.h"

namespace game {

AppOpenAdUnit::AppOpenAdUnit(std::vector<std::string> adsUnitIds, ScreenOrientation orientation,
                             AppOpenAdService& adsClient)
    : _adsUnitIds(std::move(adsUnitIds)), _orientation(orientation), _adsClient(&adsClient) {}

AppOpenAdUnit::~AppOpenAdUnit() {
  // Handlers still attached to an ad the network holds must not reach us.
  *alive_ = false;
}

bool AppOpenAdUnit::IsAdAvailable() const {
  return _ad && eng::Time::Now() - _loadTime < kMaxAdAgeSeconds;
}

void AppOpenAdUnit::LoadAd() {
  if (_adsUnitIds.empty()) return;
  if (IsAdAvailable() || _isLoadingAd) return;
  _adsClient->StartCoroutine(LoadRoutine());
}

std::shared_ptr<AppOpenAdUnit::Completion> AppOpenAdUnit::RequestAd(const std::string& adUnitId) {
  auto record = std::make_shared<Completion>();
  AdsSdk::AppOpen().LoadAppOpenAd(
      adUnitId, _orientation, AppOpenAdRequest{}, [record](std::shared_ptr<AppOpenAd> ad, const AdError* error) {
        if (error || !ad) {
          eng::Log::Debug("Failed to load the ad. (reason: ", error ? error->message : "no ad", ")");
          record->result = false;
        } else {
          record->ad = std::move(ad);
          record->result = true;
        }
        record->done = true;
      });
  return record;
}

eng::Routine AppOpenAdUnit::LoadRoutine() {
  _isLoadingAd = true;
  for (size_t i = 0; i < _adsUnitIds.size(); ++i) {
    loading_ = RequestAd(_adsUnitIds[i]);
    co_await eng::Wait::Until([this] { return loading_->done; });
    if (loading_->result) {
      _ad = std::move(loading_->ad);
      _loadTime = eng::Time::Now();
      break;
    }
  }
  // When every identifier failed, the next return to the game tries again.
  loading_.reset();
  _isLoadingAd = false;
}

void AppOpenAdUnit::DropAd() {
  _ad.reset();
}

void AppOpenAdUnit::ShowAdIfAvailable() {
  if (_isShowingAd) return;
  if (!IsAdAvailable()) {
    // An ad past its age would be shown stale or never replaced: drop it
    // and load a fresh one for the next return.
    if (_ad) {
      eng::Log::Debug("App open ad expired");
      DropAd();
    }
    LoadAd();
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  auto live = [alive] {
    auto a = alive.lock();
    return a && *a;
  };
  _ad->OnAdFullScreenContentClosed = [this, live] {
    if (!live()) return;
    eng::Log::Debug("Closed app open ad");
    DropAd();
    _isShowingAd = false;
    LoadAd();
  };
  _ad->OnAdFullScreenContentFailed = [this, live](const AdError& error) {
    if (!live()) return;
    eng::Log::Debug("Failed to present the ad (reason: ", error.message, ")");
    DropAd();
    _isShowingAd = false;
    LoadAd();
  };
  _ad->OnAdFullScreenContentOpened = [this, live] {
    if (!live()) return;
    eng::Log::Debug("Displayed app open ad");
    _isShowingAd = true;
  };
  _ad->OnAdImpressionRecorded = [live] {
    if (live()) eng::Log::Debug("Recorded ad impression");
  };
  _ad->OnAdPaid = [live](std::string_view currency, double value) {
    if (live()) eng::Log::Debug("Received paid event. (currency: ", currency, ", value: ", value);
  };
  // On screen from now: a second return before the network says so must
  // not show the same ad again.
  _isShowingAd = true;
  _ad->Show();
}

}  // namespace game
