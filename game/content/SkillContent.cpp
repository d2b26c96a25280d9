// Sections of this file, in order:
//   1. skill pictures: a small painter and one glyph per skill index
//   2. projectile and effect templates of the built weapon families
//   3. the families table (family name -> how to add it to a skill object)
//   4. the hero's 21 skill objects
//   5. the level-up panel's three choice buttons and their appear animation
//   6. the bonus offer
//   7. the owned-skills strip
//   8. BuildSkillContent
#include "game/content/SkillContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/strings.h"
#include "engine/physics/physics.h"
#include "engine/render/effects.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/widgets.h"
#include "game/content/DataFile.h"
#include "game/content/SkillParts.h"
#include "game/content/SoundContent.h"
#include "game/player/Move.h"
#include "game/player/Player.h"
#include "game/run/ChapterManager.h"
#include "game/skills/AroundPlayerBulletSpawn.h"
#include "game/skills/Explode.h"
#include "game/skills/NearestBulletSpawn.h"
#include "game/skills/SkillDamage.h"
#include "game/skills/SkillManager.h"
#include "game/skills/SnakeBulletSpawner.h"
#include "game/skills/StaticDirectionSpawner.h"
#include "game/types.h"
#include "game/ui/BonusSkillPanel.h"
#include "game/ui/ChoiceFocus.h"
#include "game/ui/KeyFocus.h"
#include "game/ui/PanelController.h"
#include "game/ui/ShowSkill.h"
#include "game/ui/SkillListRender.h"
#include "game/ui/SkillRender.h"

namespace game {

namespace {

using eng::Vec2;
using eng::Vec3;
using eng::Vec4;

// ---------------------------------------------------------------------------
// 1. Skill pictures
// ---------------------------------------------------------------------------

constexpr int kIconSize = 96;

// Anti-aliased shapes in unit coordinates (0..1, y down) over RGBA pixels.
class Painter {
 public:
  // The buffer starts as transparent black, four floats a pixel. Shapes are blended into it in
  // call order, so a later call paints over an earlier one and the order of calls in a picture is
  // its layering.
  explicit Painter(int size) : n_(size), px_(static_cast<size_t>(size * size) * 4, 0.0f) {}

  // The shape methods below pass Cover a function that says how far a point lies inside the shape:
  // positive inside, zero on the edge, negative outside. Here that is the radius less the distance
  // to the centre.
  void Disc(float cx, float cy, float r, Vec4 c) {
    Cover(c, [&](float x, float y) { return r - std::hypot(x - cx, y - cy); });
  }
  // The width w is the full thickness, centred on radius r. Ring(0.5, 0.5, 0.24, 0.07) therefore
  // fills the band from 0.205 to 0.275 around the centre, and the outer edge to keep inside the
  // panel is r + w/2, not r.
  void Ring(float cx, float cy, float r, float w, Vec4 c) {
    Cover(c, [&](float x, float y) { return w / 2 - std::fabs(std::hypot(x - cx, y - cy) - r); });
  }
  void Line(float x0, float y0, float x1, float y1, float w, Vec4 c) {
    Cover(c, [&](float x, float y) {
      float dx = x1 - x0, dy = y1 - y0;
      float len2 = dx * dx + dy * dy;
      // t is the place on the segment nearest to the point, 0 at the first end and 1 at the
      // second. Clamping it gives the line round caps that reach w/2 past both ends. A segment of
      // no length takes t = 0 and comes out as a disc of diameter w, without a division by zero.
      float t = len2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
      return w / 2 - std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
    });
  }
  // The segments are blended one after another and their round caps overlap at the joints, so a
  // translucent colour would show darker or denser spots there; the callers pass opaque colours. A
  // list with a single point draws nothing.
  void Polyline(std::initializer_list<Vec2> points, float w, Vec4 c) {
    const Vec2* prev = nullptr;
    for (const Vec2& p : points) {
      if (prev) Line(prev->x, prev->y, p.x, p.y, w, c);
      prev = &p;
    }
  }
  // The box is first shrunk by r on each side, and qx and qy measure how far a point lies beyond
  // that inner box. Past a corner both are positive and their hypotenuse rounds it; inside, the
  // larger negative one counts. For 0.3 to 0.7 by 0.22 to 0.62 with r = 0.06, the centre has qx =
  // qy = -0.14, so the result is 0.06 + 0.14 = 0.2, its distance to the edge. Keep r at or below
  // half the shorter side.
  void RoundRect(float x0, float y0, float x1, float y1, float r, Vec4 c) {
    Cover(c, [&](float x, float y) {
      float qx = std::fabs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - r);
      float qy = std::fabs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - r);
      float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
      return r - (outside + std::min(std::max(qx, qy), 0.0f));
    });
  }
  // A vertical gradient panel with rounded corners: the icon's ground.
  void Ground(Vec4 top, Vec4 bottom) {
    // The gradient runs from exactly top in row 0 to exactly bottom in the last row, which is why
    // the divisor is n_ - 1; the painter must be at least two pixels high. This is meant to be the
    // first call on a picture, since it covers nearly the whole of it.
    for (int j = 0; j < n_; ++j) {
      float t = static_cast<float>(j) / static_cast<float>(n_ - 1);
      Vec4 c = top + (bottom - top) * t;
      for (int i = 0; i < n_; ++i) {
        float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(n_);
        float y = (static_cast<float>(j) + 0.5f) / static_cast<float>(n_);
        // This is the RoundRect formula with fixed numbers: an inner half size of 0.34 plus a
        // corner radius of 0.14 puts the edge 0.48 from the centre. That leaves a transparent
        // margin of 0.02, about two pixels of a 96 pixel icon. Glyphs should stay inside the same
        // limit.
        float qx = std::fabs(x - 0.5f) - 0.34f, qy = std::fabs(y - 0.5f) - 0.34f;
        float d = 0.14f - (std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f));
        Blend(i, j, c, std::clamp(d * static_cast<float>(n_) + 0.5f, 0.0f, 1.0f));
      }
    }
  }

  // Rows come out top first with colour not multiplied by alpha, as Blend keeps it. The clamp
  // comes before the conversion because a value outside 0 to 1 would wrap in a byte, and rounding
  // rather than truncating maps 0.5 to 128.
  std::vector<uint8_t> Pixels() const {
    std::vector<uint8_t> out(px_.size());
    for (size_t i = 0; i < px_.size(); ++i)
      out[i] = static_cast<uint8_t>(std::lround(std::clamp(px_[i], 0.0f, 1.0f) * 255.0f));
    return out;
  }

 private:
  template <class Dist>
  void Cover(Vec4 c, Dist signedInside) {
    const float scale = static_cast<float>(n_);
    for (int j = 0; j < n_; ++j)
      for (int i = 0; i < n_; ++i) {
        float x = (static_cast<float>(i) + 0.5f) / scale, y = (static_cast<float>(j) + 0.5f) / scale;
        // The distance is turned from unit coordinates into pixels and shifted by half a pixel, so
        // a pixel whose centre is on the edge is half covered. A centre a quarter of a pixel
        // inside gives 0.25 + 0.5 = 0.75, and one half a pixel or more outside gives 0 and is
        // skipped. This one-pixel ramp is what smooths the edges at whatever size the painter has.
        float cover = std::clamp(signedInside(x, y) * scale + 0.5f, 0.0f, 1.0f);
        if (cover > 0) Blend(i, j, c, cover);
      }
  }
  // Source-over blending on colours that are not multiplied by alpha. White at alpha 0.5 over
  // opaque black gives outA = 0.5 + 1 * 0.5 = 1 and a grey of 0.5. On an empty pixel the division
  // by outA gives back the full source colour, so soft edges do not darken towards black.
  void Blend(int i, int j, Vec4 c, float cover) {
    float* p = &px_[(static_cast<size_t>(j) * static_cast<size_t>(n_) + static_cast<size_t>(i)) * 4];
    float a = c.w * cover;
    float outA = a + p[3] * (1 - a);
    // The old alpha p[3] is still needed for the three channels, so it is replaced after this
    // loop. The test on outA avoids dividing zero by zero when both the pixel and the new colour
    // are fully transparent.
    for (int k = 0; k < 3; ++k) p[k] = outA > 0 ? (c[k] * a + p[k] * p[3] * (1 - a)) / outA : 0.0f;
    p[3] = outA;
  }

  int n_;
  std::vector<float> px_;
};

