#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

bool Ray::IntersectGround(float& distance, float height) const {
  if (std::abs(direction.y) < 1e-6f) return false;
  float t = (height - origin.y) / direction.y;
  if (t < 0) return false;
  distance = t;
  return true;
}

Letterbox ComputeLetterbox(Vec2 framebuffer, Vec2 reference) {
  Letterbox box;
  if (framebuffer.x <= 0 || framebuffer.y <= 0 || reference.x <= 0 || reference.y <= 0) return box;
  // The same fit as Canvas::ScreenRect, so the world and the widgets line up.
  box.scale = std::min(framebuffer.x / reference.x, framebuffer.y / reference.y);
  Vec2 size = reference * box.scale;
  box.area.min = (framebuffer - size) * 0.5f;
  box.area.max = box.area.min + size;
  return box;
}

PixelBox InnerPixels(Rect r) {
  // A hair of slack so an edge that is a whole number up to rounding stays put.
  constexpr float kSlack = 1e-3f;
  PixelBox box;
  box.x = static_cast<int>(std::ceil(r.min.x - kSlack));
  box.y = static_cast<int>(std::ceil(r.min.y - kSlack));
  box.width = std::max(0, static_cast<int>(std::floor(r.max.x + kSlack)) - box.x);
  box.height = std::max(0, static_cast<int>(std::floor(r.max.y + kSlack)) - box.y);
  return box;
}

// --- Camera ---------------------------------------------------------------------

Camera::~Camera() {
  RenderRegistry<Camera>::Remove(*this);
}

Camera* Camera::main() {
  return Engine::Exists() ? MainOf(Engine::Get()) : nullptr;
}

Camera* Camera::MainOf(const Engine& engine) {
  Camera* first = nullptr;
  // Registry order is not creation order; pick the earliest-made camera
  // so the choice does not depend on the order of activations.
  Camera* tagged = nullptr;
  for (Camera* c : RenderRegistry<Camera>::All()) {
    if (&c->gameObject().engine() != &engine || !c->isActiveAndEnabled()) continue;
    if (c->gameObject().CompareTag("MainCamera")) {
      if (!tagged || c->order_ < tagged->order_) tagged = c;
    } else if (!first || c->order_ < first->order_) {
      first = c;
    }
  }
  return tagged ? tagged : first;
}

Rect Camera::pixelRect(Vec2 screen) const {
  if (!letterbox) return {{0, 0}, screen};
  return ComputeLetterbox(screen).area;
}

Rect Camera::pixelRect() const {
  return pixelRect(gameObject().engine().input().screenSize());
}

float Camera::aspect() const {
  Vec2 size = pixelRect().size();
  return size.y > 0 ? size.x / size.y : 1.0f;
}

Mat4 Camera::viewMatrix() const {
  // Our cameras look along +z with +x to the right (the left-handed frame
  // the game was written for); GL's eye space looks along -z, so the view
  // mirrors z after undoing the camera's pose. The mirror flips triangle
  // winding, which the backend accounts for.
  const Transform& t = transform();
  Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
  return flip * glm::inverse(world);
}

Mat4 Camera::drawViewMatrix() const {
  return viewMatrix() * glm::translate(Mat4(1.0f), -drawOffset);
}

Mat4 Camera::projectionMatrix(float a) const {
  return glm::perspective(fieldOfView * kDeg2Rad, a, nearClipPlane, farClipPlane);
}

Mat4 Camera::projectionMatrix() const {
  return projectionMatrix(aspect());
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1);
  float depth = glm::dot(world - transform().position(), forward());
  if (std::abs(clip.w) < 1e-6f) return {0.5f, 0.5f, depth};
  Vec2 ndc = Vec2(clip.x, clip.y) / clip.w;
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 v = WorldToViewportPoint(world);
  Rect r = pixelRect();
  return {r.min.x + v.x * r.size().x, r.min.y + v.y * r.size().y, v.z};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  Rect r = pixelRect();
  Vec2 size = r.size();
  Vec2 ndc{size.x > 0 ? (screen.x - r.min.x) / size.x * 2 - 1 : 0,
           size.y > 0 ? (screen.y - r.min.y) / size.y * 2 - 1 : 0};
  Mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
  Vec4 nearP = inv * Vec4(ndc, -1, 1);
  Vec4 farP = inv * Vec4(ndc, 1, 1);
  Vec3 a = Vec3(nearP) / nearP.w, b = Vec3(farP) / farP.w;
  return {a, Normalized(b - a)};
}

// --- CameraFollow -------------------------------------------------------------------

Vec3 CameraFollow::Goal() const {
  return target->position() + offset;
}

void CameraFollow::Follow(Transform* newTarget) {
  target = newTarget;
  velocity_ = {0, 0, 0};
  if (target && keepOffsetOnFollow) offset = transform().position() - target->position();
}

void CameraFollow::ClearFollow() {
  target = nullptr;
  velocity_ = {0, 0, 0};
}

void CameraFollow::SnapToTarget() {
  if (!target) return;
  transform().SetPosition(Goal());
  velocity_ = {0, 0, 0};
  if (lookAtTarget) transform().LookAt(target->position() + lookAtOffset);
}

void CameraFollow::LateUpdate() {
  if (!target) return;
  const TimeState& time = gameObject().engine().time();
  float dt = useUnscaledTime ? time.unscaledDeltaTime : time.deltaTime;
  if (smoothTime <= 0) {
    transform().SetPosition(Goal());
  } else if (dt > 0) {
    transform().SetPosition(SmoothDamp(transform().position(), Goal(), velocity_, smoothTime, dt));
  }
  if (lookAtTarget) transform().LookAt(target->position() + lookAtOffset);
}

}  // namespace eng
