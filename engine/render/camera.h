// Camera and the camera follow rig.
//
// The camera draws into the game area: the portrait 1080 x 1920 reference
// rectangle letterboxed into the framebuffer (the same rectangle as a
// screen-space Canvas), so the play field looks the same on every window
// shape. Screen points are framebuffer pixels, origin bottom-left, y up,
// as eng::Input reports the pointer.
#pragma once

#include <cstdint>

#include <glm/mat4x4.hpp>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/registry.h"
#include "engine/ui/widgets.h"

namespace eng {

using Mat4 = glm::mat4;

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
  // Distance along the ray to the plane y = height; false when parallel or behind.
  bool IntersectGround(float& distance, float height = 0) const;
};

// The reference resolution the game area and the canvases share.
inline constexpr Vec2 kReferenceResolution{1080, 1920};

// The game area of a framebuffer: the reference rectangle scaled by the
// largest factor that fits, centred; the rest are bars.
struct Letterbox {
  Rect area;        // framebuffer pixels
  float scale = 1;  // pixels per canvas unit
};
Letterbox ComputeLetterbox(Vec2 framebuffer, Vec2 reference = kReferenceResolution);

// The whole pixels inside a framebuffer rectangle. The game area's edges
// fall between pixels in most window sizes; the world is cleared and drawn
// only here, so a screen-wide panel (whose quad covers every pixel whose
// centre lies in the area) dims all of it, up to the last column.
struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
};
PixelBox InnerPixels(Rect r);

class Camera : public Component {
 public:
  ~Camera() override;

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 200;
  Vec4 backgroundColor{0.45f, 0.62f, 0.78f, 1};
  // Draw into the letterboxed game area (default) or the whole screen.
  bool letterbox = true;

  // The camera the game looks through: the first enabled camera tagged
  // "MainCamera" of the current engine, else its first enabled camera.
  static Camera* main();
  // The same choice among the cameras of `engine`.
  static Camera* MainOf(const Engine& engine);

  // Pixel rectangle the camera draws into for a screen of `screen` pixels;
  // the one-argument helpers below use the current engine's screen size.
  Rect pixelRect(Vec2 screen) const;
  Rect pixelRect() const;
  float aspect() const;

  Mat4 viewMatrix() const;
  // A world-space offset of the drawn picture only (a screen shake).
  // Picking, WorldToScreenPoint and the rest keep the camera's true pose,
  // so nothing the game computes from the camera moves with the picture.
  Vec3 drawOffset{0, 0, 0};
  // The view the renderer draws with: viewMatrix() moved by drawOffset.
  Mat4 drawViewMatrix() const;
  Mat4 projectionMatrix() const;  // for aspect()
  Mat4 projectionMatrix(float aspect) const;

  // x, y in screen pixels; z is the distance in front of the camera along
  // its forward axis (negative behind it).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;  // x, y in 0..1 of pixelRect
  Ray ScreenPointToRay(Vec2 screen) const;

  Vec3 forward() const { return transform().forward(); }
  Vec3 right() const { return transform().right(); }
  Vec3 up() const { return transform().up(); }

  void OnEnable() override { RenderRegistry<Camera>::Add(*this); }
  void OnDisable() override { RenderRegistry<Camera>::Remove(*this); }

 private:
  friend class RenderRegistry<Camera>;
  int32_t registryIndex_ = -1;
  // Creation order, so main() picks the same camera whatever the order of activations.
  uint64_t order_ = NextOrder();
  static uint64_t NextOrder() {
    static uint64_t next = 0;
    return ++next;
  }
};

// Keeps the camera at its target plus an offset, smoothed by SmoothDamp,
// in LateUpdate (after everything has moved). With no target the rig
// leaves the transform alone, so tweens may glide the camera freely.
class CameraFollow : public Component {
 public:
  Transform* target = nullptr;
  Vec3 offset{0, 11, -7.5f};
  // Seconds to close most of the gap; 0 snaps.
  float smoothTime = 0.12f;
  // Follow() keeps the camera's current offset instead of `offset`, so
  // taking up a target after a glide causes no jump.
  bool keepOffsetOnFollow = false;
  bool lookAtTarget = false;
  Vec3 lookAtOffset{0, 0, 0};
  // Follow in real time (keeps tracking while the game is frozen).
  bool useUnscaledTime = false;

  void Follow(Transform* newTarget);
  void ClearFollow();
  // Puts the camera at its goal at once (after a teleport or a restart).
  void SnapToTarget();
  Vec3 velocity() const { return velocity_; }

  void LateUpdate() override;

 private:
  Vec3 Goal() const;
  Vec3 velocity_{0, 0, 0};
};

}  // namespace eng