constexpr Vec4 kWhite{1, 1, 1, 1};
constexpr Vec4 kGold{1.0f, 0.84f, 0.25f, 1};
constexpr Vec4 kCyan{0.45f, 0.95f, 1.0f, 1};
constexpr Vec4 kLime{0.6f, 1.0f, 0.35f, 1};
constexpr Vec4 kPink{1.0f, 0.45f, 0.85f, 1};
constexpr Vec4 kDark{0.08f, 0.06f, 0.12f, 1};

// The picture of one skill index: red weapons on a warm ground, blue
// passives on a cool one, the coin choice in gold; each with its own glyph.
std::vector<uint8_t> PaintSkill(int index) {
  Painter p(kIconSize);
  // The tests run from low to high, so the ranges must stay in the order red, blue, rest. An index
  // above the last blue one gets the gold ground and, having no case of its own below, the coin
  // glyph.
  if (index <= SkillTag::kLastRed)
    p.Ground({0.85f, 0.25f, 0.2f, 1}, {0.45f, 0.08f, 0.1f, 1});
  else if (index <= SkillTag::kLastBlue)
    p.Ground({0.25f, 0.5f, 0.95f, 1}, {0.1f, 0.18f, 0.5f, 1});
  else
    p.Ground({0.95f, 0.7f, 0.2f, 1}, {0.6f, 0.35f, 0.05f, 1});
  const float w = 0.07f;
  // The case numbers are the skill indices themselves, the same that name the sprites "Skill0",
  // "Skill1" and so on. Renumbering a skill in the data means moving its glyph here too. Within a
  // case, later shapes lie on top of earlier ones.
  switch (index) {
    case 0:  // homing shot: a crosshair and its bullet
      p.Ring(0.5f, 0.5f, 0.24f, w, kWhite);
      p.Line(0.5f, 0.18f, 0.5f, 0.34f, w, kWhite);
      p.Line(0.5f, 0.66f, 0.5f, 0.82f, w, kWhite);
      p.Line(0.18f, 0.5f, 0.34f, 0.5f, w, kWhite);
      p.Line(0.66f, 0.5f, 0.82f, 0.5f, w, kWhite);
      p.Disc(0.5f, 0.5f, 0.07f, kGold);
      break;
    case 1:  // orbit orbs
      p.Disc(0.5f, 0.5f, 0.1f, kWhite);
      for (int k = 0; k < 4; ++k) {
        // Four orbs a quarter turn apart; the added 0.4 radians tilts the group so that it does
        // not line up with the axes. They reach 0.26 + 0.08 = 0.34 from the centre, well inside
        // the panel.
        float a = static_cast<float>(k) * eng::kPi / 2 + 0.4f;
        p.Disc(0.5f + std::cos(a) * 0.26f, 0.5f + std::sin(a) * 0.26f, 0.08f, kPink);
      }
      break;
    case 2:  // lightning ball
      p.Disc(0.5f, 0.5f, 0.22f, kCyan);
      p.Polyline({{0.52f, 0.32f}, {0.42f, 0.52f}, {0.56f, 0.5f}, {0.46f, 0.7f}}, 0.05f, kWhite);
      break;
    case 3:  // chain lightning
      p.Polyline({{0.2f, 0.25f}, {0.42f, 0.45f}, {0.34f, 0.55f}, {0.6f, 0.72f}, {0.52f, 0.8f}, {0.82f, 0.8f}}, w,
                 kCyan);
      p.Disc(0.2f, 0.25f, 0.06f, kWhite);
      p.Disc(0.82f, 0.8f, 0.06f, kWhite);
      break;
    case 4:  // fan shot: rays all around
      for (int k = 0; k < 8; ++k) {
        float a = static_cast<float>(k) * eng::kPi / 4;
        p.Line(0.5f + std::cos(a) * 0.12f, 0.5f + std::sin(a) * 0.12f, 0.5f + std::cos(a) * 0.32f,
               0.5f + std::sin(a) * 0.32f, w, kCyan);
      }
      break;
    case 5:  // blob ball
      p.Disc(0.45f, 0.55f, 0.2f, kLime);
      p.Disc(0.68f, 0.33f, 0.09f, kLime);
      break;
    case 6:  // rock hail
      for (int k = 0; k < 3; ++k) {
        // The rocks land at (0.3, 0.35), (0.5, 0.5) and (0.7, 0.35): k % 2 lowers the middle one.
        // Each trail starts up and to the left of its rock and is drawn first, so the rock covers
        // the trail's end.
        float x = 0.3f + 0.2f * static_cast<float>(k), y = 0.35f + 0.15f * static_cast<float>(k % 2);
        p.Line(x - 0.12f, y - 0.16f, x, y, 0.04f, kGold);
        p.Disc(x, y, 0.08f, {0.75f, 0.65f, 0.55f, 1});
      }
      break;
    case 7:  // quake ring
      p.Ring(0.5f, 0.5f, 0.3f, w, kGold);
      p.Ring(0.5f, 0.5f, 0.18f, w, kGold);
      p.Disc(0.5f, 0.5f, 0.06f, kWhite);
      break;
    case 8:  // snakes
      p.Polyline({{0.18f, 0.6f}, {0.3f, 0.42f}, {0.42f, 0.6f}, {0.54f, 0.42f}, {0.66f, 0.6f}, {0.76f, 0.46f}}, 0.09f,
                 kLime);
      p.Disc(0.78f, 0.44f, 0.07f, kLime);
      break;
    case 9:  // thunder
      p.Polyline({{0.6f, 0.15f}, {0.38f, 0.52f}, {0.58f, 0.5f}, {0.4f, 0.86f}}, 0.09f, kGold);
      break;
    case 10:  // meteor
      p.Line(0.2f, 0.2f, 0.55f, 0.55f, 0.1f, {1, 0.6f, 0.2f, 0.8f});
      p.Disc(0.6f, 0.6f, 0.16f, {1, 0.45f, 0.15f, 1});
      break;
    case 11:  // black hole
      p.Ring(0.5f, 0.5f, 0.26f, 0.05f, kPink);
      p.Disc(0.5f, 0.5f, 0.18f, kDark);
      break;
    case 12:  // air blast
      for (int k = 0; k < 3; ++k) {
        float y = 0.3f + 0.2f * static_cast<float>(k);
        p.Line(0.2f, y, 0.78f, y, w, kWhite);
      }
      break;
    case 13:  // blob mine
      for (int k = 0; k < 8; ++k) {
        float a = static_cast<float>(k) * eng::kPi / 4;
        p.Line(0.5f, 0.5f, 0.5f + std::cos(a) * 0.3f, 0.5f + std::sin(a) * 0.3f, 0.05f, kLime);
      }
      p.Disc(0.5f, 0.5f, 0.17f, kLime);
      break;
    case 14:  // quake
      p.Ring(0.5f, 0.62f, 0.3f, w, kGold);
      p.Polyline({{0.3f, 0.45f}, {0.45f, 0.3f}, {0.55f, 0.45f}, {0.7f, 0.3f}}, w, kWhite);
      break;
    case 15:  // tornado
      for (int k = 0; k < 4; ++k) {
        // The half width shrinks from 0.3 to 0.24, 0.18 and 0.12 as y goes down the picture, which
        // makes the funnel.
        float y = 0.25f + 0.15f * static_cast<float>(k), half = 0.3f - 0.06f * static_cast<float>(k);
        p.Line(0.5f - half, y, 0.5f + half, y, w, kWhite);
      }
      break;
    case 16:  // blob bolt
      p.Line(0.2f, 0.5f, 0.8f, 0.5f, 0.05f, kWhite);
      p.Disc(0.45f, 0.35f, 0.09f, {1, 0.45f, 0.15f, 1});
      p.Disc(0.6f, 0.65f, 0.09f, kCyan);
      break;
    case 17:  // blob sentinel
      p.Disc(0.5f, 0.5f, 0.2f, kLime);
      p.Line(0.25f, 0.25f, 0.75f, 0.75f, w, kWhite);
      break;
    case 18:  // shield
      p.Ring(0.5f, 0.5f, 0.26f, 0.1f, kCyan);
      break;
    case 19:  // soul harvester
      p.Disc(0.5f, 0.48f, 0.24f, kWhite);
      p.Disc(0.41f, 0.45f, 0.06f, kDark);
      p.Disc(0.59f, 0.45f, 0.06f, kDark);
      p.Line(0.42f, 0.64f, 0.58f, 0.64f, 0.04f, kDark);
      break;
    case 20:
      p.Disc(0.5f, 0.5f, 0.08f, kWhite);
      break;
    case 21:  // quicker weapons: a clock
      p.Ring(0.5f, 0.5f, 0.28f, w, kWhite);
      p.Line(0.5f, 0.5f, 0.5f, 0.3f, w, kWhite);
      p.Line(0.5f, 0.5f, 0.65f, 0.58f, w, kWhite);
      break;
    case 22:  // wider weapons
      p.Ring(0.5f, 0.5f, 0.16f, w, kWhite);
      for (int k = 0; k < 4; ++k) {
        // The extra eighth of a turn points the four rays at the corners, which sets this glyph
        // apart from the crosshair of index 0.
        float a = static_cast<float>(k) * eng::kPi / 2 + eng::kPi / 4;
        p.Line(0.5f + std::cos(a) * 0.24f, 0.5f + std::sin(a) * 0.24f, 0.5f + std::cos(a) * 0.36f,
               0.5f + std::sin(a) * 0.36f, w, kWhite);
      }
      break;
    case 23:  // armour
      p.RoundRect(0.3f, 0.22f, 0.7f, 0.62f, 0.06f, kWhite);
      p.Disc(0.5f, 0.6f, 0.2f, kWhite);
      p.Line(0.5f, 0.3f, 0.5f, 0.7f, 0.05f, {0.25f, 0.5f, 0.95f, 1});
      break;
    case 24:  // sharper weapons: a sword
      p.Line(0.28f, 0.72f, 0.72f, 0.28f, 0.08f, kWhite);
      p.Line(0.26f, 0.56f, 0.44f, 0.74f, 0.07f, kGold);
      break;
    case 25:  // magnet
      p.Ring(0.5f, 0.45f, 0.2f, 0.1f, {1, 0.3f, 0.3f, 1});
      p.RoundRect(0.22f, 0.45f, 0.4f, 0.75f, 0.02f, {1, 0.3f, 0.3f, 1});
      p.RoundRect(0.6f, 0.45f, 0.78f, 0.75f, 0.02f, {1, 0.3f, 0.3f, 1});
      // The white tips are painted after the red legs and cover their lower ends. Drawn earlier,
      // they would be mostly hidden by the legs.
      p.RoundRect(0.22f, 0.66f, 0.4f, 0.78f, 0.02f, kWhite);
      p.RoundRect(0.6f, 0.66f, 0.78f, 0.78f, 0.02f, kWhite);
      break;
    case 26:  // regeneration
      p.Line(0.5f, 0.24f, 0.5f, 0.76f, 0.14f, kLime);
      p.Line(0.24f, 0.5f, 0.76f, 0.5f, 0.14f, kLime);
      break;
    case 27:  // vitality: a heart
      p.Disc(0.38f, 0.42f, 0.14f, {1, 0.3f, 0.4f, 1});
      p.Disc(0.62f, 0.42f, 0.14f, {1, 0.3f, 0.4f, 1});
      p.Line(0.29f, 0.52f, 0.5f, 0.74f, 0.12f, {1, 0.3f, 0.4f, 1});
      p.Line(0.71f, 0.52f, 0.5f, 0.74f, 0.12f, {1, 0.3f, 0.4f, 1});
      break;
    case 28:  // one more projectile
      for (int k = 0; k < 3; ++k) p.Disc(0.28f + 0.22f * static_cast<float>(k), 0.5f, 0.09f, kWhite);
      break;
    case 29:  // swift feet
      p.Polyline({{0.28f, 0.3f}, {0.48f, 0.5f}, {0.28f, 0.7f}}, 0.09f, kWhite);
      p.Polyline({{0.52f, 0.3f}, {0.72f, 0.5f}, {0.52f, 0.7f}}, 0.09f, kWhite);
      break;
    default:  // coins
      p.Disc(0.5f, 0.5f, 0.28f, {1, 0.9f, 0.4f, 1});
      p.Ring(0.5f, 0.5f, 0.2f, 0.04f, {0.75f, 0.5f, 0.1f, 1});
      break;
  }
  return p.Pixels();
}

