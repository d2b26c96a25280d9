// Sections of this file, in order:
//   1. the painter: signed-distance shapes over premultiplied RGBA
//   2. shared pieces: the skill tile, glyphs with outline and shadow
//   3. the 31 skill icons
//   4. the item and interface icons
//   5. the table of ids and RegisterGameSprites
//
// Shapes are signed distances in pixels (negative inside) on a 128 x 128
// grid with y pointing down; coverage is taken over one pixel at the edge,
// which is all the anti-aliasing an icon of this size needs.
#include "game/content/IconContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/strings.h"
#include "engine/render/sprite_atlas.h"
#include "game/content/SkillContent.h"
#include "game/player/HeroSkin.h"

namespace game {

namespace {

// Plain vectors rather than the engine's: this code runs per pixel at
// start-up, and these stay quick in a debug build.
struct Vec2 {
  float x, y;
};
constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
constexpr Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
constexpr Vec2 operator/(Vec2 a, Vec2 b) { return {a.x / b.x, a.y / b.y}; }
constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Length(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// Divides by the length, so `a` must not be the zero vector: 0 / 0 would spread NaN through
// whatever shape is built from the direction.
inline Vec2 Normalized(Vec2 a) { return a / Length(a); }

struct Vec4 {
  float x, y, z, w;
};
constexpr Vec4 operator+(Vec4 a, Vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vec4 operator-(Vec4 a, Vec4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vec4 operator*(Vec4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }

constexpr float kPi = eng::kPi;
// The coordinates in the icon painters are written out for a 128-pixel square and don't scale with
// this value. ForEach also needs it to be a multiple of its block size, 8.
constexpr int kN = kGameIconSize;
constexpr Vec2 kMid{64, 64};

// ---------------------------------------------------------------------------
// 1. The painter
// ---------------------------------------------------------------------------

using Sdf = std::function<float(Vec2)>;
using Paint = std::function<Vec4(Vec2)>;

class Picture {
 public:
  // Four floats per pixel, zeroed, so a new picture is fully transparent: 128 x 128 x 4 = 65536
  // values.
  Picture() : px_(static_cast<size_t>(kN * kN) * 4, 0.0f) {}

  // Asks `paint` for a colour at the centre of each covered pixel and lays it over what is there,
  // so the order of the calls is the stacking order. Paints return straight, not premultiplied,
  // colours; Blend does the multiplying.
  void Shade(const Sdf& shape, const Paint& paint) {
    ForEach(shape, 0.5f, [&](size_t at, Vec2 p, float cover) { Blend(at, paint(p), cover); });
  }
  // Same as Shade for a single colour, without a paint call for each pixel.
  void Fill(const Sdf& shape, Vec4 color) {
    ForEach(shape, 0.5f, [&](size_t at, Vec2, float cover) { Blend(at, color, cover); });
  }
  // A blurred copy of `shape` moved by `offset`, under what comes next.
  void Shadow(const Sdf& shape, Vec2 offset = {0, 3}, float soft = 5, float alpha = 0.35f) {
    // A shape is moved by asking it about the point moved back: with offset {0, 3} the pixel at y
    // 100 gets the answer for y 97, so the copy lies 3 pixels lower.
    Sdf moved = [shape, offset](Vec2 p) { return shape(p - offset); };
    // A wide ramp stands in for a real blur. With soft 5 the cover falls from 1 at 5 pixels inside
    // the outline to 0 at 5 pixels outside; on the outline it is 0.5, which with alpha 0.35
    // darkens by 0.175.
    ForEach(moved, soft, [&](size_t at, Vec2, float cover) { Blend(at, {0, 0, 0, alpha}, cover); });
  }
  // Erases whatever lies inside `shape`.
  void Cut(const Sdf& shape) {
    ForEach(shape, 0.5f, [&](size_t at, Vec2, float cover) {
      for (int k = 0; k < 4; ++k) px_[at + static_cast<size_t>(k)] *= 1 - cover;
    });
  }

  // Turns the premultiplied floats into straight-alpha RGBA bytes by dividing the colour by alpha.
  // A half-covered white pixel is stored as 0.5, 0.5, 0.5, 0.5 and comes out as 255, 255, 255,
  // 128; without the division, soft edges would come out too dark.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out(px_.size());
    for (size_t i = 0; i < px_.size(); i += 4) {
      float a = std::clamp(px_[i + 3], 0.0f, 1.0f);
      for (size_t k = 0; k < 3; ++k) {
        // A fully transparent pixel has no colour to recover, so it becomes black instead of
        // dividing by zero.
        float c = a > 0 ? std::clamp(px_[i + k] / a, 0.0f, 1.0f) : 0.0f;
        out[i + k] = static_cast<uint8_t>(std::lround(c * 255.0f));
      }
      out[i + 3] = static_cast<uint8_t>(std::lround(a * 255.0f));
    }
    return out;
  }

 private:
  // Visits every pixel the shape covers; `soft` is half the width of the
  // edge ramp in pixels.
  //
  // The shapes are distances that grow at most one pixel per pixel, so one
  // look at the centre of an 8 x 8 block tells whether the whole block is
  // clear of the edge: blocks far outside are skipped and blocks deep
  // inside are covered without asking the shape again. That keeps the
  // whole set of icons quick to draw even in a debug build.
  template <class Visit>
  void ForEach(const Sdf& shape, float soft, Visit visit) {
    constexpr int kBlock = 8;
    // 8 * 0.7072 + 0.5 is about 6.16. With the usual soft of 0.5, a block is skipped when its
    // centre is about 6.66 pixels or more outside the outline, and filled whole when it is as far
    // inside. A new shape must keep to the rule above: one whose value grows faster than the real
    // distance would lose blocks near its edge.
    constexpr float kReach = kBlock * 0.7072f + 0.5f;  // centre to corner, and a margin
    for (int by = 0; by < kN; by += kBlock)
      for (int bx = 0; bx < kN; bx += kBlock) {
        // The centre of an 8-pixel block is the corner shared by its four middle pixels, hence + 4
        // and no half pixel here, unlike the pixel centres below.
        float d = shape({static_cast<float>(bx + kBlock / 2), static_cast<float>(by + kBlock / 2)});
        if (d - kReach >= soft) continue;
        const bool inside = d + kReach <= -soft;
        // The two inner loops run over the whole block without checking against kN, so the index
        // stays in range because kN is a multiple of kBlock.
        for (int j = by; j < by + kBlock; ++j)
          for (int i = bx; i < bx + kBlock; ++i) {
            Vec2 p{static_cast<float>(i) + 0.5f, static_cast<float>(j) + 0.5f};
            // Cover is 0.5 on the outline, 0 at `soft` pixels outside and 1 at `soft` pixels
            // inside. With soft 0.5 the ramp is one pixel wide, which gives the anti-aliasing.
            float cover = inside ? 1.0f : std::clamp(0.5f - shape(p) / (2 * soft), 0.0f, 1.0f);
            if (cover <= 0) continue;
            // Passes the index of the pixel's red value; green, blue and alpha follow it.
            visit((static_cast<size_t>(j) * kN + static_cast<size_t>(i)) * 4, p, cover);
          }
      }
  }
  // Source-over blending with a premultiplied target. White with alpha 0.5 at full cover over
  // opaque black gives 0.5 in each colour and 0.5 + 1 * 0.5 = 1 in alpha, so an opaque pixel stays
  // opaque.
  void Blend(size_t at, Vec4 c, float cover) {
    float a = std::clamp(c.w, 0.0f, 1.0f) * cover, keep = 1 - a;
    float* d = &px_[at];
    d[0] = c.x * a + d[0] * keep;
    d[1] = c.y * a + d[1] * keep;
    d[2] = c.z * a + d[2] * keep;
    d[3] = a + d[3] * keep;
  }

  // Rows from the top down, four floats per pixel in the order red, green, blue, alpha.
  std::vector<float> px_;  // premultiplied
};

// --- shapes ---

Sdf Circle(Vec2 c, float r) {
  return [=](Vec2 p) { return Length(p - c) - r; };
}
// Distance to an ellipse, to first order (exact on the curve, close near it).
float EllipseDistance(Vec2 q, Vec2 r) {
  // k0 is 1 on the curve, and k1 is the slope needed to turn k0 into pixels. For radii {46, 26}
  // and q {50, 0}, k0 is 50/46 and k1 is 50/2116, which gives 4: the true distance, as on either
  // axis.
  float k0 = Length(q / r), k1 = Length(q / (r * r));
  // At the centre both lengths are 0 and the quotient has no value; the distance to the nearest
  // side of the ellipse is returned there, negative because the centre is inside.
  return k1 > 1e-6f ? k0 * (k0 - 1) / k1 : -std::min(r.x, r.y);
}
Sdf Ellipse(Vec2 c, Vec2 r) {
  return [=](Vec2 p) { return EllipseDistance(p - c, r); };
}
Sdf Ring(Vec2 c, float r, float width) {
  // The band is centred on the radius, half of `width` to either side: radius 59 and width 4 cover
  // radii 57 to 61.
  return [=](Vec2 p) { return std::fabs(Length(p - c) - r) - width * 0.5f; };
}
Sdf EllipseRing(Vec2 c, Vec2 r, float width) {
  return [=](Vec2 p) { return std::fabs(EllipseDistance(p - c, r)) - width * 0.5f; };
}
// An arc of the circle (c, r) from angle a0 to a1 (radians, clockwise on
// screen since y points down), `width` wide with round ends.
Sdf Arc(Vec2 c, float r, float width, float a0, float a1) {
  return [=](Vec2 p) {
    Vec2 d = p - c;
    // `rel` is how far the point lies past the start of the arc, going clockwise.
    float rel = std::atan2(d.y, d.x) - a0;
    // Wraps the angle into 0 to 2 pi, because atan2 jumps at the left side. For a0 = 0, a point
    // straight above has rel -pi/2, which becomes 3 pi/2 and so lies beyond an arc that ends at
    // pi.
    rel -= 2 * kPi * std::floor(rel / (2 * kPi));
    // Within the sweep the arc is simply a ring. a1 must not be less than a0: the sweep would be
    // negative, no point would pass this test, and just the two end dots would be drawn.
    if (rel <= a1 - a0) return std::fabs(Length(d) - r) - width * 0.5f;
    // Beyond the sweep the nearest part of the arc is one of its two ends; the distance to those
    // points gives the round caps.
    Vec2 e0 = c + r * Vec2{std::cos(a0), std::sin(a0)};
    Vec2 e1 = c + r * Vec2{std::cos(a1), std::sin(a1)};
    return std::min(Length(p - e0), Length(p - e1)) - width * 0.5f;
  };
}
Sdf Box(Vec2 c, Vec2 half, float radius = 0) {
  return [=](Vec2 p) {
    // Folds the point into one quarter and measures from the corner of the box shrunk by `radius`,
    // so `half` is the outer size, rounding included. With half 59 and radius 24, a point 59 to
    // the right of the centre gives q {24, -35} and a distance of 24 - 24 = 0. Keep `radius` no
    // larger than the smaller half.
    Vec2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
    // The first term measures points beyond the shrunk box, the second, zero or negative, those
    // inside it; subtracting the radius then rounds the corners.
    return Length({std::max(q.x, 0.0f), std::max(q.y, 0.0f)}) + std::min(std::max(q.x, q.y), 0.0f) - radius;
  };
}
// A box turned by `angle` radians about its centre.
Sdf TurnedBox(Vec2 c, Vec2 half, float radius, float angle) {
  Sdf box = Box({0, 0}, half, radius);
  // Worked out once here, since the returned function runs for many pixels.
  float cs = std::cos(angle), sn = std::sin(angle);
  return [=](Vec2 p) {
    Vec2 d = p - c;
    // Turns the point back by `angle` instead of turning the box: at pi/4 the diagonal direction
    // (0.71, 0.71) becomes (1, 0), the box's own x axis.
    return box({d.x * cs + d.y * sn, -d.x * sn + d.y * cs});
  };
}
Sdf Segment(Vec2 a, Vec2 b, float radius) {
  return [=](Vec2 p) {
    Vec2 pa = p - a, ba = b - a;
    // h is the place along the line nearest to the point, 0 at a and 1 at b. The clamp gives the
    // round ends. The two points must differ, or this divides by zero.
    float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
    return Length(pa - ba * h) - radius;
  };
}
// A capsule whose radius goes from ra at a to rb at b.
Sdf Taper(Vec2 a, Vec2 b, float ra, float rb) {
  return [=](Vec2 p) {
    Vec2 ba = b - a;
    float len = Length(ba);
    Vec2 axis = ba / len;
    // Changes to the capsule's own frame: q.x is the distance across the axis and q.y the distance
    // along it from a. The absolute value below can then treat both sides as one.
    Vec2 q{Dot(p - a, Vec2{-axis.y, axis.x}), Dot(p - a, axis)};
    q.x = std::fabs(q.x);
    // s and c are the sine and cosine of the sides' slant. The ends must lie further apart than
    // their radii differ; for 11 and 5 at a distance of about 31, s is about 0.19.
    float s = (ra - rb) / len, c = std::sqrt(std::max(0.0f, 1 - s * s));
    float k = Dot(q, Vec2{-s, c});
    // k measures along the slanted side: below 0 the round end at a is nearest, past c * len the
    // one at b, and between them the straight side that touches both circles. The formulas agree
    // where they meet: on the axis at b the side gives s * len - ra = -rb, just as the cap does.
    if (k < 0) return Length(q) - ra;
    if (k > c * len) return Length(q - Vec2{0, len}) - rb;
    return Dot(q, Vec2{c, s}) - ra;
  };
}
// Signed distance to a closed outline, whichever way round its corners are listed. It needs
// corners, since v[0] is read, and no two neighbours may be equal, or the division by Dot(e, e)
// breaks down.
Sdf Polygon(std::vector<Vec2> v) {
  return [v = std::move(v)](Vec2 p) {
    // d holds a squared distance until the end, so that one square root serves for all the edges.
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    // j starts at the last corner and then trails i by one, so the edge that closes the outline is
    // handled first.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
      Vec2 e = v[j] - v[i], w = p - v[i];
      Vec2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
      d = std::min(d, Dot(b, b));
      // Tests whether this edge crosses the horizontal line through p on one chosen side of p. The
      // lower bound counts and the upper doesn't, so a corner shared by two edges isn't counted
      // twice. An odd number of crossings leaves s at -1, which means inside.
      bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  };
}
Sdf Polyline(std::vector<Vec2> v, float radius) {
  return [v = std::move(v), radius](Vec2 p) {
    // With fewer than two points the loop doesn't run and this large value stands, so nothing is
    // drawn. Unlike Polygon, the line isn't closed.
    float d = 1e9f;
    for (size_t i = 1; i < v.size(); ++i) {
      Vec2 pa = p - v[i - 1], ba = v[i] - v[i - 1];
      float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
      d = std::min(d, Length(pa - ba * h));
    }
    return d - radius;
  };
}
// Corners alternate between the outer and the inner radius at steps of pi / points. Five points
// give ten corners 36 degrees apart; the default `turn` sets the first tip straight up, because y
// points down.
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, int points, float turn = -kPi / 2) {
  std::vector<Vec2> v;
  for (int k = 0; k < points * 2; ++k) {
    float a = turn + static_cast<float>(k) * kPi / static_cast<float>(points);
    float r = k % 2 ? inner : outer;
    v.push_back(c + r * Vec2{std::cos(a), std::sin(a)});
  }
  return v;
}
Sdf Star(Vec2 c, float outer, float inner, int points = 5, float turn = -kPi / 2) {
  return Polygon(StarPoints(c, outer, inner, points, turn));
}
Sdf Heart(Vec2 c, float size) {  // size: about half the width
  // The parts below are laid out for a size of 42 and scaled from there. Each lobe reaches 20 + 23
  // = 43 units from the middle, so a size of 56 gives a half width of about 57 pixels.
  float s = size / 42;
  Sdf lobes = [=](Vec2 p) {
    return std::min(Length(p - (c + Vec2{-20, -12} * s)) - 23 * s, Length(p - (c + Vec2{20, -12} * s)) - 23 * s);
  };
  Sdf tip = Polygon({c + Vec2{-41, -4} * s, c + Vec2{41, -4} * s, c + Vec2{0, 40} * s});
  return [=](Vec2 p) {
    float a = lobes(p), b = tip(p), k = 6 * s;
    // Joins the lobes to the triangle with the same blend as SmoothUnion, so no crease shows where
    // they meet. The blend width of 6 units scales with the heart.
    float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return b + (a - b) * h - k * h * (1 - h);
  };
}

Sdf Union(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::min(a(p), b(p)); };
}
Sdf Union(std::initializer_list<Sdf> shapes) {
  // Copied into a vector because the elements of an initializer_list don't outlive the call, while
  // the returned function does.
  std::vector<Sdf> all(shapes);
  return [all](Vec2 p) {
    float d = 1e9f;
    for (const Sdf& s : all) d = std::min(d, s(p));
    return d;
  };
}
Sdf SmoothUnion(Sdf a, Sdf b, float k) {
  return [=](Vec2 p) {
    float da = a(p), db = b(p);
    // Where the two distances differ by k or more this is the plain minimum. Where they are equal,
    // h is 0.5 and the result is k / 4 lower, which fills the notch between the shapes: 2.5 pixels
    // for k = 10.
    float h = std::clamp(0.5f + 0.5f * (db - da) / k, 0.0f, 1.0f);
    return db + (da - db) * h - k * h * (1 - h);
  };
}
// A point is in the result when it is inside a and outside b; negating b's distance swaps its
// inside and outside.
Sdf Minus(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}
Sdf Within(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::max(a(p), b(p)); };
}
// Lowering the distance moves the outline outwards by `by` pixels and rounds outer corners; that
// is how Glyph gets its rim and sharp polygons their soft corners.
Sdf Grow(Sdf a, float by) {
  return [=](Vec2 p) { return a(p) - by; };
}

// --- paints ---

Vec4 Mix(Vec4 a, Vec4 b, float t) {
  // t is clamped, so a gradient holds its end colours beyond its range instead of running past
  // them. Alpha is mixed as well.
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
// y0 and y1 must differ. Most callers pass the top and bottom of the shape, so that it shows the
// full range of the gradient.
Paint Vertical(Vec4 top, Vec4 bottom, float y0 = 0, float y1 = kN) {
  return [=](Vec2 p) { return Mix(top, bottom, (p.y - y0) / (y1 - y0)); };
}
// Reaches `outer` at distance r from c. Callers often set c up and to the left of the shape's
// middle, which makes a disc look like a lit ball.
Paint Radial(Vec2 c, float r, Vec4 inner, Vec4 outer) {
  return [=](Vec2 p) { return Mix(inner, outer, Length(p - c) / r); };
}
// Replaces the alpha; it doesn't multiply the one the colour had.
Vec4 Alpha(Vec4 c, float a) {
  return {c.x, c.y, c.z, a};
}
// `by` is the share that is kept, not taken away: 0.6 leaves 60 percent of the brightness. Alpha
// is untouched.
Vec4 Darker(Vec4 c, float by) {
  return {c.x * by, c.y * by, c.z * by, c.w};
}

// Palette.
constexpr Vec4 kWhite{1, 1, 1, 1};
constexpr Vec4 kInk{0.1f, 0.08f, 0.14f, 1};
constexpr Vec4 kGold{1.0f, 0.82f, 0.28f, 1};
constexpr Vec4 kOrange{1.0f, 0.56f, 0.16f, 1};
constexpr Vec4 kCyan{0.55f, 0.95f, 1.0f, 1};
constexpr Vec4 kLime{0.58f, 0.95f, 0.32f, 1};
constexpr Vec4 kPink{1.0f, 0.48f, 0.86f, 1};
constexpr Vec4 kRed{0.95f, 0.26f, 0.3f, 1};
constexpr Vec4 kSilver{0.82f, 0.86f, 0.93f, 1};
constexpr Vec4 kBrown{0.58f, 0.36f, 0.18f, 1};
constexpr Vec4 kGreen{0.36f, 0.9f, 0.46f, 1};

// ---------------------------------------------------------------------------
// 2. Shared pieces
// ---------------------------------------------------------------------------

enum class Tile { Weapon, Bonus, Coin };

// The rounded tile behind a skill: warm for weapons, cool for bonuses,
// gold for the coin choice, with a soft gloss over its top.
void DrawTile(Picture& pic, Tile tile) {
  Vec4 top{}, bottom{};  // every tile sets both (the compiler cannot see it through the painters)
  switch (tile) {
    case Tile::Weapon: top = {0.95f, 0.4f, 0.26f, 1}, bottom = {0.52f, 0.09f, 0.14f, 1}; break;
    case Tile::Bonus: top = {0.33f, 0.62f, 1.0f, 1}, bottom = {0.11f, 0.18f, 0.55f, 1}; break;
    case Tile::Coin: top = {1.0f, 0.78f, 0.3f, 1}, bottom = {0.72f, 0.4f, 0.06f, 1}; break;
  }
  // Reaches from 5 to 123 on both axes, which leaves a clear margin of 5 pixels around the tile.
  Sdf body = Box(kMid, {59, 59}, 24);
  pic.Shade(body, Vertical(top, bottom, 6, 122));
  // The gloss is the part of the tile inside a large circle centred above the picture. Its lower
  // edge is at y = -70 + 128 = 58 in the middle and rises to about 44 at the sides. Within keeps
  // it from spilling over the tile's corners.
  pic.Fill(Within(body, Circle({64, -70}, 128)), {1, 1, 1, 0.12f});
  pic.Fill([body](Vec2 p) { return std::fabs(body(p) + 2.5f) - 2.0f; }, Alpha(Darker(bottom, 0.6f), 0.55f));
}

// A glyph in the tile: a soft shadow, a dark rim, then the shape itself.
void Glyph(Picture& pic, const Sdf& shape, const Paint& paint, float rim = 3) {
  // The order matters: the rim has to cover the strongest part of the shadow, and the shape the
  // middle of the rim, so that just `rim` pixels of dark border remain visible.
  pic.Shadow(shape);
  pic.Fill(Grow(shape, rim), {0.08f, 0.05f, 0.12f, 0.45f});
  pic.Shade(shape, paint);
}
void Glyph(Picture& pic, const Sdf& shape, Vec4 color, float rim = 3) {
  Glyph(pic, shape, [color](Vec2) { return color; }, rim);
}
// A lit colour: lighter at the top, deeper at the bottom of the glyph.
Paint Lit(Vec4 color, float y0 = 16, float y1 = 112) {
  // Full range at y 16 to 112, which suits a glyph that fills the tile; smaller parts pass their
  // own top and bottom, or they would show just a slice of the gradient.
  return Vertical(Mix(color, kWhite, 0.35f), Darker(color, 0.78f), y0, y1);
}
void Shine(Picture& pic, Vec2 c, Vec2 r, float alpha = 0.55f) {
  pic.Fill(Ellipse(c, r), {1, 1, 1, alpha});
}

// ---------------------------------------------------------------------------
// 3. Skill icons
// ---------------------------------------------------------------------------

void SkillHomingShot(Picture& p) {
  Sdf reticle = Union({Ring({82, 46}, 22, 6), Segment({82, 14}, {82, 26}, 3), Segment({82, 66}, {82, 78}, 3),
                       Segment({50, 46}, {62, 46}, 3), Segment({102, 46}, {114, 46}, 3)});
  Glyph(p, reticle, kWhite);
  // Three trail dots that grow and get stronger towards the bullet: from radius 3.5 at (24, 108)
  // to radius 7.5 at (44, 84). They are painted before it, so it lies on top.
  for (int k = 0; k < 3; ++k) {
    float t = static_cast<float>(k) / 3;
    p.Fill(Circle({24 + 30 * t, 108 - 36 * t}, 3.5f + 2 * static_cast<float>(k)), Alpha(kGold, 0.45f + 0.15f * static_cast<float>(k)));
  }
  Sdf bullet = Taper({54, 76}, {76, 54}, 11, 5);
  Glyph(p, bullet, Lit(kGold, 50, 88));
  Shine(p, {60, 66}, {4, 3});
}

void SkillOrbitOrbs(Picture& p) {
  // The track goes first, so that the core and the orbs cover it. The orb centres below are set by
  // hand close to this ellipse; move them along if its radii change.
  p.Fill(EllipseRing(kMid, {46, 26}, 4), {1, 1, 1, 0.55f});
  Glyph(p, Circle(kMid, 15), Radial({60, 58}, 18, kWhite, kSilver));
  const Vec2 orbs[] = {{22, 62}, {96, 44}, {82, 86}};
  for (Vec2 o : orbs) {
    Glyph(p, Circle(o, 12), Radial(o - Vec2{4, 4}, 16, Mix(kPink, kWhite, 0.5f), Darker(kPink, 0.8f)), 2.5f);
    Shine(p, o - Vec2{4, 5}, {4, 3}, 0.7f);
  }
}

void SkillLightningBall(Picture& p) {
  p.Fill(Circle(kMid, 46), Alpha(kCyan, 0.25f));
  Glyph(p, Circle(kMid, 35), Radial({54, 52}, 46, Mix(kCyan, kWhite, 0.6f), {0.1f, 0.55f, 0.95f, 1}));
  Sdf bolt = Polygon({{72, 26}, {46, 68}, {61, 68}, {52, 102}, {84, 56}, {68, 56}, {80, 26}});
  Glyph(p, bolt, kWhite, 2.5f);
}

void SkillChainLightning(Picture& p) {
  // Both halves contain (64, 82), so the chain is unbroken; the nodes below sit on its two ends
  // and on that shared point, and are painted later to hide the joints.
  Sdf chain = Union(Polyline({{26, 34}, {42, 60}, {50, 52}, {64, 82}}, 3.5f),
                    Polyline({{64, 82}, {78, 56}, {88, 66}, {102, 40}}, 3.5f));
  Glyph(p, chain, Mix(kCyan, kWhite, 0.4f), 2.5f);
  for (Vec2 n : {Vec2{26, 34}, Vec2{64, 82}, Vec2{102, 40}}) {
    p.Fill(Circle(n, 15), Alpha(kCyan, 0.3f));
    Glyph(p, Circle(n, 9), kWhite, 2.5f);
  }
}

void SkillFanShot(Picture& p) {
  const Vec2 origin{64, 104};
  for (int k = 0; k < 5; ++k) {
    // Five directions 0.5 radians apart around straight up: k = 2 gives -pi/2, with its tip at
    // (64, 26).
    float a = -kPi / 2 + (static_cast<float>(k) - 2) * 0.5f;
    Vec2 d{std::cos(a), std::sin(a)};
    Vec2 n{-d.y, d.x};
    Vec2 tip = origin + d * 78.0f;
    // The shaft runs to 62 pixels from the origin and the head starts at 61, so they overlap, and
    // as one Union they get a single rim and shadow.
    Sdf arrow = Union(Taper(origin + d * 22.0f, origin + d * 62.0f, 2, 4.5f),
                      Polygon({tip, tip - d * 17.0f + n * 9.0f, tip - d * 17.0f - n * 9.0f}));
    Glyph(p, arrow, Mix(kCyan, kWhite, 0.3f), 2.5f);
  }
  Glyph(p, Circle(origin, 9), kGold, 2.5f);
}

void SkillBlobBall(Picture& p) {
  // Smooth unions melt the three circles into one outline; a plain Union would leave sharp notches
  // between them.
  Sdf blob = SmoothUnion(SmoothUnion(Circle({64, 72}, 28), Circle({44, 54}, 16), 10), Circle({84, 52}, 14), 10);
  Glyph(p, blob, Lit(kLime, 36, 100));
  Shine(p, {50, 52}, {8, 5}, 0.6f);
  Glyph(p, Circle({100, 96}, 6), kLime, 2);
  Glyph(p, Circle({26, 98}, 5), kLime, 2);
}

void SkillRockHail(Picture& p) {
  struct Rock {
    Vec2 c;
    float r;
  };
  const Rock rocks[] = {{{38, 52}, 16}, {{88, 36}, 13}, {{68, 90}, 20}};
  for (const Rock& r : rocks) {
    // A faint streak up and to the right, the side the rock comes from, painted before the rock so
    // that it covers the streak's wide end.
    p.Fill(Taper(r.c, r.c + Vec2{r.r * 1.6f, -r.r * 1.6f}, r.r * 0.6f, 1), {1, 1, 1, 0.3f});
    std::vector<Vec2> v;
    for (int k = 0; k < 7; ++k) {
      // The radius is added as an angle and c.x is used as a phase, so each rock has its own
      // outline without random numbers, and the picture is the same on each run. The corners lie
      // between 0.64 and 1 times the radius.
      float a = static_cast<float>(k) * 2 * kPi / 7 + r.r;
      float rr = r.r * (0.82f + 0.18f * std::sin(static_cast<float>(k) * 2.7f + r.c.x));
      v.push_back(r.c + rr * Vec2{std::cos(a), std::sin(a)});
    }
    Glyph(p, Polygon(v), Lit({0.74f, 0.64f, 0.55f, 1}, r.c.y - r.r, r.c.y + r.r), 2.5f);
  }
}

void SkillQuakeRing(Picture& p) {
  Glyph(p, Ring({64, 66}, 46, 7), Lit(kGold));
  Glyph(p, Ring({64, 66}, 29, 6), Alpha(Mix(kGold, kWhite, 0.3f), 0.9f));
  Glyph(p, Circle({64, 66}, 10), kWhite);
  // Four cracks on the diagonals, from 13 to 24 pixels out, which fits between the middle disc
  // (radius 10) and the inner edge of the small ring (29 - 3 = 26).
  for (int k = 0; k < 4; ++k) {
    float a = kPi / 4 + static_cast<float>(k) * kPi / 2;
    Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
    Vec2 c{64, 66};
    p.Fill(Polyline({c + d * 13.0f, c + d * 19.0f + n * 3.0f, c + d * 24.0f}, 1.5f), Alpha(kInk, 0.7f));
  }
}

void SkillSnakes(Picture& p) {
  std::vector<Vec2> body;
  for (int k = 0; k <= 24; ++k) {
    float t = static_cast<float>(k) / 24;
    body.push_back({20 + 72 * t, 74 + 18 * std::sin(t * 2 * kPi * 1.1f)});
  }
  Vec2 head{98, 60};
  Sdf snake = Union(Polyline(body, 8), Ellipse(head, {15, 12}));
  // The tongue comes before the snake because its root lies inside the head, which then covers it.
  p.Fill(Polyline({head + Vec2{13, -2}, head + Vec2{24, -6}}, 1.5f), kRed);
  p.Fill(Polyline({head + Vec2{22, -5}, head + Vec2{26, -11}}, 1.2f), kRed);
  p.Fill(Polyline({head + Vec2{22, -5}, head + Vec2{28, -3}}, 1.2f), kRed);
  Glyph(p, snake, Lit(kLime, 50, 96));
  // Spots on points 1, 5, 9 and so on up to 21 of the body line, so they follow its wave if that
  // is changed.
  for (int k = 1; k < 24; k += 4) p.Fill(Circle(body[static_cast<size_t>(k)], 3), Alpha(Darker(kLime, 0.6f), 0.8f));
  p.Fill(Circle(head + Vec2{2, -4}, 4), kWhite);
  p.Fill(Circle(head + Vec2{3, -4}, 2), kInk);
}

void SkillThunder(Picture& p) {
  Sdf cloud = Union({Circle({42, 48}, 18), Circle({64, 38}, 23), Circle({88, 48}, 17), Box({65, 56}, {30, 10}, 8)});
  Glyph(p, cloud, Vertical(kWhite, {0.72f, 0.76f, 0.88f, 1}, 16, 68));
  // The bolt starts at y 60 while the cloud reaches down to 66; painted later, it overlaps the
  // cloud and no gap shows between them.
  Sdf bolt = Polygon({{60, 60}, {46, 88}, {58, 88}, {50, 116}, {78, 80}, {66, 80}, {74, 60}});
  Glyph(p, bolt, Lit(kGold, 60, 116), 2.5f);
}

void SkillMeteor(Picture& p) {
  Vec2 rock{46, 84};
  // The tail is three tapers from the same centre, each narrower, shorter and brighter than the
  // one before; the reverse order would bury the bright core. The rock then covers their wide
  // ends.
  p.Fill(Taper(rock, {110, 20}, 22, 3), Alpha(kOrange, 0.55f));
  Glyph(p, Taper(rock, {104, 28}, 18, 2), Vertical(kGold, kOrange, 30, 90), 2);
  p.Fill(Taper(rock, {92, 40}, 11, 1), Alpha(Mix(kGold, kWhite, 0.6f), 0.9f));
  Glyph(p, Circle(rock, 18), Radial(rock - Vec2{6, 6}, 26, {0.62f, 0.42f, 0.32f, 1}, {0.32f, 0.2f, 0.16f, 1}), 2.5f);
  p.Fill(Circle(rock + Vec2{-5, 4}, 4), {0.22f, 0.13f, 0.1f, 0.8f});
  p.Fill(Circle(rock + Vec2{6, -3}, 3), {0.22f, 0.13f, 0.1f, 0.8f});
}

void SkillBlackHole(Picture& p) {
  for (int arm = 0; arm < 3; ++arm) {
    std::vector<Vec2> v;
    for (int k = 0; k <= 20; ++k) {
      float t = static_cast<float>(k) / 20;
      // The arms start 120 degrees apart, and each turns 3.2 radians while its radius falls from
      // 50 to 16. That ends at the dark disc of radius 15, and the bright ring painted last at
      // radius 16 hides the ends.
      float a = static_cast<float>(arm) * 2 * kPi / 3 + t * 3.2f;
      float r = 50 - 34 * t;
      v.push_back(kMid + r * Vec2{std::cos(a), std::sin(a)});
    }
    Glyph(p, Polyline(v, 4), Mix(kPink, {0.6f, 0.4f, 1, 1}, 0.5f), 2);
  }
  p.Fill(Circle(kMid, 22), Alpha(kPink, 0.35f));
  Glyph(p, Circle(kMid, 15), {0.04f, 0.02f, 0.08f, 1}, 2);
  p.Fill(Ring(kMid, 16, 2.5f), Mix(kPink, kWhite, 0.4f));
}

// Each curl starts exactly where its straight stroke ends. Angles run clockwise from the right:
// the two upper arcs go from the left over the top and finish at the bottom, pi/2, on the end of
// their stroke; the lowest starts at its top, -pi/2, and curls downwards.
void SkillAirBlast(Picture& p) {
  // Three gusts, each a stroke that curls at its end.
  Sdf wind = Union({Union(Segment({20, 44}, {76, 44}, 4), Arc({76, 32}, 12, 8, -kPi, kPi / 2)),
                    Union(Segment({14, 68}, {96, 68}, 4), Arc({96, 56}, 12, 8, -kPi, kPi / 2)),
                    Union(Segment({28, 90}, {70, 90}, 4), Arc({70, 102}, 12, 8, -kPi / 2, kPi))});
  Glyph(p, wind, Vertical(kWhite, Mix(kCyan, kWhite, 0.4f), 20, 110), 2.5f);
}

void SkillBlobMine(Picture& p) {
  Vec2 c{64, 70};
  for (int k = 0; k < 8; ++k) {
    float a = static_cast<float>(k) * kPi / 4;
    Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
    // The spikes' bases lie 22 pixels from the centre, inside the body of radius 27 painted next,
    // so just the points, out to 40, stick out.
    Glyph(p, Polygon({c + d * 40.0f, c + d * 22.0f + n * 8.0f, c + d * 22.0f - n * 8.0f}), Darker(kLime, 0.7f), 2);
  }
  Glyph(p, Circle(c, 27), Radial(c - Vec2{9, 9}, 40, Mix(kLime, kWhite, 0.2f), Darker(kLime, 0.45f)));
  p.Fill(Ring(c, 18, 3), Alpha(kInk, 0.35f));
  p.Fill(Circle(c - Vec2{0, 4}, 13), Alpha(kRed, 0.3f));
  Glyph(p, Circle(c - Vec2{0, 4}, 7), Mix(kRed, kWhite, 0.2f), 2);
  Shine(p, c - Vec2{2, 7}, {3, 2}, 0.8f);
}

void SkillQuake(Picture& p) {
  Glyph(p, Box({64, 92}, {50, 16}, 6), Lit(kBrown, 76, 108));
  p.Fill(Polyline({{64, 78}, {56, 90}, {68, 96}, {60, 108}}, 2.5f), Alpha(kInk, 0.85f));
  p.Fill(Polyline({{56, 90}, {40, 94}}, 1.8f), Alpha(kInk, 0.8f));
  p.Fill(Polyline({{68, 96}, {86, 100}}, 1.8f), Alpha(kInk, 0.8f));
  // Negative angles are above the centre, as y points down, so these arcs are domes over the
  // ground. Their ends stop short of the horizontal, leaving them clear of the block.
  Glyph(p, Arc({64, 80}, 30, 5, -kPi * 0.85f, -kPi * 0.15f), Alpha(kWhite, 0.9f), 2);
  Glyph(p, Arc({64, 80}, 46, 5, -kPi * 0.8f, -kPi * 0.2f), Alpha(kWhite, 0.7f), 2);
  // c.x * 0.1 is merely a handy way to give each flying stone a different tilt.
  for (Vec2 c : {Vec2{38, 40}, Vec2{88, 34}, Vec2{64, 22}})
    Glyph(p, TurnedBox(c, {6, 5}, 2, c.x * 0.1f), Lit(kBrown, c.y - 6, c.y + 6), 2);
}

void SkillTornado(Picture& p) {
  // Painted from the bottom up, so that each wider ring overlaps the one beneath it. k = 5 is the
  // tip, with radii 9 and 5 at y 102.5; k = 0 is the top, with radii 40 and 8 at y 30.
  for (int k = 5; k >= 0; --k) {
    float kf = static_cast<float>(k);
    Vec2 c{64 + std::sin(kf * 0.9f) * 7, 30 + kf * 14.5f};
    Glyph(p, EllipseRing(c, {40 - kf * 6.2f, 8 - kf * 0.6f}, 5), Alpha(Mix(kWhite, kCyan, kf * 0.08f), 0.95f), 2);
  }
}

void SkillBlobBolt(Picture& p) {
  Vec2 tail{28, 100}, tip{98, 30};
  Vec2 d = Normalized(tip - tail), n{-d.y, d.x};
  p.Fill(Ring({63, 65}, 28, 3), {1, 1, 1, 0.5f});
  // The shaft stops 14 pixels short of the tip, so its round end stays hidden within the head,
  // which is 22 long.
  Sdf bolt = Union(Segment(tail, tip - d * 14.0f, 5), Polygon({tip, tip - d * 22.0f + n * 12.0f, tip - d * 22.0f - n * 12.0f}));
  Glyph(p, bolt, Vertical(kGold, kOrange, 30, 100));
  Glyph(p, Circle({42, 50}, 10), Radial({39, 47}, 14, Mix(kCyan, kWhite, 0.5f), Darker(kCyan, 0.7f)), 2.5f);
  Glyph(p, Circle({86, 82}, 10), Radial({83, 79}, 14, Mix(kLime, kWhite, 0.5f), Darker(kLime, 0.7f)), 2.5f);
}

void SkillBlobSentinel(Picture& p) {
  // A crescent: the second circle is almost as large and moved up and to the right, so what
  // remains is thickest at the lower left.
  Sdf slash = Minus(Circle({60, 70}, 46), Circle({76, 56}, 42));
  Glyph(p, slash, Vertical(kWhite, kCyan, 24, 116), 2.5f);
  Vec2 orb{86, 44};
  Glyph(p, Circle(orb, 15), Radial(orb - Vec2{5, 5}, 20, Mix(kLime, kWhite, 0.4f), Darker(kLime, 0.7f)));
  p.Fill(Ellipse(orb + Vec2{2, 0}, {6, 7}), kWhite);
  p.Fill(Circle(orb + Vec2{3, 1}, 3.5f), kInk);
}

void SkillShield(Picture& p) {
  Sdf outer = Polygon({{64, 16}, {102, 28}, {100, 66}, {64, 112}, {28, 66}, {26, 28}});
  Glyph(p, Grow(outer, 2), Lit(kSilver));
  Sdf inner = Polygon({{64, 28}, {90, 36}, {89, 64}, {64, 98}, {39, 64}, {38, 36}});
  // Shade rather than Glyph, so the inner field looks set into the silver border: a shadow and rim
  // here would lift it off the shield.
  p.Shade(inner, Vertical({0.35f, 0.58f, 1, 1}, {0.14f, 0.3f, 0.75f, 1}, 28, 98));
  Glyph(p, Star({64, 58}, 17, 7), Lit(kGold, 40, 76), 2);
}

void SkillSoulHarvester(Picture& p) {
  Vec2 c{64, 56};
  // The body ends at y 100, and three circles centred at 104 with radius 10 bite 6 pixels into it,
  // which makes the wavy hem.
  Sdf ghost = Minus(Union(Circle(c, 30), Box({64, 78}, {30, 22}, 0)),
                    Union({Circle({44, 104}, 10), Circle({64, 104}, 10), Circle({84, 104}, 10)}));
  p.Fill(Grow(ghost, 8), Alpha(kGreen, 0.25f));
  Glyph(p, ghost, Vertical(kWhite, {0.7f, 1, 0.82f, 1}, 26, 100));
  p.Fill(Ellipse({53, 56}, {6, 8}), kInk);
  p.Fill(Ellipse({75, 56}, {6, 8}), kInk);
  p.Fill(Ellipse({64, 74}, {5, 4}), Alpha(kInk, 0.8f));
}

void SkillMystery(Picture& p) {
  // The hook runs from the left over the top to pi/3, which is about (74, 63), where the first
  // straight piece begins. Both are 12 pixels wide, so the stroke keeps its thickness.
  Sdf mark = Union({Arc({64, 46}, 20, 12, -kPi, kPi / 3), Segment({74, 63}, {64, 72}, 6), Segment({64, 72}, {64, 82}, 6),
                    Circle({64, 100}, 8)});
  Glyph(p, mark, kWhite);
}

void SkillQuickHands(Picture& p) {
  for (int k = 0; k < 3; ++k) {
    float y = 58 + 14 * static_cast<float>(k);
    // The strokes end at x 22, 26 and 22, so the middle one is longest.
    p.Fill(Segment({12, y}, {26 - 4 * std::fabs(static_cast<float>(k) - 1), y}, 3), {1, 1, 1, 0.7f});
  }
  Sdf watch = Union({Ring({68, 72}, 32, 9), Box({68, 31}, {9, 6}, 2), Segment({68, 36}, {68, 42}, 4),
                     Segment({94, 44}, {100, 38}, 4)});
  // The face has radius 28 and the ring's inner edge is at 27.5, so the ring painted over it
  // leaves no gap between them.
  p.Fill(Circle({68, 72}, 28), {1, 1, 1, 0.25f});
  Glyph(p, watch, kWhite);
  Glyph(p, Union(Segment({68, 72}, {68, 52}, 3.5f), Segment({68, 72}, {82, 80}, 3.5f)), kGold, 2);
  p.Fill(Circle({68, 72}, 5), kGold);
}

void SkillWideReach(Picture& p) {
  Glyph(p, Box(kMid, {14, 14}, 4), Lit(kWhite));
  for (int k = 0; k < 4; ++k) {
    float a = kPi / 4 + static_cast<float>(k) * kPi / 2;
    Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
    // 56 pixels along a diagonal is about 40 on each axis, which keeps the arrow tips inside the
    // tile.
    Vec2 tip = kMid + d * 56.0f;
    Sdf arrow = Union(Segment(kMid + d * 24.0f, kMid + d * 42.0f, 5),
                      Polygon({tip, tip - d * 18.0f + n * 12.0f, tip - d * 18.0f - n * 12.0f}));
    Glyph(p, arrow, Mix(kGold, kWhite, 0.3f), 2.5f);
  }
}

void SkillArmor(Picture& p) {
  Sdf plate = Polygon({{32, 34}, {50, 26}, {64, 36}, {78, 26}, {96, 34}, {100, 62}, {88, 100}, {64, 110}, {40, 100}, {28, 62}});
  Glyph(p, plate, Lit(kSilver));
  p.Fill(Segment({64, 40}, {64, 104}, 2), Alpha(Darker(kSilver, 0.55f), 0.8f));
  p.Fill(Arc({64, 60}, 24, 3, kPi * 0.15f, kPi * 0.85f), Alpha(Darker(kSilver, 0.6f), 0.7f));
  for (Vec2 r : {Vec2{40, 40}, Vec2{88, 40}}) Glyph(p, Circle(r, 4), kGold, 1.5f);
  Shine(p, {48, 52}, {6, 12}, 0.35f);
}

void SkillSharpEdge(Picture& p) {
  Sdf blade = Polygon({{64, 10}, {75, 26}, {75, 84}, {53, 84}, {53, 26}});
  // The colour changes at x 64, the blade's middle line, so the two flat tones read as facets that
  // meet in a ridge.
  Glyph(p, blade, [](Vec2 q) { return q.x < 64 ? Vec4{0.95f, 0.97f, 1, 1} : Vec4{0.7f, 0.75f, 0.85f, 1}; });
  Glyph(p, Box({64, 90}, {26, 5}, 3), Lit(kGold, 84, 96), 2.5f);
  Glyph(p, Box({64, 104}, {5, 10}, 2), Lit(kBrown, 94, 114), 2);
  Glyph(p, Circle({64, 118}, 6), kGold, 2);
}

Sdf MagnetShape(Vec2 c, float s) {
  // The bar's thickness. The arc from 0 to pi is the lower half circle, and the two boxes continue
  // it upwards from its ends, 26 * s to either side, so the magnet opens at the top.
  float w = 20 * s;
  return Union({Arc(c, 26 * s, w, 0, kPi), Box(c + Vec2{-26, -16} * s, Vec2{w / 2, 16 * s}),
                Box(c + Vec2{26, -16} * s, Vec2{w / 2, 16 * s})});
}
void DrawMagnet(Picture& p, Vec2 c, float s) {
  Glyph(p, MagnetShape(c, s), Lit(kRed, c.y - 40 * s, c.y + 36 * s), 3 * s);
  // The pale pole tips run from 33 to 21 units above the centre, while the legs end at 32; the
  // extra unit makes sure no red shows above them.
  for (float side : {-1.0f, 1.0f}) p.Shade(Box(c + Vec2{26 * side, -27} * s, Vec2{10, 6} * s), Vertical(kWhite, kSilver, c.y - 33 * s, c.y - 21 * s));
  Shine(p, c + Vec2{-30, 4} * s, Vec2{3, 8} * s, 0.35f);
}
void SkillMagnet(Picture& p) {
  DrawMagnet(p, {64, 70}, 1.15f);
  for (int k = 0; k < 3; ++k) {
    // The middle stroke sits 4 pixels higher than the outer two.
    float x = 46 + 18 * static_cast<float>(k), lift = k == 1 ? 4.0f : 0.0f;
    p.Fill(Segment({x, 22 - lift}, {x, 30 - lift}, 2.5f), {1, 1, 1, 0.75f});
  }
}

void SkillRegeneration(Picture& p) {
  // Nearly a full circle, clockwise from just right of the top to just left of it: 2 pi - 0.85
  // radians. The arrowhead sits at the start of the arc, beside the gap that is left.
  Sdf arrow = Union(Arc(kMid, 46, 7, -kPi / 2 + 0.5f, kPi * 1.5f - 0.35f),
                    Polygon({{86, 10}, {76, 34}, {98, 30}}));
  Glyph(p, arrow, Alpha(kWhite, 0.95f), 2.5f);
  Glyph(p, Union(Box(kMid, {11, 30}, 4), Box(kMid, {30, 11}, 4)), Lit(kGreen, 34, 94));
}

void SkillVitality(Picture& p) {
  Glyph(p, Heart({60, 70}, 40), Lit(kRed, 30, 110));
  Shine(p, {42, 54}, {8, 6}, 0.5f);
  Glyph(p, Union(Box({98, 28}, {5, 15}, 2), Box({98, 28}, {15, 5}, 2)), kWhite, 2.5f);
}

void SkillMultishot(Picture& p) {
  const float xs[] = {38, 64, 90}, ys[] = {58, 44, 58};
  for (int k = 0; k < 3; ++k) {
    float x = xs[k], y = ys[k];
    p.Fill(Segment({x, y + 30}, {x, y + 52}, 3), {1, 1, 1, 0.4f});
    Glyph(p, Union(Box({x, y + 10}, {11, 16}, 3), Ellipse({x, y - 6}, {11, 15})), Lit(kGold, y - 20, y + 26), 2.5f);
    p.Fill(Box({x, y + 19}, {11, 2.5f}, 0), Alpha(Darker(kGold, 0.6f), 0.8f));
    Shine(p, {x - 4, y - 6}, {2.5f, 7}, 0.5f);
  }
}

void SkillSwiftFeet(Picture& p) {
  for (int k = 0; k < 3; ++k) {
    float y = 62 + 14 * static_cast<float>(k);
    p.Fill(Segment({8, y}, {24, y}, 3), {1, 1, 1, 0.7f});
  }
  Sdf boot = Polygon({{46, 24}, {74, 24}, {74, 66}, {104, 78}, {108, 98}, {40, 98}});
  // Growing the outline by 3 rounds the polygon's hard corners; the boot is 3 pixels larger on
  // each side than the points say.
  Glyph(p, Grow(boot, 3), Lit(kGold));
  p.Fill(Box({74, 100}, {34, 4}, 2), Alpha(Darker(kBrown, 0.8f), 0.9f));
  for (int k = 0; k < 3; ++k) {
    float y = 36 + 9 * static_cast<float>(k);
    // The feathers get shorter as they go down, with radii 16, 13 and 10, while their centres move
    // left by the same 3 pixels, so their left ends line up at x 18.
    Glyph(p, Ellipse({34 - 3 * static_cast<float>(k), y}, {16 - 3 * static_cast<float>(k), 5}), kWhite, 1.5f);
  }
}

// Sizes are shares of r, so the same face serves the coin icon at radius 56 and the skill tile at
// 32. The dark disc is full size and the face 0.9 of it, leaving a rim of 5.6 pixels at radius 56.
void DrawCoinFace(Picture& p, Vec2 c, float r) {
  p.Shadow(Circle(c, r));
  p.Fill(Circle(c, r), {0.7f, 0.42f, 0.06f, 1});
  p.Shade(Circle(c, r * 0.9f), Vertical({1, 0.9f, 0.45f, 1}, {0.96f, 0.64f, 0.14f, 1}, c.y - r, c.y + r));
  p.Fill(Ring(c, r * 0.72f, r * 0.08f), Alpha({0.78f, 0.5f, 0.08f, 1}, 0.8f));
  p.Fill(Star(c + Vec2{0, r * 0.04f}, r * 0.44f, r * 0.2f), {1, 0.95f, 0.7f, 1});
  Shine(p, c + Vec2{-r * 0.42f, -r * 0.46f}, Vec2{r * 0.16f, r * 0.1f}, 0.6f);
}

void SkillCoins(Picture& p) {
  for (int k = 0; k < 3; ++k) {
    // Stacked from the bottom up, at y 100, 89 and 78, so each coin covers the back of the one
    // beneath. The large coin comes last, in front of the pile.
    Vec2 c{44, 100 - 11 * static_cast<float>(k)};
    Glyph(p, Ellipse(c, {26, 10}), Vertical({0.98f, 0.76f, 0.24f, 1}, {0.7f, 0.42f, 0.06f, 1}, c.y - 10, c.y + 10), 2);
    p.Fill(Ellipse(c - Vec2{0, 2}, {20, 6}), Alpha({1, 0.9f, 0.5f, 1}, 0.6f));
  }
  DrawCoinFace(p, {80, 54}, 32);
}

// ---------------------------------------------------------------------------
// 4. Item and interface icons
// ---------------------------------------------------------------------------

void IconCoin(Picture& p) { DrawCoinFace(p, kMid, 56); }

void IconTicket(Picture& p) {
  // The side notches are circles centred on the ticket's left and right edges, x 6 and 122, so
  // half of each bites into it.
  Sdf body = Minus(Box(kMid, {58, 36}, 10), Union(Circle({6, 64}, 13), Circle({122, 64}, 13)));
  p.Shadow(body);
  p.Shade(body, Vertical({1, 0.68f, 0.3f, 1}, {0.92f, 0.4f, 0.14f, 1}, 28, 100));
  for (int k = 0; k < 6; ++k) p.Fill(Box({90, 36 + 11.2f * static_cast<float>(k)}, {2, 3.5f}, 1), {1, 0.92f, 0.78f, 1});
  p.Fill(Star({52, 64}, 20, 9), {1, 0.94f, 0.8f, 1});
  p.Fill(Within(body, Box({64, 34}, {60, 6}, 0)), {1, 1, 1, 0.18f});
}

void IconHeart(Picture& p) {
  Sdf heart = Heart({64, 66}, 56);
  p.Shadow(heart);
  p.Shade(heart, Vertical({1, 0.5f, 0.55f, 1}, {0.78f, 0.1f, 0.2f, 1}, 10, 120));
  Shine(p, {38, 44}, {11, 8}, 0.5f);
}

void IconMagnet(Picture& p) { DrawMagnet(p, {64, 72}, 1.6f); }

void IconBomb(Picture& p) {
  Vec2 c{58, 74};
  // The fuse goes first because its lower end lies inside the bomb's neck, which then covers it.
  // The spark comes last, over the other end.
  p.Fill(Polyline({{86, 34}, {96, 20}, {106, 16}}, 3.5f), {0.8f, 0.7f, 0.5f, 1});
  Sdf body = Union(Circle(c, 42), TurnedBox({84, 42}, {11, 9}, 2, kPi / 4));
  p.Shadow(body);
  p.Shade(body, Radial(c - Vec2{14, 16}, 64, {0.42f, 0.45f, 0.55f, 1}, {0.08f, 0.09f, 0.13f, 1}));
  Shine(p, c - Vec2{18, 20}, {10, 7}, 0.45f);
  p.Fill(Circle({108, 14}, 14), Alpha(kOrange, 0.4f));
  p.Fill(Star({108, 14}, 14, 6, 8), kGold);
  p.Fill(Circle({108, 14}, 4), kWhite);
}

void IconChest(Picture& p) {
  Sdf box = Box({64, 84}, {56, 30}, 6);
  Sdf lid = Box({64, 46}, {58, 20}, 16);
  // One shadow for both parts together: a separate one for the lid would fall on the box and
  // darken it twice where they overlap.
  p.Shadow(Union(box, lid));
  p.Shade(box, Vertical({0.7f, 0.44f, 0.22f, 1}, {0.46f, 0.26f, 0.11f, 1}, 54, 114));
  p.Shade(lid, Vertical({0.66f, 0.4f, 0.18f, 1}, {0.42f, 0.23f, 0.09f, 1}, 26, 66));
  p.Fill(Box({64, 64}, {58, 3}, 0), {0.25f, 0.13f, 0.05f, 0.8f});
  // The straps are painted after box and lid so that they cross both, and before the lock plate,
  // which lies on top.
  for (float x : {26.0f, 102.0f}) p.Shade(Box({x, 72}, {6, 44}, 2), Vertical(kGold, Darker(kGold, 0.7f), 28, 116));
  p.Shadow(Box({64, 68}, {13, 15}, 4), {0, 2}, 3, 0.3f);
  p.Shade(Box({64, 68}, {13, 15}, 4), Vertical(Mix(kGold, kWhite, 0.3f), Darker(kGold, 0.75f), 53, 83));
  p.Fill(Union(Circle({64, 65}, 4), Polygon({{61, 66}, {67, 66}, {66, 76}, {62, 76}})), {0.3f, 0.16f, 0.05f, 1});
}

void IconGem(Picture& p) {
  Sdf gem = Polygon({{38, 24}, {90, 24}, {112, 48}, {64, 114}, {16, 48}});
  p.Shadow(gem);
  // The base colour remains visible as the lower middle facet, the triangle the polygons below
  // leave free. They share their corner points, so move a corner in each of them.
  p.Fill(gem, {0.3f, 0.6f, 1, 1});
  p.Fill(Polygon({{38, 24}, {90, 24}, {112, 48}, {16, 48}}), {0.62f, 0.86f, 1, 1});
  p.Fill(Polygon({{52, 24}, {76, 24}, {84, 48}, {44, 48}}), {0.82f, 0.95f, 1, 1});
  p.Fill(Polygon({{16, 48}, {44, 48}, {64, 114}}), {0.42f, 0.72f, 1, 1});
  p.Fill(Polygon({{84, 48}, {112, 48}, {64, 114}}), {0.16f, 0.4f, 0.92f, 1});
  p.Fill(Star({44, 36}, 10, 2.5f, 4, 0), {1, 1, 1, 0.9f});
}

void IconLock(Picture& p) {
  // The bow is the upper half circle, and the boxes carry its ends down to y 74. The body starts
  // at 56 and is painted later, so it hides where they stop.
  Sdf shackle = Union({Arc({64, 50}, 24, 12, -kPi, 0), Box({40, 62}, {6, 12}), Box({88, 62}, {6, 12})});
  Sdf body = Box({64, 86}, {40, 30}, 9);
  p.Shadow(Union(shackle, body));
  p.Shade(shackle, Vertical(kWhite, {0.6f, 0.62f, 0.7f, 1}, 20, 74));
  p.Shade(body, Vertical({0.66f, 0.68f, 0.76f, 1}, {0.38f, 0.4f, 0.48f, 1}, 56, 116));
  p.Fill(Union(Circle({64, 80}, 8), Polygon({{59, 82}, {69, 82}, {67, 100}, {61, 100}})), {0.16f, 0.17f, 0.22f, 1});
}

void IconPause(Picture& p) {
  Sdf bars = Union(Box({44, 64}, {12, 38}, 5), Box({84, 64}, {12, 38}, 5));
  p.Shadow(bars);
  p.Fill(bars, kWhite);
}

Sdf GearShape(Vec2 c, float r) {
  std::vector<Sdf> teeth;
  for (int k = 0; k < 8; ++k) {
    float a = static_cast<float>(k) * kPi / 4;
    // Each tooth is centred at 0.86 r and turned to point outwards, reaching from 0.66 r to 1.06
    // r. Its inner end lies inside the disc of 0.78 r, so no seam shows. The corner radius of 3 is
    // in pixels and doesn't scale with r.
    teeth.push_back(TurnedBox(c + (r * 0.86f) * Vec2{std::cos(a), std::sin(a)}, {r * 0.2f, r * 0.17f}, 3, a));
  }
  Sdf ring = Circle(c, r * 0.78f);
  // Joins the disc and the teeth first and takes the hole out of the result. The vector is copied
  // into the function, since `teeth` ends with this call.
  return Minus([teeth, ring](Vec2 q) {
    float d = ring(q);
    for (const Sdf& t : teeth) d = std::min(d, t(q));
    return d;
  }, Circle(c, r * 0.32f));
}
void IconSettings(Picture& p) {
  Sdf gear = GearShape(kMid, 56);
  p.Shadow(gear);
  p.Fill(gear, kWhite);
}

Sdf Speaker(Vec2 c) {
  return Union(Box(c + Vec2{-20, 0}, {12, 16}, 3), Polygon({c + Vec2{-14, -14}, c + Vec2{14, -36}, c + Vec2{14, 36}, c + Vec2{-14, 14}}));
}
void IconSoundOn(Picture& p) {
  // Both waves share a centre and open to the right by about 56 degrees up and down. Speaker and
  // waves are one shape, so they cast one shadow.
  Sdf s = Union({Speaker({46, 64}), Arc({60, 64}, 26, 8, -kPi / 3.2f, kPi / 3.2f), Arc({60, 64}, 46, 8, -kPi / 3.2f, kPi / 3.2f)});
  p.Shadow(s);
  p.Fill(s, kWhite);
}
void IconSoundOff(Picture& p) {
  Sdf speaker = Speaker({46, 64});
  Sdf cross = Union(Segment({80, 46}, {112, 82}, 5), Segment({112, 46}, {80, 82}, 5));
  p.Shadow(Union(speaker, cross));
  p.Fill(speaker, kWhite);
  p.Fill(cross, {1, 0.42f, 0.42f, 1});
}

Sdf Phone() {
  return Minus(Box(kMid, {24, 42}, 9), Box({64, 60}, {17, 30}, 3));
}
void IconVibrationOn(Picture& p) {
  // Collected in a vector because the zigzags are added in a loop; `side` mirrors them, with their
  // bases at x 28 and 100 and their peaks further out.
  std::vector<Sdf> parts{Phone(), Circle({64, 97}, 3.5f)};
  for (float side : {-1.0f, 1.0f}) {
    float x = 64 + side * 36;
    parts.push_back(Polyline({{x, 34}, {x + side * 8, 46}, {x, 58}, {x + side * 8, 70}, {x, 82}, {x + side * 8, 94}}, 3));
  }
  Sdf s = [parts](Vec2 q) {
    float d = 1e9f;
    for (const Sdf& part : parts) d = std::min(d, part(q));
    return d;
  };
  p.Shadow(s);
  p.Fill(s, kWhite);
}
void IconVibrationOff(Picture& p) {
  Sdf phone = Union(Phone(), Circle({64, 97}, 3.5f));
  Sdf slash = Segment({26, 108}, {102, 20}, 5);
  p.Shadow(Union(phone, slash));
  // Cuts a band 5 pixels wider than the slash on each side out of the phone, so the red line
  // stands clear of the white instead of touching it.
  p.Fill(Minus(phone, Grow(slash, 5)), kWhite);
  p.Fill(slash, {1, 0.42f, 0.42f, 1});
}

void IconAd(Picture& p) {
  Sdf screen = Box({64, 68}, {56, 40}, 14);
  p.Shadow(screen);
  p.Shade(screen, Vertical({0.7f, 0.45f, 1, 1}, {0.42f, 0.2f, 0.82f, 1}, 28, 108));
  p.Fill(Within(screen, Box({64, 32}, {60, 8}, 0)), {1, 1, 1, 0.15f});
  p.Fill(Union(Segment({48, 14}, {60, 26}, 3), Segment({80, 14}, {68, 26}, 3)), kWhite);
  Sdf play = Polygon({{52, 46}, {52, 90}, {90, 68}});
  p.Shadow(play, {0, 2}, 3, 0.3f);
  p.Fill(Grow(play, 2), kWhite);
}

void IconRevive(Picture& p) {
  // The same kind of open circle as the regeneration skill's: clockwise, with the gap at the top
  // and the arrowhead at the start of the arc.
  Sdf arrow = Union(Arc(kMid, 48, 10, -kPi / 2 + 0.55f, kPi * 1.5f - 0.4f), Polygon({{88, 4}, {76, 34}, {104, 28}}));
  p.Shadow(arrow);
  p.Shade(arrow, Vertical(Mix(kGreen, kWhite, 0.3f), Darker(kGreen, 0.75f), 10, 118));
  Sdf heart = Heart({64, 68}, 28);
  p.Shadow(heart, {0, 2}, 3, 0.3f);
  p.Shade(heart, Vertical({1, 0.5f, 0.55f, 1}, {0.8f, 0.12f, 0.22f, 1}, 40, 100));
}

void IconJoystickBase(Picture& p) {
  // Everything on this base is translucent and has no shadow, so the playing field stays visible
  // beneath it.
  p.Fill(Circle(kMid, 62), {1, 1, 1, 0.16f});
  p.Fill(Ring(kMid, 59, 4), {1, 1, 1, 0.55f});
  p.Fill(Ring(kMid, 32, 2), {1, 1, 1, 0.2f});
  for (int k = 0; k < 4; ++k) {
    float a = static_cast<float>(k) * kPi / 2;
    Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
    Vec2 tip = kMid + d * 52.0f;
    p.Fill(Polygon({tip, tip - d * 9.0f + n * 8.0f, tip - d * 9.0f - n * 8.0f}), {1, 1, 1, 0.6f});
  }
}

void IconJoystickHandle(Picture& p) {
  p.Shadow(Circle(kMid, 56), {0, 3}, 4, 0.3f);
  p.Shade(Circle(kMid, 58), Radial({54, 50}, 80, kWhite, {0.74f, 0.78f, 0.88f, 1}));
  p.Fill(Ring(kMid, 56, 3), {1, 1, 1, 0.8f});
  Shine(p, {46, 40}, {16, 10}, 0.5f);
}

void IconArrow(Picture& p) {
  // Drawn pointing straight up. The triangle's base at y 22 lies just inside the ring, whose band
  // covers y 10 to 18 at the top, so the two read as one shape.
  Sdf pointer = Union(Ring(kMid, 50, 8), Polygon({{64, 1}, {44, 22}, {84, 22}}));
  p.Shadow(pointer, {0, 2}, 3, 0.3f);
  p.Fill(pointer, kWhite);
}

// ---------------------------------------------------------------------------
// 5. The table and the registration
// ---------------------------------------------------------------------------

struct Entry {
  const char* id;
  // Paints the glyph only; Draw has already laid down the tile, if the row names one.
  void (*draw)(Picture&);
  int tile;  // -1: no tile; else a Tile
};

// -1 can't be mistaken for a Tile, whose values start at 0.
constexpr int kNoTile = -1;
constexpr int kWeapon = static_cast<int>(Tile::Weapon);
constexpr int kBonus = static_cast<int>(Tile::Bonus);
constexpr int kCoinTile = static_cast<int>(Tile::Coin);

// Skill ids follow the skill records' skillImage; their order is the skill
// index, so "Skill<i>" is the picture of skill tag i.
const Entry kEntries[] = {
    {"Skill0", SkillHomingShot, kWeapon},
    {"Skill1", SkillOrbitOrbs, kWeapon},
    {"Skill2", SkillLightningBall, kWeapon},
    {"Skill3", SkillChainLightning, kWeapon},
    {"Skill4", SkillFanShot, kWeapon},
    {"Skill5", SkillBlobBall, kWeapon},
    {"Skill6", SkillRockHail, kWeapon},
    {"Skill7", SkillQuakeRing, kWeapon},
    {"Skill8", SkillSnakes, kWeapon},
    {"Skill9", SkillThunder, kWeapon},
    {"Skill10", SkillMeteor, kWeapon},
    {"Skill11", SkillBlackHole, kWeapon},
    {"Skill12", SkillAirBlast, kWeapon},
    {"Skill13", SkillBlobMine, kWeapon},
    {"Skill14", SkillQuake, kWeapon},
    {"Skill15", SkillTornado, kWeapon},
    {"Skill16", SkillBlobBolt, kWeapon},
    {"Skill17", SkillBlobSentinel, kWeapon},
    {"Skill18", SkillShield, kWeapon},
    {"Skill19", SkillSoulHarvester, kWeapon},
    {"Skill20", SkillMystery, kWeapon},
    {"Skill21", SkillQuickHands, kBonus},
    {"Skill22", SkillWideReach, kBonus},
    {"Skill23", SkillArmor, kBonus},
    {"Skill24", SkillSharpEdge, kBonus},
    {"Skill25", SkillMagnet, kBonus},
    {"Skill26", SkillRegeneration, kBonus},
    {"Skill27", SkillVitality, kBonus},
    {"Skill28", SkillMultishot, kBonus},
    {"Skill29", SkillSwiftFeet, kBonus},
    {"Skill30", SkillCoins, kCoinTile},
    {"coin", IconCoin, kNoTile},
    {"ticket", IconTicket, kNoTile},
    {"heart", IconHeart, kNoTile},
    {"magnet", IconMagnet, kNoTile},
    {"bomb", IconBomb, kNoTile},
    {"chest", IconChest, kNoTile},
    {"gem", IconGem, kNoTile},
    {"lock", IconLock, kNoTile},
    {"pause", IconPause, kNoTile},
    {"settings", IconSettings, kNoTile},
    {"sound_on", IconSoundOn, kNoTile},
    {"sound_off", IconSoundOff, kNoTile},
    {"vibration_on", IconVibrationOn, kNoTile},
    {"vibration_off", IconVibrationOff, kNoTile},
    {"ad", IconAd, kNoTile},
    {"revive", IconRevive, kNoTile},
    {"joystick_base", IconJoystickBase, kNoTile},
    {"joystick_handle", IconJoystickHandle, kNoTile},
    {"arrow", IconArrow, kNoTile},
};

// Starts from an empty picture and paints the tile before the glyph. The cast to Tile is reached
// only once kNoTile is ruled out.
std::vector<uint8_t> Draw(const Entry& e) {
  Picture pic;
  if (e.tile != kNoTile) DrawTile(pic, static_cast<Tile>(e.tile));
  e.draw(pic);
  return pic.Bytes();
}

}  // namespace

std::span<const std::string> GameSpriteIds() {
  // Built on the first call and kept until the program ends, so the returned span stays valid. The
  // ids come in table order.
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> v;
    for (const Entry& e : kEntries) v.emplace_back(e.id);
    return v;
  }();
  return ids;
}

