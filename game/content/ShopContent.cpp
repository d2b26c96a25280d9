// Sections, in order:
//   1. widget helpers
//   2. the preview stage
//   3. the upgrade buttons
//   4. the hero shop: cards, detail view
//   5. the ground picker
//   6. BuildShopContent: the pieces made and wired
#include "game/content/ShopContent.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/strings.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/widgets.h"
#include "game/content/HeroContent.h"
#include "game/content/HeroRoster.h"
#include "game/content/HudContent.h"
#include "game/content/WorldContent.h"
#include "game/player/HeroSkin.h"
#include "game/player/Player.h"
#include "game/ui/GroundPanel.h"
#include "game/ui/KeyFocus.h"
#include "game/ui/ShopPanel.h"
#include "game/ui/UIManager.h"
#include "game/ui/UpgradePanel.h"

namespace game {

using eng::Vec2;
using eng::Vec4;

namespace {

// =====================================================================================
// 1. Widget helpers
// =====================================================================================

const Vec4 kWhite{1, 1, 1, 1};
const Vec4 kCard{0.12f, 0.14f, 0.22f, 0.97f};
const Vec4 kCardInner{0.18f, 0.21f, 0.32f, 1};
const Vec4 kGold{0.99f, 0.76f, 0.24f, 1};
const Vec4 kOrange{0.98f, 0.58f, 0.16f, 1};
const Vec4 kGreen{0.22f, 0.72f, 0.4f, 1};
const Vec4 kBlue{0.22f, 0.5f, 0.95f, 1};
const Vec4 kGrey{0.38f, 0.4f, 0.48f, 1};
const Vec4 kDim{1, 1, 1, 0.65f};
const Vec4 kPurple{0.45f, 0.2f, 0.5f, 0.95f};
constexpr Vec2 kCenter{0.5f, 0.5f};

// The plate under cards and property rows: its colour is in the picture,
// so the shop's lock and unlock tints (grey and white) dim or keep it.
constexpr const char* kPlate = "ShopPlate";
void RegisterShopSprites() {
  eng::SpriteAtlas& atlas = eng::SpriteAtlas::Shared();
  if (atlas.Contains(kPlate)) return;
  std::vector<uint8_t> px;
  for (int i = 0; i < 16; ++i) px.insert(px.end(), {46, 54, 84, 255});
  atlas.Register(kPlate, 4, 4, px);
}

eng::GameObject& Node(eng::GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size) {
  eng::GameObject& g = parent.AddChild(std::move(name));
  g.AddComponent<eng::RectTransform>().Place(anchor, pos, size);
  return g;
}

eng::Image& Img(eng::GameObject& parent, std::string name, Vec2 pos, Vec2 size, Vec4 color, float radius = 0,
                std::string sprite = {}, Vec2 anchor = kCenter) {
  eng::Image& img = Node(parent, std::move(name), anchor, pos, size).AddComponent<eng::Image>();
  img.color = color;
  img.cornerRadius = radius;
  img.sprite = std::move(sprite);
  img.raycastTarget = false;
  return img;
}

eng::Text& Txt(eng::GameObject& parent, std::string name, std::string text, Vec2 pos, Vec2 size, float fontSize,
               Vec4 color = kWhite, bool bold = false, eng::TextAlign align = eng::TextAlign::Center) {
  eng::Text& t = Node(parent, std::move(name), kCenter, pos, size).AddComponent<eng::Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = color;
  t.bold = bold;
  t.alignment = align;
  return t;
}

eng::Button& Btn(eng::GameObject& parent, std::string name, std::string label, Vec2 pos, Vec2 size, Vec4 color,
                 float fontSize = 52, Vec2 anchor = kCenter) {
  eng::GameObject& g = Node(parent, std::move(name), anchor, pos, size);
  auto& img = g.AddComponent<eng::Image>();
  img.color = color;
  img.cornerRadius = std::min(size.x, size.y) * 0.3f;
  auto& button = g.AddComponent<eng::Button>();
  if (!label.empty()) Txt(g, "Label", std::move(label), {0, 0}, size, fontSize, kWhite, true);
  return button;
}

// =====================================================================================
// 2. The preview stage
// =====================================================================================

// While the detail view shows, the preview model stands on its pedestal in
// front of the camera and the hero in the world steps aside.
class PreviewStage : public eng::Component {
 public:
  eng::GameObject* stage = nullptr;
  eng::GameObject* heroBody = nullptr;
  void OnEnable() override { Show(true); }
  void OnDisable() override { Show(false); }