std::vector<uint8_t> PaintLock() {
  Painter p(kIconSize);
  p.Ground({0.32f, 0.33f, 0.38f, 1}, {0.18f, 0.19f, 0.23f, 1});
  p.Ring(0.5f, 0.42f, 0.13f, 0.06f, {0.65f, 0.66f, 0.7f, 1});
  p.RoundRect(0.32f, 0.44f, 0.68f, 0.72f, 0.05f, {0.65f, 0.66f, 0.7f, 1});
  return p.Pixels();
}

std::vector<uint8_t> PaintFrame(Vec4 color) {
  Painter p(kIconSize);
  Vec4 clear = color;
  // The same hue at 15 percent alpha, laid over the dark inside as a faint tint. For the yellow
  // frame the red channel inside becomes 1.0 * 0.15 + 0.08 * 0.85 = 0.218.
  clear.w = 0.15f;
  // The frame is made by overpainting: a full plate in the colour, then a dark plate inset by 0.07
  // on each side, which leaves a border of about 7 pixels at 96. The tint must come last, or the
  // opaque dark plate would hide it. The inside is therefore opaque, not a hole.
  p.RoundRect(0.06f, 0.06f, 0.94f, 0.94f, 0.16f, color);
  p.RoundRect(0.13f, 0.13f, 0.87f, 0.87f, 0.1f, kDark);
  p.RoundRect(0.13f, 0.13f, 0.87f, 0.87f, 0.1f, clear);
  return p.Pixels();
}

}  // namespace

