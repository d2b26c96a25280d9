/*
 * Builds a canvas with a title and a progress bar, then attaches the loader and a small follower
 * component to it. The loader is handed the slider, and on each update the follower copies the
 * slider's value into the fill image. Registration only gives the engine a callback that builds
 * the scene.
 */
#include "game/content/LoadingScene.h"

#include "engine/ui/widgets.h"
#include "game/run/GameManager.h"
#include "game/run/LoadChapter.h"

namespace game {

void BuildLoadingScene(eng::Engine& engine) {
  eng::GameObject& canvas = engine.CreateObject("LoadingCanvas");
  canvas.AddComponent<eng::Canvas>();
  canvas.AddComponent<eng::RectTransform>().Stretch();
  auto& bg = canvas.AddComponent<eng::Image>();
  bg.color = {0.09f, 0.1f, 0.16f, 1};

  eng::GameObject& title = canvas.AddChild("Title");
  title.AddComponent<eng::RectTransform>().Place({0.5f, 0.5f}, {0, 260}, {1000, 200});
  auto& t = title.AddComponent<eng::Text>();
  t.text = "HORDEFIELD";
  t.fontSize = 140;
  t.bold = true;
  t.color = {0.98f, 0.72f, 0.25f, 1};

  eng::GameObject& bar = canvas.AddChild("Progress");
  bar.AddComponent<eng::RectTransform>().Place({0.5f, 0.5f}, {0, -200}, {800, 48});
  auto& track = bar.AddComponent<eng::Image>();
  track.color = {1, 1, 1, 0.15f};
  // Half the bar's height of 48, which makes the ends round; the fill uses the same radius to
  // match.
  track.cornerRadius = 24;
  auto& slider = bar.AddComponent<eng::Slider>();
  eng::GameObject& fill = bar.AddChild("Fill");
  fill.AddComponent<eng::RectTransform>().Stretch();
  auto& fillImage = fill.AddComponent<eng::Image>();
  fillImage.color = {0.98f, 0.62f, 0.16f, 1};
  fillImage.cornerRadius = 24;
  fillImage.fillMethod = eng::FillMethod::Horizontal;
  // Starts empty, so no full bar shows before the follower's first update.
  fillImage.fillAmount = 0;

  auto& loader = canvas.AddComponent<LoadChapter>();
  loader.slider = &slider;
  // The bar's fill follows the slider.
  struct FillFollower : eng::Component {
    // Both pointers are borrowed and must be set before the first Update, which doesn't test them
    // for null.
    eng::Slider* slider = nullptr;
    eng::Image* fill = nullptr;
    void Update() override { fill->fillAmount = slider->normalizedValue(); }
  };
  auto& follower = canvas.AddComponent<FillFollower>();
  follower.slider = &slider;
  follower.fill = &fillImage;
}

void RegisterLoadingScene(eng::Engine& engine) {
  engine.RegisterScene(GameManager::kLoadingSceneIndex, "Loading", [](eng::Engine& e) { BuildLoadingScene(e); });
}

}  // namespace game