 private:
  void Show(bool on) {
    if (stage) stage->SetActive(on);
    if (heroBody) heroBody->SetActive(!on);
  }
};

// The preview's idle: the hero breathes on its pedestal, rising a little
// and leaning from side to side once per pass of the state. It poses the
// model's body (the turner above it keeps the turn).
class PreviewIdlePose : public eng::StateMachineBehaviour {
 public:
  static constexpr float kRise = 0.08f;  // of the body's height unit, at the top of a breath
  static constexpr float kLean = 4;      // degrees either side
  void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& info) override { Pose(animator, info); }
  void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& info) override { Pose(animator, info); }

 private:
  static void Pose(eng::Animator& animator, const eng::AnimatorStateInfo& info) {
    eng::Transform* body = animator.transform().Find("Body");
    if (!body) return;
    constexpr float kTau = 6.2831853f;
    const float phase = info.Phase();
    // Two breaths per lean: up and down twice while it sways once.
    body->SetLocalPosition({0, kRise * 0.5f * (1 - std::cos(2 * kTau * phase)), 0});
    body->SetLocalRotation(eng::Euler(0, 0, kLean * std::sin(kTau * phase)));
  }
};

std::shared_ptr<const eng::AnimatorController> PreviewController() {
  static std::shared_ptr<const eng::AnimatorController> shared = [] {
    auto c = std::make_shared<eng::AnimatorController>("ShopPreview");
    c->AddState("Idle", {.length = 2.4f}).AddBehaviour<PreviewIdlePose>();
    return std::shared_ptr<const eng::AnimatorController>(std::move(c));
  }();
  return shared;
}

// While the shop is open the menu's own buttons step aside (they would
// show through the preview's window and take its taps); they come back as
// they were when it closes.
class MenuCover : public eng::Component {
 public:
  std::vector<eng::GameObject*> covered;
  void OnEnable() override {
    hidden_.clear();
    for (eng::GameObject* g : covered)
      if (g && g->activeSelf()) {
        g->SetActive(false);
        hidden_.push_back(g);
      }
  }
  void OnDisable() override {
    for (eng::GameObject* g : hidden_) g->SetActive(true);
    hidden_.clear();
  }

 private:
  std::vector<eng::GameObject*> hidden_;
};

// =====================================================================================
// 3. The upgrade buttons
// =====================================================================================

// The look of each upgrade button; what it adds and costs is data
// (heroes.json, "upgrades").
struct UpgradeLook {
  const char* caption;
  const char* icon;
  Vec4 color;
};
constexpr UpgradeLook kUpgradeLooks[] = {{"HEALTH", "Skill27", {0.86f, 0.26f, 0.32f, 0.95f}},
                                         {"DAMAGE", "Skill24", {0.9f, 0.5f, 0.14f, 0.95f}},
                                         {"COINS", "coin", {0.75f, 0.6f, 0.12f, 0.95f}}};

UpgradeBtn& BuildUpgradeButton(eng::GameObject& panel, int32_t k) {
  const UpgradeLook& kind = kUpgradeLooks[k];
  const UpgradeValues& values = ShopUpgrades()[static_cast<size_t>(k)];
  eng::Button& b =
      Btn(panel, eng::Cat("Upgrade", k), "", {-330.0f + 330.0f * static_cast<float>(k), 0}, {310, 200}, kind.color);
  eng::GameObject& g = b.gameObject();
  auto& up = g.AddComponent<UpgradeBtn>();
  up.index = k;
  up.baseValue = up.value = values.step;
  up.baseCost = up.cost = values.price;
  up.button = &b;
  Img(g, "Icon", {-95, 44}, {80, 80}, kWhite, 0, kind.icon);
  Txt(g, "Caption", kind.caption, {40, 60}, {200, 50}, 36, kDim, true, eng::TextAlign::Left);
  up.valueText = &Txt(g, "Value", "+0%", {40, 18}, {200, 60}, 50, kWhite, true, eng::TextAlign::Left);
  // The three faces along the bottom of the button.
  eng::Image& adFace = Img(g, "AdFace", {0, -52}, {280, 70}, {0, 0, 0, 0.3f}, 30);
  Img(adFace.gameObject(), "Play", {-60, 0}, {56, 56}, kWhite, 0, "ad");
  Txt(adFace.gameObject(), "Label", "FREE", {30, 0}, {160, 60}, 40, kWhite, true);
  eng::Image& coinFace = Img(g, "CoinFace", {0, -52}, {280, 70}, {0, 0, 0, 0.3f}, 30);
  Img(coinFace.gameObject(), "Coin", {-70, 0}, {56, 56}, kWhite, 0, "coin");      // child 0
  Txt(coinFace.gameObject(), "Price", "0", {30, 0}, {170, 60}, 42, kGold, true);  // child 1: the price
  eng::Image& ticketFace = Img(g, "TicketFace", {0, -52}, {280, 70}, {0, 0, 0, 0.3f}, 30);
  Img(ticketFace.gameObject(), "Ticket", {-60, 0}, {70, 56}, kWhite, 0, "ticket");
  Txt(ticketFace.gameObject(), "Label", "1", {30, 0}, {160, 60}, 42, kWhite, true);
  up.texts = {&adFace.gameObject(), &coinFace.gameObject(), &ticketFace.gameObject()};
  coinFace.gameObject().SetActive(false);
  ticketFace.gameObject().SetActive(false);
  b.AddListener([&up] { up.UpgradeClick(); });
  return up;
}

