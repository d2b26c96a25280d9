/*
 * Plays the part of an ad network inside the game, with timers, random draws and an overlay of its
 * own. A load request records a due time, and Update finishes it once that has passed, drawing
 * against the fill rate. One full-screen ad at a time, rewarded or app-open, lives in showing_
 * until Close ends it. What showing and closing cause goes through Post and is delivered by a
 * later Update, while load results are called straight from FinishLoads. Times are unscaled, so
 * loads and countdowns go on while the game is frozen.
 */
#include "game/services/SimulatedAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/platform/platform.h"
#include "game/content/DataFile.h"
#include "game/ui/KeyFocus.h"

namespace game {

// --- configuration ---------------------------------------------------------------

AdFormatConfig AdFormatConfig::FromData(const DataNode& node, const AdFormatConfig& d) {
  if (!node.json().is_object()) node.Fail("", "must be an object of the format's settings");
  // A section needs just the keys it changes: with fillRate alone, the six other settings keep the
  // values of d.
  AdFormatConfig c = d;
  c.fillRate = node.FloatOr("fillRate", d.fillRate, {.min = 0, .max = 1});
  c.seconds = node.FloatOr("seconds", d.seconds, {.min = 0, .max = 600});
  c.loadSeconds = node.FloatOr("loadSeconds", d.loadSeconds, {.min = 0, .max = 600});
  c.displayFailRate = node.FloatOr("displayFailRate", d.displayFailRate, {.min = 0, .max = 1});
  c.earlyCloseRate = node.FloatOr("earlyCloseRate", d.earlyCloseRate, {.min = 0, .max = 1});
  c.revenue = node.FloatOr("revenue", d.revenue, {.min = 0, .max = 1000});
  c.network = node.StringOr("network", d.network);
  return c;
}

AdConfig AdConfig::FromData(const DataNode& root) {
  if (!root.json().is_object()) root.Fail("", "must be an object with one section per ad format");
  AdConfig c;
  c.initSeconds = root.FloatOr("initSeconds", c.initSeconds, {.min = 0, .max = 600});
  c.platform = root.StringOr("platform", c.platform);
  // Reads one section over the defaults already in c; a missing section changes nothing. A null
  // unitId marks a format whose identifiers are read separately, as the app-open list is below.
  auto section = [&root](const char* name, AdFormatConfig& format, std::string* unitId) {
    if (!root.Has(name)) return;
    DataNode node = root.Child(name);
    format = AdFormatConfig::FromData(node, format);
    if (unitId) *unitId = node.StringOr("unitId", *unitId);
  };
  section("rewarded", c.rewarded, &c.unitIds.rewarded);
  section("rewardedInterstitial", c.rewardedInterstitial, &c.unitIds.rewardedInterstitial);
  section("mrec", c.mrec, &c.unitIds.mrec);
  section("appOpen", c.appOpen, nullptr);
  if (root.Has("appOpen") && root.Child("appOpen").Has("unitIds")) {
    DataNode appOpen = root.Child("appOpen");
    // A list in the file replaces the default identifiers instead of adding to them.
    c.unitIds.appOpen.clear();
    for (const DataNode& id : appOpen.Array("unitIds")) {
      if (!id.json().is_string() || id.json().get<std::string>().empty())
        id.Fail("", "must be a unit identifier (a non-empty text)");
      c.unitIds.appOpen.push_back(id.json().get<std::string>());
    }
  }
  return c;
}

AdConfig AdConfig::Load() {
  AdConfig c;
  // The file is optional: without it the defaults hold.
  if (std::filesystem::exists(DataFile::DataDirectory() + "/ads.json")) {
    DataFile file("ads.json");
    c = FromData(file.Root());
  }
  // Applied after the file, so a variable wins over ads.json, and ads.json over the defaults.
  c.ApplyEnvironment();
  return c;
}

namespace {
// Parses the whole of `text` as a number in [lo, hi]; false otherwise.
bool ParseNumber(const char* text, double lo, double hi, double& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  // The number must reach the end of the text, so "0.5x" is refused. The isfinite test is needed
  // for "nan", which would slip through both range comparisons because they are false for it. On
  // failure out is left alone.
  if (end == text || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}
}  // namespace

// Handles each text on its own: null means no override, and a bad text is logged and changes
// nothing. A fill of "0.3" sets both rewarded formats to 0.3, while "1.5" leaves them as they
// were. An empty text counts as bad, not as unset.
void AdConfig::ApplyOverrides(const char* fill, const char* secondsText, const char* appOpenFill) {
  double v = 0;
  if (fill) {
    if (ParseNumber(fill, 0, 1, v))
      rewarded.fillRate = rewardedInterstitial.fillRate = static_cast<float>(v);
    else
      eng::Log::Error("HORDEFIELD_AD_FILL: \"", fill, "\" is not a number from 0 to 1; the fill rate stays ",
                      rewarded.fillRate);
  }
  if (secondsText) {
    if (ParseNumber(secondsText, 0, 600, v))
      rewarded.seconds = rewardedInterstitial.seconds = static_cast<float>(v);
    else
      eng::Log::Error("HORDEFIELD_AD_SECONDS: \"", secondsText,
                      "\" is not a number of seconds from 0 to 600; the ad length stays ", rewarded.seconds);
  }
  if (appOpenFill) {
    if (ParseNumber(appOpenFill, 0, 1, v))
      appOpen.fillRate = static_cast<float>(v);
    else
      eng::Log::Error("HORDEFIELD_APP_OPEN_FILL: \"", appOpenFill,
                      "\" is not a number from 0 to 1; the app-open fill rate stays ", appOpen.fillRate);
  }
}

void AdConfig::ApplyEnvironment() {
  // getenv returns null for a variable that is not set, which ApplyOverrides takes as no override.
  ApplyOverrides(std::getenv("HORDEFIELD_AD_FILL"), std::getenv("HORDEFIELD_AD_SECONDS"),
                 std::getenv("HORDEFIELD_APP_OPEN_FILL"));
}

// --- the network -----------------------------------------------------------------------

namespace {
const char* FormatName(MediationFormat f) {
  return f == MediationFormat::Rewarded ? "REWARDED" : "REWARDED_INTER";
}
// The configured revenue as the decimal it was written as (0.012, not the
// float's 0.0120000001).
double Usd(float revenue) {
  // Rounds to millionths: 0.012 held as a float gives about 12000.0001 after the multiplication,
  // is rounded to 12000 and comes back as 0.012. An amount below half a millionth becomes 0.
  return std::round(static_cast<double>(revenue) * 1e6) / 1e6;
}
}  // namespace

// An app-open ad of the simulated network: shown once, on the network's
// overlay.
class SimulatedAdNetwork::SimAppOpenAd : public AppOpenAd, public std::enable_shared_from_this<SimAppOpenAd> {
 public:
  explicit SimAppOpenAd(SimulatedAdNetwork& network) : network_(&network) {}
  void Show() override {
    if (used_) {
      Fail({AdErrorCode::AdNotReady, "the ad was already shown"});
      return;
    }
    // Set before the network is asked, so an attempt refused because another ad is on screen uses
    // this ad up as well.
    used_ = true;
    // shared_from_this needs an owning shared_ptr, so these ads have to be made with make_shared,
    // as FinishLoads does.
    network_->ShowAppOpen(shared_from_this());
  }
  void Fail(AdError error) {
    // The captured self keeps the ad alive until delivery. The handler is looked up then, so one
    // assigned after Show but before the delivery is still called.
    network_->Post([self = shared_from_this(), error] {
      if (self->OnAdFullScreenContentFailed) self->OnAdFullScreenContentFailed(error);
    });
  }