void RegisterSkillPictures() {
  eng::SpriteAtlas& atlas = eng::SpriteAtlas::Shared();
  // One name stands for the whole set, because all the pictures below are registered together. A
  // new picture added here follows the same guard, and registering "Skill0" elsewhere first would
  // keep the rest of the set out.
  if (atlas.Contains("Skill0")) return;  // painted once per program
  // Painted when the atlas is first drawn (never in a headless run).
  for (int i = 0; i < SkillTag::kCount; ++i)
    atlas.RegisterLazy(eng::Cat("Skill", i), kIconSize, kIconSize, [i] { return PaintSkill(i); });
  atlas.RegisterLazy("Lock", kIconSize, kIconSize, [] { return PaintLock(); });
  atlas.RegisterLazy("FrameYellow", kIconSize, kIconSize, [] { return PaintFrame({1.0f, 0.8f, 0.2f, 1}); });
  atlas.RegisterLazy("FrameBlue", kIconSize, kIconSize, [] { return PaintFrame({0.3f, 0.6f, 1.0f, 1}); });
}

namespace {

// ---------------------------------------------------------------------------
// 2. Projectile and effect templates
// ---------------------------------------------------------------------------

}  // namespace

// A projectile's body: a kinematic trigger on the projectile layer. The
// collider is a tall capsule reaching from the ground to head height, so a
// bullet meets every enemy whatever its size, as it does on the screen.
void AddProjectileBody(eng::GameObject& g, std::string_view tag, float radius, float height) {
  // The height argument is how high the object itself flies above the ground. It is taken off the
  // collider's centre, so a bullet flying at 0.8 gets a local centre of 0.3 and an orb at 0 gets
  // 1.1; both capsules are centred 1.1 above the ground. A spawner that changes its flight height
  // needs the matching number here, or its hits shift up or down.
  g.SetTag(std::string(tag));
  g.SetLayer(Layers::kProjectile);
  auto& body = g.AddComponent<eng::Rigidbody>();
  // A kinematic body is moved by its own script and is not pushed by forces or gravity; with a
  // trigger collider it reports what it touches without shoving it.
  body.isKinematic = true;
  auto& col = g.AddComponent<eng::CapsuleCollider>();
  col.isTrigger = true;
  col.radius = radius;
  col.height = 2.4f;
  col.center = {0, 1.1f - height, 0};  // from 0 to 2.3 units above the ground
}

eng::TrailRenderer& AddTrail(eng::GameObject& g, Vec4 color, float time, float width) {
  auto& trail = g.AddComponent<eng::TrailRenderer>();
  trail.time = time;
  trail.startWidth = width;
  trail.endWidth = 0;
  trail.startColor = color;
  // The end colour keeps the same hue and drops just the alpha, so the trail fades out instead of
  // turning dark. The width narrows to nothing over the same length.
  trail.endColor = {color.x, color.y, color.z, 0};
  trail.minVertexDistance = 0.08f;
  return trail;
}

// A short spark at the muzzle, replayed by the spawner at each shot. It
// lives on a child so that its end never switches the projectile off.
eng::BurstEffect* AddSpark(eng::GameObject& g, Vec4 color) {
  // The caller stores the returned pointer in the projectile's effect field. The spark is a child
  // of the projectile, so the pointer is good for as long as the projectile object exists.
  eng::GameObject& spark = g.AddChild("Spark");
  auto& burst = spark.AddComponent<eng::BurstEffect>();
  burst.count = 6;
  burst.colorMin = color;
  burst.colorMax = {1, 1, 1, 1};
  burst.speedMin = 1;
  burst.speedMax = 2.5f;
  burst.lifetimeMin = 0.15f;
  burst.lifetimeMax = 0.3f;
  burst.sizeStart = 0.15f;
  // Without this the spark would also fire whenever the projectile is switched on. The line after
  // it stops the burst from switching its object off when it ends, so the spark stays ready for
  // the next replay.
  burst.playOnEnable = false;
  burst.autoDisable = false;
  return &burst;
}

// The offset and scale apply to the drawn mesh and leave the object's transform and collider as
// they are, so the look can be tuned without changing what the object hits.
eng::MeshRenderer& AddGlow(eng::GameObject& g, eng::Shape shape, Vec4 color, Vec3 offset, Vec3 scale) {
  auto& mesh = g.AddComponent<eng::MeshRenderer>(shape, color);
  mesh.meshOffset = offset;
  mesh.meshScale = scale;
  mesh.unlit = true;
  return mesh;
}

// Puts the mesh on a child of its own, for objects built from several coloured shapes. The child
// follows the parent's movement and is switched on and off along with it.
eng::MeshRenderer& AddGlowPart(eng::GameObject& parent, std::string name, eng::Shape shape, Vec4 color, Vec3 offset,
                               Vec3 scale) {
  return AddGlow(parent.AddChild(std::move(name)), shape, color, offset, scale);
}

// The counterpart of AddProjectileBody for round areas. The collider is centred on the object, and
// the caller picks the layer, so which pairs collide follows from that choice: the pairs switched
// off in SetProjectileCollisions apply to the projectile layer.
eng::SphereCollider& AddSphereTrigger(eng::GameObject& g, std::string_view tag, float radius, int layer) {
  g.SetTag(std::string(tag));
  g.SetLayer(layer);
  g.AddComponent<eng::Rigidbody>().isKinematic = true;
  auto& c = g.AddComponent<eng::SphereCollider>();
  c.isTrigger = true;
  c.radius = radius;
  return c;
}

// The speed and life given are the upper ends; the lower ends are derived from them. A speed of 5
// and a life of 0.6 give particles from 2 to 5 units a second that last 0.3 to 0.6 seconds. When
// to play and whether to switch off afterwards stay at the component's defaults, so a caller that
// needs otherwise sets them on the returned burst.
eng::BurstEffect& AddBurst(eng::GameObject& g, Vec4 from, Vec4 to, int count, float speed, float life, float size) {
  auto& b = g.AddComponent<eng::BurstEffect>();
  b.count = count;
  b.colorMin = from;
  b.colorMax = to;
  b.speedMin = speed * 0.4f;
  b.speedMax = speed;
  b.lifetimeMin = life * 0.5f;
  b.lifetimeMax = life;
  b.sizeStart = size;
  b.sizeEnd = 0;
  return b;
}

