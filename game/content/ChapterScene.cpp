/*
 * Assembles one chapter's scene in code: the hero, the camera, a canvas with its panels, and a
 * managers object that carries the controllers of the run. Small helpers make the widgets, and
 * BuildChapterScene joins everything by handing the controllers pointers to the objects they
 * drive. The managers object is switched off partway through, so the pooler and the game manager
 * added to it wake only after the content builders have listed their pools and the fields are
 * filled. Switching it on again is therefore close to the last step. The scenes are registered as
 * callbacks that build a chapter when the engine runs them.
 */
#include "game/content/ChapterScene.h"

#include "engine/core/strings.h"
#include "engine/render/camera.h"
#include "engine/ui/joystick.h"
#include "engine/ui/widgets.h"
#include "game/content/BossContent.h"
#include "game/content/EnemyContent.h"
#include "game/content/HeroContent.h"
#include "game/content/HeroRoster.h"
#include "game/content/HudContent.h"
#include "game/content/IconContent.h"
#include "game/content/ShopContent.h"
#include "game/content/SkillContent.h"
#include "game/content/SoundContent.h"
#include "game/content/WorldContent.h"
#include "game/enemies/BossPointer.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/CameraControl.h"
#include "game/player/ExpBar.h"
#include "game/player/Move.h"
#include "game/player/Player.h"
#include "game/player/ScreenShake.h"
#include "game/player/TargetIndicator.h"
#include "game/run/ChapterManager.h"
#include "game/run/DataManager.h"
#include "game/run/GameManager.h"
#include "game/run/playBtnController.h"
#include "game/skills/SkillManager.h"
#include "game/ui/BonusSkillPanel.h"
#include "game/ui/EndGamePanel.h"
#include "game/ui/PanelController.h"
#include "game/ui/RevivePanel.h"
#include "game/ui/ShopPanel.h"
#include "game/ui/SkillListRender.h"
#include "game/ui/UIManager.h"
#include "game/ui/UpgradePanel.h"
#include "game/world/GroundSpawner.h"

