#include "game/services/SimulatedAdNetwork.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/platform/platform.h"
#include "game/content/DataFile.h"

namespace game {

// --- configuration ---------------------------------------------------------------

AdConfig AdConfig::FromData(const DataNode& root) {
  if (!root.json().is_object()) root.Fail("", "must be an object with \"fillRate\" and \"seconds\"");
  AdConfig c;
  c.fillRate = root.FloatOr("fillRate", c.fillRate, {.min = 0, .max = 1});
  c.seconds = root.FloatOr("seconds", c.seconds, {.min = 0, .max = 600});
  return c;
}

AdConfig AdConfig::Load() {
  AdConfig c;
  // The file is optional: without it the defaults hold.
  if (std::filesystem::exists(DataFile::DataDirectory() + "/ads.json")) {
    DataFile file("ads.json");
    c = FromData(file.Root());
  }
  c.ApplyEnvironment();
  return c;
}

namespace {
// Parses the whole of `text` as a number in [lo, hi]; false otherwise.
bool ParseNumber(const char* text, double lo, double hi, double& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}
}  // namespace

void AdConfig::ApplyOverrides(const char* fill, const char* secondsText) {
  double v = 0;
  if (fill) {
    if (ParseNumber(fill, 0, 1, v))
      fillRate = static_cast<float>(v);
    else
      eng::Log::Error("HORDEFIELD_AD_FILL: \"", fill, "\" is not a number from 0 to 1; the fill rate stays ",
                      fillRate);
  }
  if (secondsText) {
    if (ParseNumber(secondsText, 0, 600, v))
      seconds = static_cast<float>(v);
    else
      eng::Log::Error("HORDEFIELD_AD_SECONDS: \"", secondsText,
                      "\" is not a number of seconds from 0 to 600; the ad length stays ", seconds);
  }
}

void AdConfig::ApplyEnvironment() { ApplyOverrides(std::getenv("HORDEFIELD_AD_FILL"), std::getenv("HORDEFIELD_AD_SECONDS")); }

// --- the network -----------------------------------------------------------------------

SimulatedAdNetwork* SimulatedAdNetwork::Get() {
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
  network.config = config;
  return network;
}

void SimulatedAdNetwork::Request(const std::string& placement, ResultCallback onResult) {
  Ensure().ShowRewardedVideo(placement, std::move(onResult));
}

void SimulatedAdNetwork::Awake() {
  eng::Engine& engine = gameObject().engine();
  engine.SetService<SimulatedAdNetwork>(this);
  sceneListener_ = engine.AddSceneLoaded([this](int) { DropForSceneChange(); });
  BuildOverlay();
}

void SimulatedAdNetwork::OnDestroy() {
  eng::Engine& engine = gameObject().engine();
  engine.RemoveSceneLoaded(sceneListener_);
  if (engine.Service<SimulatedAdNetwork>() == this) engine.SetService<SimulatedAdNetwork>(nullptr);
}

void SimulatedAdNetwork::DropForSceneChange() {
  if (state_ == State::Idle) return;
  eng::Log::Warning("Rewarded ad \"", lastPlacement, "\" dropped: a new scene loaded before its answer");
  state_ = State::Idle;
  onResult_ = nullptr;
  if (overlay_) overlay_->SetActive(false);
}

bool SimulatedAdNetwork::HasFill() {
  if (config.fillRate >= 1) return true;
  if (config.fillRate <= 0) return false;
  // Drawn from the run's generator, so a seeded run repeats its fills.
  return eng::Random::Value() < config.fillRate;
}

void SimulatedAdNetwork::ShowRewardedVideo(const std::string& placement, ResultCallback onResult) {
  ++requests;
  lastPlacement = placement;
  auto fail = [&onResult] {
    if (onResult) onResult(ShowResult::Failed);
  };
  if (state_ != State::Idle) {
    eng::Log::Warning("Rewarded ad \"", placement, "\" asked for while another ad is on screen");
    fail();
    return;
  }
  if (!eng::Platform::IsReachable() || !HasFill()) {
    fail();
    return;
  }
  ++shown;
  onResult_ = std::move(onResult);
  result_ = ShowResult::Skipped;
  secondsLeft_ = config.seconds;
  shownSeconds_ = -1;
  state_ = State::Showing;
  if (placementText_) placementText_->text = eng::Cat("Rewarded video \u00b7 ", placement);
  ShowCountdown();
  overlay_->SetActive(true);
}

void SimulatedAdNetwork::Close() {
  if (state_ != State::Showing) return;
  result_ = secondsLeft_ <= 0 ? ShowResult::Finished : ShowResult::Skipped;
  overlay_->SetActive(false);
  closedFrame_ = eng::Time::frameCount();
  state_ = State::Delivering;
}

void SimulatedAdNetwork::Update() {
  if (state_ == State::Showing) {
    // Real time: the game behind the ad is usually frozen.
    if (secondsLeft_ > 0) secondsLeft_ -= eng::Time::unscaledDeltaTime();
    ShowCountdown();
    return;
  }
  if (state_ == State::Delivering && eng::Time::frameCount() > closedFrame_) {
    // Careful: the callback may ask for the next ad; be idle before it runs.
    state_ = State::Idle;
    ResultCallback callback = std::move(onResult_);
    onResult_ = nullptr;
    if (callback) callback(result_);
  }
}

void SimulatedAdNetwork::ShowCountdown() {
  float left = SecondsLeft();
  if (countdownRing_) countdownRing_->fillAmount = config.seconds > 0 ? left / config.seconds : 0;
  auto whole = static_cast<int32_t>(std::ceil(left));
  if (whole == shownSeconds_) return;
  shownSeconds_ = whole;
  if (countdownText_) countdownText_->text = whole > 0 ? eng::Cat("Reward in ", whole, " s") : "Reward earned!";
  if (closeButton_)
    if (auto* img = closeButton_->gameObject().GetComponent<eng::Image>())
      // Green once closing it pays the reward.
      img->color = whole > 0 ? eng::Vec4{1, 1, 1, 0.18f} : eng::Vec4{0.22f, 0.75f, 0.38f, 1};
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
  Caption(card, "AdTitle", "AD", {0, 160}, {800, 320}, 300, {0.98f, 0.78f, 0.2f, 1}, true);
  Caption(card, "AdSubtitle", "Your reward is on its way", {0, -110}, {860, 90}, 56, white, true);
  placementText_ = &Caption(card, "AdPlacement", "", {0, -220}, {860, 70}, 40, dim);

  // The ring picture is drawn by the HUD's pictures ("HudRing"); without it
  // the countdown shows as a shrinking disc.
  Box(o, "AdCountdownTrack", {0.5f, 0.5f}, {0, -480}, {200, 200}, {1, 1, 1, 0.12f}, 100)
      .GetComponent<eng::Image>()
      ->sprite = "HudRing";
  eng::GameObject& ring = Box(o, "AdCountdownRing", {0.5f, 0.5f}, {0, -480}, {200, 200}, {0.98f, 0.62f, 0.16f, 1}, 100);
  countdownRing_ = ring.GetComponent<eng::Image>();
  countdownRing_->sprite = "HudRing";
  countdownRing_->fillMethod = eng::FillMethod::Radial360;
  countdownRing_->raycastTarget = false;
  countdownText_ = &Caption(o, "AdCountdown", "", {0, -650}, {900, 90}, 60, white, true);

  eng::GameObject& close = Box(o, "AdClose", {1, 1}, {-110, -110}, {150, 150}, {1, 1, 1, 0.18f}, 75);
  closeButton_ = &close.AddComponent<eng::Button>();
  closeButton_->AddListener([this] { Close(); });
  FillLabel(close, "X", 52, white);
}

}  // namespace game