// Paints the picture afresh on each call. An unknown id gives an empty vector, so check for that
// before reading kN x kN pixels from it.
std::vector<uint8_t> DrawGameSprite(const std::string& id) {
  for (const Entry& e : kEntries)
    if (id == e.id) return Draw(e);
  return {};
}

void RegisterGameSprites() {
  // The painters handed to the atlas below keep a reference to their table row and run later; that
  // holds because kEntries lives as long as the program. A new row needs no change here.
  eng::SpriteAtlas& atlas = eng::SpriteAtlas::Shared();
  // The last id goes in last: with it present, every icon is.
  if (atlas.Contains(kEntries[std::size(kEntries) - 1].id)) return;
  // The skill pictures' own painter also draws the strip's lock and the
  // choice frames, and skips all of it once "Skill0" exists: let it run
  // first, whatever the order of the calls, then draw over its skill icons.
  RegisterSkillPictures();
  // Painted when the atlas is first drawn (never in a headless run).
  for (const Entry& e : kEntries) atlas.RegisterLazy(e.id, kN, kN, [&e] { return Draw(e); });
}

namespace {

// Carries an engine colour over to this file's own vector type; the values stay as they are.
Vec4 Local(eng::Vec4 c) { return {c.x, c.y, c.z, c.w}; }

// Head and shoulders, the hero facing us; the headgear is drawn last.
void DrawPortrait(Picture& p, const HeroLook& look, Vec4 background) {
  const Vec4 tunic = Local(look.tunic), skin = Local(look.skin), hat = Local(look.hatColor),
             cape = Local(look.cape), blade = Local(look.blade);
  p.Shade(Box(kMid, {62, 62}, 22), Vertical(Mix(background, kWhite, 0.3f), Darker(background, 0.7f)));
  // Shoulders with the cape behind them.
  p.Fill(Ellipse({64, 132}, {56 * look.width, 40}), Darker(cape, 0.85f));
  // The centre lies below the picture, at y 134, so just the top of the ellipse shows, as
  // shoulders from y 98. The cape's is wider and starts at 92, which leaves it visible around
  // them. `width` stretches both sideways only; the head keeps its size.
  p.Shade(Ellipse({64, 134}, {44 * look.width, 36}), Vertical(Mix(tunic, kWhite, 0.25f), Darker(tunic, 0.75f), 96, 128));
  // The head.
  const Vec2 head{64, 70};
  p.Shadow(Circle(head, 30), {0, 3}, 4, 0.3f);
  p.Shade(Circle(head, 30), Radial({56, 60}, 40, Mix(skin, kWhite, 0.2f), Darker(skin, 0.85f)));
  p.Fill(Ellipse({53, 73}, {4, 5.5f}), kInk);
  p.Fill(Ellipse({75, 73}, {4, 5.5f}), kInk);
  p.Fill(Circle({54, 71}, 1.5f), kWhite);
  p.Fill(Circle({76, 71}, 1.5f), kWhite);
  const Vec4 hatShade = Darker(hat, 0.8f);
  // There is no default: a hat value without a case leaves the head bare.
  switch (look.hat) {
    case HeroLook::Hat::Hood:
      p.Fill(Polygon({{64, 8}, {30, 56}, {98, 56}}), hat);
      p.Fill(Box({64, 54}, {34, 4}, 3), hatShade);
      break;
    case HeroLook::Hat::Crown:
      p.Fill(Polygon({{36, 46}, {36, 22}, {48, 34}, {64, 16}, {80, 34}, {92, 22}, {92, 46}}), hat);
      p.Fill(Box({64, 44}, {28, 4}, 2), hatShade);
      // The blade colour doubles as the accent here, and likewise for the helmet, the wizard's hat
      // and the plume, so changing a hero's weapon colour alters these portraits too.
      p.Fill(Circle({64, 34}, 5), blade);
      break;
    case HeroLook::Hat::Helmet:
      // The box removes the circle below y 72, which leaves a dome with a straight lower edge. The
      // cap is made the same way, cut at y 58.
      p.Fill(Minus(Circle({64, 62}, 34), Box({64, 92}, {40, 20}, 0)), hat);
      p.Fill(Box({64, 24}, {5, 14}, 3), blade);
      p.Fill(Box({64, 70}, {4, 8}, 2), hatShade);
      break;
    case HeroLook::Hat::Wizard:
      p.Fill(Polygon({{70, 2}, {40, 46}, {90, 46}}), hat);
      p.Fill(Ellipse({64, 46}, {46, 8}), hatShade);
      p.Fill(Star({62, 28}, 7, 3), blade);
      break;
    case HeroLook::Hat::Horns:
      p.Fill(Polygon({{40, 50}, {22, 12}, {50, 42}}), hat);
      p.Fill(Polygon({{88, 50}, {106, 12}, {78, 42}}), hat);
      break;
    case HeroLook::Hat::Cap:
      p.Fill(Minus(Circle({64, 56}, 32), Box({64, 80}, {40, 22}, 0)), hat);
      p.Fill(Ellipse({80, 56}, {26, 5}), hatShade);
      break;
    case HeroLook::Hat::Ears:
      p.Fill(Polygon({{38, 52}, {36, 16}, {60, 42}}), hat);
      p.Fill(Polygon({{90, 52}, {92, 16}, {68, 42}}), hat);
      // The inner ears are smaller triangles within the outer ones and must follow them.
      p.Fill(Polygon({{42, 46}, {41, 26}, {54, 40}}), Mix(hat, {0.95f, 0.6f, 0.7f, 1}, 0.6f));
      p.Fill(Polygon({{86, 46}, {87, 26}, {74, 40}}), Mix(hat, {0.95f, 0.6f, 0.7f, 1}, 0.6f));
      break;
    case HeroLook::Hat::Halo:
      p.Fill(EllipseRing({64, 26}, {26, 8}, 6), hat);
      break;
    case HeroLook::Hat::Bandana:
      p.Fill(Box({64, 52}, {31, 8}, 4), hat);
      p.Fill(Polygon({{92, 50}, {110, 42}, {106, 64}}), hatShade);
      break;
    case HeroLook::Hat::Plume:
      p.Fill(Box({64, 44}, {30, 9}, 4), hat);
      p.Fill(Ellipse({80, 24}, {9, 20}), blade);
      break;
  }
}

}  // namespace

void RegisterHeroPortrait(const std::string& id, const HeroLook& look, eng::Vec4 background) {
  eng::SpriteAtlas& atlas = eng::SpriteAtlas::Shared();
  // The first registration of an id wins: a later call with the same id and another look or
  // background changes nothing.
  if (atlas.Contains(id)) return;
  // Captured by value because the painter may run long after this call, when the caller's look may
  // be gone.
  atlas.RegisterLazy(id, kN, kN, [look, background] {
    Picture p;
    DrawPortrait(p, look, Local(background));
    return p.Bytes();
  });
}

}  // namespace game
