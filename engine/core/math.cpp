#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace eng {

Quat AngleAxis(float degrees, Vec3 axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat Euler(float x, float y, float z) {
  // z first, then x, then y: q = qy * qx * qz.
  return AngleAxis(y, Vectors::up) * AngleAxis(x, Vectors::right) * AngleAxis(z, Vectors::forward);
}

Vec3 EulerAngles(Quat q) {
  // Inverse of the z-x-y composition above (rotation matrix R = Ry Rx Rz).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]
  float sx = -m[2][1];
  sx = Clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    if (deg >= 360.0f) deg -= 360.0f;
    return deg;
  };
  return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  if (SqrMagnitude(forward) < 1e-12f) return Identity();
  Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  if (SqrMagnitude(r) < 1e-12f) {
    // forward parallel to up: pick any perpendicular right axis
    r = glm::cross(std::fabs(f.y) < 0.99f ? Vectors::up : Vectors::forward, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float Angle(Quat a, Quat b) {
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  d = std::min(d, 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

float Angle(Vec3 a, Vec3 b) {
  float denom = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
  if (denom < 1e-15f) return 0;
  float c = Clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

float SignedAngle(Vec3 a, Vec3 b, Vec3 axis) {
  float unsignedAngle = Angle(a, b);
  float s = glm::dot(axis, glm::cross(a, b));
  return s < 0 ? -unsignedAngle : unsignedAngle;
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(glm::slerp(a, b, t));
}

Quat Slerp(Quat a, Quat b, float t) {
  return SlerpUnclamped(a, b, Clamp01(t));
}

namespace {
// Polynomials of the classic single-precision math library, within about
// 1e-7 of the true values: the crowd's turn runs them for every enemy
// every step, where the library calls cost more than the rest of the turn.
float AtanOf(float x) {
  const float sign = x < 0 ? -1.0f : 1.0f;
  x = std::fabs(x);
  float y = 0;
  if (x > 2.414213562373095f) {  // tan(3 pi / 8)
    y = kPi / 2;
    x = -1.0f / x;
  } else if (x > 0.414213562373095f) {  // tan(pi / 8)
    y = kPi / 4;
    x = (x - 1.0f) / (x + 1.0f);
  }
  const float z = x * x;
  y += (((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z * x + x;
  return sign * y;
}
// |x| <= pi / 4.
void SinCosOf(float x, float& s, float& c) {
  const float z = x * x;
  s = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * x + x;
  c = ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z - 0.5f * z + 1.0f;
}
}  // namespace

Quat SlerpAboutY(Quat a, Quat b, float t) {
  // In the (w, y) plane both are unit vectors; the slerp turns `a` toward
  // `b` (the nearer of b and -b) by t of the angle between them, which
  // then lies within a quarter turn.
  if (a.w * b.w + a.y * b.y < 0) b = -b;
  const float c = a.w * b.w + a.y * b.y;
  const float s = a.w * b.y - a.y * b.w;  // sine of the angle from a to b
  const float phi = AtanOf(s / c) * Clamp01(t);
  float sp, cp;
  if (std::fabs(phi) <= kPi / 4) {
    SinCosOf(phi, sp, cp);
  } else {
    float sh, ch;
    SinCosOf(phi / 2, sh, ch);
    sp = 2 * sh * ch;
    cp = ch * ch - sh * sh;
  }
  // Unit to float rounding, as `a` is.
  return Quat(a.w * cp - a.y * sp, 0, a.y * cp + a.w * sp, 0);
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
  Vec3 d = target - current;
  float sq = SqrMagnitude(d);
  if (sq == 0 || (maxDistanceDelta >= 0 && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + d / std::sqrt(sq) * maxDistanceDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * Clamp01(t);
}
float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
float InverseLerp(float a, float b, float v) {
  return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
  float sq = SqrMagnitude(v);
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float out = target + (change + temp) * exp;
  // never overshoot the target
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = deltaTime > 0 ? (out - target) / deltaTime : 0.0f;
  }
  return out;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime) {
  return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
          SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
          SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}

}  // namespace eng