namespace {

constexpr Vec4 kNearestColor{1.0f, 0.9f, 0.2f, 1};
constexpr Vec4 kFanColor{0.2f, 0.95f, 1.0f, 1};
constexpr Vec4 kSnakeColor{0.35f, 1.0f, 0.3f, 1};
constexpr Vec4 kOrbColor{1.0f, 0.3f, 0.85f, 1};

eng::Template NearestBulletTemplate(const DataNode& settings) {
  // The settings are read here, once, and captured as plain numbers. The function below runs
  // later, when an object is made from the template, and should not depend on the data file still
  // being open by then.
  const float speed = settings.FloatOr("speed", 16, {.min = 0});
  const float range = settings.FloatOr("range", 14, {.min = 0});
  return {"NearestBullet", [speed, range](eng::GameObject& g) {
            AddProjectileBody(g, "NearestBullet", 0.3f, 0.8f);
            auto& mesh = g.AddComponent<eng::MeshRenderer>(eng::Shape::Sphere, kNearestColor);
            mesh.meshScale = {0.32f, 0.32f, 0.32f};
            mesh.unlit = true;
            // The trail lasts 0.18 seconds, so at the default speed of 16 it is about 2.9 units
            // long. A change of speed in the data stretches or shortens it.
            AddTrail(g, kNearestColor, 0.18f, 0.22f);
            auto& bullet = g.AddComponent<NearestBullet>();
            bullet.speed = speed;
            bullet.range = range;
            // Despite its name the field gets a bit mask, not a layer number: the enemy and boss
            // bits joined, so that bosses count as targets too. A plain layer constant here would
            // select the wrong layers.
            bullet.enemyLayer = static_cast<int>(Layers::Mask(Layers::kEnemy) | Layers::Mask(Layers::kBoss));
            bullet.effect = AddSpark(g, kNearestColor);
          }};
}

eng::Template HomingExplodeTemplate() {
  return {"HomingExplode", [](eng::GameObject& g) {
            auto& burst = g.AddComponent<eng::BurstEffect>();
            burst.count = 14;
            burst.colorMin = {1.0f, 0.55f, 0.1f, 1};
            burst.colorMax = kNearestColor;
            burst.speedMin = 2;
            burst.speedMax = 4.5f;
            burst.lifetimeMin = 0.2f;
            burst.lifetimeMax = 0.4f;
            burst.sizeStart = 0.25f;
            burst.autoDisable = false;  // the Explode timer returns it to the pool
            // The timer is a little longer than the longest particle life of 0.4 seconds, so the
            // burst has faded before the object goes back. If the particles are made to live
            // longer, this must grow with them.
            g.AddComponent<Explode>().existTime = 0.45f;
          }};
}

eng::Template StaticDirectionBulletTemplate(const DataNode& settings) {
  const float speed = settings.FloatOr("speed", 12, {.min = 0});
  return {"StaticDirectionBullet", [speed](eng::GameObject& g) {
            AddProjectileBody(g, "StaticDirectionBullet", 0.28f, 0.5f);
            auto& mesh = g.AddComponent<eng::MeshRenderer>(eng::Shape::Capsule, kFanColor);
            mesh.meshScale = {0.18f, 0.22f, 0.18f};
            mesh.meshRotation = eng::Euler(90, 0, 0);  // lying along the flight line
            mesh.unlit = true;
            AddTrail(g, kFanColor, 0.15f, 0.16f);
            auto& bullet = g.AddComponent<StaticDirectionBullet>();
            bullet.speed = speed;
            bullet.effect = AddSpark(g, kFanColor);
          }};
}

eng::Template SnakeTemplate(const DataNode& settings) {
  const float speed = settings.FloatOr("speed", 5, {.min = 0});
  return {"Snake", [speed](eng::GameObject& g) {
            // The tag is "SnakeBullet" while the template is called "Snake"; in the other three
            // projectile templates here the two strings are the same. Code that looks at tags must
            // use the longer one.
            AddProjectileBody(g, "SnakeBullet", 0.35f, 0.3f);
            auto& head = g.AddComponent<eng::MeshRenderer>(eng::Shape::Sphere, kSnakeColor);
            head.meshScale = {0.38f, 0.3f, 0.45f};
            head.unlit = true;
            // The mesh is just the head; the long trail draws the body. At the default speed of 5
            // it is 0.6 * 5 = 3 units long, and it bends along the path the head took.
            AddTrail(g, kSnakeColor, 0.6f, 0.3f);
            auto& snake = g.AddComponent<SnakeBullet>();
            snake.speed = speed;
            snake.effect = AddSpark(g, kSnakeColor);
          }};
}

eng::Template OrbTemplate() {
  return {"AroundPlayerBullet", [](eng::GameObject& g) {
            // The height is 0 because an orb's object moves at ground level. Its mesh is lifted by
            // an offset below, while the collider is centred at 1.1 as for the other projectiles.
            AddProjectileBody(g, "AroundPlayerBullet", 0.4f, 0);
            auto& mesh = g.AddComponent<eng::MeshRenderer>(eng::Shape::Sphere, kOrbColor);
            mesh.meshScale = {0.5f, 0.5f, 0.5f};
            mesh.meshOffset = {0, 0.8f, 0};  // floating at the hero's waist
            mesh.unlit = true;
            g.AddComponent<AroundPlayerBullet>();
          }};
}

// ---------------------------------------------------------------------------
// 3. The families table
// ---------------------------------------------------------------------------

}  // namespace

// The numbers every family reads: count, damage, cooldown, radius, pool size.
// `kindDamage` is the kind's class-wide damage: its hits count toward this
// index in the run's damage.
void ReadCommon(ProjectileSkill& s, const DataNode& entry, const char* poolTag, const int32_t* kindDamage) {
  // The bounds are checked while the entry is read, so a skill index fits the arrays that are
  // indexed by it later. A count of 0 is allowed, but the pool size must be at least 1.
  s.skillIndex = entry.Int("index", {.min = 0, .max = SkillTag::kLastRed});
  // The live value and its base start out equal, here and in the fields below. Set both when a
  // number is changed in code, or the two disagree before the first upgrade.
  s.count = s.baseCount = entry.Int("count", {.min = 0, .max = kMaxSkillCopies});
  s.damage = s.baseDamage = entry.Int("damage", {.min = 0});
  s.cooldown = s.baseCooldown = entry.Float("cooldown", {.min = 0});
  s.radius = s.baseRadius = entry.Float("radius", {.min = 0});
  s.size = entry.Int("size", {.min = 1, .max = kMaxSkillCopies});
  s.skillName = poolTag;
  // This needs the skill index read above. The pointer is kept for matching hits to skills, so it
  // must be the address of a static member such as NearestBullet::damage, not of a local or of one
  // projectile's field.
  SkillDamage::Bind(kindDamage, s.skillIndex);
}

// Settings of a family, or an empty object.
DataNode Settings(const DataNode& entry) {
  // The empty object is static so that a node referring to it stays valid after the return. With
  // it, the FloatOr calls of a family without settings give their defaults, and the path still
  // ends in ".settings" so that an error points at the right place.
  static const nlohmann::json empty = nlohmann::json::object();
  return entry.Has("settings") ? entry.Child("settings") : DataNode(empty, entry.file(), entry.path() + ".settings");
}