// =====================================================================================
// 4. The hero shop
// =====================================================================================

constexpr int kColumns = 3;

CharAvatar& BuildCard(eng::GameObject& grid, ShopPanel& shop, int32_t index) {
  const int row = index / kColumns, column = index % kColumns;
  eng::Button& b = Btn(grid, eng::Cat("Card", index), "",
                       {-320.0f + 320.0f * static_cast<float>(column), -20.0f - 330.0f * static_cast<float>(row)},
                       {290, 310}, kCardInner, 40, {0.5f, 1});
  eng::GameObject& g = b.gameObject();
  auto& card = g.AddComponent<CharAvatar>();
  card.index = index;
  card.frame = g.GetComponent<eng::Image>();
  card.frame->sprite = kPlate;
  card.frame->color = kWhite;
  eng::Image& glow = Img(g, "SelectEffect", {0, 0}, {290, 310}, {0.3f, 0.95f, 0.5f, 0.9f}, 80, "HudFrameYellow");
  glow.color = {0.4f, 1, 0.55f, 1};
  card.selectEffect = &glow.gameObject();
  card.avatar = &Img(g, "Avatar", {0, 45}, {180, 180}, kWhite, 24);
  card.lockIcon = &Img(g, "Lock", {0, 45}, {90, 90}, kWhite, 0, "lock").gameObject();
  card.nameText = &Txt(g, "Name", "", {0, -74}, {280, 50}, 40, kWhite, true);
  card.level = &Txt(g, "Level", "", {0, -118}, {260, 40}, 32, kGold, true);
  b.AddListener([&card] { card.GoToCharInfo(); });
  (void)shop;
  return card;
}

void BuildPropertyRow(eng::GameObject& parent, ShopPanel& shop, size_t k) {
  static constexpr const char* kUnlock[] = {"Level 1", "Unlocks at level 5", "Unlocks at level 10"};
  eng::Image& frame = Img(parent, eng::Cat("Property", k), {0, 340.0f - 125.0f * static_cast<float>(k)}, {900, 108},
                          kWhite, 30, kPlate);
  ShopPanel::propertyUI& row = shop.properties[k];
  row.propertyFrame = &frame;
  eng::GameObject& g = frame.gameObject();
  row.propertyImg = &Img(g, "Icon", {-390, 0}, {84, 84}, kWhite, 0);
  row.propertyName =
      &Txt(g, "Name", "", {-120, k == 1 ? 14.0f : 0.0f}, {420, 50}, 40, kWhite, true, eng::TextAlign::Left);
  row.propertyValue = &Txt(g, "Value", "", {200, 0}, {200, 60}, 46, kWhite, true, eng::TextAlign::Right);
  row.basePropertyValue = &Txt(g, "Gain", "", {392, 0}, {120, 50}, 36, kGold, true);
  row.unlockLevel = &Txt(g, "Unlock", kUnlock[k], {150, -32}, {400, 36}, 28, kDim, false, eng::TextAlign::Right);
  if (k == 1)
    shop.allHeroesText =
        &Txt(g, "AllHeroes", "applies to every hero", {-120, -24}, {420, 32}, 28, kDim, false, eng::TextAlign::Left);
}

