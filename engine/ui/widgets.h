// The interface widget model (no drawing here; the renderer reads it).
//
// A Canvas is a root object whose children lay out in canvas units on a
// portrait reference resolution of 1080 x 1920, letterboxed into the
// screen. RectTransforms place widgets by anchors, pivot, anchored
// position and size; the object's local scale scales around the pivot.
// Pointer events go to the topmost raycast target under the pointer and
// from there to the nearest PointerTarget above it (a Button, the joystick).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace eng {

struct Rect {
  Vec2 min{0, 0};
  Vec2 max{0, 0};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

enum class RenderMode : uint8_t {
  ScreenSpaceOverlay,  // letterboxed over the screen; takes the pointer
  WorldSpace,          // a panel in the world (health bars over heads)
};

class Canvas final : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};
  int sortingOrder = 0;
  // In world space, canvas unit (x, y) sits at the canvas object's
  // TransformPoint(x - ref.x / 2, y - ref.y / 2, 0): scale the object down
  // (0.01 or so) to size the panel. World canvases never take the pointer.
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Vec3 WorldPoint(Vec2 canvasPos) const;

  // Every active canvas of every engine, in the order they became active;
  // the UI and the renderer read this instead of searching the scene.
  static const std::vector<Canvas*>& Active() { return ActiveList(); }
  void OnEnable() override;
  void OnDisable() override;

  // The letterboxed area of the screen the canvas occupies, in pixels.
  Rect ScreenRect(Vec2 screenSize) const;
  Vec2 ScreenToCanvas(Vec2 screen, Vec2 screenSize) const;
  Vec2 CanvasToScreen(Vec2 canvas, Vec2 screenSize) const;
  float ScaleFactor(Vec2 screenSize) const;

 private:
  static std::vector<Canvas*>& ActiveList();
};

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Rectangle in canvas units (after every ancestor's scale).
  Rect CanvasRect() const;
  // Scale from this widget's units to canvas units.
  Vec2 CanvasScale() const;
  Canvas* canvas() const;
  // Stretch over the whole parent.
  void Stretch();
  // Helpers for the usual placement: anchored at `anchor` of the parent,
  // pivot at the same point, offset by `pos`, of `size`.
  void Place(Vec2 anchor, Vec2 pos, Vec2 size);

 private:
  // Affine map (scale, offset) from local rect space to canvas space.
  void Frame(Vec2& scale, Vec2& offset, Rect& localRect) const;
};

// Something drawn: colour with alpha, and whether it catches the pointer.
class Graphic : public Component {
 public:
  Vec4 color{1, 1, 1, 1};
  bool raycastTarget = true;
  RectTransform* rect() const { return gameObject().GetComponent<RectTransform>(); }
};

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  std::string sprite;  // picture id; empty draws a plain panel
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;  // 0..1 for the filled methods
  bool fillClockwise = true;
  float cornerRadius = 0;  // canvas units; rounded panels and buttons
};

enum class TextAlign : uint8_t { Left, Center, Right };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  float fontSize = 48;  // canvas units
  TextAlign alignment = TextAlign::Center;
  bool bold = false;
  // A dark rim around every glyph, so the text reads over a busy picture;
  // alpha 0 (the default) draws none. The rim fades with the text.
  Vec4 outlineColor{0, 0, 0, 0};
  float alpha() const { return color.w; }
  void SetAlpha(float a) { color.w = a; }
};

// Receives pointer events when it is the nearest handler above the hit.
class PointerTarget : public Component {
 public:
  ~PointerTarget() override;
  virtual void OnPointerDown(Vec2 /*canvasPos*/) {}
  virtual void OnDrag(Vec2 /*canvasPos*/) {}
  virtual void OnPointerUp(Vec2 /*canvasPos*/, bool /*inside*/) {}
  bool isPressed() const { return pressed_; }

 private:
  friend class UiSystem;
  bool pressed_ = false;
};

class Button : public PointerTarget {
 public:
  bool interactable = true;
  // Tap callbacks, called in the order added, when a press is released
  // over the button.
  void AddListener(std::function<void()> fn) {
    onClick_.push_back(std::make_shared<const std::function<void()>>(std::move(fn)));
    if (!clicking_) firing_.reserve(onClick_.size());  // not under a walk of it
  }
  void RemoveAllListeners() { onClick_.clear(); }
  // What a tap does; also what the bot and tests call.
  void Click();
  void OnPointerUp(Vec2 canvasPos, bool inside) override;

 private:
  // A tap walks a copy of the list, as a listener may close the panel, add
  // listeners or remove them all. The copy shares the callables and keeps
  // its storage between taps, so a tap touches no heap.
  using Listener = std::shared_ptr<const std::function<void()>>;
  std::vector<Listener> onClick_;
  std::vector<Listener> firing_;
  bool clicking_ = false;
};

class Slider : public Component {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value() const { return value_; }
  void SetValue(float v);
  float normalizedValue() const;

 private:
  float value_ = 0;
};

// Routes the pointer to widgets. Registered with the engine as a service
// and as its input hook.
class UiSystem {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static UiSystem* Get();

  // Topmost raycast target under a canvas position of `canvas`.
  Graphic* Raycast(Vec2 screenPos) const;
  // True when the pointer went down over a widget this frame or is held on one.
  bool IsPointerOverUI() const { return pointerOverUi_; }
  // Canvases in draw order (sorting order, then creation); the list is
  // reused from call to call.
  const std::vector<Canvas*>& Canvases() const;
  // A pointer target going away forgets its press.
  void Forget(const PointerTarget* target) {
    if (pressed_ == target) pressed_ = nullptr;
    for (PointerTarget*& t : extraPressed_)
      if (t == target) t = nullptr;
  }
  // Where a widget's centre is on the screen, for the bot and tests.
  Vec2 ScreenCenter(const RectTransform& rt) const;
  // Pixel size of the screen the UI lays out on.
  Vec2 screenSize() const;

  // Called for every tap released over an interactable button, before the
  // button's own listeners (a click sound for every button in one place).
  std::function<void()> onButtonTap;

 private:
  void ProcessPointer();
  bool Press(PointerTarget*& slot, Vec2 screenPos);
  void Release(PointerTarget*& slot, Vec2 screenPos);
  bool Held(const PointerTarget* target) const;
  Vec2 CanvasPosition(const Component& c, Vec2 screenPos) const;
  void Collect(GameObject& g, Canvas& canvas, Vec2 screenPos, Graphic*& top) const;

  Engine& engine_;
  int hook_ = 0;
  PointerTarget* pressed_ = nullptr;                                 // by the primary pointer
  std::array<PointerTarget*, Input::kExtraTouches> extraPressed_{};  // by the other fingers
  mutable std::vector<Canvas*> canvases_;
  bool pointerOverUi_ = false;
};

namespace UiTweens {
Tween TextAlpha(Text& text, float to, float duration);
Tween SliderValue(Slider& slider, float to, float duration);
Tween ImageFill(Image& image, float to, float duration);
}  // namespace UiTweens

}  // namespace eng
