/*
 * Lays out widgets in canvas units, finds the one under a pointer and delivers presses, drags and
 * releases to it. A layout query climbs from a RectTransform towards its canvas and composes the
 * scales on the way back; Canvas converts between canvas units and screen pixels. On the engine's
 * input stage ProcessPointer turns pointer and touch states into Press, OnDrag and Release calls,
 * and the first and last of these find their widget through Raycast. Each finger has a slot with a
 * raw pointer to its target, and a PointerTarget being destroyed clears itself out of those slots.
 */
#include "engine/ui/widgets.h"

#include <algorithm>

namespace eng {

// --- Canvas -------------------------------------------------------------------

float Canvas::ScaleFactor(Vec2 screen) const {
  // The smaller ratio wins, so the whole reference area fits: on a 1080 x 2400 screen the ratios
  // are 1 and 1.25, the factor is 1, and ScreenRect leaves 240 pixels free at both ends.
  return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

Rect Canvas::ScreenRect(Vec2 screen) const {
  float s = ScaleFactor(screen);
  Vec2 size = referenceResolution * s;
  Vec2 min = (screen - size) * 0.5f;
  return {min, min + size};
}

// A point in the letterbox bands gives coordinates outside the reference area; nothing clamps
// them.
Vec2 Canvas::ScreenToCanvas(Vec2 screen, Vec2 screenSize) const {
  Rect r = ScreenRect(screenSize);
  return (screen - r.min) / ScaleFactor(screenSize);
}

Vec2 Canvas::CanvasToScreen(Vec2 canvas, Vec2 screenSize) const {
  Rect r = ScreenRect(screenSize);
  return r.min + canvas * ScaleFactor(screenSize);
}

std::vector<Canvas*>& Canvas::ActiveList() {
  static std::vector<Canvas*> list;
  return list;
}

void Canvas::OnEnable() {
  ActiveList().push_back(this);
}

void Canvas::OnDisable() {
  std::erase(ActiveList(), this);
}

Vec3 Canvas::WorldPoint(Vec2 p) const {
  // The middle of the canvas, (540, 960) at the default resolution, lands on the object's own
  // origin.
  return transform().TransformPoint(Vec3(p.x - referenceResolution.x / 2, p.y - referenceResolution.y / 2, 0));
}

// --- RectTransform ----------------------------------------------------------------

Canvas* RectTransform::canvas() const {
  return gameObject().GetComponentInParent<Canvas>();
}

void RectTransform::Frame(Vec2& scale, Vec2& offset, Rect& local) const {
  // Parent frame: another RectTransform, or the canvas itself.
  Vec2 pScale{1, 1}, pOffset{0, 0};
  Rect parentRect{{0, 0}, {1080, 1920}};
  const Transform* pt = transform().parent();
  // Only the direct parent is asked: below a plain object without a RectTransform, the widget lays
  // out against the whole canvas.
  const RectTransform* parent = pt ? pt->gameObject().GetComponent<RectTransform>() : nullptr;
  if (parent) {
    parent->Frame(pScale, pOffset, parentRect);
  } else if (const Canvas* c = canvas()) {
    parentRect = {{0, 0}, c->referenceResolution};
  }
  Vec2 psize = parentRect.size();
  Vec2 aMin = parentRect.min + psize * anchorMin;
  Vec2 aMax = parentRect.min + psize * anchorMax;
  // With anchors apart, sizeDelta is added to the span between them: in a 1080 x 1920 parent,
  // anchors (0, 0) and (1, 1) with a delta of (-40, -40) give 1040 x 1880. With equal anchors it
  // is the size itself.
  Vec2 size = (aMax - aMin) + sizeDelta;
  Vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
  // The canvas's own scale places it in the world (a health bar over a
  // head); inside it, canvas units stay canvas units.
  Vec3 ls = gameObject().GetComponent<Canvas>() ? Vec3(1, 1, 1) : transform().localScale();
  // The local frame scales around the pivot, then the parent's frame applies.
  scale = pScale * Vec2(ls.x, ls.y);
  // Keeps the pivot in place under scaling: with the pivot at x = 540 and a scale of 0.5 the
  // offset is 270, and 270 + 540 * 0.5 is 540 again.
  offset = pOffset + pScale * (pivotPos - pivotPos * Vec2(ls.x, ls.y));
  local = {pivotPos - size * pivot, pivotPos + size * (Vec2(1, 1) - pivot)};
}

Rect RectTransform::CanvasRect() const {
  Vec2 scale, offset;
  Rect local;
  Frame(scale, offset, local);
  Rect r{offset + local.min * scale, offset + local.max * scale};
  // A negative scale mirrors the rectangle; Contains needs min below max.
  if (r.min.x > r.max.x) std::swap(r.min.x, r.max.x);
  if (r.min.y > r.max.y) std::swap(r.min.y, r.max.y);
  return r;
}

Vec2 RectTransform::CanvasScale() const {
  Vec2 scale, offset;
  Rect local;
  Frame(scale, offset, local);
  return scale;
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

void RectTransform::Place(Vec2 anchor, Vec2 pos, Vec2 size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = pos;
  sizeDelta = size;
}

// --- Button, Slider -----------------------------------------------------------------

void Button::Click() {
  if (!interactable || !gameObject().activeInHierarchy()) return;
  // A listener may close the panel that holds this button (or add or
  // remove listeners): walk a copy. A tap from inside one of this button's
  // own listeners gets a copy of its own.
  if (clicking_) {
    std::vector<Listener> listeners = onClick_;
    for (const Listener& fn : listeners) (*fn)();
    return;
  }
  clicking_ = true;
  // AddListener has already reserved the room. The copied shared pointers keep the callables alive
  // even if a listener removes them all.
  firing_.assign(onClick_.begin(), onClick_.end());
  for (const Listener& fn : firing_) (*fn)();
  firing_.clear();
  clicking_ = false;
}

void Button::OnPointerUp(Vec2, bool inside) {
  if (!inside) return;
  // The tap hook needs this test of its own. Click() tests again, as it is also called directly
  // and the hook runs before it.
  if (interactable && gameObject().activeInHierarchy())
    if (UiSystem* ui = UiSystem::Get(); ui && ui->onButtonTap) ui->onButtonTap();
  Click();
}

void Slider::SetValue(float v) {
  // The limits may be given in reverse, and std::clamp is undefined when its low bound exceeds the
  // high one.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  // The cast cuts towards zero, so adding half with the value's sign rounds halves outwards: 2.5
  // gives 3 and -2.5 gives -3.
  if (wholeNumbers) v = static_cast<float>(static_cast<int>(v + (v >= 0 ? 0.5f : -0.5f)));
  value_ = v;
}

float Slider::normalizedValue() const {
  return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

// --- UiSystem -------------------------------------------------------------------------

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  engine_.SetService<UiSystem>(this);
  hook_ = engine_.AddHook(HookStage::Input, [this] { ProcessPointer(); });
}

UiSystem::~UiSystem() {
  // The engine may already be gone, or another may be current; then there is nothing here to
  // unhook from.
  if (Engine::Exists() && &Engine::Get() == &engine_) {
    engine_.RemoveHook(hook_);
    engine_.SetService<UiSystem>(nullptr);
  }
}

UiSystem* UiSystem::Get() {
  return Engine::Exists() ? Engine::Get().Service<UiSystem>() : nullptr;
}

Vec2 UiSystem::screenSize() const {
  return engine_.input().screenSize();
}

PointerTarget::~PointerTarget() {
  if (UiSystem* ui = UiSystem::Get()) ui->Forget(this);
}

const std::vector<Canvas*>& UiSystem::Canvases() const {
  std::vector<Canvas*>& out = canvases_;
  // The returned reference is to this one buffer, so the next call overwrites what an earlier
  // caller still holds.
  out.clear();
  for (Canvas* c : Canvas::Active())
    if (&c->gameObject().engine() == &engine_ && c->renderMode == RenderMode::ScreenSpaceOverlay) out.push_back(c);
  // Stable, in place: canvases are few, and std::stable_sort takes a
  // buffer from the heap on every call (this runs for every touch).
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j) std::swap(out[j], out[j - 1]);
  return out;
}

// Walks depth first, an object before its children, and overwrites `top` at each hit, so the walk
// cannot stop early. An inactive object hides its whole subtree.
void UiSystem::Collect(GameObject& g, Canvas& canvas, Vec2 screenPos, Graphic*& top) const {
  if (!g.activeInHierarchy()) return;
  for (auto& c : g.components()) {
    auto* graphic = dynamic_cast<Graphic*>(c.get());
    if (!graphic || !graphic->raycastTarget || !graphic->isActiveAndEnabled()) continue;
    RectTransform* rt = graphic->rect();
    if (!rt) continue;
    Vec2 p = canvas.ScreenToCanvas(screenPos, screenSize());
    if (rt->CanvasRect().Contains(p)) top = graphic;  // later in draw order wins
  }
  for (Transform* child : g.transform().children()) Collect(child->gameObject(), canvas, screenPos, top);
}

Graphic* UiSystem::Raycast(Vec2 screenPos) const {
  Graphic* top = nullptr;
  // `top` carries over from canvas to canvas, so a hit on a higher sorting order replaces one
  // below it.
  for (Canvas* c : Canvases()) Collect(c->gameObject(), *c, screenPos, top);
  return top;
}

Vec2 UiSystem::ScreenCenter(const RectTransform& rt) const {
  Canvas* c = rt.canvas();
  Vec2 center = rt.CanvasRect().center();
  return c ? c->CanvasToScreen(center, screenSize()) : center;
}

Vec2 UiSystem::CanvasPosition(const Component& c, Vec2 screenPos) const {
  Canvas* canvas = c.gameObject().GetComponentInParent<Canvas>();
  return canvas ? canvas->ScreenToCanvas(screenPos, screenSize()) : screenPos;
}

bool UiSystem::Held(const PointerTarget* target) const {
  if (pressed_ == target) return true;
  for (const PointerTarget* t : extraPressed_)
    if (t == target) return true;
  return false;
}

// Returns whether the press landed on any widget.
bool UiSystem::Press(PointerTarget*& slot, Vec2 pos) {
  Graphic* hit = Raycast(pos);
  PointerTarget* target = hit ? hit->gameObject().GetComponentInParent<PointerTarget>() : nullptr;
  if (auto* b = dynamic_cast<Button*>(target); b && !b->interactable) target = nullptr;
  // A widget already under one finger ignores a second one: a thumb
  // brushing the joystick it already steers must not re-centre it.
  if (target && target->isActiveAndEnabled() && !Held(target)) {
    // The slot is filled before the callback, so a target destroyed inside OnPointerDown is still
    // cleared out of it by Forget().
    slot = target;
    target->pressed_ = true;
    target->OnPointerDown(CanvasPosition(*target, pos));
  }
  // A disabled button or an already held widget still counts as hit, though no target receives the
  // press.
  return hit != nullptr;
}

void UiSystem::Release(PointerTarget*& slot, Vec2 pos) {
  if (!slot) return;
  PointerTarget* t = slot;
  // Emptied first, so that Held() below sees only the other fingers and the callback may start
  // from a free slot.
  slot = nullptr;
  t->pressed_ = Held(t);
  Graphic* hit = Raycast(pos);
  // Tests the topmost graphic now, so a panel that opened over the widget since the press makes
  // this a release outside.
  bool inside = hit && hit->gameObject().GetComponentInParent<PointerTarget>() == t;
  if (t->isActiveAndEnabled()) t->OnPointerUp(CanvasPosition(*t, pos), inside);
}

void UiSystem::ProcessPointer() {
  Input& in = engine_.input();
  Vec2 pos = in.pointerPosition();
  if (in.GetPointerDown()) {
    pointerOverUi_ = Press(pressed_, pos);
  } else if (in.GetPointer() && pressed_) {
    pressed_->OnDrag(CanvasPosition(*pressed_, pos));
  }
  // Not an else branch: a press and release arriving in the same frame both get handled.
  if (in.GetPointerUp()) {
    Release(pressed_, pos);
    pointerOverUi_ = false;
  }
  for (const TouchEvent& e : in.extraTouches()) {
    PointerTarget*& slot = extraPressed_[e.slot];
    switch (e.phase) {
      case TouchEvent::Phase::Down:
        Press(slot, e.position);
        break;
      case TouchEvent::Phase::Move:
        if (slot) slot->OnDrag(CanvasPosition(*slot, e.position));
        break;
      case TouchEvent::Phase::Up:
        Release(slot, e.position);
        break;
    }
  }
}

// --- tweens of widgets -------------------------------------------------------------------

namespace UiTweens {
Tween TextAlpha(Text& text, float to, float duration) {
  return Tweens::Float(&text, &text.gameObject(), text.color.w, to, duration, [&text](float a) { text.color.w = a; });
}
Tween SliderValue(Slider& slider, float to, float duration) {
  // Goes through SetValue, so the limits and whole-number rounding hold at each step.
  return Tweens::Float(&slider, &slider.gameObject(), slider.value(), to, duration,
                       [&slider](float v) { slider.SetValue(v); });
}
Tween ImageFill(Image& image, float to, float duration) {
  return Tweens::Float(&image, &image.gameObject(), image.fillAmount, to, duration,
                       [&image](float v) { image.fillAmount = v; });
}
}  // namespace UiTweens

}  // namespace eng