// The full-screen shop on its own canvas, over the menu.
eng::GameObject& BuildShop(eng::Engine& engine, ShopPanel& shop, UIManager& ui, eng::GameObject& heroBody) {
  eng::GameObject& root = engine.CreateObject("ShopCanvas");
  root.AddComponent<eng::Canvas>().sortingOrder = 10;
  root.AddComponent<eng::RectTransform>().Stretch();
  eng::GameObject& panel = root.AddChild("ShopPanel");
  panel.AddComponent<eng::RectTransform>().Stretch();
  panel.SetActive(false);

  // --- the grid ---
  eng::GameObject& list = panel.AddChild("CharList");
  list.AddComponent<eng::RectTransform>().Stretch();
  list.AddComponent<eng::Image>().color = {0.04f, 0.05f, 0.1f, 0.94f};
  Txt(list, "Title", "HEROES", {0, 760}, {700, 110}, 84, kGold, true);
  eng::GameObject& grid = Node(list, "Grid", {0.5f, 1}, {0, -250}, {1000, 1400});
  const auto heroes = static_cast<int32_t>(ShopPanel::playerDatas.size());
  for (int32_t i = 0; i < heroes; ++i) shop.charAvatars.push_back(&BuildCard(grid, shop, i));
  eng::Button& close = Btn(list, "CloseButton", "X", {-60, -60}, {110, 110}, kGrey, 50, {1, 1});
  close.AddListener([&panel] { panel.SetActive(false); });
  shop.charList = &list;

  // --- the detail view: the preview above, the card below ---
  eng::GameObject& info = panel.AddChild("CharInfo");
  info.AddComponent<eng::RectTransform>().Stretch();
  info.SetActive(false);
  // The top stays open on the preview; a soft band keeps the labels readable.
  Img(info, "Sky", {0, 0}, {1080, 270}, {0.04f, 0.05f, 0.1f, 0.93f}, 0, {}, {0.5f, 1});
  eng::Image& cardImg = Img(info, "Card", {0, -450}, {1040, 960}, kCard, 56);
  cardImg.raycastTarget = true;
  eng::GameObject& card = cardImg.gameObject();
  shop.playerName = &Txt(info, "HeroName", "", {0, 830}, {800, 100}, 80, kWhite, true);
  shop.levelText = &Txt(info, "HeroLevel", "", {0, 750}, {600, 60}, 46, kGold, true);
  shop.prevBtn = &Btn(info, "PrevButton", "<", {-440, 330}, {140, 180}, kBlue, 80);
  shop.nextBtn = &Btn(info, "NextButton", ">", {440, 330}, {140, 180}, kBlue, 80);
  eng::Button& back = Btn(info, "BackButton", "BACK", {-40, -40}, {200, 100}, kGrey, 40, {1, 1});
  for (size_t k = 0; k < 3; ++k) BuildPropertyRow(card, shop, k);

  // Buy: coins or ads, one of two pictures beside the price.
  eng::Button& buy = Btn(card, "BuyButton", "", {0, -230}, {620, 160}, kGreen);
  shop.coinImg = &Img(buy.gameObject(), "Coin", {-150, 0}, {90, 90}, kWhite, 0, "coin").gameObject();
  shop.adsImg = &Img(buy.gameObject(), "Ads", {-150, 0}, {90, 90}, kWhite, 0, "ad").gameObject();
  shop.buyText = &Txt(buy.gameObject(), "Price", "0", {50, 0}, {300, 100}, 64, kWhite, true);
  shop.buyBtn = &buy;

  // Select, and the level-up section beside it.
  eng::Button& select = Btn(card, "SelectButton", "", {-250, -230}, {400, 150}, kBlue);
  shop.selectText = &Txt(select.gameObject(), "Label", "", {0, 0}, {380, 100}, 52, kWhite, true);
  shop.selectBtn = &select;
  eng::GameObject& popUp = Node(card, "UpgradePopUp", kCenter, {230, -230}, {440, 200});
  eng::Button& upgrade = Btn(popUp, "UpgradeButton", "", {0, 0}, {440, 150}, kOrange);
  Txt(upgrade.gameObject(), "Caption", "LEVEL UP", {0, 36}, {400, 50}, 38, kWhite, true);
  Img(upgrade.gameObject(), "Coin", {-80, -28}, {56, 56}, kWhite, 0, "coin");
  shop.upgradeText = &Txt(upgrade.gameObject(), "Price", "", {40, -28}, {220, 60}, 46, kWhite, true);
  shop.upgradeBtn = &upgrade;
  shop.upgradePopUp = &popUp;
  shop.charInfo = &info;
  shop.shopView = &panel;

  // --- the preview: a second hero on a pedestal in front of the menu camera ---
  eng::GameObject& stage = engine.CreateObject("ShopPreview");
  stage.transform().SetPosition({0, 2.1f, -1.6f});
  stage.transform().SetLocalScale({0.6f, 0.6f, 0.6f});
  auto& pedestal =
      stage.AddChild("Pedestal").AddComponent<eng::MeshRenderer>(eng::Shape::Cylinder, Vec4{0.95f, 0.78f, 0.3f, 1});
  pedestal.meshScale = {1.5f, 0.12f, 1.5f};
  eng::GameObject& turner = stage.AddChild("Turner");
  turner.transform().SetLocalRotation(eng::Euler(0, 180, 0));
  shop.playerSkin = &BuildHeroModel(turner);
  shop.preview = &turner.transform();
  // Stepped by the shop on real time (the game is frozen behind it), not by
  // the frame's game time.
  auto& previewAnimator = turner.AddComponent<eng::Animator>();
  previewAnimator.controller = PreviewController();
  previewAnimator.SetEnabled(false);
  shop.previewAnimator = &previewAnimator;
  stage.SetActive(false);
  auto& previewStage = info.AddComponent<PreviewStage>();
  previewStage.stage = &stage;
  previewStage.heroBody = &heroBody;

  // --- the shop's own currency labels, over both views ---
  BuildCurrencyLabels(panel, ui, false);

  // --- wiring ---
  shop.nextBtn->AddListener([&shop] { shop.Next(); });
  shop.prevBtn->AddListener([&shop] { shop.Prev(); });
  buy.AddListener([&shop] { shop.Buy(); });
  select.AddListener([&shop] { shop.Select(); });
  upgrade.AddListener([&shop] { shop.Upgrade(); });
  back.AddListener([&shop] { shop.BackToCharList(); });
  return panel;
}