namespace {

// The pattern of the Add functions: put the spawner on the skill object, read the common numbers,
// then the family's own settings, then set the templates. The object is inactive at this time, so
// the spawner is complete before it is first switched on.
ProjectileSkill* AddNearest(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<NearestBulletSpawn>();
  ReadCommon(s, entry, NearestBulletSpawn::kPoolTag, &NearestBullet::damage);
  DataNode settings = Settings(entry);
  s.timeBetween = settings.FloatOr("timeBetween", 0.12f, {.min = 0});
  s.projectileTemplate = NearestBulletTemplate(settings);
  s.homingExplode = HomingExplodeTemplate();
  return &s;
}

ProjectileSkill* AddFan(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<StaticDirectionSpawner>();
  ReadCommon(s, entry, StaticDirectionSpawner::kPoolTag, &StaticDirectionBullet::damage);
  DataNode settings = Settings(entry);
  // The key has a capital W here, like the field. An entry that spells it "timeBetween", as the
  // nearest and snake families do, would get the default of 0.04.
  s.timeBetWeen = settings.FloatOr("timeBetWeen", 0.04f, {.min = 0});
  s.projectileTemplate = StaticDirectionBulletTemplate(settings);
  return &s;
}

ProjectileSkill* AddSnakes(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<SnakeBulletSpawner>();
  ReadCommon(s, entry, SnakeBulletSpawner::kPoolTag, &SnakeBullet::damage);
  DataNode settings = Settings(entry);
  s.timeBetween = settings.FloatOr("timeBetween", 0.08f, {.min = 0});
  s.projectileTemplate = SnakeTemplate(settings);
  return &s;
}

ProjectileSkill* AddOrbs(eng::GameObject& g, const DataNode& entry) {
  auto& s = g.AddComponent<AroundPlayerBulletSpawn>();
  ReadCommon(s, entry, AroundPlayerBulletSpawn::kPoolTag, &AroundPlayerBullet::damage);
  DataNode settings = Settings(entry);
  // This setting has no lower bound, unlike the speeds of the other families here, so a negative
  // value is accepted. The speed is held by the spawner, which is why OrbTemplate takes no
  // settings.
  s.speed = s.baseSpeed = settings.FloatOr("speed", 160);
  s.projectileTemplate = OrbTemplate();
  return &s;
}

// Ties the family name in the data to the function that builds it. A plain function pointer is
// enough, since the functions keep no state, and it lets the table be a compile-time constant.
struct Family {
  std::string_view name;
  ProjectileSkill* (*add)(eng::GameObject&, const DataNode&);
};

// The weapon families this build knows; the families file names the others
// already, and they join here as they are built.
constexpr std::array kFamilies{
    Family{"NearestBulletSpawn", &AddNearest},
    Family{"StaticDirectionSpawner", &AddFan},
    Family{"SnakeBulletSpawner", &AddSnakes},
    Family{"AroundPlayerBulletSpawn", &AddOrbs},
    Family{"ThunderSpawner", &AddThunder},
    Family{"MeteorSpawner", &AddMeteor},
    Family{"QuakeSpawner", &AddQuake},
    Family{"ContinuousQuakeSpawner", &AddContinuousQuake},
    Family{"BlobMineSpawner", &AddBlobMine},
    Family{"BlobSentinelSpawner", &AddBlobSentinel},
    Family{"BlobBoltSpawner", &AddBlobBolt},
    Family{"AirBlastSpawner", &AddAirBlast},
    Family{"SoulHarvesterSpawner", &AddSoulHarvester},
    Family{"ShieldSpawner", &AddShield},
    Family{"LightningBallSpawner", &AddLightningBalls},
    Family{"ChainLightningSpawner", &AddChainLightning},
    Family{"BlobBallSpawner", &AddBlobBalls},
    Family{"RockHailSpawner", &AddRockHail},
    Family{"BlackHoleSpawner", &AddBlackHole},
    Family{"TornadoSpawner", &AddTornado},
};

// The match is exact, including case. The result points into the constant table, so it stays valid
// for the whole program; an unknown name gives null.
const Family* FindFamily(std::string_view name) {
  for (const Family& f : kFamilies)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace

bool IsSkillFamilyBuilt(std::string_view family) {
  return FindFamily(family) != nullptr;
}

// Gives null for an unknown family and leaves the object as it was. Callers that have not run
// CheckSkillFamilies on the file must test the result.
ProjectileSkill* AddSkillFamily(eng::GameObject& skillObject, const DataNode& entry) {
  const Family* f = FindFamily(entry.String("family"));
  return f ? f->add(skillObject, entry) : nullptr;
}

void CheckSkillFamilies(const DataFile& file) {
  // One flag per red skill. If two entries both have index 3, the second finds placed[3] already
  // set and is reported; let through, it would put a second spawner on the same skill object. The
  // check covers the entries that are there and does not ask for one per index.
  std::array<bool, SkillTag::kRedCount> placed{};
  for (const DataNode& entry : file.Root().Array("redSkills")) {
    const int32_t index = entry.Int("index", {.min = 0, .max = SkillTag::kLastRed});
    if (placed[static_cast<size_t>(index)]) entry.Fail("index", eng::Cat("repeats red skill ", index));
    placed[static_cast<size_t>(index)] = true;
    // Every entry names a weapon family of this game: an index is never
    // offered without a weapon behind it.
    const std::string family = entry.String("family");
    if (!IsSkillFamilyBuilt(family)) entry.Fail("family", eng::Cat("\"", family, "\" is not a weapon family"));
  }
}

namespace {

// ---------------------------------------------------------------------------
// 4. The hero's skill objects
// ---------------------------------------------------------------------------

// Child i of the hero holds red skill i, inactive until the skill is chosen.
void BuildSkillObjects(eng::GameObject& hero) {
  std::array<eng::GameObject*, SkillTag::kRedCount> objects{};
  // The number of older children must be taken before the skill objects are added. The last loop
  // moves the first child to the end that many times: with Body and one trigger in front, the list
  // goes from Body, Trigger, Skill0... to Trigger, Skill0..., Body and then to Skill0..., Body,
  // Trigger. The older children keep their own order, and Skill0 becomes child 0.
  const int others = hero.transform().childCount();
  for (int i = 0; i < SkillTag::kRedCount; ++i) {
    eng::GameObject& g = hero.AddChild(eng::Cat("Skill", i));
    // Switched off before a spawner is added, so that the skill does not start working while its
    // fields are still being filled.
    g.SetActive(false);
    objects[static_cast<size_t>(i)] = &g;
  }
  DataFile file("skill_families.json");
  // The check must come before the loop: the loop uses the index without bounds and uses the
  // returned skill without a null test, and both rely on the file having passed.
  CheckSkillFamilies(file);
  for (const DataNode& entry : file.Root().Array("redSkills")) {
    const int32_t index = entry.Int("index");
    // The entry's index picks the object, so the order of the entries in the file does not matter.
    ProjectileSkill* skill = AddSkillFamily(*objects[static_cast<size_t>(index)], entry);
    skill->soundFX = Sounds::Shot(index);
  }
  // The roster finds red skill i as the hero's child i: children the hero
  // had before (its body, its triggers) move behind the skill objects.
  for (int k = 0; k < others; ++k) hero.transform().GetChild(0).SetAsLastSibling();
}

// ---------------------------------------------------------------------------
// 5. The choice buttons
// ---------------------------------------------------------------------------

eng::GameObject& Widget(eng::GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size) {
  // The anchor is a point of the parent as fractions, with (0, 0) at the lower left and (1, 1) at
  // the upper right, and the position is an offset from it. Anchor (0.5, 1) with y = -70 thus
  // hangs from the middle of the top edge. Later children are drawn over earlier ones, so the
  // order of calls matters.
  eng::GameObject& g = parent.AddChild(std::move(name));
  g.AddComponent<eng::RectTransform>().Place(anchor, pos, size);
  return g;
}

eng::Image& ImageWidget(eng::GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, Vec4 color,
                        std::string sprite = {}) {
  auto& img = Widget(parent, std::move(name), anchor, pos, size).AddComponent<eng::Image>();
  img.color = color;
  img.sprite = std::move(sprite);
  return img;
}

eng::Text& Label(eng::GameObject& parent, std::string name, std::string text, Vec2 anchor, Vec2 pos, Vec2 size,
                 float fontSize, bool bold = false) {
  auto& t = Widget(parent, std::move(name), anchor, pos, size).AddComponent<eng::Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.bold = bold;
  return t;
}

constexpr Vec4 kRedCard{0.62f, 0.14f, 0.16f, 1};
constexpr Vec4 kBlueCard{0.14f, 0.3f, 0.66f, 1};
constexpr Vec4 kNeutralCard{0.2f, 0.2f, 0.26f, 1};

// The appear animation's look: the card takes its colour and grows from
// 60 % to full size with a little overshoot.
class ChoiceAppear : public eng::StateMachineBehaviour {
 public:
  Vec4 color{1, 1, 1, 1};
  float startScale = 0.6f;
  // When false the card stays at the start scale for the whole state, which is how the hidden
  // state uses it.
  bool grow = true;

  // The card is found through the animator because one behaviour object serves the three cards
  // that share the controller; anything about a single card must not be stored in here. Resetting
  // colour and scale on entry makes a replay start from the same look.
  void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo&) override {
    if (auto* img = animator.gameObject().GetComponent<eng::Image>()) img->color = color;
    SetScale(animator, startScale);
  }
  void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& info) override {
    // The eased value runs from 0 to 1 and for a moment goes above 1. An eased 0.5 gives a scale
    // of 0.6 + 0.4 * 0.5 = 0.8, an eased 1.1 gives 1.04, and the end gives exactly 1.
    if (grow) SetScale(animator, startScale + (1 - startScale) * eng::Evaluate(eng::Ease::OutBack, info.Phase()));
  }

 private:
  static void SetScale(eng::Animator& animator, float s) { animator.transform().SetLocalScale({s, s, 1}); }
};

std::shared_ptr<const eng::AnimatorController> ChoiceController() {
  // Built at the first call and then shared. What differs from card to card, such as the red flag
  // and the time reached, belongs to the card's own animator.
  static const std::shared_ptr<const eng::AnimatorController> controller = [] {
    auto c = std::make_shared<eng::AnimatorController>("ChoiceButton");
    c->AddBool(ShowSkill::kIsRedSkill);
    c->AddState("Hidden", {.length = 0.05f, .loop = false}).AddBehaviour<ChoiceAppear>([](ChoiceAppear& b) {
      b.color = kNeutralCard;
      b.grow = false;
    });
    // The two states are alike except for the colour and the condition that leads to them. The
    // conditions are opposites, so one of them holds whatever the flag is; the flag has to be set
    // before the hidden state is left, or the card takes the wrong colour.
    for (bool red : {true, false}) {
      // The event times are fractions of the state: 0.6 of 0.35 seconds is 0.21 seconds, and 1.0
      // is the end. The names are the link to the code that reacts to them, so they must change on
      // both sides together.
      c->AddState(red ? "AppearRed" : "AppearBlue", {.length = 0.35f, .loop = false})
          .AddBehaviour<ChoiceAppear>([red](ChoiceAppear& b) { b.color = red ? kRedCard : kBlueCard; })
          .AddEvent(0.6f, "ActiveTopBot")
          .AddEvent(1.0f, "ActiveButton");
      c->AddTransition("Hidden", red ? "AppearRed" : "AppearBlue").When(ShowSkill::kIsRedSkill, red);
    }
    return std::shared_ptr<const eng::AnimatorController>(std::move(c));
  }();
  return controller;
}

ShowSkill& BuildChoiceButton(eng::GameObject& panel, int index, BonusSkillPanel* bonus) {
  // The index must be 0, 1 or 2. Cards 300 wide at steps of 320 leave gaps of 20 between them.
  constexpr float xs[3] = {-320, 0, 320};
  eng::GameObject& card =
      Widget(panel, eng::Cat("Choice", index), {0.5f, 0.5f}, {xs[index], SkillManager::kButtonY}, {300, 620});
  auto& bg = card.AddComponent<eng::Image>();
  bg.color = kNeutralCard;
  bg.cornerRadius = 28;
  auto& button = card.AddComponent<eng::Button>();
  auto& show = card.AddComponent<ShowSkill>();
  show.button = &button;
  show.bonusSkillPanel = bonus;
  show.levelUpPanel = &panel;
  show.SkillImg = &ImageWidget(card, "Icon", {0.5f, 1}, {0, -70}, {180, 180}, {1, 1, 1, 1});
  show.SkillName = &Label(card, "Name", "", {0.5f, 1}, {0, -290}, {290, 70}, 40, true);
  show.SkillDescription = &Label(card, "Description", "", {0.5f, 1}, {0, -420}, {270, 200}, 28);
  eng::Image& top = ImageWidget(card, "Top", {0.5f, 1}, {0, 24}, {220, 36}, kGold);
  top.cornerRadius = 18;
  eng::Image& bot = ImageWidget(card, "Bot", {0.5f, 0}, {0, -24}, {220, 36}, kGold);
  bot.cornerRadius = 18;
  // Both bars start hidden, and the card keeps pointers to them so that they can be shown during
  // the appear animation.
  top.gameObject().SetActive(false);
  bot.gameObject().SetActive(false);
  show.top = &top.gameObject();
  show.bot = &bot.gameObject();
  auto& animator = card.AddComponent<eng::Animator>();
  animator.controller = ChoiceController();
  // Driven by ShowSkill on real time: the game is frozen while it plays.
  animator.SetEnabled(false);
  show.animator = &animator;
  // One tap takes the choice and closes the panel (unless the bonus offer
  // already took over, which closed it itself).
  button.AddListener([&show, &panel] {
    // The choice is applied first, while the panel and the card are still active, and the panel is
    // closed after it. The references captured here are to the scene's own objects, which outlive
    // this function, not to its locals.
    show.LevelUp();
    panel.SetActive(false);
  });
  return show;
}

// ---------------------------------------------------------------------------
// 6. The bonus offer
// ---------------------------------------------------------------------------

void BuildBonusOffer(eng::GameObject& panelObject) {
  // An existing component is reused, so values already set on it are kept; otherwise one is added.
  // It must exist before the widgets, because the frame below takes its picture name from it.
  auto* bonus = panelObject.GetComponent<BonusSkillPanel>();
  if (!bonus) bonus = &panelObject.AddComponent<BonusSkillPanel>();
  Label(panelObject, "Title", "Bonus level!", {0.5f, 1}, {0, -380}, {900, 120}, 84, true);
  eng::Image& frame =
      ImageWidget(panelObject, "Frame", {0.5f, 0.5f}, {0, 160}, {320, 320}, {1, 1, 1, 1}, bonus->yellowFrame);
  bonus->frame = &frame;
  bonus->skillBonus = &ImageWidget(frame.gameObject(), "Skill", {0.5f, 0.5f}, {0, 0}, {220, 220}, {1, 1, 1, 1});
  bonus->skillName = &Label(panelObject, "SkillName", "", {0.5f, 0.5f}, {0, -40}, {900, 80}, 58, true);
  bonus->levelText = &Label(panelObject, "LevelText", "Level 2", {0.5f, 0.5f}, {0, -120}, {600, 80}, 52, true);
  // This helper is used within this function alone, so it may capture by reference. The listeners
  // given to the buttons run much later and therefore capture the bonus pointer by value.
  auto button = [&panelObject](std::string name, std::string text, Vec2 pos, Vec4 color) -> eng::Button& {
    eng::GameObject& g = Widget(panelObject, std::move(name), {0.5f, 0.5f}, pos, {680, 150});
    auto& img = g.AddComponent<eng::Image>();
    img.color = color;
    img.cornerRadius = 36;
    Label(g, "Label", std::move(text), {0.5f, 0.5f}, {0, 0}, {640, 140}, 48, true);
    return g.AddComponent<eng::Button>();
  };
  button("ClaimButton", "Claim (ticket or ad)", {0, -260}, {0.2f, 0.7f, 0.3f, 1}).AddListener([bonus] {
    bonus->Claim();
  });
  button("RejectButton", "No, thanks", {0, -450}, {0.4f, 0.4f, 0.45f, 1}).AddListener([bonus] { bonus->Reject(); });
  // Keys and a pad: the claim first; B (or Escape) says no.
  panelObject.AddComponent<FocusGroup>().back = [bonus] { bonus->Reject(); };
}

// ---------------------------------------------------------------------------
// 7. The owned-skills strip
// ---------------------------------------------------------------------------

void BuildStrip(eng::GameObject& skillLists) {
  auto* strip = skillLists.GetComponent<SkillListRender>();
  if (!strip) strip = &skillLists.AddComponent<SkillListRender>();
  // Slots of 110 at steps of 122 leave gaps of 12. The 3.5 below is the middle of the indices 0 to
  // 7, which centres a row of eight: slot 0 lands at -3.5 * 122 - 12 = -439. The extra 12 on
  // either side widens the gap between the red and blue halves to 36. A different number of slots
  // needs a different middle.
  constexpr float kSlot = 110, kStep = 122;
  for (int i = 0; i < SkillListRender::kSlots; ++i) {
    // Red slots on the left, blue on the right, with a small gap between.
    const float x = (static_cast<float>(i) - 3.5f) * kStep + (i < SkillListRender::kRedSlots ? -12.0f : 12.0f);
    eng::GameObject& slot = Widget(skillLists, eng::Cat("Slot", i), {0.5f, 0.5f}, {x, 0}, {kSlot, kSlot});
    SkillListRender::SkillImageInfo& info = strip->skillList[static_cast<size_t>(i)];
    info.frameImage = &ImageWidget(slot, "Frame", {0.5f, 0.5f}, {0, 0}, {kSlot, kSlot}, {1, 1, 1, 1},
                                   i < SkillListRender::kRedSlots ? "FrameYellow" : "FrameBlue");
    // An empty slot shows the lock picture without a frame, so the frame is hidden until a skill
    // fills the slot.
    info.frameImage->gameObject().SetActive(false);
    info.skillImage =
        &ImageWidget(slot, "Skill", {0.5f, 0.5f}, {0, 0}, {kSlot - 22, kSlot - 22}, {1, 1, 1, 1}, strip->Lock);
    // Red skills are the weapons with a cooldown. The blue slots get no overlay and their
    // cooldownImage is not set here, so code that updates the strip must test the pointer.
    if (i < SkillListRender::kRedSlots) {
      eng::Image& overlay =
          ImageWidget(slot, "Cooldown", {0.5f, 0.5f}, {0, 0}, {kSlot - 22, kSlot - 22}, {0, 0, 0, 0.55f});
      overlay.fillMethod = eng::FillMethod::Radial360;
      // The overlay is made after the skill picture and so lies on top of it, darkening the part
      // that is filled. A full value covers the whole icon.
      overlay.fillAmount = 1;
      overlay.raycastTarget = false;
      overlay.gameObject().SetActive(false);
      info.cooldownImage = &overlay;
    }
    info.level = &Label(slot, "Level", "0", {1, 0}, {-6, 4}, {60, 44}, 34, true);
    info.level->alignment = eng::TextAlign::Right;
    // -1 marks the slot as empty. Zero would not do, since it is the index of a real skill.
    info.skill = -1;
  }
}

// Projectiles meet enemies only: sparing them every pair with the hero, the
// pickups, the ground and its probes, and each other keeps a full screen of
// bullets cheap.
void SetProjectileCollisions() {
  // The settings belong to the physics world, so it has to exist before this is called; without
  // one nothing is changed. Enemies and bosses are left out of the list below, which keeps their
  // pairs with projectiles as they were. A new layer that bullets should pass through has to be
  // added to it.
  eng::PhysicsWorld* world = eng::PhysicsWorld::Get();
  if (!world) return;
  for (int other :
       {Layers::kDefault, Layers::kProjectile, Layers::kPlayer, Layers::kPickup, Layers::kChest, Layers::kGround})
    world->SetLayerCollision(Layers::kProjectile, other, false);
}

}  // namespace