namespace game {

namespace {

// The object comes back with its RectTransform already placed, so callers add only what draws or
// reacts, such as an Image, a Text or a Slider.
eng::GameObject& Widget(eng::GameObject& parent, std::string name, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size) {
  eng::GameObject& g = parent.AddChild(std::move(name));
  g.AddComponent<eng::RectTransform>().Place(anchor, pos, size);
  return g;
}

// Panels are made inactive: their components freeze the game when enabled.
eng::GameObject& Panel(eng::GameObject& parent, std::string name, eng::Vec4 color) {
  eng::GameObject& g = parent.AddChild(std::move(name));
  // Off before the first component goes on, so one that the caller adds next, such as RevivePanel,
  // is not enabled while its fields are still unset.
  g.SetActive(false);
  g.AddComponent<eng::RectTransform>().Stretch();
  g.AddComponent<eng::Image>().color = color;
  return g;
}

eng::Text& Label(eng::GameObject& parent, std::string name, std::string text, eng::Vec2 anchor, eng::Vec2 pos,
                 eng::Vec2 size, float fontSize) {
  eng::GameObject& g = Widget(parent, std::move(name), anchor, pos, size);
  auto& t = g.AddComponent<eng::Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  return t;
}

// The button does nothing by itself: the caller attaches the listener. Its label is a child of the
// same size, centred on it, so resizing the button moves the text along.
eng::Button& ButtonWidget(eng::GameObject& parent, std::string name, std::string text, eng::Vec2 anchor, eng::Vec2 pos,
                          eng::Vec2 size, eng::Vec4 color) {
  eng::GameObject& g = Widget(parent, std::move(name), anchor, pos, size);
  auto& img = g.AddComponent<eng::Image>();
  img.color = color;
  img.cornerRadius = 36;
  auto& b = g.AddComponent<eng::Button>();
  eng::Text& label = Label(g, "Label", std::move(text), {0.5f, 0.5f}, {0, 0}, size, 56);
  label.bold = true;
  return b;
}

// The boss's pointer on the field-marker layer: a red badge reading "BOSS"
// and an arrow, both placed by a TargetIndicator.
void BuildBossPointer(eng::GameObject& layer, eng::GameObject& boss, eng::Camera& camera) {
  eng::GameObject& marker = layer.AddChild("BossIndicator");
  auto& rect = marker.AddComponent<eng::RectTransform>();
  // Both anchors sit on the layer's corner, so the marker's position is a plain offset from that
  // corner and sizeDelta is its real size.
  rect.anchorMin = rect.anchorMax = {0, 0};
  rect.pivot = {0.5f, 0.5f};
  rect.sizeDelta = {130, 130};
  // The arrow is made before the badge, so the badge is drawn over its middle. At 170 against 120,
  // the arrow shows 25 beyond the badge on each side.
  eng::GameObject& arrow = Widget(marker, "Arrow", {0.5f, 0.5f}, {0, 0}, {170, 170});
  auto& arrowImage = arrow.AddComponent<eng::Image>();
  arrowImage.sprite = "arrow";
  arrowImage.color = {0.95f, 0.2f, 0.2f, 0.95f};
  // Neither the arrow nor the badge takes touches, so a drag that starts on the pointer still
  // reaches what lies beneath it.
  arrowImage.raycastTarget = false;
  eng::GameObject& badge = Widget(marker, "Badge", {0.5f, 0.5f}, {0, 0}, {120, 120});
  auto& badgeImage = badge.AddComponent<eng::Image>();
  badgeImage.color = {0.72f, 0.04f, 0.08f, 0.95f};
  badgeImage.cornerRadius = 60;
  badgeImage.raycastTarget = false;
  Label(badge, "Label", "BOSS", {0.5f, 0.5f}, {0, 0}, {120, 60}, 34).bold = true;

  auto& indicator = marker.AddComponent<TargetIndicator>();
  indicator.OffScreenTargetIndicator = &arrow;
  indicator.OutOfSightOffset = 100;
  indicator.mainCamera = &camera;
  // The layer must already have its RectTransform when this runs; the scene builder adds it as
  // soon as it makes the layer.
  indicator.canvasRect = layer.GetComponent<eng::RectTransform>();
  indicator.markerRect = &rect;
  indicator.chest = &badge;  // the part that never turns
  marker.SetActive(false);

  // The BossPointer sits on the layer and not on the marker, because the marker starts switched
  // off and a component on it would be off as well.
  auto& pointer = layer.AddComponent<BossPointer>();
  pointer.boss = &boss;
  pointer.indicator = &indicator;
  pointer.marker = &marker;
}

}  // namespace

// The order of the steps matters: later ones take references to objects and components made
// earlier. The returned struct holds plain pointers to what the scene contains and owns none of
// it.
ChapterScene BuildChapterScene(eng::Engine& engine, const ChapterSceneOptions& options) {
  ChapterScene scene;

  // --- the hero and the camera ---
  eng::GameObject& playerObject = engine.CreateObject("Player");
  playerObject.SetTag("Player");
  playerObject.AddComponent<Player>();
  playerObject.AddComponent<Move>();
  scene.player = &playerObject;

  eng::GameObject& cameraObject = engine.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  auto& cameraControl = cameraObject.AddComponent<CameraControl>();
  cameraObject.AddComponent<ScreenShake>();
  eng::GameObject& confetti = cameraObject.AddChild("Confetti");
  // Made empty and switched off; CameraControl keeps the pointer to it.
  confetti.SetActive(false);
  cameraControl.confetti = &confetti;

  // --- the play screen ---
  eng::GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<eng::Canvas>();
  canvas.AddComponent<eng::RectTransform>().Stretch();
  scene.canvas = &canvas;

  // The canvas's children are drawn in the order they are added, so the order of the blocks below
  // is the layering: play screen, field markers, joystick and buttons, then the panels.
  eng::GameObject& playPanel = canvas.AddChild("PlayPanel");
  playPanel.AddComponent<eng::RectTransform>().Stretch();
  // A shade behind the top of the play screen (chapter, level, the skill
  // slots), so the crowd does not run under the icons; it fades out
  // downward into the field.
  eng::GameObject& topShade = Widget(playPanel, "TopShade", {0.5f, 1}, {0, 0}, {1080, 420});
  auto& shade = topShade.AddComponent<eng::Image>();
  shade.sprite = "HudTopShade";
  shade.raycastTarget = false;
  // The hero's progress to the next level, as the level label's backing.
  eng::GameObject& expBarObject = Widget(playPanel, "ExpBar", {0.5f, 1}, {0, -166}, {560, 50});
  auto& expSlider = expBarObject.AddComponent<eng::Slider>();
  expSlider.maxValue = 5;
  auto& expBack = expBarObject.AddComponent<eng::Image>();
  expBack.color = {0.08f, 0.1f, 0.16f, 0.8f};
  // Half the bar's height of 50, which makes the ends round. The fill follows the same rule, 19
  // for a height of 38, and being 12 smaller both ways it leaves an even border of 6 around
  // itself.
  expBack.cornerRadius = 25;
  expBack.raycastTarget = false;
  auto& expFill = Widget(expBarObject, "Fill", {0.5f, 0.5f}, {0, 0}, {548, 38}).AddComponent<eng::Image>();
  expFill.color = {0.25f, 0.55f, 0.95f, 1};
  expFill.cornerRadius = 19;
  expFill.fillMethod = eng::FillMethod::Horizontal;
  expFill.raycastTarget = false;
  auto& expBar = expBarObject.AddComponent<ExpBar>();
  expBar.slider = &expSlider;
  // Used without a null check because Player was added to this object at the top of the function;
  // keep that line ahead of this one.
  playerObject.GetComponent<Player>()->expBar = &expBar;
  const eng::Vec4 rim{0.03f, 0.03f, 0.06f, 0.9f};
  // Added after the bar, and only 16 higher, so the text lies on top of it.
  eng::Text& levelText = Label(playPanel, "LevelText", "Level 1", {0.5f, 1}, {0, -150}, {600, 80}, 52);
  levelText.outlineColor = rim;
  // The chapter being played, on the menu and in play.
  eng::Text& chapterText =
      Label(playPanel, "ChapterText", eng::Cat("Chapter ", options.chapter), {0.5f, 1}, {0, -92}, {400, 56}, 40);
  chapterText.color = {1, 0.86f, 0.45f, 1};
  chapterText.outlineColor = rim;

  // Pointers to things on the field (the chest, the boss) lie over the play
  // screen but under every panel, which covers them.
  eng::GameObject& fieldMarkers = canvas.AddChild("FieldMarkers");
  fieldMarkers.AddComponent<eng::RectTransform>().Stretch();
  scene.fieldMarkers = &fieldMarkers;

  eng::GameObject& skillLists = Widget(playPanel, "SkillLists", {0.5f, 1}, {0, -260}, {1000, 120});
  skillLists.AddComponent<SkillListRender>();
  skillLists.SetActive(false);

  // The run controller shows `joystick` for play and, on every level-up and
  // chest, hides it together with its first child. So the first child is the
  // first-run hint, which is meant to go for good once the player has played
  // a level (and, by the save, once a first run has started); the stick
  // itself (base and knob) is the second child and comes back with its
  // holder.
  eng::GameObject& joystick = Widget(canvas, "Joystick", {0.5f, 0}, {0, 300}, {360, 360});
  eng::Text& hint =
      Label(joystick, "Hint", "Drag to move. Your weapons fire by themselves.", {0.5f, 0}, {0, -150}, {760, 130}, 44);
  hint.color = {1, 1, 1, 0.8f};
  // This child, not its holder, is what the hero's builder receives as the joystick. It must stay
  // behind the hint in the child order.
  eng::GameObject& stick = joystick.AddChild("Stick");
  stick.AddComponent<eng::RectTransform>().Stretch();
  auto& stickBase = stick.AddComponent<eng::Image>();
  stickBase.color = {1, 1, 1, 0.18f};
  stickBase.cornerRadius = 180;  // round
  stickBase.sprite = "joystick_base";
  auto& stickHandle = Widget(stick, "Handle", {0.5f, 0.5f}, {0, 0}, {160, 160}).AddComponent<eng::Image>();
  stickHandle.color = {1, 1, 1, 0.55f};
  stickHandle.cornerRadius = 80;
  stickHandle.sprite = "joystick_handle";
  stickHandle.raycastTarget = false;  // the base alone decides what is a press on the stick
  // The floating stick's catch area: the lower part of the screen, over the
  // stick (the settings switch it on).
  eng::GameObject& floatArea = Widget(joystick, "FloatArea", {0.5f, 0}, {0, -300}, {1080, 900});
  // Fully transparent, yet still a touch target because raycastTarget is left alone here: the area
  // catches presses without being seen.
  floatArea.AddComponent<eng::Image>().color = {0, 0, 0, 0};
  auto& catchArea = floatArea.AddComponent<eng::JoystickArea>();
  floatArea.SetActive(false);
  joystick.SetActive(false);

  eng::Button& pauseButton =
      ButtonWidget(canvas, "PauseButton", "II", {1, 1}, {-110, -110}, {140, 140}, {0.15f, 0.17f, 0.22f, 0.85f});
  pauseButton.gameObject().SetActive(false);

  eng::Text& continueText = Label(canvas, "ContinueText", "Tap to continue", {0.5f, 0.5f}, {0, -200}, {900, 100}, 64);
  continueText.bold = true;
  continueText.outlineColor = rim;
  continueText.gameObject().SetActive(false);

  // Made ahead of the other managers because the start button's listener needs the
  // playBtnController.
  eng::GameObject& managers = engine.CreateObject("Managers");
  auto& buttons = managers.AddComponent<playBtnController>();
  scene.buttons = &buttons;

  eng::Button& startButton =
      ButtonWidget(canvas, "StartButton", "PLAY", {0.5f, 0}, {0, 300}, {560, 170}, {0.98f, 0.62f, 0.16f, 1});
  // Capturing the local reference by reference is sound after this function returns, since it
  // refers to the component itself and not to a local variable. The component must live as long as
  // the button.
  startButton.AddListener([&buttons] { buttons.StartButtonPressed(); });

  eng::GameObject& levelUpPanel = Panel(canvas, "LevelUpPanel", {0.05f, 0.06f, 0.1f, 0.85f});
  auto& panelController = levelUpPanel.AddComponent<PanelController>();
  panelController.levelText = &Label(levelUpPanel, "Title", "Level 1", {0.5f, 1}, {0, -360}, {800, 120}, 84);
  levelUpPanel.SetActive(false);

  // Only a backdrop is made here; the game manager gets the object itself, as there is no
  // controller component to point to.
  eng::GameObject& chestPanel = Panel(canvas, "ChestPanel", {0.05f, 0.06f, 0.1f, 0.85f});
  chestPanel.SetActive(false);

  eng::GameObject& endPanelObject = Panel(canvas, "EndGamePanel", {0.05f, 0.06f, 0.1f, 0.9f});
  auto& endGamePanel = endPanelObject.AddComponent<EndGamePanel>();
  endGamePanel.titleText = &Label(endPanelObject, "Title", "", {0.5f, 1}, {0, -400}, {900, 140}, 110);
  endPanelObject.SetActive(false);

  eng::GameObject& revivePanelObject = Panel(canvas, "RevivePanel", {0.05f, 0.06f, 0.1f, 0.85f});
  auto& revivePanel = revivePanelObject.AddComponent<RevivePanel>();
  revivePanelObject.SetActive(false);

  eng::GameObject& bonusObject = Panel(canvas, "BonusSkillPanel", {0.05f, 0.06f, 0.1f, 0.85f});
  auto& bonusSkillPanel = bonusObject.AddComponent<BonusSkillPanel>();
  bonusObject.SetActive(false);

  // The last panel made here, so when shown its white sheet covers the panels above as well as the
  // play screen.
  eng::GameObject& flashBang = Panel(canvas, "FlashBang", {1, 1, 1, 0.8f});
  flashBang.SetActive(false);

  // --- the managers ---
  managers.AddComponent<DataManager>();
  // Must be on the object before the boss content is built, which is given a pointer to it.
  managers.AddComponent<UIManager>();
  managers.AddComponent<ShopPanel>();
  managers.AddComponent<UpgradePanel>();
  eng::GameObject& poolRoot = managers.AddChild("Pool");
  // The components added above joined an active object. Those added from here on wait for the
  // activation near the end, which gives the builders time to list pools and set fields.
  managers.SetActive(false);  // the pooler builds its pools when it wakes
  auto& pooler = managers.AddComponent<ObjectPooler>();
  pooler.pool = &poolRoot;
  scene.pooler = &pooler;
  managers.AddComponent<SkillManager>();
  managers.AddComponent<GroundSpawner>();

  // --- subsystem content (each builder lives in its own file of content/) ---
  // Pools listed on the pooler before `managers` activates are built at once.
  // [hero and camera details] [ground] [enemies, gems, pickups, chapter script] [skills]
  RegisterGameSprites();
  InstallHeroRoster();
  const SoundContent sound = BuildSoundContent();
  // Takes the scene as filled so far: canvas, markers, player, buttons and pooler are set, but
  // gameManager is still null at this point.
  BuildHudContent(engine, scene);
  BuildHero(engine, {.player = &playerObject,
                     .camera = &cameraObject,
                     .canvas = &canvas,
                     .joystick = &stick,
                     .markers = &fieldMarkers});
  BuildShopContent(engine,
                   {.canvas = &canvas, .managers = &managers, .player = &playerObject, .startButton = &startButton});
  BuildWorld(engine, {.managers = &managers, .player = &playerObject, .chapter = options.chapter});
  // Built before the enemies because their builder is given the boss. The result is dereferenced
  // at once, so the boss builder has to return an object for each chapter.
  eng::GameObject& boss = *BuildBossContent(engine, {.chapter = options.chapter,
                                                     .pooler = &pooler,
                                                     .player = &playerObject,
                                                     .canvas = &canvas,
                                                     .ui = managers.GetComponent<UIManager>()})
                               .boss;
  ChapterManager& chapter = *BuildEnemyContent(engine, {.chapter = options.chapter,
                                                        .pooler = &pooler,
                                                        .managers = &managers,
                                                        .player = &playerObject,
                                                        .boss = &boss})
                                 .chapter;
  // No Camera component is added in this function, hence the test: without one the chapter goes
  // on, but the boss gets no pointer.
  if (auto* camera = cameraObject.GetComponent<eng::Camera>()) BuildBossPointer(fieldMarkers, boss, *camera);
  BuildSkillContent(engine, {.player = playerObject,
                             .managers = managers,
                             .levelUpPanel = levelUpPanel,
                             .bonusSkillPanel = bonusObject,
                             .skillLists = skillLists,
                             .chapter = options.chapter});

  // Added while the managers are off, so it does not wake with empty fields. Any new field has to
  // be set before the activation below.
  auto& gm = managers.AddComponent<GameManager>();
  gm.curChapter = options.chapter;
  gm.levelText = &levelText;
  gm.joystick = &joystick;
  gm.levelUpPanel = &levelUpPanel;
  gm.chestPanel = &chestPanel;
  // The end, revive and bonus panels are passed as their controller components, while the level-up
  // and chest panels are passed as plain objects.
  gm.endGamePanel = &endGamePanel;
  gm.revivePanel = &revivePanel;
  gm.startBtn = &startButton.gameObject();
  gm.skillLists = &skillLists;
  gm.pauseBtn = &pauseButton.gameObject();
  gm.continueText = &continueText.gameObject();
  gm.firstRunHint = &hint.gameObject();
  // Looked up this late because nothing above puts a FixedJoystick on the stick; BuildHero
  // receives the stick first.
  catchArea.joystick = stick.GetComponent<eng::FixedJoystick>();
  if (auto* ui = managers.GetComponent<UIManager>()) ui->floatStickArea = &floatArea;
  gm.playPanel = &playPanel;
  gm.bonusSkillPanel = &bonusSkillPanel;
  gm.player = &playerObject;
  gm.chapter = &chapter;
  gm.flashBang = &flashBang;
  gm.cameraControls = {&cameraControl};
  gm.musicManagerTemplate = sound.musicManagerTemplate;
  gm.flashBangSoundFX = sound.flashBangSoundFX;
  scene.gameManager = &gm;
  // Wakes the pooler, the skill manager, the ground spawner and the game manager together. Moved
  // any earlier, it would let them start before their pools or references were in place.
  managers.SetActive(true);

  pauseButton.AddListener([&buttons] { buttons._pause(); });
  return scene;
}

eng::PhysicsSettings ChapterPhysicsSettings() {
  eng::PhysicsSettings s;
  // A chapter enemy of radius 0.45 at scale 0.8 is 0.72 wide, so it fits within a cell of 1 with
  // some room left.
  s.cellSize = 1;
  // A component that needs solid-contact callbacks will not get them in a chapter until this is
  // turned on.
  s.collisionEvents = false;
  return s;
}

void RegisterChapterScenes(eng::Engine& engine) {
  // The chapter number is captured by value, because the callback runs after the loop variable is
  // gone. Chapter 3, for example, is registered at index 3 as "Chapter3" and builds with chapter =
  // 3. The returned struct is dropped, as the engine keeps the objects.
  for (int32_t chapter = 1; chapter <= 11; ++chapter)
    engine.RegisterScene(chapter, eng::Cat("Chapter", chapter),
                         [chapter](eng::Engine& e) { BuildChapterScene(e, {.chapter = chapter}); });
}

}  // namespace game
