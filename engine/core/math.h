// Vector and rotation helpers over GLM with the conventions of the game:
// y is up, an object's forward is +z, a positive yaw turns +z toward +x,
// angles in degrees. The functions behave like the engine functions of the
// same names that the game's code was written against.
#pragma once

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

namespace Vectors {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 down{0, -1, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 back{0, 0, -1};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 left{-1, 0, 0};
}  // namespace Vectors

inline Quat Identity() {
  return Quat(1, 0, 0, 0);
}

// Rotation from Euler angles in degrees, applied z, then x, then y.
Quat Euler(float x, float y, float z);
inline Quat Euler(Vec3 e) {
  return Euler(e.x, e.y, e.z);
}
// Euler angles (degrees, each in [0, 360)) of a rotation, inverse of Euler().
Vec3 EulerAngles(Quat q);
Quat AngleAxis(float degrees, Vec3 axis);
// Rotation whose +z points along `forward` and whose +y is as close to `up`
// as possible. A zero forward gives the identity.
Quat LookRotation(Vec3 forward, Vec3 up = Vectors::up);
// Angle in degrees between two rotations.
float Angle(Quat a, Quat b);
// Angle in degrees between two vectors (0 when either is zero).
float Angle(Vec3 a, Vec3 b);
// Signed angle in degrees from a to b around axis.
float SignedAngle(Vec3 a, Vec3 b, Vec3 axis);
// Spherical interpolation with t clamped to [0, 1], shortest path.
Quat Slerp(Quat a, Quat b, float t);
Quat SlerpUnclamped(Quat a, Quat b, float t);
// Slerp of two turns about the vertical axis alone (x = z = 0 in both), in
// closed form: the same rotation to float rounding (within about 2e-7), by
// polynomials instead of the general path's arccosine and three sines.
// Only `b`'s direction counts: it need not be of unit length.
Quat SlerpAboutY(Quat a, Quat b, float t);
// Turns `from` toward `to` by at most maxDegrees (never overshoots).
Quat RotateTowards(Quat from, Quat to, float maxDegrees);

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);
float MoveTowards(float current, float target, float maxDelta);
Vec3 Lerp(Vec3 a, Vec3 b, float t);     // t clamped
float Lerp(float a, float b, float t);  // t clamped
float InverseLerp(float a, float b, float v);
// The small ones below are inline: the crowd's every step calls them.
inline float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}
inline float SqrMagnitude(Vec3 v) {
  return v.x * v.x + v.y * v.y + v.z * v.z;
}
inline float Magnitude(Vec3 v) {
  return std::sqrt(SqrMagnitude(v));
}
inline float Distance(Vec3 a, Vec3 b) {
  return Magnitude(a - b);
}
// Unit vector, or zero when the length is 1e-5 or less.
inline Vec3 Normalized(Vec3 v) {
  float m = Magnitude(v);
  return m > 1e-5f ? v / m : Vec3{0, 0, 0};
}
Vec3 ClampMagnitude(Vec3 v, float maxLength);
// Critically damped approach; velocity is carried between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime);
float DeltaAngle(float current, float target);
float Repeat(float t, float length);
float PingPong(float t, float length);
bool Approximately(float a, float b);

// Rotation applied to a vector.
inline Vec3 Rotate(Quat q, Vec3 v) {
  return q * v;
}

}  // namespace eng
