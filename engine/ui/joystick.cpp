#include "engine/ui/joystick.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
float Sign(float v) {
  return v > 0 ? 1.0f : -1.0f;
}
}  // namespace

RectTransform* VirtualJoystick::handle() const {
  const Transform& t = transform();
  return t.childCount() > 0 ? t.GetChild(0).gameObject().GetComponent<RectTransform>() : nullptr;
}

// --- values ------------------------------------------------------------------

Vec2 VirtualJoystick::Process(Vec2 in) const {
  if (axisOptions == AxisOptions::Horizontal) in.y = 0;
  if (axisOptions == AxisOptions::Vertical) in.x = 0;
  float m = glm::length(in);
  if (!(m > deadZone)) return {0, 0};  // also catches NaN from a degenerate rect
  return m > 1 ? in / m : in;
}

float VirtualJoystick::Snap(Vec2 input, float value, AxisOptions axis) const {
  if (value == 0) return 0;
  if (axisOptions != AxisOptions::Both) return Sign(value);
  // Eight sectors of 45 degrees around the stick: each axis reads zero in
  // the two sectors centred on the other axis.
  float angle = std::acos(std::clamp(glm::normalize(input).y, -1.0f, 1.0f)) * kRad2Deg;  // from straight up
  if (axis == AxisOptions::Horizontal) return (angle < 22.5f || angle > 157.5f) ? 0.0f : Sign(value);
  return (angle > 67.5f && angle < 112.5f) ? 0.0f : Sign(value);
}

float VirtualJoystick::Horizontal() const {
  Vec2 in = Current();
  return snapX ? Snap(in, in.x, AxisOptions::Horizontal) : in.x;
}

float VirtualJoystick::Vertical() const {
  Vec2 in = Current();
  return snapY ? Snap(in, in.y, AxisOptions::Vertical) : in.y;
}

Vec2 VirtualJoystick::KeyboardInput() const {
  if (!isActiveAndEnabled()) return {0, 0};
  const Input& input = gameObject().engine().input();
  // A pad's stick is as analog as a finger; it wins over keys held at once.
  if (Vec2 stick = input.stick(); stick != Vec2{0, 0}) return Process(stick);
  Vec2 keys{input.GetAxisRaw(true), input.GetAxisRaw(false)};
  float m = glm::length(keys);
  return m > 1e-5f ? Process(keys / m) : Vec2{0, 0};
}

// --- pointer ----------------------------------------------------------------------

void VirtualJoystick::OnPointerDown(Vec2 canvasPos) {
  dragging_ = true;
  OnDrag(canvasPos);
}

void VirtualJoystick::OnDrag(Vec2 canvasPos) {
  if (!dragging_) return;  // the press was dropped by ResetInput
  RectTransform* b = base();
  if (!b) return;
  Rect r = b->CanvasRect();
  Vec2 radius = r.size() * 0.5f;
  if (radius.x <= 0 || radius.y <= 0) return;
  pointerInput_ = Process((canvasPos - r.center()) / radius);
  PlaceHandle(pointerInput_);
}

void VirtualJoystick::OnPointerUp(Vec2, bool) {
  ResetInput();
}

void VirtualJoystick::ResetInput() {
  dragging_ = false;
  pointerInput_ = {0, 0};
  ReturnHome();
  PlaceHandle({0, 0});
}

void VirtualJoystick::FloatTo(Vec2 canvasPos) {
  RectTransform* b = base();
  if (!b) return;
  // The anchored position is in the parent's units.
  Vec2 parentScale{1, 1};
  if (const Transform* p = transform().parent())
    if (const auto* pr = p->gameObject().GetComponent<RectTransform>()) parentScale = pr->CanvasScale();
  if (parentScale.x == 0 || parentScale.y == 0) return;
  if (!floated_) home_ = b->anchoredPosition;
  floated_ = true;
  b->anchoredPosition += (canvasPos - b->CanvasRect().center()) / parentScale;
}

void VirtualJoystick::ReturnHome() {
  if (!floated_) return;
  floated_ = false;
  if (RectTransform* b = base()) b->anchoredPosition = home_;
}

void JoystickArea::OnPointerDown(Vec2 canvasPos) {
  if (!joystick || !joystick->isActiveAndEnabled()) return;
  joystick->FloatTo(canvasPos);
  joystick->OnPointerDown(canvasPos);
}

void JoystickArea::OnDrag(Vec2 canvasPos) {
  if (joystick) joystick->OnDrag(canvasPos);
}

void JoystickArea::OnPointerUp(Vec2 canvasPos, bool inside) {
  if (joystick) joystick->OnPointerUp(canvasPos, inside);
}

// Switched back to the fixed stick in the middle of a press.
void JoystickArea::OnDisable() {
  if (joystick && joystick->floated()) joystick->ResetInput();
}

void VirtualJoystick::OnDisable() {
  ResetInput();
}

// Keys move the handle too, so the player sees what the hero obeys.
void VirtualJoystick::Update() {
  if (!dragging_) PlaceHandle(KeyboardInput());
}

void VirtualJoystick::PlaceHandle(Vec2 input) {
  RectTransform* h = handle();
  RectTransform* b = base();
  if (!h || !b) return;
  // The handle's anchored position is in the base's own units, before the
  // base's (and its parents') scale.
  Vec2 scale = b->CanvasScale();
  if (scale.x == 0 || scale.y == 0) return;
  Vec2 localRadius = b->CanvasRect().size() * 0.5f / glm::abs(scale);
  h->anchoredPosition = input * localRadius * handleRange;
}

// --- building -----------------------------------------------------------------------

VirtualJoystick& CreateJoystick(GameObject& parent, const JoystickLayout& layout) {
  GameObject& root = parent.AddChild("Joystick");
  auto& rect = root.AddComponent<RectTransform>();
  rect.Place(layout.anchor, layout.position, {layout.diameter, layout.diameter});
  auto& image = root.AddComponent<Image>();
  image.color = layout.baseColor;
  image.sprite = layout.baseSprite;
  image.cornerRadius = layout.diameter * 0.5f;
  auto& joystick = root.AddComponent<FixedJoystick>();

  // The handle must stay the first child: the game hides it by position.
  GameObject& handle = root.AddChild("Handle");
  auto& handleRect = handle.AddComponent<RectTransform>();
  handleRect.Place({0.5f, 0.5f}, {0, 0}, {layout.handleDiameter, layout.handleDiameter});
  auto& handleImage = handle.AddComponent<Image>();
  handleImage.color = layout.handleColor;
  handleImage.sprite = layout.handleSprite;
  handleImage.cornerRadius = layout.handleDiameter * 0.5f;
  handleImage.raycastTarget = false;  // the base alone decides what is a press on the stick
  return joystick;
}

}  // namespace eng