// =====================================================================================
// 5. The ground picker
// =====================================================================================

// A full-screen panel over the menu: the two grounds side by side, each
// with a patch of its tile's colours, and a close button.
GroundPanel& BuildGroundPicker(eng::Engine& engine, eng::Button* startButton) {
  eng::GameObject& root = engine.CreateObject("GroundCanvas");
  root.AddComponent<eng::Canvas>().sortingOrder = 10;
  root.AddComponent<eng::RectTransform>().Stretch();
  eng::GameObject& panel = root.AddChild("GroundPanel");
  panel.AddComponent<eng::RectTransform>().Stretch();
  panel.AddComponent<eng::Image>().color = {0.04f, 0.05f, 0.1f, 0.9f};  // takes the taps meant for the menu
  panel.SetActive(false);
  auto& picker = panel.AddComponent<GroundPanel>();
  picker.groundData = PickableGrounds();
  picker.startButton = startButton;

  Txt(panel, "Title", "CHOOSE THE GROUND", {0, 520}, {1000, 110}, 76, kGold, true);
  struct Choice {
    const char* name;
    const char* label;
    float x;
    Vec4 color, patch;
    void (GroundPanel::*click)();
  };
  const Choice choices[] = {
      {"IceButton", "ICE", -250, {0.36f, 0.58f, 0.82f, 1}, {0.7f, 0.84f, 0.94f, 1}, &GroundPanel::Btn0Click},
      {"GrassButton", "GRASS", 250, {0.24f, 0.52f, 0.24f, 1}, {0.42f, 0.68f, 0.3f, 1}, &GroundPanel::Btn1Click}};
  for (const Choice& c : choices) {
    eng::Button& b = Btn(panel, c.name, "", {c.x, 40}, {420, 560}, c.color, 52);
    Img(b.gameObject(), "Patch", {0, 60}, {320, 320}, c.patch, 40);
    Txt(b.gameObject(), "Label", c.label, {0, -200}, {400, 100}, 70, kWhite, true);
    b.AddListener([&picker, click = c.click] { (picker.*click)(); });
  }
  Txt(panel, "Hint", "The run starts on the ground you pick", {0, -360}, {1000, 70}, 44, kDim);
  eng::Button& close = Btn(panel, "CloseButton", "X", {-60, -60}, {110, 110}, kGrey, 50, {1, 1});
  close.AddListener([&picker] { picker.Close(); });
  return picker;
}

}  // namespace

// =====================================================================================
// 6. BuildShopContent
// =====================================================================================

