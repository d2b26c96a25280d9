#include "game/ui/KeyFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/ui/VolumeBar.h"

namespace game {

using eng::Key;
using eng::Vec2;

// --- the keys ---------------------------------------------------------------------

Vec2 FocusKeys::Step(const eng::Input& input) {
  Vec2 step{0, 0};
  auto down = [&input](Key a, Key b, Key c) {
    return input.GetKeyDown(a) || input.GetKeyDown(b) || input.GetKeyDown(c);
  };
  if (down(Key::Left, Key::A, Key::PadLeft)) step = {-1, 0};
  if (down(Key::Right, Key::D, Key::PadRight)) step = {1, 0};
  if (down(Key::Up, Key::W, Key::PadUp)) step = {0, 1};
  if (down(Key::Down, Key::S, Key::PadDown)) step = {0, -1};
  const Vec2 s = input.stick();
  const float push = std::max(std::abs(s.x), std::abs(s.y));
  if (stickLatched_) {
    if (push < kStickRest) stickLatched_ = false;
  } else if (push >= kStickStep) {
    stickLatched_ = true;
    step = std::abs(s.x) >= std::abs(s.y) ? Vec2{s.x > 0 ? 1.0f : -1.0f, 0} : Vec2{0, s.y > 0 ? 1.0f : -1.0f};
  }
  return step;
}

void FocusKeys::ConsumeSteps(eng::Input& input) {
  for (Key k : {Key::Left, Key::A, Key::PadLeft, Key::Right, Key::D, Key::PadRight, Key::Up, Key::W, Key::PadUp,
                Key::Down, Key::S, Key::PadDown})
    input.ConsumeKeyDown(k);
}

bool FocusKeys::ConfirmPressed(const eng::Input& input) {
  return input.GetKeyDown(Key::Enter) || input.GetKeyDown(Key::Space) || input.GetKeyDown(Key::PadA);
}

void FocusKeys::ConsumeConfirm(eng::Input& input) {
  input.ConsumeKeyDown(Key::Enter);
  input.ConsumeKeyDown(Key::Space);
  input.ConsumeKeyDown(Key::PadA);
}

// --- a panel's group ----------------------------------------------------------------

std::vector<FocusGroup*>& FocusGroup::ShownList() {
  // Room for more panels than ever show at once, so that opening one in
  // the middle of play (the first chest of a run) never grows it.
  static std::vector<FocusGroup*> list = [] {
    std::vector<FocusGroup*> v;
    v.reserve(16);
    return v;
  }();
  return list;
}

const std::vector<FocusGroup*>& FocusGroup::Shown() {
  return ShownList();
}

void FocusGroup::OnEnable() {
  // Each opening starts again on the preferred button.
  focused_ = nullptr;
  moved_ = false;
  wasLive_ = false;
  ShownList().push_back(this);
}

void FocusGroup::OnDisable() {
  std::erase(ShownList(), this);
  if (KeyFocus::instance && KeyFocus::instance->current_ == this) KeyFocus::instance->current_ = nullptr;
}

bool FocusGroup::Live() const {
  return isActiveAndEnabled() && (!live || live());
}

// --- the navigator ------------------------------------------------------------------

void KeyFocus::Awake() {
  instance = this;
  buttons_.reserve(64);
  rects_.reserve(64);
}

void KeyFocus::OnDestroy() {
  if (instance == this) instance = nullptr;
}

FocusGroup* KeyFocus::Top() const {
  FocusGroup* top = nullptr;
  for (FocusGroup* g : FocusGroup::Shown())
    if (&g->gameObject().engine() == &gameObject().engine() && (!top || g->layer >= top->layer) && g->Live()) top = g;
  return top;
}

void KeyFocus::NoteLive() {
  // A group that comes back (the menu after a run) starts over on its
  // preferred button, as a panel does each time it opens.
  for (FocusGroup* g : FocusGroup::Shown()) {
    if (&g->gameObject().engine() != &gameObject().engine()) continue;
    const bool live = g->Live();
    if (live && !g->wasLive_) {
      g->focused_ = nullptr;
      g->moved_ = false;
    }
    g->wasLive_ = live;
  }
}

bool KeyFocus::Reachable(const eng::Button& b, const eng::UiSystem& ui) const {
  const auto* rt = b.gameObject().GetComponent<eng::RectTransform>();
  if (!rt) return false;
  // What a tap on its centre would press: nothing covers it.
  const eng::Graphic* hit = ui.Raycast(ui.ScreenCenter(*rt));
  return hit && hit->gameObject().GetComponentInParent<eng::PointerTarget>() == &b;
}

void KeyFocus::CollectUnder(eng::GameObject& g, const eng::UiSystem& ui) {
  if (!g.activeInHierarchy()) return;
  if (const auto* b = g.GetComponent<eng::Button>(); b && b->interactable && Reachable(*b, ui)) {
    buttons_.push_back(const_cast<eng::Button*>(b));
    rects_.push_back(g.GetComponent<eng::RectTransform>()->CanvasRect());
  }
  for (eng::Transform* c : g.transform().children()) CollectUnder(c->gameObject(), ui);
}

void KeyFocus::Collect(FocusGroup& group) {
  buttons_.clear();
  rects_.clear();
  const eng::UiSystem* ui = eng::UiSystem::Get();
  if (!ui) return;
  if (group.roots.empty()) {
    CollectUnder(group.gameObject(), *ui);
  } else {
    for (eng::GameObject* root : group.roots)
      if (root) CollectUnder(*root, *ui);
  }
}

int KeyFocus::IndexOf(const eng::Button* b) const {
  if (!b) return -1;
  auto it = std::find(buttons_.begin(), buttons_.end(), b);
  return it == buttons_.end() ? -1 : static_cast<int>(it - buttons_.begin());
}

int KeyFocus::NextFocus(std::span<const eng::Rect> rects, int from, Vec2 direction) {
  if (from < 0 || static_cast<size_t>(from) >= rects.size()) return -1;
  const Vec2 origin = rects[static_cast<size_t>(from)].center();
  int best = -1;
  bool bestAhead = false;
  float bestScore = std::numeric_limits<float>::max();
  for (size_t j = 0; j < rects.size(); ++j) {
    if (static_cast<int>(j) == from) continue;
    const Vec2 d = rects[j].center() - origin;
    const float along = d.x * direction.x + d.y * direction.y;
    const float aside = std::abs(d.x * direction.y - d.y * direction.x);
    if (along < 1) continue;  // level with it, or behind
    // A button roughly that way beats any further to the side, so a press
    // to the right does not drop to the row below while the row goes on.
    const bool ahead = aside <= along * 2;
    const float score = along + aside * 2;
    if ((ahead && !bestAhead) || (ahead == bestAhead && score < bestScore)) {
      best = static_cast<int>(j);
      bestAhead = ahead;
      bestScore = score;
    }
  }
  return best;
}

void KeyFocus::Update() {
  eng::Input& input = gameObject().engine().input();
  NoteLive();
  FocusGroup* top = Top();
  if (top != current_) {
    current_ = top;
    keys_.Latch();
  }
  if (!top) {
    PlaceFrame(false);
    return;
  }
  const bool wasShown = highlightShown();
  Collect(*top);
  if (IndexOf(top->focused_) < 0) {
    // The framed button went away (another view of the panel): start over.
    top->moved_ = false;
    top->focused_ = buttons_.empty() ? nullptr : buttons_.front();
  }
  if (!top->moved_)
    for (eng::Button* b : top->preferred)
      if (IndexOf(b) >= 0) {
        top->focused_ = b;
        break;
      }

  const Vec2 step = keys_.Step(input);
  if (step != Vec2{0, 0}) {
    FocusKeys::ConsumeSteps(input);
    // The first press of a player who comes to keys only shows where the
    // frame is. Left and right move a framed volume bar instead.
    auto* bar = dynamic_cast<VolumeBar*>(top->focused_);
    const int next = !wasShown || (bar && step.y == 0) ? -1 : NextFocus(rects_, IndexOf(top->focused_), step);
    if (bar && wasShown && step.y == 0) bar->Nudge(step.x > 0 ? 1 : -1);
    if (next >= 0) {
      top->focused_ = buttons_[static_cast<size_t>(next)];
      top->moved_ = true;
    }
  }

  eng::UiSystem* ui = eng::UiSystem::Get();
  const bool backPressed = input.GetKeyDown(Key::PadB) || (top->escapeBacks && input.GetKeyDown(Key::Escape));
  if (backPressed && top->back) {
    input.ConsumeKeyDown(Key::PadB);
    if (top->escapeBacks) input.ConsumeKeyDown(Key::Escape);
    if (ui && ui->onButtonTap) ui->onButtonTap();
    top->back();
    return;
  }
  if (FocusKeys::ConfirmPressed(input) && top->focused_ && (wasShown || top->confirmHidden)) {
    FocusKeys::ConsumeConfirm(input);
    if (ui && ui->onButtonTap) ui->onButtonTap();
    top->focused_->Click();
    return;
  }
  PlaceFrame(input.keysInUse() && top->focused_);
}

void KeyFocus::PlaceFrame(bool shown) {
  if (!frame) return;
  if (shown) {
    const int i = IndexOf(current_ ? current_->focused_ : nullptr);
    if (i < 0) {
      shown = false;
    } else {
      const eng::Rect& r = rects_[static_cast<size_t>(i)];
      frame->anchoredPosition = r.center();
      frame->sizeDelta = r.size() + Vec2{kMargin * 2, kMargin * 2};
    }
  }
  if (frame->gameObject().activeSelf() != shown) frame->gameObject().SetActive(shown);
}

KeyFocus& KeyFocus::Build(eng::Engine& engine) {
  eng::GameObject& root = engine.CreateObject("KeyFocusCanvas");
  // Over every panel and the shop, under the full-screen ads (which take
  // their own keys: their group covers everything else).
  root.AddComponent<eng::Canvas>().sortingOrder = 800;
  root.AddComponent<eng::RectTransform>().Stretch();
  eng::GameObject& frameObject = root.AddChild("KeyFocusFrame");
  auto& frameRect = frameObject.AddComponent<eng::RectTransform>();
  frameRect.anchorMin = frameRect.anchorMax = {0, 0};
  // The four sides, each stretched along its edge of the frame.
  struct Side {
    const char* name;
    Vec2 anchorMin, anchorMax, size;
  };
  const Side sides[] = {{"Top", {0, 1}, {1, 1}, {kThickness, kThickness}},
                        {"Bottom", {0, 0}, {1, 0}, {kThickness, kThickness}},
                        {"Left", {0, 0}, {0, 1}, {kThickness, kThickness}},
                        {"Right", {1, 0}, {1, 1}, {kThickness, kThickness}}};
  for (const Side& s : sides) {
    eng::GameObject& side = frameObject.AddChild(s.name);
    auto& rt = side.AddComponent<eng::RectTransform>();
    rt.anchorMin = s.anchorMin;
    rt.anchorMax = s.anchorMax;
    rt.sizeDelta = s.size;
    auto& img = side.AddComponent<eng::Image>();
    img.color = {0.98f, 0.78f, 0.2f, 1};
    img.cornerRadius = kThickness * 0.5f;
    img.raycastTarget = false;
  }
  frameObject.SetActive(false);
  auto& focus = root.AddComponent<KeyFocus>();
  focus.frame = &frameRect;
  return focus;
}

}  // namespace game
