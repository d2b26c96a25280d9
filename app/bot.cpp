#include "app/bot.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/joystick.h"
#include "game/enemies/Boss.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Player.h"
#include "game/run/ChapterManager.h"
#include "game/run/GameManager.h"
#include "game/services/GameEvents.h"
#include "game/services/MediatedAdsClient.h"
#include "game/services/SimulatedAdNetwork.h"
#include "game/skills/SkillManager.h"
#include "game/ui/BonusSkillPanel.h"
#include "game/ui/ChoiceFocus.h"
#include "game/ui/EndGamePanel.h"
#include "game/ui/KeyFocus.h"
#include "game/ui/RevivePanel.h"
#include "game/ui/ShopPanel.h"
#include "game/ui/ShowSkill.h"
#include "game/ui/UIManager.h"
#include "game/ui/UpgradePanel.h"

namespace app {

namespace {

constexpr int kTapCooldownFrames = 12;
constexpr int kRetargetFrames = 10;
constexpr float kLeastComfort = 1.6f;  // the comfort distance while the weapons kill little
constexpr int kMenuAdPatienceFrames = 600;
// A minute of play without a kill: the weapons can do nothing against this
// crowd (the field is full, so no wave comes either) and no level will
// come; a player gives such a run up rather than dodge forever.
constexpr int kStallFrames = 3600;

void CollectButtons(eng::GameObject& g, std::vector<eng::Button*>& out) {
  if (!g.activeInHierarchy()) return;
  if (auto* b = g.GetComponent<eng::Button>(); b && b->interactable) out.push_back(b);
  for (eng::Transform* c : g.transform().children()) CollectButtons(c->gameObject(), out);
}

bool Active(const eng::GameObject* g) {
  return g && g->activeInHierarchy();
}

}  // namespace

Bot::Bot(eng::Engine& engine, Config config) : engine_(engine), config_(config), input_(engine.input()) {
  scratch_.reserve(64);
  hazards_.reserve(32);
  enemies_.reserve(1024);
}

void Bot::Tap(eng::Vec2 screen, const char* what) {
  ReleaseStick();
  if (config_.keysOnly) {
    PressToward(screen, what);
    return;
  }
  input_.PointerDown(screen);
  tapPending_ = true;
  tapAt_ = screen;
  cooldown_ = kTapCooldownFrames;
  lastAction_ = what;
}

bool Bot::TapButtonIn(eng::GameObject* root, std::initializer_list<const char*> preferred, const char* what) {
  if (!Active(root)) return false;
  eng::UiSystem* ui = eng::UiSystem::Get();
  if (!ui) return false;
  scratch_.clear();
  CollectButtons(*root, scratch_);
  if (scratch_.empty()) return false;
  eng::Button* chosen = nullptr;
  for (const char* name : preferred) {
    for (eng::Button* b : scratch_)
      if (b->gameObject().name() == name) {
        chosen = b;
        break;
      }
    if (chosen) break;
  }
  if (!chosen) chosen = scratch_.front();
  auto* rt = chosen->gameObject().GetComponent<eng::RectTransform>();
  if (!rt) return false;
  Tap(ui->ScreenCenter(*rt), what);
  return true;
}

void Bot::ReleaseStick() {
  if (!steering_) return;
  if (config_.keysOnly)
    input_.SetStick({0, 0});
  else
    input_.PointerUp(stickCenter_);
  steering_ = false;
}

void Bot::GiveUp(std::string_view why) {
  if (gaveUp_) return;
  gaveUp_ = true;
  ReleaseStick();
  lastAction_ = "give up";
  if (game::GameEvents::Active()) game::GameEvents::Emit("bot", {game::GameEvents::Text("gave_up", why)});
}

void Bot::BeforeFrame() {
  ++frame_;
  if (keyDown_ != eng::Key::Count) {
    input_.SetKey(keyDown_, false);
    keyDown_ = eng::Key::Count;
    return;
  }
  if (tapPending_) {
    input_.PointerUp(tapAt_);
    tapPending_ = false;
    return;
  }
  if (cooldown_ > 0) --cooldown_;

  game::GameManager* gm = game::GameManager::instance;
  if (!gm) {
    ReleaseStick();
    return;  // the loading scene: nothing to press
  }
  using game::GameState;
  const bool frozen = eng::Time::timeScale() == 0.0f;

  // A full-screen ad: watch it to the end, then close it.
  game::SimulatedAdNetwork* network = game::SimulatedAdNetwork::Get();
  if (eng::GameObject* ad = network && network->IsShowing() ? engine_.Find("AdOverlay") : nullptr) {
    ReleaseStick();
    bool over = network->SecondsLeft() <= 0;
    if (cooldown_ == 0 && over) TapButtonIn(ad, {"AdClose"}, "close the ad");
    return;
  }
  if (cooldown_ > 0 && !steering_) return;

  // The end of a run.
  if (gm->endGamePanel && Active(&gm->endGamePanel->gameObject()) && frozen) {
    if (!config_.retryAtEnd) {
      finished_ = true;
      ReleaseStick();
      return;
    }
    if (cooldown_ == 0) TapButtonIn(&gm->endGamePanel->gameObject(), {"NextButton", "RetryButton"}, "play on");
    return;
  }
  // The revive offer: a ticket if there is one, else the ad; the countdown
  // decides when neither is on offer.
  if (gm->revivePanel && Active(&gm->revivePanel->gameObject())) {
    if (cooldown_ == 0)
      TapButtonIn(&gm->revivePanel->gameObject(),
                  gaveUp_ ? std::initializer_list<const char*>{"NoThanksButton"}
                          : std::initializer_list<const char*>{"TicketButton", "AdButton", "NoThanksButton"},
                  gaveUp_ ? "no revive" : "revive");
    return;
  }
  if (Active(gm->chestPanel)) {
    if (cooldown_ == 0) TapButtonIn(gm->chestPanel, {"TakeAllButton", "FreeButton", "CoinButton"}, "take the chest");
    return;
  }
  // The bonus offer of every sixth level: a ticket pays for it, else no.
  if (gm->bonusSkillPanel && Active(&gm->bonusSkillPanel->gameObject())) {
    bool hasTicket = game::Player::instance && game::Player::instance->ticket > 0;
    if (cooldown_ == 0)
      TapButtonIn(&gm->bonusSkillPanel->gameObject(), {hasTicket ? "ClaimButton" : "RejectButton"}, "bonus offer");
    return;
  }
  if (Active(gm->levelUpPanel)) {
    if (cooldown_ == 0) ChooseSkill();
    return;
  }
  if (Active(gm->startBtn)) {
    // The scene's first frames read the save; shop once it is read.
    gaveUp_ = false;  // a new run
    stallKills_ = -1;
    if (++menuFrames_ < 3) return;
    if (cooldown_ == 0 && !Shop()) TapButtonIn(gm->startBtn, {}, "start");
    return;
  }
  // The next menu shops again.
  shopClosed_ = false;
  menuFrames_ = 0;
  menuAdAsked_ = false;
  if (gm->gameState == GameState::Play && frozen) {
    // The tap-to-continue prompt: any touch away from the buttons.
    if (cooldown_ == 0) Tap({input_.screenSize().x * 0.5f, input_.screenSize().y * 0.62f}, "continue");
    return;
  }
  if (gm->gameState == GameState::Play && !frozen) {
    WatchForStall();
    if (gaveUp_) {
      ReleaseStick();
      return;
    }
    Steer();
    return;
  }
  ReleaseStick();
}

void Bot::WatchForStall() {
  const int64_t kills = game::EnemySpawner::RunKills();
  if (kills != stallKills_) {
    stallKills_ = kills;
    stallFrames_ = 0;
    return;
  }
  if (++stallFrames_ >= kStallFrames) GiveUp("no kill for a minute");
}

bool Bot::TapWidget(eng::Button* button, const char* what) {
  eng::UiSystem* ui = eng::UiSystem::Get();
  if (!button || !ui || !button->interactable || !button->gameObject().activeInHierarchy()) return false;
  auto* rt = button->gameObject().GetComponent<eng::RectTransform>();
  if (!rt) return false;
  Tap(ui->ScreenCenter(*rt), what);
  return true;
}

namespace {

eng::Button* ButtonOf(eng::GameObject* g) {
  return g ? g->GetComponent<eng::Button>() : nullptr;
}
eng::Button* ButtonUnder(eng::GameObject* root, std::string_view name) {
  eng::Transform* t = root ? root->transform().Find(name) : nullptr;
  return t ? t->gameObject().GetComponent<eng::Button>() : nullptr;
}

// What a sensible player buys next with what it holds: a ticket goes to the
// upgrade bought least; coins to the cheapest of levelling the chosen hero,
// buying a hero sold for coins, and the upgrades paid with coins.
struct Purchase {
  enum class Kind { None, Upgrade, LevelHero, BuyHero } kind = Kind::None;
  int32_t index = -1;  // the upgrade or the hero
};

Purchase NextPurchase() {
  const game::Player* p = game::Player::instance;
  const game::UpgradePanel* upgrades = game::UpgradePanel::instance;
  if (!p) return {};
  if (upgrades && p->ticket > 0) {
    const game::UpgradeBtn* least = nullptr;
    for (const game::UpgradeBtn* b : upgrades->upgradeBtns)
      if (b && b->button && b->button->interactable && b->currency == game::UpgradeBtn::kTicket &&
          (!least || b->upgradeTime < least->upgradeTime))
        least = b;
    if (least) return {Purchase::Kind::Upgrade, least->index};
  }
  Purchase best;
  int32_t bestPrice = INT32_MAX;
  auto consider = [&](Purchase::Kind kind, int32_t index, int32_t price) {
    if (price <= p->coin && price < bestPrice) {
      best = {kind, index};
      bestPrice = price;
    }
  };
  if (const game::PlayerData* hero = game::ShopPanel::Selected(); hero && hero->level < game::PlayerData::kMaxLevel)
    consider(Purchase::Kind::LevelHero, hero->index, hero->upgradeCost);
  for (const game::PlayerData& h : game::ShopPanel::playerDatas)
    if (!h.owned() && h.cost >= 0) consider(Purchase::Kind::BuyHero, h.index, h.cost);
  if (upgrades && p->ticket <= 0)
    for (const game::UpgradeBtn* b : upgrades->upgradeBtns)
      if (b && b->currency == game::UpgradeBtn::kCoin) consider(Purchase::Kind::Upgrade, b->index, b->cost);
  return best;
}

}  // namespace

bool Bot::Shop() {
  game::ShopPanel* shop = game::ShopPanel::instance;
  game::UpgradePanel* upgrades = game::UpgradePanel::instance;
  game::UIManager* ui = game::UIManager::instance;
  if (!shop || !ui || shopClosed_) return false;
  const bool open = Active(shop->shopView);
  if (config_.watchMenuAd && !menuAdAsked_ && !open && ui->offerBtn) {
    // A player waits a moment for the ad to load, but not forever.
    const game::MediatedAdsClient* ads = game::MediatedAdsClient::InstanceIfAny();
    if (!(ads && ads->IsRewardedVideoReady()) && menuFrames_ < kMenuAdPatienceFrames) return true;
    menuAdAsked_ = true;
    if (ads && ads->IsRewardedVideoReady() &&
        TapWidget(ButtonUnder(&ui->offerBtn->gameObject(), "FreeRewardBtn"), "watch the free reward"))
      return true;
  }
  const Purchase next = NextPurchase();
  using Kind = Purchase::Kind;

  if (open) {
    const bool detail = Active(shop->charInfo);
    const bool heroWork = next.kind == Kind::LevelHero || next.kind == Kind::BuyHero;
    if (detail) {
      if (heroWork && shop->currentIndex == next.index) {
        if (next.kind == Kind::BuyHero) return TapWidget(shop->buyBtn, "buy a hero");
        return TapWidget(shop->upgradeBtn, "level the hero");
      }
      return TapWidget(ButtonUnder(shop->charInfo, "BackButton"), "back to the heroes");
    }
    if (heroWork)
      for (game::CharAvatar* card : shop->charAvatars)
        if (card && card->index == next.index) return TapWidget(ButtonOf(&card->gameObject()), "open a hero");
    return TapWidget(ButtonUnder(shop->charList, "CloseButton"), "close the shop");
  }
  switch (next.kind) {
    case Kind::None:
      shopClosed_ = true;
      return false;
    case Kind::Upgrade:
      if (upgrades)
        for (game::UpgradeBtn* b : upgrades->upgradeBtns)
          if (b && b->index == next.index && TapWidget(b->button, "buy an upgrade")) return true;
      shopClosed_ = true;
      return false;
    case Kind::LevelHero:
    case Kind::BuyHero:
      if (ui->shopBtn && TapWidget(ButtonOf(&ui->shopBtn->gameObject()), "open the shop")) return true;
      shopClosed_ = true;
      return false;
  }
  return false;
}

void Bot::ChooseSkill() {
  // Like a player who reads the cards: a weapon that fires (or a level of
  // one held) first, then a bonus, and among equals a varying pick.
  game::SkillManager* skills = game::SkillManager::instance;
  game::GameManager* gm = game::GameManager::instance;
  game::ShowSkill* best = nullptr;
  int bestScore = -1;
  // With weapons asked for (--bot-takes), the hero's free weapon slots are
  // kept for those it does not hold yet.
  auto asked = [this](int tag) {
    return std::find(config_.takes.begin(), config_.takes.end(), tag) != config_.takes.end();
  };
  // Only for those this chapter can still offer: a slot kept for a weapon
  // that never comes (the quake flash in chapter 1) only leaves the hero a
  // weapon short, and goes in the end to whatever an all-weapons offer
  // forces on it (no level-up can be declined).
  const auto offerable = [skills](int tag) {
    const std::vector<int32_t>* list = skills ? skills->allRedSkills : nullptr;
    return list && skills->RedSkill(tag) && std::find(list->begin(), list->end(), tag) != list->end();
  };
  int missing = 0;
  for (int tag : config_.takes) missing += skills && skills->LevelOf(tag) == 0 && offerable(tag) ? 1 : 0;
  const int freeSlots = skills ? game::SkillManager::kMaxOwned - static_cast<int>(skills->existRedSkills.size()) : 0;
  // Meteor, bolts, shield and souls clear little of a crowd on their own: a
  // hero holding nothing stronger takes another weapon first when offered.
  auto support = [](int tag) { return tag == 10 || tag == 16 || tag == 18 || tag == 19; };
  bool holdsStrong = false;
  if (skills)
    for (int32_t held : skills->existRedSkills) holdsStrong = holdsStrong || !support(held);
  for (int i = 0; i < 3; ++i) {
    game::ShowSkill* b = skills ? skills->buttons[static_cast<size_t>((i + frame_ / 7) % 3)] : nullptr;
    if (!b || !b->gameObject().activeInHierarchy() || !b->button || !b->button->interactable) continue;
    int tag = b->skillTag;
    int score = 1;
    if (game::SkillTag::IsRed(tag)) score = skills->RedSkill(tag) ? 3 : 0;
    if (game::SkillTag::IsRed(tag) && asked(tag)) score = 4;
    // One slot more than asked weapons missing is kept: an offer of three
    // weapons nobody asked for must still be taken, and takes the spare.
    if (game::SkillTag::IsRed(tag) && !asked(tag) && skills->LevelOf(tag) == 0 && missing > 0 &&
        freeSlots <= missing + 1)
      score = 0;
    if (game::SkillTag::IsRed(tag) && !asked(tag) && score == 3 && skills->LevelOf(tag) == 0 && support(tag) &&
        !holdsStrong)
      score = 2;
    if (game::SkillTag::IsBlue(tag)) score = 2;
    if (score > bestScore) {
      bestScore = score;
      best = b;
    }
  }
  eng::UiSystem* ui = eng::UiSystem::Get();
  if (best && ui) {
    if (auto* rt = best->gameObject().GetComponent<eng::RectTransform>()) {
      Tap(ui->ScreenCenter(*rt), "choose a skill");
      return;
    }
  }
  TapButtonIn(gm->levelUpPanel, {"Choice0", "Choice1", "Choice2"}, "choose a skill");
}

void Bot::Steer() {
  game::GameManager* gm = game::GameManager::instance;
  eng::UiSystem* ui = eng::UiSystem::Get();
  if (config_.keysOnly) {
    // The pad's stick: no joystick on screen to drag.
    if (--retarget_ <= 0 || !steering_) {
      direction_ = ChooseDirection();
      retarget_ = kRetargetFrames;
    }
    steering_ = true;
    lastAction_ = "steer";
    input_.SetStick(direction_ * 0.9f);
    return;
  }
  if (!gm || !ui || !Active(gm->joystick)) {
    ReleaseStick();
    return;
  }
  auto* rt = gm->joystick->GetComponent<eng::RectTransform>();
  if (!rt) return;
  if (!steering_) {
    stickCenter_ = ui->ScreenCenter(*rt);
    eng::Canvas* canvas = rt->canvas();
    float scale = canvas ? canvas->ScaleFactor(ui->screenSize()) : 1.0f;
    stickRadius_ = rt->CanvasRect().size().x * 0.5f * scale;
    input_.PointerDown(stickCenter_);
    steering_ = true;
    retarget_ = 0;
    lastAction_ = "steer";
    return;
  }
  if (--retarget_ <= 0) {
    direction_ = ChooseDirection();
    retarget_ = kRetargetFrames;
  }
  input_.PointerMove(stickCenter_ + direction_ * stickRadius_ * 0.9f);
}

void Bot::AdjustComfort() {
  // Keep as far from the crowd as the weapons allow: close in while they
  // kill little (short-reach weapons), back off while they kill well.
  int64_t kills = game::EnemySpawner::RunKills();
  if (frame_ - comfortCheckFrame_ < 600) return;
  int64_t gained = kills - comfortKills_;
  comfortKills_ = kills;
  comfortCheckFrame_ = frame_;
  if (gained < 15)
    comfort_ = std::max(kLeastComfort, comfort_ - 0.7f);
  else if (gained > 60)
    comfort_ = std::min(5.0f, comfort_ + 0.5f);
}

eng::Vec2 Bot::ChooseDirection() {
  AdjustComfort();
  // Like a player who looks where it is going: of sixteen headings, the one
  // whose next steps keep clear of the crowd and of what the boss threatens,
  // toward the gems and pickups (a heart above all when hurt), the crowd
  // further out (the weapons need something to hit) and, with nothing
  // else, a slow wander.
  game::Player* player = game::Player::instance;
  game::ObjectPooler* pooler = game::ObjectPooler::instance;
  if (!player) return direction_;
  eng::Vec3 hero = player->transform().position();
  const eng::Vec2 at{hero.x, hero.z};
  auto visit = [&](std::string_view tag, auto&& fn) {
    if (!pooler) return;
    if (const game::PoolQueue* q = pooler->Find(tag))
      for (eng::GameObject* g : *q)
        if (g->activeInHierarchy()) fn(g->transform().position());
  };
  const float health = player->hp > 0 ? player->curHp / player->hp : 1.0f;
  const bool hurt = health < 0.6f;
  // Hurt, it keeps further off the crowd; while its weapons kill little
  // (the comfort distance at its least), it lets the crowd come close
  // enough for short-reach weapons to hit.
  const bool closeIn = !hurt && comfort_ <= kLeastComfort + 1e-3f;
  const float comfort = closeIn ? 0.9f : comfort_ + (hurt ? 1.0f : 0.0f);
  enemies_.clear();
  eng::Vec2 crowd{0, 0};
  int crowdCount = 0;
  if (game::EnemySpawner* spawner = game::EnemySpawner::instance)
    for (const std::string& tag : spawner->waveTags)
      visit(tag, [&](eng::Vec3 p) {
        eng::Vec2 d{p.x - hero.x, p.z - hero.z};
        float dist2 = d.x * d.x + d.y * d.y;
        if (dist2 < 12.0f * 12.0f && enemies_.size() < enemies_.capacity()) enemies_.push_back({p.x, p.z});
        if (dist2 < 30.0f * 30.0f) {
          crowd += d;
          ++crowdCount;
        }
      });
  eng::Vec2 pull{0, 0};
  if (crowdCount > 0 && !hurt) {
    eng::Vec2 c = crowd / static_cast<float>(crowdCount);
    float cl = std::sqrt(c.x * c.x + c.y * c.y);
    if (cl > comfort + 2.5f) pull += c / cl * 0.08f;
  }
  // The nearest enemy beyond the comfort distance draws the hero in, so
  // that short-reach weapons reach it (a crowd round the hero has no far
  // centre to pull toward).
  float nearest2 = 1e30f;
  eng::Vec2 nearest{0, 0};
  for (eng::Vec2 e : enemies_) {
    eng::Vec2 d = e - at;
    float dist2 = d.x * d.x + d.y * d.y;
    if (dist2 < nearest2) {
      nearest2 = dist2;
      nearest = d;
    }
  }
  if (!hurt && nearest2 < 1e29f && nearest2 > (comfort + 0.3f) * (comfort + 0.3f))
    pull += nearest / std::sqrt(nearest2) * 0.1f;
  for (std::string_view tag : {"Exp1", "Exp2", "Exp3", "Exp4", "Heart", "Magnet", "Chest", "Coin", "TNT"}) {
    const bool heart = tag == "Heart";
    const float weight = heart && hurt ? 12.0f : 1.0f;
    const float reach = heart && hurt ? 40.0f : 25.0f;
    visit(tag, [&](eng::Vec3 p) {
      eng::Vec2 d{p.x - hero.x, p.z - hero.z};
      float dist = std::sqrt(d.x * d.x + d.y * d.y) + 0.5f;
      if (dist < reach) pull += d / (dist * dist) * weight;
    });
  }
  CollectHazards();
  const float t = static_cast<float>(frame_) * 0.004f;
  const eng::Vec2 wander{std::sin(t), std::cos(t * 0.7f)};
  const float pullLength = std::sqrt(pull.x * pull.x + pull.y * pull.y);
  const eng::Vec2 pullDir = pullLength > 1e-5f ? pull / pullLength : eng::Vec2{0, 0};

  // How crowded and how dangerous a point is: enemies within the comfort
  // distance, and the boss's marks, lines and body with a margin.
  auto danger = [&](eng::Vec2 p) {
    float sum = 0;
    for (eng::Vec2 e : enemies_) {
      eng::Vec2 d = e - p;
      float dist = std::sqrt(d.x * d.x + d.y * d.y);
      if (dist < comfort) sum += (comfort - dist) * (comfort - dist);
    }
    for (const game::BossHazard& h : hazards_) {
      eng::Vec2 a{h.a.x, h.a.z}, b{h.b.x, h.b.z};
      eng::Vec2 ab = b - a;
      float len2 = ab.x * ab.x + ab.y * ab.y;
      float u = len2 > 1e-6f ? std::clamp(((p - a).x * ab.x + (p - a).y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
      eng::Vec2 d = p - (a + ab * u);
      float dist = std::sqrt(d.x * d.x + d.y * d.y);
      float reach = h.radius + 1.5f;
      if (dist < reach) sum += 40.0f * (reach - dist) * (reach - dist);
    }
    return sum;
  };
  constexpr int kHeadings = 16;
  eng::Vec2 best = direction_;
  float bestScore = -1e30f;
  for (int k = 0; k < kHeadings; ++k) {
    const float angle = static_cast<float>(k) * 2 * eng::kPi / kHeadings;
    const eng::Vec2 dir{std::cos(angle), std::sin(angle)};
    // Where the hero would be in about a third, two thirds and one second.
    float risk = 0;
    for (float step : {1.0f, 2.0f, 3.0f}) risk += danger(at + dir * step) / step;
    float score = -risk;
    // Gems are what a run is for: their pull weighs the same however far.
    score += (dir.x * pullDir.x + dir.y * pullDir.y) * 2.5f;
    score += (dir.x * direction_.x + dir.y * direction_.y) * 0.5f;  // no dithering
    score += (dir.x * wander.x + dir.y * wander.y) * 0.2f;
    if (score > bestScore) {
      bestScore = score;
      best = dir;
    }
  }
  // Turn smoothly rather than jitter between two headings.
  eng::Vec2 blend = direction_ * 0.3f + best * 0.7f;
  float bl = std::sqrt(blend.x * blend.x + blend.y * blend.y);
  return bl > 1e-4f ? blend / bl : best;
}

void Bot::CollectHazards() {
  // Like a player who reads the boss: its marked spots, a laser's reach, a
  // leap's line, its body and its brood, and the venom in flight.
  hazards_.clear();
  game::ChapterManager* chapter = game::ChapterManager::instance;
  eng::GameObject* bossObject = chapter ? chapter->Boss : nullptr;
  if (!Active(bossObject)) return;
  if (auto* boss = bossObject->GetComponent<game::Boss>()) boss->Hazards(hazards_);
  if (game::ObjectPooler* pooler = game::ObjectPooler::instance) {
    if (const game::PoolQueue* q = pooler->Find("Crosshair"))
      for (eng::GameObject* g : *q)
        if (g->activeInHierarchy()) hazards_.push_back({g->transform().position(), g->transform().position(), 2.6f});
    if (const game::PoolQueue* q = pooler->Find("SpiderBullet"))
      for (eng::GameObject* g : *q)
        if (g->activeInHierarchy()) {
          eng::Vec3 p = g->transform().position();
          hazards_.push_back({p, p + g->transform().forward() * 5.0f, 1.4f});
        }
  }
}

// --- keys only (--bot-keys) ---------------------------------------------------------

void Bot::PressKey(eng::Key key, const char* what) {
  input_.SetKey(key, true);
  keyDown_ = key;
  cooldown_ = kTapCooldownFrames;
  lastAction_ = what;
}

void Bot::PressToward(eng::Vec2 screen, const char* what) {
  using eng::Key;
  eng::UiSystem* ui = eng::UiSystem::Get();
  const eng::Graphic* hit = ui ? ui->Raycast(screen) : nullptr;
  const eng::Button* target = hit ? hit->gameObject().GetComponentInParent<eng::Button>() : nullptr;
  // The level-up cards have a highlight of their own.
  game::GameManager* gm = game::GameManager::instance;
  if (const auto* cards =
          gm && Active(gm->levelUpPanel) ? gm->levelUpPanel->GetComponent<game::ChoiceFocus>() : nullptr) {
    int want = -1;
    for (int i = 0; i < 3; ++i)
      if (cards->cards[static_cast<size_t>(i)] && cards->cards[static_cast<size_t>(i)]->button == target) want = i;
    if (want >= 0) {
      if (!cards->highlightShown() || cards->focused() == want)
        return PressKey(cards->highlightShown() ? Key::Enter : Key::Right, what);
      return PressKey(cards->focused() < want ? Key::Right : Key::Left, what);
    }
  }
  const game::KeyFocus* focus = game::KeyFocus::instance;
  if (!target || !focus) return PressKey(Key::Enter, what);        // "Tap to continue"
  if (!focus->highlightShown()) return PressKey(Key::Down, what);  // the first press shows the frame
  if (focus->focused() == target) return PressKey(Key::Enter, what);
  // The arrow whose step lands nearest the button, nearer than the frame is now.
  const std::span<const eng::Rect> rects = focus->rects();
  const auto index = [focus](const eng::Button* b) {
    const auto all = focus->buttons();
    const auto it = std::find(all.begin(), all.end(), b);
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
  };
  const int from = index(focus->focused()), goal = index(target);
  if (from < 0 || goal < 0) return PressKey(Key::Down, what);
  const eng::Vec2 aim = rects[static_cast<size_t>(goal)].center();
  const auto far = [&](int i) {
    const eng::Vec2 d = rects[static_cast<size_t>(i)].center() - aim;
    return d.x * d.x + d.y * d.y;
  };
  Key best = Key::Down;
  float bestFar = far(from);
  const std::pair<Key, eng::Vec2> arrows[] = {
      {Key::Right, {1, 0}}, {Key::Left, {-1, 0}}, {Key::Up, {0, 1}}, {Key::Down, {0, -1}}};
  for (const auto& [key, dir] : arrows)
    if (const int next = game::KeyFocus::NextFocus(rects, from, dir); next >= 0 && far(next) < bestFar) {
      best = key;
      bestFar = far(next);
    }
  PressKey(best, what);
}

}  // namespace app