// ---------------------------------------------------------------------------
// 8. BuildSkillContent
// ---------------------------------------------------------------------------

void BuildSkillContent(eng::Engine& engine, const SkillSceneParts& parts) {
  (void)engine;
  RegisterSkillPictures();
  SetProjectileCollisions();

  auto& catalogue = parts.managers.AddComponent<SkillRender>();
  catalogue.skillDatas = SkillRender::LoadSkillDatas("skills.json");

  BuildSkillObjects(parts.player);

  // This may be null when the panel has no such component yet. BuildBonusOffer adds one in that
  // case, hence the second look after it. The cards made at the end are given this pointer.
  auto* bonus = parts.bonusSkillPanel.GetComponent<BonusSkillPanel>();
  BuildBonusOffer(parts.bonusSkillPanel);
  if (!bonus) bonus = parts.bonusSkillPanel.GetComponent<BonusSkillPanel>();
  BuildStrip(parts.skillLists);

  auto* roster = parts.managers.GetComponent<SkillManager>();
  if (!roster) roster = &parts.managers.AddComponent<SkillManager>();
  // These pointers must be set before the loop at the end, which copies the player from the roster
  // to each card.
  roster->player = parts.player.GetComponent<Player>();
  roster->playerMove = parts.player.GetComponent<Move>();
  roster->chapter = parts.managers.GetComponent<ChapterManager>();
  roster->isFirstChapter = parts.chapter == 1;
  roster->activeSkillRate = 50;
  // The keys' and pad's highlight: a gold frame behind the focused card.
  eng::Image& focusFrame =
      ImageWidget(parts.levelUpPanel, "Focus", {0.5f, 0.5f}, {0, SkillManager::kButtonY}, {300 + 44, 620 + 44}, kGold);
  focusFrame.cornerRadius = 44;
  focusFrame.raycastTarget = false;
  focusFrame.gameObject().SetActive(false);
  auto& focus = parts.levelUpPanel.AddComponent<ChoiceFocus>();
  focus.frame = focusFrame.gameObject().GetComponent<eng::RectTransform>();
  // The same card goes into the roster and into the focus list at the same position, left to
  // right. Both must keep this order, so that the highlighted card is the one whose offer is
  // taken.
  for (int i = 0; i < 3; ++i) {
    ShowSkill& show = BuildChoiceButton(parts.levelUpPanel, i, bonus);
    show.player = roster->player;
    show.skillManager = roster;
    roster->buttons[static_cast<size_t>(i)] = &show;
    focus.cards[static_cast<size_t>(i)] = &show;
  }
}

}  // namespace game