 private:
  // Not owned: the network has to outlive any call to Show or Fail.
  SimulatedAdNetwork* network_;
  bool used_ = false;
};

SimulatedAdNetwork* SimulatedAdNetwork::Get() {
  // Asked first so that tear-down code gets null once the engine is gone.
  if (!eng::Engine::Exists()) return nullptr;
  return eng::Engine::Get().Service<SimulatedAdNetwork>();
}

SimulatedAdNetwork& SimulatedAdNetwork::Ensure() {
  if (SimulatedAdNetwork* n = Get()) return *n;
  eng::Engine& engine = eng::Engine::Get();
  AdConfig config = AdConfig::Load();  // may throw a DataError: before anything is made
  eng::GameObject& root = engine.CreateObject("AdNetwork");
  engine.DontDestroyOnLoad(root);
  auto& network = root.AddComponent<SimulatedAdNetwork>();
  // Assigned after AddComponent returns. Awake and the two build methods must not read config, as
  // they may run before this line.
  network.config = config;
  return network;
}

void SimulatedAdNetwork::Awake() {
  eng::Engine& engine = gameObject().engine();
  engine.SetService<SimulatedAdNetwork>(this);
  // Its own generator, seeded from the run's seed: a seeded run repeats
  // its fills without the ads shifting the game's own draws.
  rng_.Seed(engine.seed() ^ 0xad5eed5ull);
  BuildOverlay();
  BuildMRec();
}

void SimulatedAdNetwork::OnDestroy() {
  eng::Engine& engine = gameObject().engine();
  // A network that is no longer the registered one leaves the service as it is.
  if (engine.Service<SimulatedAdNetwork>() == this) engine.SetService<SimulatedAdNetwork>(nullptr);
}

// Rates of 1 and 0 are settled without using the generator, so they are exact and do not advance
// it. Raising a rate from 0 to 0.5 therefore adds draws and shifts the later ones of a seeded run.
bool SimulatedAdNetwork::Draw(float rate) {
  if (rate >= 1) return true;
  if (rate <= 0) return false;
  return rng_.Value() < rate;
}

// Defers fn to an Update of the network, so a caller of ShowAd or Close gets its callback after
// that call has returned, not in the middle of it.
void SimulatedAdNetwork::Post(std::function<void()> fn) {
  posted_.push_back(std::move(fn));
}

// Knows the two rewarded formats; the rectangle and app-open ads read their sections of config
// directly.
const AdFormatConfig& SimulatedAdNetwork::ConfigOf(MediationFormat format) const {
  return format == MediationFormat::Rewarded ? config.rewarded : config.rewardedInterstitial;
}

// Format and identifier together are the key: the same identifier under both formats makes two
// units, each with its own listener and loaded ad.
SimulatedAdNetwork::Unit* SimulatedAdNetwork::FindUnit(MediationFormat format, const std::string& id) {
  for (Unit& u : units_)
    if (u.format == format && u.id == id) return &u;
  return nullptr;
}
const SimulatedAdNetwork::Unit* SimulatedAdNetwork::FindUnit(MediationFormat format, const std::string& id) const {
  // The cast serves to share the search above, which modifies nothing; the result is const again.
  return const_cast<SimulatedAdNetwork*>(this)->FindUnit(format, id);
}
SimulatedAdNetwork::MRec* SimulatedAdNetwork::FindMRec(const std::string& id) {
  for (MRec& m : mrecs_)
    if (m.id == id) return &m;
  return nullptr;
}

AdInfo SimulatedAdNetwork::InfoFor(MediationFormat format, const std::string& id, const std::string& placement) const {
  const AdFormatConfig& c = ConfigOf(format);
  return {id, FormatName(format), c.network, placement, Usd(c.revenue)};
}

void SimulatedAdNetwork::Initialize(const std::string&, std::function<void()> onInitialized) {
  // The account key is not checked here: the simulation has no accounts.
  onInitialized_ = std::move(onInitialized);
  // The callback is posted even though nothing is left to wait for, so the caller sees the same
  // order as the first time: Initialize returns, then the callback runs.
  if (initialized_) {
    Post([this] {
      if (onInitialized_) onInitialized_();
    });
    return;
  }
  // With initSeconds at 0 the callback still waits for an Update. A second call before the time is
  // up replaces the callback and restarts the wait.
  initDoneAt_ = eng::Time::unscaledTime() + config.initSeconds;
}

void SimulatedAdNetwork::SetListener(MediationFormat format, const std::string& id, IMediationAdListener* listener) {
  // A null listener detaches the old one but keeps the unit and its loaded ad, which a later
  // listener under the same key takes over.
  if (Unit* u = FindUnit(format, id)) {
    u->listener = listener;
    return;
  }
  units_.push_back({format, id, listener});
}

void SimulatedAdNetwork::LoadAd(MediationFormat format, const std::string& id) {
  Unit* u = FindUnit(format, id);
  if (!u) {
    // A load may come before any listener is set. It then finishes without a callback, and
    // IsAdReady shows the outcome.
    units_.push_back({format, id, nullptr});
    u = &units_.back();
  }
  if (u->state != Unit::State::Empty) return;  // loading, or already loaded: nothing new to do
  // Counts loads that really start, not requests dropped by the test above.
  ++loads;
  u->state = Unit::State::Loading;
  u->loadDoneAt = eng::Time::unscaledTime() + ConfigOf(format).loadSeconds;
}

bool SimulatedAdNetwork::IsAdReady(MediationFormat format, const std::string& id) const {
  const Unit* u = FindUnit(format, id);
  return u && u->state == Unit::State::Ready;
}

void SimulatedAdNetwork::ShowAd(MediationFormat format, const std::string& id, const std::string& placement) {
  ++requests;
  lastPlacement = placement;
  Unit* u = FindUnit(format, id);
  AdInfo info = InfoFor(format, id, placement);
  // Captures the key instead of u and looks the unit up again at delivery, because its listener
  // may have been cleared by then.
  auto failDisplay = [this, info, format, id](AdErrorCode code, std::string message) {
    Post([this, info, format, id, error = AdError{code, std::move(message)}] {
      if (Unit* unit = FindUnit(format, id); unit && unit->listener) unit->listener->OnAdDisplayFailed(error, info);
    });
  };
  // Tested before the unit's own state, so an ad refused here stays loaded and can be shown later.
  if (showing_.active) {
    failDisplay(AdErrorCode::FullscreenAdAlreadyShowing, "another ad is on screen");
    return;
  }
  if (!u || u->state != Unit::State::Ready) {
    failDisplay(AdErrorCode::AdNotReady, "no ad is loaded for this unit");
    return;
  }
  u->state = Unit::State::Empty;  // showing consumes the loaded ad
  const AdFormatConfig& c = ConfigOf(format);
  // The ad is already used up when its display fails, so the unit needs a new load; RewardedUnit
  // asks for one in OnAdDisplayFailed.
  if (Draw(c.displayFailRate)) {
    failDisplay(AdErrorCode::DisplayFailed, "the ad could not be displayed");
    return;
  }
  ++shown;
  showing_ = {};
  showing_.active = true;
  showing_.format = format;
  showing_.unitId = id;
  // PutOnScreen reads showing_.appOpen to choose its texts, so showing_ has to be filled in first.
  PutOnScreen(format == MediationFormat::Rewarded ? "Rewarded video" : "Rewarded interstitial", placement, c);
  Post([this, info, format, id] {
    Unit* unit = FindUnit(format, id);
    if (!unit || !unit->listener) return;
    // Posted when the ad goes up, hence ahead of its reward or close. RewardedUnit depends on that
    // order: OnAdDisplayed sets its result to Skipped and would wipe out an earlier Finished.
    unit->listener->OnAdDisplayed(info);
    unit->listener->OnAdRevenuePaid(info);
  });
}

// Sets the timing, then the texts, then shows the overlay. For an ad of 30 seconds that draws an
// early close, closeAtLeft is 15; -1 means that the viewer does not leave early. An ad of 0
// seconds makes no such draw.
void SimulatedAdNetwork::PutOnScreen(std::string kind, std::string /*placement*/, const AdFormatConfig& c) {
  showing_.seconds = c.seconds;
  showing_.secondsLeft = c.seconds;
  // An early close: the viewer closes the ad halfway, before its reward.
  showing_.closeAtLeft = c.seconds > 0 && Draw(c.earlyCloseRate) ? c.seconds * 0.5f : -1;
  // Differs from the first whole second of any ad, as configured lengths are not negative. Without
  // the reset, an ad starting at the number last shown would keep the old text.
  shownSeconds_ = -1;
  if (kindText_) kindText_->text = std::move(kind);
  // The placement is our own bookkeeping name, not words for the player.
  if (placementText_) placementText_->text = showing_.appOpen ? std::string() : "Watch to the end for your reward";
  if (countdownTrack_) countdownTrack_->SetActive(!showing_.appOpen);
  if (countdownRing_) countdownRing_->gameObject().SetActive(!showing_.appOpen);
  ShowCountdown();
  overlay_->SetActive(true);
}

// Reached from the close button, the back key and an early close; a repeated call finds nothing
// active and returns. No reward is posted here, so closing before the countdown ends leaves the
// unit's result at Skipped.
void SimulatedAdNetwork::Close() {
  if (!showing_.active) return;
  // Taken out and reset before the close is reported, so a listener that asks for another ad in
  // its callback finds the screen free.
  Showing s = std::move(showing_);
  showing_ = {};
  overlay_->SetActive(false);
  if (s.appOpen) {
    // The captured pointer keeps the ad alive until its handler has run, as showing_ no longer
    // holds it.
    Post([ad = s.appOpenAd] {
      if (ad->OnAdFullScreenContentClosed) ad->OnAdFullScreenContentClosed();
    });
    return;
  }
  AdInfo info = InfoFor(s.format, s.unitId, lastPlacement);
  Post([this, info, format = s.format, id = s.unitId] {
    if (Unit* unit = FindUnit(format, id); unit && unit->listener) unit->listener->OnAdHidden(info);
  });
}

void SimulatedAdNetwork::ShowAppOpen(const std::shared_ptr<SimAppOpenAd>& ad) {
  // Fail posts the refusal and leaves the ad already on screen untouched.
  if (showing_.active) {
    ad->Fail({AdErrorCode::FullscreenAdAlreadyShowing, "another ad is on screen"});
    return;
  }
  if (Draw(config.appOpen.displayFailRate)) {
    ad->Fail({AdErrorCode::DisplayFailed, "the ad could not be displayed"});
    return;
  }
  ++appOpenShown;
  showing_ = {};
  showing_.active = true;
  showing_.appOpen = true;
  // Shared ownership keeps the ad alive while it is on screen, even if its caller has let go of
  // it.
  showing_.appOpenAd = ad;
  PutOnScreen("App-open ad", "", config.appOpen);
  Post([ad, revenue = Usd(config.appOpen.revenue)] {
    if (ad->OnAdFullScreenContentOpened) ad->OnAdFullScreenContentOpened();
    if (ad->OnAdImpressionRecorded) ad->OnAdImpressionRecorded();
    if (ad->OnAdPaid) ad->OnAdPaid("USD", revenue);
  });
}

void SimulatedAdNetwork::LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation, const AppOpenAdRequest&,
                                       LoadCallback onLoaded) {
  ++appOpenLoads;
  // Each call queues a load of its own, unlike LoadAd, which drops a request while one is running.
  // All identifiers are served from the one appOpen section.
  appOpenLoads_.push_back({adUnitId, eng::Time::unscaledTime() + config.appOpen.loadSeconds, std::move(onLoaded)});
}

// Empties loaded units without telling their listeners, so a unit notices through IsAdReady. Loads
// still running are left to finish.
void SimulatedAdNetwork::DiscardLoadedAds() {
  for (Unit& u : units_)
    if (u.state == Unit::State::Ready) u.state = Unit::State::Empty;
}

// --- the medium rectangle ---------------------------------------------------------------

void SimulatedAdNetwork::CreateMRec(const std::string& id, MRecPosition, IMediationAdListener* listener) {
  // A second create under the same identifier keeps the first view and its listener.
  if (FindMRec(id)) return;
  // Loading starts at once, but the view stays hidden until ShowMRec asks for it.
  mrecs_.push_back({id, listener, false, false, true, eng::Time::unscaledTime() + config.mrec.loadSeconds});
}

void SimulatedAdNetwork::ShowMRec(const std::string& id) {
  // Records the wish alone. Update puts the view on screen once a rectangle is both wanted and
  // loaded, so this may be called before the load ends.
  if (MRec* m = FindMRec(id)) m->visible = true;
}

void SimulatedAdNetwork::HideMRec(const std::string& id) {
  if (MRec* m = FindMRec(id)) m->visible = false;
}

void SimulatedAdNetwork::DestroyMRec(const std::string& id) {
  // The drawn view needs no call here: the next Update no longer counts this entry and hides the
  // view if no other rectangle wants it.
  std::erase_if(mrecs_, [&id](const MRec& m) { return m.id == id; });
}

bool SimulatedAdNetwork::IsMRecShown() const {
  return mrecView_ && mrecView_->activeSelf();
}

// --- the frame ---------------------------------------------------------------------------

void SimulatedAdNetwork::FinishLoads(double now) {
  // Read once, so the loads finished in one call agree on the connection.
  const bool online = eng::Platform::IsReachable();
  for (Unit& u : units_) {
    if (u.state != Unit::State::Loading || now < u.loadDoneAt) continue;
    const AdFormatConfig& c = ConfigOf(u.format);
    // Without a connection no draw is made, so time spent offline does not advance the generator
    // here.
    bool filled = online && Draw(c.fillRate);
    // Set before the listener is called: inside the callback IsAdReady already tells the new
    // state, and after a failure LoadAd accepts a new request.
    u.state = filled ? Unit::State::Ready : Unit::State::Empty;
    if (!u.listener) continue;
    if (filled)
      u.listener->OnAdLoaded(InfoFor(u.format, u.id, ""));
    else if (!online)
      u.listener->OnAdLoadFailed({AdErrorCode::NoNetwork, "no network connection"});
    else
      u.listener->OnAdLoadFailed({AdErrorCode::NoFill, "no ad to show"});
  }
  for (MRec& m : mrecs_) {
    if (!m.loading || now < m.loadDoneAt) continue;
    m.loading = false;
    m.loaded = online && Draw(config.mrec.fillRate);
    AdInfo info{m.id, "MREC", config.mrec.network, "", Usd(config.mrec.revenue)};
    // A view that found nothing tries again by itself, as banner views do.
    if (!m.loaded) {
      m.loading = true;
      // At least 5 seconds lie between tries: a loadSeconds of 1 gives 5, and one of 8 gives 8.
      // Without the floor, a loadSeconds of 0 would try again at every Update.
      m.loadDoneAt = now + std::max(config.mrec.loadSeconds, 5.0f);
    }
    if (!m.listener) continue;
    if (m.loaded) {
      m.listener->OnAdLoaded(info);
      m.listener->OnAdRevenuePaid(info);
    } else {
      m.listener->OnAdLoadFailed({online ? AdErrorCode::NoFill : AdErrorCode::NoNetwork, "no ad to show"});
    }
  }
  // Careful: a callback may ask for the next load; walk by index over a
  // list that may grow, and take the finished ones out first.
  for (size_t i = 0; i < appOpenLoads_.size();) {
    if (now < appOpenLoads_[i].doneAt) {
      ++i;
      continue;
    }
    AppOpenLoad load = std::move(appOpenLoads_[i]);
    // The index stays put after the erase, since the next load moves into this place: with two due
    // loads, the second becomes number 0 and is handled in the next round.
    appOpenLoads_.erase(appOpenLoads_.begin() + static_cast<std::ptrdiff_t>(i));
    if (!load.onLoaded) continue;
    if (!online) {
      AdError e{AdErrorCode::NoNetwork, "no network connection"};
      load.onLoaded(nullptr, &e);
    } else if (!Draw(config.appOpen.fillRate)) {
      AdError e{AdErrorCode::NoFill, "no ad to show"};
      load.onLoaded(nullptr, &e);
    } else {
      // The network keeps no pointer of its own until the ad is shown, so an ad that the callback
      // does not store is gone.
      load.onLoaded(std::make_shared<SimAppOpenAd>(*this), nullptr);
    }
  }
}

void SimulatedAdNetwork::Update() {
  const double now = eng::Time::unscaledTime();
  // Callbacks posted by the calls of the last frame; those they post in
  // turn wait for the next one.
  delivering_.swap(posted_);
  // A Post made by fn appends to posted_, not to the list being walked, so the loop's iterators
  // stay valid.
  for (auto& fn : delivering_) fn();
  delivering_.clear();

  if (initDoneAt_ >= 0 && now >= initDoneAt_) {
    // Both fields change before the callback, so an Initialize called from inside it takes the
    // path for a network that is already up.
    initDoneAt_ = -1;
    initialized_ = true;
    if (onInitialized_) onInitialized_();
  }
  FinishLoads(now);

  bool mrecVisible = false;
  // There is one drawn view for all rectangles: it is up while at least one of them is both wanted
  // and loaded.
  for (const MRec& m : mrecs_) mrecVisible = mrecVisible || (m.visible && m.loaded);
  if (mrecView_ && mrecView_->activeSelf() != mrecVisible) mrecView_->SetActive(mrecVisible);

  if (!showing_.active) return;
  // Real time: the game behind the ad is usually frozen.
  if (showing_.secondsLeft > 0) {
    showing_.secondsLeft -= eng::Time::unscaledDeltaTime();
    // Compared with "at or below" because a frame rarely lands on the exact value. The return
    // skips the reward step, so an early close pays nothing even when one long frame carries the
    // countdown past zero.
    if (showing_.closeAtLeft >= 0 && showing_.secondsLeft <= showing_.closeAtLeft) {
      Close();
      return;
    }
  }
  // Runs once per ad, guarded by rewardPaid. The ad stays up afterwards until the viewer closes
  // it, so the reward is posted before the close and the unit already holds Finished when
  // OnAdHidden arrives.
  if (showing_.secondsLeft <= 0 && !showing_.rewardPaid && !showing_.appOpen) {
    showing_.rewardPaid = true;
    AdInfo info = InfoFor(showing_.format, showing_.unitId, lastPlacement);
    Post([this, info, format = showing_.format, id = showing_.unitId] {
      if (Unit* unit = FindUnit(format, id); unit && unit->listener) unit->listener->OnAdReceivedReward(info);
    });
  }
  ShowCountdown();
}

void SimulatedAdNetwork::ShowCountdown() {
  float left = SecondsLeft();
  // An ad of 30 seconds with 7.5 left fills a quarter of the ring. The test keeps an ad of 0
  // seconds from dividing by zero.
  if (countdownRing_) countdownRing_->fillAmount = showing_.seconds > 0 ? left / showing_.seconds : 0;
  // Rounded up, so 2.1 seconds show as 3 and the text for an earned reward waits until no time is
  // left.
  auto whole = static_cast<int32_t>(std::ceil(left));
  // The text and button change once per whole second; the ring above has already been updated for
  // this frame.
  if (whole == shownSeconds_) return;
  shownSeconds_ = whole;
  if (countdownText_) {
    if (showing_.appOpen)
      countdownText_->text = "Tap X to play on";
    else
      countdownText_->text = whole > 0 ? eng::Cat("Reward in ", whole, " s") : "Reward earned!";
  }
  if (closeButton_)
    if (auto* img = closeButton_->gameObject().GetComponent<eng::Image>())
      // Green once closing it pays the reward (an app-open ad pays nothing).
      img->color = whole > 0 && !showing_.appOpen ? eng::Vec4{1, 1, 1, 0.18f} : eng::Vec4{0.22f, 0.75f, 0.38f, 1};
}

// --- the overlay --------------------------------------------------------------------------

namespace {
eng::GameObject& Box(eng::GameObject& parent, std::string name, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                     eng::Vec4 color, float radius) {
  eng::GameObject& g = parent.AddChild(std::move(name));
  g.AddComponent<eng::RectTransform>().Place(anchor, pos, size);
  auto& img = g.AddComponent<eng::Image>();
  img.color = color;
  img.cornerRadius = radius;
  return g;
}

eng::Text& Caption(eng::GameObject& parent, std::string name, std::string text, eng::Vec2 pos, eng::Vec2 size,
                   float fontSize, eng::Vec4 color, bool bold = false) {
  eng::GameObject& g = parent.AddChild(std::move(name));
  g.AddComponent<eng::RectTransform>().Place({0.5f, 0.5f}, pos, size);
  auto& t = g.AddComponent<eng::Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = color;
  t.bold = bold;
  return t;
}

// A bold label over the whole of its parent.
eng::Text& FillLabel(eng::GameObject& parent, std::string text, float fontSize, eng::Vec4 color) {
  eng::GameObject& g = parent.AddChild("Label");
  g.AddComponent<eng::RectTransform>().Stretch();
  auto& t = g.AddComponent<eng::Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = color;
  t.bold = true;
  return t;
}
}  // namespace

// Builds the overlay once and leaves it hidden; PutOnScreen and ShowCountdown fill in the texts
// left empty here. The stored pointers refer to children of this object and must not be used after
// it is destroyed.
void SimulatedAdNetwork::BuildOverlay() {
  const eng::Vec4 white{1, 1, 1, 1};
  const eng::Vec4 dim{1, 1, 1, 0.6f};

  eng::GameObject& o = gameObject().AddChild("AdOverlay");
  o.SetActive(false);
  // Above every panel of every scene; its backdrop swallows every touch.
  o.AddComponent<eng::Canvas>().sortingOrder = 1000;
  o.AddComponent<eng::RectTransform>().Stretch();
  o.AddComponent<eng::Image>().color = {0.02f, 0.02f, 0.04f, 0.97f};
  overlay_ = &o;

  eng::GameObject& badge = Box(o, "AdBadge", {0, 1}, {60, -70}, {120, 70}, {0.98f, 0.78f, 0.2f, 1}, 14);
  FillLabel(badge, "Ad", 44, {0.1f, 0.08f, 0.02f, 1});

  eng::GameObject& card = Box(o, "AdCard", {0.5f, 0.5f}, {0, 160}, {900, 860}, {0.16f, 0.2f, 0.34f, 1}, 48);
  Caption(card, "AdTitle", "AD", {0, 190}, {800, 300}, 280, {0.98f, 0.78f, 0.2f, 1}, true);
  kindText_ = &Caption(card, "AdKind", "", {0, -90}, {860, 110}, 76, white, true);
  placementText_ = &Caption(card, "AdPlacement", "", {0, -200}, {860, 70}, 44, dim);
  Caption(card, "AdNote", "A simulated ad", {0, -320}, {860, 60}, 34, {1, 1, 1, 0.4f});

  // The ring picture is drawn by the HUD's pictures ("HudRing"); without it
  // the countdown shows as a shrinking disc.
  countdownTrack_ = &Box(o, "AdCountdownTrack", {0.5f, 0.5f}, {0, -480}, {200, 200}, {1, 1, 1, 0.12f}, 100);
  countdownTrack_->GetComponent<eng::Image>()->sprite = "HudRing";
  eng::GameObject& ring = Box(o, "AdCountdownRing", {0.5f, 0.5f}, {0, -480}, {200, 200}, {0.98f, 0.62f, 0.16f, 1}, 100);
  countdownRing_ = ring.GetComponent<eng::Image>();
  countdownRing_->sprite = "HudRing";
  countdownRing_->fillMethod = eng::FillMethod::Radial360;
  countdownRing_->raycastTarget = false;
  countdownText_ = &Caption(o, "AdCountdown", "", {0, -650}, {900, 90}, 60, white, true);

  // A corner radius of 75 on a box of 150 by 150 makes the button round.
  eng::GameObject& close = Box(o, "AdClose", {1, 1}, {-110, -110}, {150, 150}, {1, 1, 1, 0.18f}, 75);
  closeButton_ = &close.AddComponent<eng::Button>();
  closeButton_->AddListener([this] { Close(); });
  FillLabel(close, "X", 52, white);
  // Keys and a pad: the close button is all there is; B closes too. Above
  // every other group, as the overlay is above every panel.
  auto& keys = o.AddComponent<FocusGroup>();
  keys.layer = 2;
  // Goes through the button instead of calling Close, so a key press and a touch take the same
  // path.
  keys.back = [this] { closeButton_->Click(); };
}

// Builds the single view that all rectangles share. It stays at this place whatever position
// CreateMRec is given, and Update switches it on and off.
void SimulatedAdNetwork::BuildMRec() {
  // A medium rectangle at the bottom centre, over the game but under the
  // full-screen overlay; it takes no touches away from the game.
  eng::GameObject& m = gameObject().AddChild("AdMRec");
  m.SetActive(false);
  m.AddComponent<eng::Canvas>().sortingOrder = 900;
  m.AddComponent<eng::RectTransform>().Stretch();
  eng::GameObject& box = Box(m, "AdMRecBox", {0.5f, 0}, {0, 260}, {600, 500}, {0.93f, 0.93f, 0.88f, 1}, 12);
  box.GetComponent<eng::Image>()->raycastTarget = false;
  eng::Text& label = FillLabel(box, "Ad \u00b7 MREC", 56, {0.2f, 0.2f, 0.25f, 1});
  (void)label;
  mrecView_ = &m;
}

}  // namespace game