void BuildShopContent(eng::Engine& engine, const ShopParts& parts) {
  if (!parts.canvas || !parts.managers || !parts.player) return;
  auto* shop = parts.managers->GetComponent<ShopPanel>();
  auto* upgrades = parts.managers->GetComponent<UpgradePanel>();
  auto* ui = parts.managers->GetComponent<UIManager>();
  eng::Transform* body = parts.player->transform().Find("Body");
  if (!shop || !upgrades || !ui || !body) return;
  RegisterShopSprites();
  shop->player = body->gameObject().GetComponent<HeroSkin>();

  // The menu's own pieces sit on a canvas under the play screen's, so every
  // panel of the run (the offer, the end of a run) covers them.
  eng::GameObject& menu = engine.CreateObject("MenuCanvas");
  menu.AddComponent<eng::Canvas>().sortingOrder = -1;
  menu.AddComponent<eng::RectTransform>().Stretch();

  // The upgrades, under the start button; they slide away when a run starts.
  eng::GameObject& upgradePanel = Node(menu, "UpgradePanel", {0.5f, 0}, {0, 110}, {1000, 200});
  for (int32_t k = 0; k < 3; ++k) upgrades->upgradeBtns.push_back(&BuildUpgradeButton(upgradePanel, k));
  ui->upgradePanel = upgradePanel.GetComponent<eng::RectTransform>();

  eng::GameObject& shopPanel = BuildShop(engine, *shop, *ui, body->gameObject());

  // The hero button on the right, opposite the offer.
  eng::Button& heroes = Btn(menu, "ShopBtn", "", {-40, 160}, {200, 220}, kPurple, 40, {1, 0.5f});
  shop->selectedAvatar = &Img(heroes.gameObject(), "Portrait", {0, 24}, {140, 140}, kWhite, 30, "HeroPortrait0");
  Txt(heroes.gameObject(), "Label", "HEROES", {0, -76}, {200, 50}, 38, kWhite, true);
  heroes.AddListener([&shopPanel, shop] {
    shopPanel.SetActive(true);
    shop->BackToCharList();
  });
  ui->shopBtn = heroes.gameObject().GetComponent<eng::RectTransform>();

  // The ground picker opens from under the hero button (it slides away with
  // it when a run starts); its choice presses PLAY.
  GroundPanel& picker = BuildGroundPicker(engine, parts.startButton);
  eng::Button& ground = Btn(heroes.gameObject(), "GroundBtn", "", {0, -250}, {200, 200}, kGreen, 34);
  Img(ground.gameObject(), "Patch", {0, 22}, {110, 110}, {0.7f, 0.84f, 0.94f, 1}, 24);
  Txt(ground.gameObject(), "Label", "GROUND", {0, -66}, {200, 50}, 34, kWhite, true);
  ground.AddListener([&picker] { picker.gameObject().SetActive(true); });

  auto& cover = shopPanel.AddComponent<MenuCover>();
  cover.covered = {&heroes.gameObject(), ui->offerBtn ? &ui->offerBtn->gameObject() : nullptr, ui->settingBtn,
                   ui->settingList, ui->levelText ? &ui->levelText->gameObject() : nullptr};

  // Keys and a pad. The menu's buttons lie on two canvases; they take keys
  // while the menu is up, under any panel over them. B closes the settings
  // list.
  auto& menuKeys = menu.AddComponent<FocusGroup>();
  menuKeys.roots = {&menu, parts.canvas};
  menuKeys.preferred = {parts.startButton};
  menuKeys.layer = 0;
  menuKeys.confirmHidden = true;
  // While PLAY shows: at the first start and after a retry (which keeps
  // the lost run's state until PLAY).
  menuKeys.live = [start = parts.startButton] { return start && start->gameObject().activeInHierarchy(); };
  menuKeys.back = [ui] {
    if (ui->settingList && ui->settingList->activeSelf()) ui->settingList->SetActive(false);
  };
  // The shop: B goes from a hero back to the heroes, and from there out.
  auto& shopKeys = shopPanel.AddComponent<FocusGroup>();
  shopKeys.preferred = {shop->buyBtn, shop->upgradeBtn, shop->selectBtn};
  shopKeys.back = [shop, &shopPanel] {
    if (shop->charInfo && shop->charInfo->activeSelf())
      shop->BackToCharList();
    else
      shopPanel.SetActive(false);
  };
  auto& groundKeys = picker.gameObject().AddComponent<FocusGroup>();
  groundKeys.back = [&picker] { picker.Close(); };
}

}  // namespace game
