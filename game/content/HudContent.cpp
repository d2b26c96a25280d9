// Sections, in order:
//   1. the pictures (drawn once into the shared sprite atlas)
//   2. widget helpers
//   3. small display components of the panels
//   4. the pieces: top bar, menu, pause, revive, end of run, chest, overlays
//   5. BuildHudContent: the pieces made and every button wired
#include "game/content/HudContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/widgets.h"
#include "game/content/ChapterScene.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/run/Settings.h"
#include "game/run/playBtnController.h"
#include "game/services/AppOpenAdService.h"
#include "game/services/MediatedAdsClient.h"
#include "game/services/SimulatedAdNetwork.h"
#include "game/ui/AdOfferPanel.h"
#include "game/ui/AutoHide.h"
#include "game/ui/BtnRandom.h"
#include "game/ui/CoinGacha.h"
#include "game/ui/CoinRender.h"
#include "game/ui/EndGamePanel.h"
#include "game/ui/HurtEdge.h"
#include "game/ui/KeyFocus.h"
#include "game/ui/PausePanel.h"
#include "game/ui/RandomChest.h"
#include "game/ui/RandomChestImg.h"
#include "game/ui/RevivePanel.h"
#include "game/ui/TicketRender.h"
#include "game/ui/UIManager.h"
#include "game/ui/VolumeBar.h"

namespace game {

using eng::Vec2;
using eng::Vec4;

// =====================================================================================
// 1. The pictures
// =====================================================================================

namespace {

// An RGBA picture painted with signed distances (negative inside, in
// pixels), so every edge is smooth at any size the widget draws it.
class Picture {
 public:
  Picture(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h * 4), 0.0f) {}

  // Not inlined: folded into the caller, every shape's pixel loop made
  // RegisterHudSprites one function of 23 kB that the web's engines spend
  // tens of milliseconds optimising after it has run its only time.
  template <class Sdf>
  [[gnu::noinline]] void Paint(Sdf sdf, Vec4 c) {
    Each(sdf, [&](float* p, float cov) {
      float a = cov * c.w;
      float outA = a + p[3] * (1 - a);
      if (outA <= 0) return;
      for (int k = 0; k < 3; ++k) p[k] = (c[k] * a + p[k] * p[3] * (1 - a)) / outA;
      p[3] = outA;
    });
  }
  // Makes the shape transparent (a hole).
  template <class Sdf>
  [[gnu::noinline]] void Cut(Sdf sdf) {
    Each(sdf, [](float* p, float cov) { p[3] *= 1 - cov; });
  }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out(px_.size());
    for (size_t i = 0; i < px_.size(); ++i)
      out[i] = static_cast<uint8_t>(std::clamp(px_[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    return out;
  }
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  template <class Sdf, class Fn>
  void Each(Sdf sdf, Fn fn) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        float cov = std::clamp(0.5f - sdf(Vec2{x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
        if (cov > 0) fn(&px_[static_cast<size_t>((y * w_ + x) * 4)], cov);
      }
  }
  int w_, h_;
  std::vector<float> px_;
};

float Length(Vec2 v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}
float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}

auto Circle(Vec2 c, float r) {
  return [=](Vec2 p) { return Length(p - c) - r; };
}
auto Ring(Vec2 c, float r, float width) {
  return [=](Vec2 p) { return std::abs(Length(p - c) - r) - width * 0.5f; };
}
float BoxDistance(Vec2 p, Vec2 c, Vec2 half, float radius) {
  Vec2 q{std::abs(p.x - c.x) - half.x + radius, std::abs(p.y - c.y) - half.y + radius};
  Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
auto Box(Vec2 c, Vec2 half, float radius) {
  return [=](Vec2 p) { return BoxDistance(p, c, half, radius); };
}
auto BoxOutline(Vec2 c, Vec2 half, float radius, float width) {
  return [=](Vec2 p) { return std::abs(BoxDistance(p, c, half, radius)) - width * 0.5f; };
}
auto Segment(Vec2 a, Vec2 b, float radius) {
  return [=](Vec2 p) {
    Vec2 pa = p - a, ba = b - a;
    float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
    return Length(pa - ba * h) - radius;
  };
}
auto Triangle(Vec2 p0, Vec2 p1, Vec2 p2) {
  return [=](Vec2 p) {
    Vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    Vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    Vec2 q0 = v0 - e0 * std::clamp(Dot(v0, e0) / Dot(e0, e0), 0.0f, 1.0f);
    Vec2 q1 = v1 - e1 * std::clamp(Dot(v1, e1) / Dot(e1, e1), 0.0f, 1.0f);
    Vec2 q2 = v2 - e2 * std::clamp(Dot(v2, e2) / Dot(e2, e2), 0.0f, 1.0f);
    float s = e0.x * e2.y - e0.y * e2.x > 0 ? 1.0f : -1.0f;
    float d = std::min({Dot(q0, q0), Dot(q1, q1), Dot(q2, q2)});
    float inside =
        std::min({s * (v0.x * e0.y - v0.y * e0.x), s * (v1.x * e1.y - v1.y * e1.x), s * (v2.x * e2.y - v2.y * e2.x)});
    return inside > 0 ? -std::sqrt(d) : std::sqrt(d);
  };
}
// Keeps the part of a shape right of x = `x0` (for the speaker's arcs).
template <class Sdf>
auto RightOf(Sdf sdf, float x0) {
  return [=](Vec2 p) { return std::max(sdf(p), x0 - p.x); };
}

void Register(const char* name, const Picture& pic) {
  std::vector<uint8_t> bytes = pic.Bytes();
  eng::SpriteAtlas::Shared().Register(name, pic.width(), pic.height(), bytes);
}

const Vec4 kWhite{1, 1, 1, 1};

}  // namespace

void RegisterHudSprites() {
  eng::SpriteAtlas& atlas = eng::SpriteAtlas::Shared();
  if (atlas.Contains("HudCoin")) return;

  {  // a gold coin
    Picture p(96, 96);
    p.Paint(Circle({48, 48}, 46), {0.78f, 0.48f, 0.06f, 1});
    p.Paint(Circle({48, 48}, 42), {0.99f, 0.8f, 0.24f, 1});
    p.Paint(Ring({48, 48}, 30, 5), {0.86f, 0.58f, 0.12f, 1});
    p.Paint(Circle({36, 34}, 7), {1, 1, 1, 0.55f});
    Register("HudCoin", p);
  }
  {  // a ticket with notched sides and a torn line
    Picture p(96, 64);
    p.Paint(Box({48, 32}, {45, 28}, 8), {0.98f, 0.52f, 0.22f, 1});
    p.Cut(Circle({3, 32}, 10));
    p.Cut(Circle({93, 32}, 10));
    for (int i = 0; i < 5; ++i) p.Paint(Box({66, 10.0f + i * 11}, {2, 3.5f}, 1), {1, 0.85f, 0.7f, 1});
    p.Paint(Triangle({30, 18}, {22, 44}, {42, 36}), {1, 0.9f, 0.75f, 1});
    Register("HudTicket", p);
  }
  {  // play: the face of every button that shows an ad
    Picture p(96, 96);
    p.Paint(Ring({48, 48}, 41, 7), kWhite);
    p.Paint(Triangle({39, 29}, {39, 67}, {70, 48}), kWhite);
    Register("HudPlay", p);
  }
  {  // gear
    Picture p(96, 96);
    for (int i = 0; i < 8; ++i) {
      float a = static_cast<float>(i) * 3.14159265f / 4.0f;
      Vec2 d{std::cos(a), std::sin(a)};
      p.Paint(Segment(Vec2{48, 48} + d * 26.0f, Vec2{48, 48} + d * 38.0f, 8), kWhite);
    }
    p.Paint(Circle({48, 48}, 29), kWhite);
    p.Cut(Circle({48, 48}, 12));
    Register("HudGear", p);
  }
  {  // speaker with two waves
    Picture p(96, 96);
    p.Paint(Box({28, 48}, {9, 12}, 3), kWhite);
    p.Paint(Triangle({30, 38}, {56, 18}, {56, 78}), kWhite);
    p.Paint(Triangle({30, 58}, {30, 38}, {56, 78}), kWhite);
    p.Paint(RightOf(Ring({56, 48}, 17, 6), 62), kWhite);
    p.Paint(RightOf(Ring({56, 48}, 31, 6), 64), kWhite);
    Register("HudSound", p);
    // The same speaker, silent: no waves, a cross instead.
    Picture off(96, 96);
    off.Paint(Box({28, 48}, {9, 12}, 3), kWhite);
    off.Paint(Triangle({30, 38}, {56, 18}, {56, 78}), kWhite);
    off.Paint(Triangle({30, 58}, {30, 38}, {56, 78}), kWhite);
    off.Paint(Segment({64, 36}, {86, 60}, 5), kWhite);
    off.Paint(Segment({64, 60}, {86, 36}, 5), kWhite);
    Register("HudSoundOff", off);
  }
  {  // a phone shaking
    Picture p(96, 96);
    p.Paint(BoxOutline({48, 48}, {17, 30}, 7, 6), kWhite);
    p.Paint(Box({48, 68}, {5, 2.5f}, 2), kWhite);
    for (float side : {-1.0f, 1.0f}) {
      float x = 48 + side * 30;
      p.Paint(Segment({x, 30}, {x + side * 6, 40}, 2.5f), kWhite);
      p.Paint(Segment({x + side * 6, 40}, {x, 50}, 2.5f), kWhite);
      p.Paint(Segment({x, 50}, {x + side * 6, 60}, 2.5f), kWhite);
    }
    Register("HudVibrate", p);
  }
  {  // a music note: the speaker's neighbour in the settings
    Picture p(96, 96);
    p.Paint(Circle({30, 70}, 12), kWhite);
    p.Paint(Circle({68, 62}, 12), kWhite);
    p.Paint(Segment({40, 70}, {40, 22}, 4), kWhite);
    p.Paint(Segment({78, 62}, {78, 14}, 4), kWhite);
    p.Paint(Segment({40, 22}, {78, 14}, 6), kWhite);
    Register("HudMusic", p);
  }
  {  // effects: a burst of rays around a dot
    Picture p(96, 96);
    for (int i = 0; i < 8; ++i) {
      float a = static_cast<float>(i) * 3.14159265f / 4.0f + 0.39f;
      Vec2 d{std::cos(a), std::sin(a)};
      float inner = i % 2 ? 22.0f : 18.0f, outer = i % 2 ? 34.0f : 42.0f;
      p.Paint(Segment(Vec2{48, 48} + d * inner, Vec2{48, 48} + d * outer, 4), kWhite);
    }
    p.Paint(Circle({48, 48}, 11), kWhite);
    Register("HudEffects", p);
  }
  {  // damage numbers: a number plate over a struck dot
    Picture p(96, 96);
    p.Paint(BoxOutline({48, 36}, {34, 18}, 8, 5), kWhite);
    p.Paint(Segment({30, 28}, {30, 44}, 3.5f), kWhite);
    p.Paint(Segment({44, 28}, {58, 28}, 3.5f), kWhite);
    p.Paint(Segment({58, 28}, {44, 44}, 3.5f), kWhite);
    p.Paint(Segment({44, 44}, {60, 44}, 3.5f), kWhite);
    p.Paint(Circle({48, 76}, 9), kWhite);
    Register("HudNumbers", p);
  }
  {  // screen shake: a screen between motion lines
    Picture p(96, 96);
    p.Paint(BoxOutline({48, 48}, {22, 17}, 5, 6), kWhite);
    for (float side : {-1.0f, 1.0f}) {
      p.Paint(Segment({48 + side * 32, 34}, {48 + side * 32, 62}, 3), kWhite);
      p.Paint(Segment({48 + side * 41, 40}, {48 + side * 41, 56}, 3), kWhite);
    }
    Register("HudShake", p);
  }
  {  // flashing: a bolt
    Picture p(96, 96);
    p.Paint(Triangle({58, 8}, {26, 54}, {52, 54}), kWhite);
    p.Paint(Triangle({44, 42}, {70, 42}, {38, 88}), kWhite);
    Register("HudFlash", p);
  }
  {  // the shade behind the top of the play screen: dark at the top, clear below
    const int w = 4, hgt = 64;
    std::vector<uint8_t> bytes(static_cast<size_t>(w * hgt * 4));
    for (int y = 0; y < hgt; ++y) {
      float t = static_cast<float>(y) / static_cast<float>(hgt - 1);  // 0 at the top
      float a = t < 0.6f ? 0.62f : 0.62f * (1.0f - (t - 0.6f) / 0.4f);
      for (int x = 0; x < w; ++x) {
        uint8_t* px = &bytes[static_cast<size_t>((y * w + x) * 4)];
        px[0] = 10;
        px[1] = 12;
        px[2] = 20;
        px[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
      }
    }
    eng::SpriteAtlas::Shared().Register("HudTopShade", w, hgt, bytes);
  }
  {  // the hurt edge: clear in the middle, red toward the border
    const int w = 72, hgt = 128;
    std::vector<uint8_t> bytes(static_cast<size_t>(w * hgt * 4));
    for (int y = 0; y < hgt; ++y)
      for (int x = 0; x < w; ++x) {
        // Distance to the nearest border, as a share of the shorter side.
        float d = static_cast<float>(std::min({x, y, w - 1 - x, hgt - 1 - y})) / static_cast<float>(w);
        float a = std::clamp(1.0f - d / 0.22f, 0.0f, 1.0f);
        uint8_t* px = &bytes[static_cast<size_t>((y * w + x) * 4)];
        px[0] = 235;
        px[1] = 30;
        px[2] = 36;
        px[3] = static_cast<uint8_t>(a * a * 255.0f + 0.5f);
      }
    eng::SpriteAtlas::Shared().Register("HudHurtEdge", w, hgt, bytes);
  }
  {  // the two faces of a switch
    Picture on(144, 80), off(144, 80);
    on.Paint(Box({72, 40}, {70, 38}, 38), {0.25f, 0.78f, 0.42f, 1});
    on.Paint(Circle({104, 40}, 30), kWhite);
    off.Paint(Box({72, 40}, {70, 38}, 38), {0.42f, 0.44f, 0.5f, 1});
    off.Paint(Circle({40, 40}, 30), {0.85f, 0.86f, 0.9f, 1});
    Register("HudSwitchOn", on);
    Register("HudSwitchOff", off);
  }
  {  // reward frames: yellow for a red skill, blue for a blue one
    Picture yellow(128, 128), blue(128, 128);
    yellow.Paint(Box({64, 64}, {58, 58}, 22), {0.99f, 0.78f, 0.2f, 0.22f});
    yellow.Paint(BoxOutline({64, 64}, {56, 56}, 20, 9), {0.99f, 0.78f, 0.2f, 1});
    blue.Paint(Box({64, 64}, {58, 58}, 22), {0.3f, 0.62f, 1, 0.22f});
    blue.Paint(BoxOutline({64, 64}, {56, 56}, 20, 9), {0.3f, 0.62f, 1, 1});
    Register("HudFrameYellow", yellow);
    Register("HudFrameBlue", blue);
  }
  {  // the coin wheel's pointer
    Picture p(64, 64);
    p.Paint(Triangle({4, 6}, {60, 6}, {32, 60}), {0.1f, 0.1f, 0.14f, 1});
    p.Paint(Triangle({12, 11}, {52, 11}, {32, 50}), kWhite);
    Register("HudArrow", p);
  }
  {  // heart
    Picture p(96, 96);
    p.Paint(Circle({33, 37}, 20), {0.94f, 0.27f, 0.33f, 1});
    p.Paint(Circle({63, 37}, 20), {0.94f, 0.27f, 0.33f, 1});
    p.Paint(Triangle({14, 45}, {82, 45}, {48, 84}), {0.94f, 0.27f, 0.33f, 1});
    p.Paint(Circle({30, 31}, 6), {1, 1, 1, 0.45f});
    Register("HudHeart", p);
  }
  {  // chest
    Picture p(128, 112);
    p.Paint(Box({64, 74}, {56, 34}, 8), {0.6f, 0.36f, 0.17f, 1});
    p.Paint(Box({64, 34}, {58, 22}, 16), {0.5f, 0.29f, 0.13f, 1});
    p.Paint(Box({64, 64}, {8, 50}, 2), {0.99f, 0.78f, 0.24f, 1});
    p.Paint(Box({64, 58}, {14, 16}, 4), {0.99f, 0.82f, 0.3f, 1});
    p.Paint(Circle({64, 58}, 4), {0.45f, 0.28f, 0.1f, 1});
    Register("HudChest", p);
  }
  {  // gift
    Picture p(96, 96);
    p.Paint(Box({48, 62}, {36, 28}, 6), {0.92f, 0.33f, 0.56f, 1});
    p.Paint(Box({48, 32}, {42, 10}, 5), {0.98f, 0.42f, 0.64f, 1});
    p.Paint(Box({48, 58}, {7, 36}, 2), {0.99f, 0.8f, 0.26f, 1});
    p.Paint(Ring({37, 15}, 8, 6), {0.99f, 0.8f, 0.26f, 1});
    p.Paint(Ring({59, 15}, 8, 6), {0.99f, 0.8f, 0.26f, 1});
    Register("HudGift", p);
  }
  {  // crossed swords: the kills
    Picture p(96, 96);
    const Vec4 blade{0.86f, 0.88f, 0.93f, 1};
    const Vec4 hilt{0.99f, 0.75f, 0.26f, 1};
    p.Paint(Segment({20, 20}, {70, 70}, 6), blade);
    p.Paint(Segment({76, 20}, {26, 70}, 6), blade);
    p.Paint(Segment({58, 78}, {78, 58}, 5), hilt);
    p.Paint(Segment({18, 58}, {38, 78}, 5), hilt);
    p.Paint(Segment({74, 74}, {84, 84}, 6), hilt);
    p.Paint(Segment({22, 74}, {12, 84}, 6), hilt);
    Register("HudSwords", p);
  }
  {  // rings for the countdowns (drawn with a radial fill)
    Picture ring(256, 256), spinner(96, 96);
    ring.Paint(Ring({128, 128}, 112, 26), kWhite);
    spinner.Paint(Ring({48, 48}, 38, 10), kWhite);
    Register("HudRing", ring);
    Register("HudSpinner", spinner);
  }
}

// =====================================================================================
// 2. Widget helpers
// =====================================================================================

namespace {

// Palette of the panels.
const Vec4 kBackdrop{0.02f, 0.03f, 0.06f, 0.78f};
const Vec4 kCard{0.12f, 0.14f, 0.22f, 0.97f};
const Vec4 kCardInner{0.18f, 0.21f, 0.32f, 1};
const Vec4 kGold{0.99f, 0.76f, 0.24f, 1};
const Vec4 kOrange{0.98f, 0.58f, 0.16f, 1};
const Vec4 kGreen{0.22f, 0.72f, 0.4f, 1};
const Vec4 kBlue{0.22f, 0.5f, 0.95f, 1};
const Vec4 kRed{0.92f, 0.28f, 0.3f, 1};
const Vec4 kGrey{0.38f, 0.4f, 0.48f, 1};
const Vec4 kDim{1, 1, 1, 0.65f};
const Vec4 kClear{0, 0, 0, 0};
// The rim of the texts that sit over the field (banners, prompts).
const Vec4 kOutline{0.03f, 0.03f, 0.06f, 0.9f};

constexpr Vec2 kCenter{0.5f, 0.5f};

eng::GameObject& Node(eng::GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size) {
  eng::GameObject& g = parent.AddChild(std::move(name));
  g.AddComponent<eng::RectTransform>().Place(anchor, pos, size);
  return g;
}

eng::GameObject& Stretched(eng::GameObject& parent, std::string name) {
  eng::GameObject& g = parent.AddChild(std::move(name));
  g.AddComponent<eng::RectTransform>().Stretch();
  return g;
}

// A picture or a plain (rounded) panel; decoration does not catch touches.
eng::Image& Img(eng::GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, Vec4 color,
                float radius = 0, std::string sprite = {}) {
  eng::GameObject& g = Node(parent, std::move(name), anchor, pos, size);
  auto& img = g.AddComponent<eng::Image>();
  img.color = color;
  img.cornerRadius = radius;
  img.sprite = std::move(sprite);
  img.raycastTarget = false;
  return img;
}

eng::Image& Icon(eng::GameObject& parent, std::string name, std::string sprite, Vec2 pos, float size,
                 Vec2 anchor = kCenter) {
  return Img(parent, std::move(name), anchor, pos, {size, size}, kWhite, 0, std::move(sprite));
}

eng::Text& Txt(eng::GameObject& parent, std::string name, std::string text, Vec2 pos, Vec2 size, float fontSize,
               Vec4 color = kWhite, bool bold = false, eng::TextAlign align = eng::TextAlign::Center,
               Vec2 anchor = kCenter) {
  eng::GameObject& g = Node(parent, std::move(name), anchor, pos, size);
  auto& t = g.AddComponent<eng::Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = color;
  t.bold = bold;
  t.alignment = align;
  return t;
}

// A big rounded button with a bold label (its child "Label").
eng::Button& Btn(eng::GameObject& parent, std::string name, std::string label, Vec2 pos, Vec2 size, Vec4 color,
                 float fontSize = 56, Vec2 anchor = kCenter) {
  eng::GameObject& g = Node(parent, std::move(name), anchor, pos, size);
  auto& img = g.AddComponent<eng::Image>();
  img.color = color;
  img.cornerRadius = std::min(size.x, size.y) * 0.3f;
  auto& button = g.AddComponent<eng::Button>();
  Txt(g, "Label", std::move(label), {0, 0}, size, fontSize, kWhite, true);
  return button;
}

eng::Text& LabelOf(eng::Button& button) {
  return *button.gameObject().transform().Find("Label")->gameObject().GetComponent<eng::Text>();
}
void MoveLabel(eng::Button& button, Vec2 pos) {
  LabelOf(button).rect()->anchoredPosition = pos;
}

// A full-screen panel: a dark backdrop that swallows touches, inactive.
eng::GameObject& Overlay(eng::GameObject& parent, std::string name, Vec4 color = kBackdrop) {
  eng::GameObject& g = parent.AddChild(std::move(name));
  g.SetActive(false);
  g.AddComponent<eng::RectTransform>().Stretch();
  g.AddComponent<eng::Image>().color = color;
  return g;
}

eng::GameObject& Card(eng::GameObject& parent, std::string name, Vec2 pos, Vec2 size, Vec4 color = kCard) {
  eng::Image& img = Img(parent, std::move(name), kCenter, pos, size, color, 56);
  img.raycastTarget = true;  // a tap on the card is not a tap on the backdrop
  return img.gameObject();
}

eng::GameObject* Child(eng::GameObject& parent, std::string_view name) {
  eng::Transform* t = parent.transform().Find(name);
  if (!t) {
    eng::Log::Error("HUD: the scene has no \"", name, "\" under \"", parent.name(), "\"");
    return nullptr;
  }
  return &t->gameObject();
}

void SetActive(eng::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}

// The coin (or ticket) figure of a row: icon then number, left to right.
eng::Text& Amount(eng::GameObject& parent, std::string name, std::string sprite, Vec2 pos, float fontSize,
                  Vec4 color = kWhite) {
  eng::GameObject& row = Node(parent, std::move(name), kCenter, pos, {420, fontSize * 1.6f});
  const float icon = fontSize * 1.3f;
  Icon(row, "Icon", std::move(sprite), {-120, 0}, icon);
  // The number starts a little right of the icon.
  const float left = -120 + icon * 0.5f + 20;
  return Txt(row, "Amount", "0", {left + 150, 0}, {300, fontSize * 1.4f}, fontSize, color, true, eng::TextAlign::Left);
}

// =====================================================================================
// 3. Small display components of the panels
// =====================================================================================

// Runs a radial fill round and round on real time (the wait spinner).
class FillLoop : public eng::Component {
 public:
  eng::Image* image = nullptr;
  float seconds = 0.9f;
  void OnEnable() override {
    if (!image) return;
    image->fillAmount = 0;
    eng::UiTweens::ImageFill(*image, 1, seconds).SetLoops(-1).SetEase(eng::Ease::InOutSine).SetUpdate(true);
  }
  void OnDisable() override {
    if (image) eng::Tweens::Kill(image);
  }
};

// Shows the ticket face of a button when the hero has a ticket to spend,
// the ad face otherwise; chosen each time the button shows.
class TicketOrAdFace : public eng::Component {
 public:
  eng::GameObject* ticketFace = nullptr;
  eng::GameObject* adFace = nullptr;
  void OnEnable() override {
    bool ticket = Player::instance && Player::instance->ticket > 0;
    SetActive(ticketFace, ticket);
    SetActive(adFace, !ticket);
  }
};

// The blast's flash (the bomb's and the win's): it fades out on its own
// (real time) and never stands between the player's finger and the panels
// under it. With reduced flashing it is a soft, slower veil.
class FlashFade : public eng::Component {
 public:
  eng::Image* image = nullptr;
  float alpha = 0.8f;
  float seconds = 0.45f;
  float reducedAlpha = 0.22f;
  float reducedSeconds = 0.9f;
  void OnEnable() override {
    if (!image) return;
    const bool soft = Settings::reducedFlashing();
    const float from = soft ? std::min(alpha, reducedAlpha) : alpha;
    image->color.w = from;
    eng::Tweens::Float(this, &gameObject(), from, 0, soft ? reducedSeconds : seconds,
                       [img = image](float a) { img->color.w = a; })
        .SetEase(eng::Ease::OutQuad)
        .SetUpdate(true)
        .OnComplete([this] { gameObject().SetActive(false); });
  }
  void OnDisable() override { eng::Tweens::Kill(this); }
};

// =====================================================================================
// 4. The pieces
// =====================================================================================

// What the pieces made, for the wiring.
struct Hud {
  eng::Engine* engine = nullptr;
  UIManager* ui = nullptr;
  playBtnController* buttons = nullptr;
  eng::GameObject* canvas = nullptr;
  eng::GameObject* playPanel = nullptr;

  eng::GameObject* pausePanel = nullptr;
  PausePanel* pause = nullptr;
  eng::Button* resumeBtn = nullptr;

  RevivePanel* revive = nullptr;
  eng::Button* reviveTicketBtn = nullptr;
  eng::Button* reviveAdBtn = nullptr;
  eng::Button* reviveNoThanksBtn = nullptr;

  EndGamePanel* end = nullptr;
  struct Outcome {
    eng::Button* x3 = nullptr;
    CoinGacha* gacha = nullptr;
    eng::Button* watch = nullptr;
    eng::Button* proceed = nullptr;  // next chapter (win) or retry (loss)
    eng::Button* replay = nullptr;   // win only
  };
  Outcome win, lose;

  RandomChest* chest = nullptr;
  eng::Button* freeBtn = nullptr;
  eng::Button* takeAllBtn = nullptr;
  eng::Button* coinBtn = nullptr;

  AdOfferPanel* offer = nullptr;
  eng::Button* offerBtn = nullptr;
  eng::Button* freeRewardBtn = nullptr;
  eng::Button* offerWatchBtn = nullptr;
  eng::Button* offerCloseBtn = nullptr;

  eng::Button* settingBtn = nullptr;
  eng::Button* soundBtn = nullptr;
  eng::Button* vibrateBtn = nullptr;
  eng::Button* floatStickBtn = nullptr;
  eng::Button* damageNumbersBtn = nullptr;
  eng::Button* screenShakeBtn = nullptr;
  eng::Button* reducedFlashingBtn = nullptr;
};

CoinRender& CoinLabel(eng::GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, UIManager& ui) {
  eng::Image& plate = Img(parent, std::move(name), anchor, pos, {250, 80}, {0, 0, 0, 0.45f}, 40);
  Icon(plate.gameObject(), "Icon", "HudCoin", {-88, 0}, 66);
  auto& r = plate.gameObject().AddComponent<CoinRender>();
  r.coinText = &Txt(plate.gameObject(), "Amount", "0", {40, 0}, {150, 70}, 46, kGold, true, eng::TextAlign::Left);
  ui.coinRenders.push_back(&r);
  return r;
}

// `spendMark`: a "-1" shows under the amount as a ticket is spent.
TicketRender& TicketLabel(eng::GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, UIManager& ui,
                          bool spendMark = true) {
  eng::Image& plate = Img(parent, std::move(name), anchor, pos, {220, 80}, {0, 0, 0, 0.45f}, 40);
  Icon(plate.gameObject(), "Icon", "HudTicket", {-70, 0}, 70);
  auto& r = plate.gameObject().AddComponent<TicketRender>();
  r.ticketText = &Txt(plate.gameObject(), "Amount", "0", {50, 0}, {110, 70}, 46, kWhite, true, eng::TextAlign::Left);
  if (spendMark) {
    eng::Text& minus = Txt(plate.gameObject(), "TicketMinus", "-1", {70, -64}, {120, 60}, 44, kRed, true);
    minus.gameObject().SetActive(false);
    r.ticketMinus = &minus.gameObject();
  }
  ui.ticketRenders.push_back(&r);
  return r;
}

// Coins and tickets at the top left, over the play screen and the panels.
void BuildTopBar(Hud& h) {
  BuildCurrencyLabels(Stretched(*h.canvas, "TopBar"), *h.ui, true);
}

// The menu pieces: the offer on the left, the settings at the top right.
void BuildMenu(Hud& h) {
  // The offer button, with the free-reward button under it (they slide out together).
  eng::Button& offerBtn =
      Btn(*h.canvas, "OfferBtn", "", {40, 160}, {200, 220}, {0.45f, 0.2f, 0.5f, 0.95f}, 40, {0, 0.5f});
  Icon(offerBtn.gameObject(), "Gift", "HudGift", {0, 24}, 120);
  MoveLabel(offerBtn, {0, -70});
  LabelOf(offerBtn).text = "OFFER";
  h.offerBtn = &offerBtn;
  h.ui->offerBtn = offerBtn.gameObject().GetComponent<eng::RectTransform>();

  eng::Button& freeBtn = Btn(offerBtn.gameObject(), "FreeRewardBtn", "", {0, -250}, {200, 200}, kGreen, 34);
  Icon(freeBtn.gameObject(), "Play", "HudPlay", {0, 40}, 80);
  Txt(freeBtn.gameObject(), "Reward", "+20", {-40, -34}, {120, 50}, 36, kGold, true);
  Icon(freeBtn.gameObject(), "Coin", "HudCoin", {28, -34}, 40);
  Txt(freeBtn.gameObject(), "Ticket", "+1", {-40, -76}, {120, 44}, 32, kWhite, true);
  Icon(freeBtn.gameObject(), "TicketIcon", "HudTicket", {30, -76}, 44);
  LabelOf(freeBtn).gameObject().SetActive(false);
  h.freeRewardBtn = &freeBtn;

  // The offer panel itself.
  eng::GameObject& panel = Overlay(*h.canvas, "AdOfferPanel");
  h.offer = &panel.AddComponent<AdOfferPanel>();
  eng::GameObject& card = Card(panel, "Card", {0, 60}, {860, 1000});
  Txt(card, "Title", "SPECIAL OFFER", {-20, 400}, {640, 110}, 64, kGold, true);
  Icon(card, "Gift", "HudGift", {0, 200}, 240);
  h.offer->coinText = &Amount(card, "Coins", "HudCoin", {0, -10}, 70, kGold);
  Amount(card, "Tickets", "HudTicket", {0, -120}, 60).text = "1";
  eng::Button& watch = Btn(card, "WatchButton", "WATCH AD", {40, -330}, {600, 150}, kGreen, 58);
  Icon(watch.gameObject(), "Play", "HudPlay", {-230, 0}, 84);
  h.offerWatchBtn = &watch;
  h.offerCloseBtn = &Btn(card, "CloseButton", "X", {-36, -36}, {100, 100}, kGrey, 48, {1, 1});

  // Settings: the gear and the list it opens.
  eng::Button& gear = Btn(*h.canvas, "SettingBtn", "", {-40, -130}, {130, 130}, {0, 0, 0, 0.45f}, 40, {1, 1});
  Icon(gear.gameObject(), "Gear", "HudGear", {0, 0}, 90);
  h.settingBtn = &gear;
  h.ui->settingBtn = &gear.gameObject();

  // One row per setting, from the top: icon, name, and its switch or bar.
  // Rows are added at the bottom; the list grows to hold them.
  constexpr float kRowHeight = 104, kListWidth = 700, kPad = 24;
  eng::Image& list = Img(*h.canvas, "SettingList", {1, 1}, {-40, -280}, {kListWidth, 2 * kPad}, kCard, 40);
  list.raycastTarget = true;
  list.gameObject().SetActive(false);
  h.ui->settingList = &list.gameObject();
  auto* listRect = list.gameObject().GetComponent<eng::RectTransform>();
  int rows = 0;
  // Every piece of a row hangs from the list's top edge, so the list can
  // grow downward without moving its rows.
  auto place = [&](eng::GameObject& g, float y) {
    auto* rt = g.GetComponent<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
    rt->pivot = kCenter;
    rt->anchoredPosition.y = y;
  };
  float rowY = 0;
  auto nextRow = [&](const char* name, const char* label, const char* sprite) {
    rowY = -kPad - kRowHeight * (static_cast<float>(rows) + 0.5f);
    ++rows;
    listRect->sizeDelta.y = kRowHeight * static_cast<float>(rows) + 2 * kPad;
    place(Icon(list.gameObject(), eng::Cat(name, "Icon"), sprite, {-290, 0}, 68).gameObject(), rowY);
    place(Txt(list.gameObject(), eng::Cat(name, "Label"), label, {-80, 0}, {330, 60}, 36, kWhite, true,
              eng::TextAlign::Left)
              .gameObject(),
          rowY);
  };
  auto switchRow = [&](const char* name, const char* label, const char* sprite) -> eng::Button& {
    nextRow(name, label, sprite);
    eng::GameObject& btn = Node(list.gameObject(), name, kCenter, {250, 0}, {144, 80});
    place(btn, rowY);
    auto& hit = btn.AddComponent<eng::Image>();
    hit.color = kClear;
    auto& b = btn.AddComponent<eng::Button>();
    // Child 0 the "on" picture, child 1 the "off" one.
    Img(btn, "On", kCenter, {0, 0}, {144, 80}, kWhite, 0, "HudSwitchOn");
    Img(btn, "Off", kCenter, {0, 0}, {144, 80}, kWhite, 0, "HudSwitchOff").gameObject().SetActive(false);
    return b;
  };
  auto volumeRow = [&](const char* name, const char* label, const char* sprite) -> VolumeBar& {
    nextRow(name, label, sprite);
    // The bar catches touches a little above and below its drawn track.
    eng::GameObject& bar = Node(list.gameObject(), name, kCenter, {185, 0}, {280, 80});
    place(bar, rowY);
    bar.AddComponent<eng::Image>().color = kClear;
    auto& v = bar.AddComponent<VolumeBar>();
    Img(bar, "Track", kCenter, {0, 0}, {280, 30}, {1, 1, 1, 0.15f}, 15);
    eng::Image& fill = Img(bar, "Fill", kCenter, {0, 0}, {280, 30}, kGreen, 15);
    fill.fillMethod = eng::FillMethod::Horizontal;
    v.fill = &fill;
    v.label = &Txt(list.gameObject(), eng::Cat(name, "Percent"), "100%", {-5, 0}, {90, 50}, 30, kDim, true,
                   eng::TextAlign::Right);
    place(v.label->gameObject(), rowY);
    return v;
  };
  h.soundBtn = &switchRow("SoundBtn", "Sound", "HudSound");
  h.ui->musicVolumeBar = &volumeRow("MusicVolume", "Music", "HudMusic");
  h.ui->effectsVolumeBar = &volumeRow("EffectsVolume", "Effects", "HudEffects");
  h.vibrateBtn = &switchRow("VibrateBtn", "Vibrate", "HudVibrate");
  // Off: the stick stays where it is drawn; on: it comes under the thumb.
  h.floatStickBtn = &switchRow("FloatStickBtn", "Floating stick", "joystick_base");
  h.ui->floatStickBtn = &h.floatStickBtn->gameObject();
  h.damageNumbersBtn = &switchRow("DamageNumbersBtn", "Damage numbers", "HudNumbers");
  h.screenShakeBtn = &switchRow("ScreenShakeBtn", "Screen shake", "HudShake");
  h.reducedFlashingBtn = &switchRow("ReducedFlashingBtn", "Reduce flashing", "HudFlash");
  h.ui->soundBtn = &h.soundBtn->gameObject();
  if (eng::Transform* icon = list.transform().Find("SoundBtnIcon"))
    h.ui->soundIcon = icon->gameObject().GetComponent<eng::Image>();
  h.ui->vibrateBtn = &h.vibrateBtn->gameObject();
  h.ui->damageNumbersBtn = &h.damageNumbersBtn->gameObject();
  h.ui->screenShakeBtn = &h.screenShakeBtn->gameObject();
  h.ui->reducedFlashingBtn = &h.reducedFlashingBtn->gameObject();
}

// The boss warning on the play screen (the bosses show it).
void BuildWarning(Hud& h) {
  // Below the boss's bar and its name, which come with it.
  eng::Text& warning = Txt(*h.playPanel, "WarningText", "BOSS INCOMING!", {0, 230}, {1000, 130}, 96, kRed, true);
  warning.outlineColor = kOutline;
  warning.gameObject().SetActive(false);
  warning.gameObject().AddComponent<AutoHide>().seconds = 3;
  h.ui->warningText = &warning.gameObject();
}

// The pause panel: the eight slots of the owned-skills strip, red then blue.
void BuildPause(Hud& h) {
  eng::GameObject& panel = Overlay(*h.canvas, "PausePanel");
  h.pausePanel = &panel;
  h.pause = &panel.AddComponent<PausePanel>();
  h.ui->pausePanel = panel.GetComponent<eng::RectTransform>();

  eng::GameObject& card = Card(panel, "Card", {0, 40}, {980, 1620});
  Txt(card, "Title", "PAUSED", {0, 720}, {800, 120}, 92, kWhite, true);
  Txt(card, "Weapons", "WEAPONS", {-290, 620}, {300, 50}, 34, kGold, true, eng::TextAlign::Left);
  Txt(card, "Passives", "PASSIVES", {-290, 40}, {300, 50}, 34, {0.45f, 0.7f, 1, 1}, true, eng::TextAlign::Left);
  for (int k = 0; k < PausePanel::kSlots; ++k) {
    // Two groups of four rows: the red slots, then the blue ones.
    float y = 520 - static_cast<float>(k) * 130 - (k >= 4 ? 60 : 0);
    eng::GameObject& row = Node(card, eng::Cat("Slot", k), kCenter, {0, y}, {900, 120});
    Img(row, "Back", kCenter, {0, 0}, {900, 116}, kCardInner, 28);
    eng::Image& frame =
        Img(row, "Frame", kCenter, {-380, 0}, {116, 116}, kWhite, 0, k < 4 ? "HudFrameYellow" : "HudFrameBlue");
    frame.gameObject().SetActive(false);
    h.pause->frameImages[k] = &frame.gameObject();
    h.pause->skillImages[k] = &Img(row, "Skill", kCenter, {-380, 0}, {92, 92}, kWhite, 18);
    eng::Image& badge = Img(row, "LevelBadge", kCenter, {-320, -38}, {60, 46}, {0, 0, 0, 0.7f}, 20);
    h.pause->skillLevels[k] = &Txt(badge.gameObject(), "Level", "0", {0, 0}, {60, 46}, 32, kGold, true);
    h.pause->skillDescribes[k] = &Txt(row, "Describe", "", {90, 0}, {680, 110}, 32, kDim, false, eng::TextAlign::Left);
  }
  h.resumeBtn = &Btn(card, "ResumeButton", "RESUME", {0, -700}, {600, 150}, kGreen, 64);
  h.ui->resumeButton = h.resumeBtn;
}

// The revive offer: the ring runs out on real time, the number counts down.
void BuildRevive(Hud& h, eng::GameObject& panel) {
  h.revive = panel.GetComponent<RevivePanel>();
  if (!h.revive) h.revive = &panel.AddComponent<RevivePanel>();
  // The panel's own image only catches touches; the backdrop darkens.
  if (auto* img = panel.GetComponent<eng::Image>()) img->color = kClear;
  eng::GameObject& backdrop = Stretched(panel, "BlackBackGround");
  backdrop.AddComponent<eng::Image>().color = {0, 0, 0, 0.72f};
  h.revive->blackBackGround = &backdrop;
  h.revive->cooldown = 5;

  eng::GameObject& card = Card(panel, "Card", {0, 40}, {860, 1240});
  Txt(card, "Title", "REVIVE?", {0, 510}, {800, 120}, 96, kWhite, true);
  Img(card, "RingTrack", kCenter, {0, 190}, {420, 420}, {1, 1, 1, 0.12f}, 0, "HudRing");
  eng::Image& timer = Img(card, "ReviveTimer", kCenter, {0, 190}, {420, 420}, kOrange, 0, "HudRing");
  timer.fillMethod = eng::FillMethod::Radial360;
  h.revive->reviveTimer = &timer;
  Icon(card, "Heart", "HudHeart", {0, 250}, 120);
  h.revive->countdownText = &Txt(card, "ReviveCountdown", "5", {0, 120}, {200, 120}, 100, kWhite, true);
  Txt(card, "Hint", "Get back up with full health", {0, -80}, {800, 70}, 44, kDim);

  eng::Button& ticket = Btn(card, "TicketButton", "REVIVE", {-40, -250}, {620, 160}, kGreen, 64);
  Icon(ticket.gameObject(), "Ticket", "HudTicket", {210, 0}, 90);
  Txt(ticket.gameObject(), "Cost", "1", {270, -30}, {60, 50}, 40, kWhite, true);
  h.reviveTicketBtn = &ticket;
  h.revive->ticketBtn = &ticket.gameObject();
  eng::Button& ad = Btn(card, "AdButton", "REVIVE", {-40, -250}, {620, 160}, kBlue, 64);
  Icon(ad.gameObject(), "Play", "HudPlay", {220, 0}, 96);
  h.reviveAdBtn = &ad;
  h.revive->adBtn = &ad.gameObject();
  TicketLabel(card, "Tickets", kCenter, {0, -400}, *h.ui);
  eng::Button& noThanks = Btn(card, "NoThanksButton", "No thanks", {0, -530}, {360, 90}, kClear, 40);
  h.reviveNoThanksBtn = &noThanks;
}

// One outcome's layout of the end panel: figures, the X3 bonus, the coin
// wheel and the ways out.
void BuildOutcome(Hud& h, eng::GameObject& panel, bool win, Hud::Outcome& out) {
  const int entry = win ? EndGamePanel::kWin : EndGamePanel::kLose;
  eng::GameObject& layout = Stretched(panel, win ? "WinLayout" : "LoseLayout");
  layout.SetActive(false);
  (win ? h.end->winLayout : h.end->loseLayout) = &layout;

  // The card fits its content: the run's figures and its weapons at the
  // top, the bonus and the coin wheel, the ways out at the bottom (a win has
  // one more button). Positions below are from the middle of the whole
  // layout; Y() turns them into the card's own.
  const float top = 700, bottom = win ? -730 : -590;
  const float middle = (top + bottom) * 0.5f;
  auto Y = [middle](float y) { return y - middle; };
  eng::GameObject& card = Card(layout, "Card", {0, -80 + middle}, {960, top - bottom + 40});
  EndGamePanel::Stats& stats = h.end->stats[static_cast<size_t>(entry)];

  // The figures of the run: four chips, the number over its caption.
  auto chip = [&](const char* name, const char* caption, float x, Vec4 color) -> eng::Text& {
    Img(card, eng::Cat(name, "Chip"), kCenter, {x, Y(610)}, {214, 130}, kCardInner, 28);
    Txt(card, eng::Cat(name, "Caption"), caption, {x, Y(575)}, {214, 44}, 30, kDim);
    return Txt(card, name, "0", {x, Y(635)}, {214, 70}, 54, color, true);
  };
  stats.time = &chip("Time", "Survived", -345, kWhite);
  stats.level = &chip("Level", "Level", -115, {0.45f, 0.7f, 1, 1});
  h.end->cntText[entry] = &chip("KillCount", "Kills", 115, kWhite);
  stats.coins = &chip("Coins", "Coins", 345, kGold);

  // What each weapon did, as bars against the strongest.
  Txt(card, "DamageTitle", "DAMAGE BY WEAPON", {-150, Y(520)}, {600, 44}, 32, kGold, true, eng::TextAlign::Left);
  for (int i = 0; i < EndGamePanel::kBars; ++i) {
    const float y = 465 - static_cast<float>(i) * 60;
    eng::GameObject& row = Node(card, eng::Cat("Weapon", i), kCenter, {0, Y(y)}, {900, 56});
    EndGamePanel::WeaponBar& bar = stats.bars[static_cast<size_t>(i)];
    bar.row = &row;
    bar.icon = &Img(row, "Icon", kCenter, {-420, 0}, {52, 52}, kWhite, 10);
    bar.name = &Txt(row, "Name", "", {-270, 0}, {240, 50}, 28, kWhite, false, eng::TextAlign::Left);
    Img(row, "Track", kCenter, {90, 0}, {420, 34}, {1, 1, 1, 0.1f}, 17);
    eng::Image& fill = Img(row, "Fill", kCenter, {90, 0}, {420, 34}, kOrange, 17);
    fill.fillMethod = eng::FillMethod::Horizontal;
    bar.fill = &fill;
    bar.value = &Txt(row, "Damage", "0", {380, 0}, {160, 50}, 32, kWhite, true, eng::TextAlign::Right);
    row.SetActive(false);
  }
  eng::Text& none = Txt(card, "NoDamage", "No weapon landed a hit", {0, Y(375)}, {800, 50}, 32, kDim);
  none.gameObject().SetActive(false);
  stats.noDamage = &none.gameObject();

  // The chapter's bests, kept in the save.
  stats.best = &Txt(card, "Best", "", {-90, Y(215)}, {640, 50}, 36, kDim, false, eng::TextAlign::Left);
  eng::Text& newBest = Txt(card, "NewBest", "NEW BEST!", {330, Y(215)}, {240, 50}, 36, kGold, true);
  newBest.gameObject().SetActive(false);
  stats.newBest = &newBest.gameObject();
  Img(card, "Rule", kCenter, {0, Y(180)}, {860, 3}, {1, 1, 1, 0.12f});

  Icon(card, "Bonus", "HudCoin", {-330, Y(120)}, 84);
  Txt(card, "BonusCaption", "Coin bonus", {-40, Y(120)}, {440, 60}, 40, kDim, false, eng::TextAlign::Left);
  h.end->coinText[entry] =
      &Txt(card, "BonusCoins", "0", {120, Y(120)}, {200, 80}, 64, kGold, true, eng::TextAlign::Right);
  eng::Button& x3 = Btn(card, "X3Button", "", {330, Y(120)}, {200, 110}, kBlue, 50);
  Icon(x3.gameObject(), "Play", "HudPlay", {-55, 0}, 60);
  eng::Text& x3Label = LabelOf(x3);
  x3Label.text = "X3";
  MoveLabel(x3, {30, 0});
  h.end->x3CoinBtn.push_back(&x3);
  h.end->x3Text.push_back(&x3Label);
  Txt(card, "X3Hint", "Watch ads to collect the bonus", {0, Y(40)}, {900, 50}, 34, kDim);

  // The coin wheel: bands of x2, x3, x5, x3, x2 under a sweeping arrow.
  auto& gacha = card.AddComponent<CoinGacha>();
  gacha.isLose = !win;
  out.gacha = &gacha;
  Txt(card, "GachaTitle", "Multiply your coins", {0, Y(-40)}, {900, 70}, 48, kWhite, true);
  struct Band {
    float from, to;
    const char* label;
    Vec4 color;
  };
  const Band bands[] = {{-260, -170, "x2", {0.3f, 0.55f, 0.95f, 1}},
                        {-170, -70, "x3", {0.22f, 0.72f, 0.4f, 1}},
                        {-70, 70, "x5", {0.99f, 0.7f, 0.2f, 1}},
                        {70, 170, "x3", {0.22f, 0.72f, 0.4f, 1}},
                        {170, 260, "x2", {0.3f, 0.55f, 0.95f, 1}}};
  eng::GameObject& wheel = Node(card, "Wheel", kCenter, {0, Y(-185)}, {540, 90});
  for (const Band& b : bands) {
    eng::Image& band = Img(wheel, eng::Cat("Band", b.label), kCenter, {(b.from + b.to) * 0.5f, 0},
                           {b.to - b.from - 4, 84}, b.color, 16);
    Txt(band.gameObject(), "Label", b.label, {0, 0}, {b.to - b.from, 84}, 40, kWhite, true);
  }
  eng::Image& arrow = Img(wheel, "Arrow", kCenter, {0, 80}, {64, 64}, kWhite, 0, "HudArrow");
  gacha.arrow = arrow.rect();

  eng::Button& watch = Btn(card, "GachaWatchButton", "", {0, Y(-340)}, {640, 150}, kGreen, 56);
  Icon(watch.gameObject(), "Play", "HudPlay", {-230, 0}, 86);
  Icon(watch.gameObject(), "Coin", "HudCoin", {-110, 0}, 70);
  gacha.gachaText =
      &Txt(watch.gameObject(), "Reward", "0", {90, 0}, {300, 100}, 64, kWhite, true, eng::TextAlign::Left);
  LabelOf(watch).gameObject().SetActive(false);
  gacha.watchBtn = &watch;
  out.watch = &watch;

  // The way on takes the plain coins: next chapter after a win, retry after a loss.
  eng::Button& proceed = Btn(card, win ? "NextButton" : "RetryButton", win ? "NEXT CHAPTER" : "RETRY", {0, Y(-510)},
                             {640, 150}, kOrange, 58);
  MoveLabel(proceed, {0, 16});
  eng::GameObject& plain = Node(proceed.gameObject(), "Plain", kCenter, {0, -44}, {300, 50});
  Icon(plain, "Coin", "HudCoin", {-50, 0}, 40);
  gacha.noThanksText = &Txt(plain, "Coins", "0", {82, 0}, {160, 50}, 38, kGold, true, eng::TextAlign::Left);
  gacha.continueBtn = &proceed;
  out.proceed = &proceed;
  out.x3 = &x3;
  if (win) out.replay = &Btn(card, "RetryButton", "REPLAY", {0, Y(-670)}, {400, 110}, kGrey, 48);
}

void BuildEndPanel(Hud& h, eng::GameObject& panel) {
  h.end = panel.GetComponent<EndGamePanel>();
  if (!h.end) h.end = &panel.AddComponent<EndGamePanel>();
  if (auto* img = panel.GetComponent<eng::Image>()) img->color = {0.02f, 0.03f, 0.07f, 0.9f};
  // Two headlines instead of the single one the scene came with.
  if (eng::Transform* title = panel.transform().Find("Title")) title->gameObject().SetActive(false);
  h.end->titleText = nullptr;
  eng::Text& winText = Txt(panel, "WinText", "VICTORY!", {0, 780}, {1000, 170}, 140, kGold, true);
  eng::Text& loseText = Txt(panel, "LoseText", "DEFEAT", {0, 780}, {1000, 170}, 140, kRed, true);
  winText.outlineColor = loseText.outlineColor = kOutline;
  winText.gameObject().SetActive(false);
  loseText.gameObject().SetActive(false);
  h.end->WinText = &winText.gameObject();
  h.end->LoseText = &loseText.gameObject();
  BuildOutcome(h, panel, true, h.win);
  BuildOutcome(h, panel, false, h.lose);
}

// The chest: the reel, the two bonus rewards, the three ways to take them.
void BuildChest(Hud& h, eng::GameObject& panel) {
  h.chest = panel.GetComponent<RandomChest>();
  if (!h.chest) h.chest = &panel.AddComponent<RandomChest>();
  RandomChest& c = *h.chest;
  c.yellowFrame = "HudFrameYellow";
  c.blueFrame = "HudFrameBlue";
  c.animationTime = 1.5f;
  if (auto* img = panel.GetComponent<eng::Image>()) img->color = {0.02f, 0.03f, 0.07f, 0.86f};

  Icon(panel, "Chest", "HudChest", {0, 700}, 220);
  Txt(panel, "Title", "CHEST!", {0, 540}, {800, 120}, 96, kGold, true);

  eng::GameObject& rewards = Stretched(panel, "RandomPanel");
  c.RandomPanel = &rewards;
  // The reel: one window where the slots roll past; the main reward stops in it.
  c.frame = &Img(rewards, "Frame", kCenter, {0, 250}, {340, 340}, kWhite, 0, "HudFrameYellow");
  auto& reel = rewards.AddComponent<ChestReel>();
  reel.chest = &c;
  reel.SetEnabled(false);
  c.anim = &reel;
  for (int i = 0; i < 3; ++i) {
    eng::Image& slot = Img(rewards, eng::Cat("RandomSkillImg", i), kCenter, {0, 250}, {240, 240}, kWhite, 30);
    auto& tag = slot.gameObject().AddComponent<RandomChestImg>();
    tag.chest = &c;
    c.randomSkillImgs.push_back(&slot);
  }
  c.rewardName = &Txt(rewards, "RewardName", "", {0, 45}, {800, 60}, 44, kWhite, true);
  Txt(rewards, "BonusCaption", "+ BONUS", {0, -20}, {600, 60}, 44, kDim, true);
  auto bonus = [&](const char* name, float x, eng::Image*& frame, eng::Image*& image, eng::Text*& label) {
    eng::GameObject& holder = Node(rewards, name, kCenter, {x, -160}, {220, 220});
    frame = &Img(holder, "Frame", kCenter, {0, 0}, {220, 220}, kWhite, 0, "HudFrameYellow");
    image = &Img(holder, "Skill", kCenter, {0, 0}, {160, 160}, kWhite, 24);
    label = &Txt(holder, "Name", "", {0, -140}, {330, 50}, 34, kWhite, true);
    holder.SetActive(false);
  };
  bonus("Bonus1", -170, c.bonusFrame, c.get1Img, c.get1Name);
  bonus("Bonus2", 170, c.bonusFrame2, c.get2Img, c.get2Name);

  eng::Button& takeAll = Btn(rewards, "TakeAllButton", "TAKE ALL", {0, -420}, {640, 160}, kGreen, 64);
  auto& face = takeAll.gameObject().AddComponent<TicketOrAdFace>();
  face.ticketFace = &Icon(takeAll.gameObject(), "Ticket", "HudTicket", {240, 0}, 90).gameObject();
  face.adFace = &Icon(takeAll.gameObject(), "Play", "HudPlay", {240, 0}, 90).gameObject();
  takeAll.gameObject().AddComponent<BtnRandom>().duration = 0.3f;
  takeAll.gameObject().transform().SetLocalScale({0.5f, 0.5f, 1});
  takeAll.gameObject().SetActive(false);
  c.get2Btn = &takeAll.gameObject();
  h.takeAllBtn = &takeAll;

  eng::Button& free = Btn(rewards, "FreeButton", "TAKE ONE", {0, -600}, {420, 120}, kGrey, 50);
  free.gameObject().AddComponent<BtnRandom>().duration = 0.3f;
  free.gameObject().transform().SetLocalScale({0.5f, 0.5f, 1});
  free.gameObject().SetActive(false);
  c.get1Btn = &free.gameObject();
  h.freeBtn = &free;

  // When nothing can grow any more: coins.
  eng::GameObject& coinPart = Node(panel, "CoinOffer", kCenter, {0, 0}, {900, 700});
  Txt(coinPart, "Caption", "Every skill is at its best!", {0, 200}, {900, 80}, 52, kWhite, true);
  eng::Button& coinBtn = Btn(coinPart, "CoinButton", "+10", {0, -20}, {480, 170}, kOrange, 72);
  Icon(coinBtn.gameObject(), "Coin", "HudCoin", {-150, 0}, 100);
  h.coinBtn = &coinBtn;
  coinPart.SetActive(false);
  c.getCoinBtn = &coinPart;
}

// On a canvas of their own, above every panel: the wait overlay and the
// no-internet message.
void BuildOverlays(Hud& h) {
  eng::GameObject& root = h.engine->CreateObject("HudOverlay");
  root.AddComponent<eng::Canvas>().sortingOrder = 100;
  root.AddComponent<eng::RectTransform>().Stretch();

  eng::GameObject& wait = Overlay(root, "LoadingNoInternetImg", {0, 0, 0, 0.6f});
  eng::Image& spinner = Img(wait, "Spinner", kCenter, {0, 60}, {160, 160}, kOrange, 0, "HudSpinner");
  spinner.fillMethod = eng::FillMethod::Radial360;
  wait.AddComponent<FillLoop>().image = &spinner;
  Txt(wait, "Caption", "Loading ad...", {0, -100}, {800, 80}, 52, kWhite, true);
  h.ui->loadingNoInternetImg = &wait;

  eng::Image& toast = Img(root, "NoInternetText", kCenter, {0, -560}, {820, 130}, {0.75f, 0.16f, 0.2f, 0.95f}, 60);
  Txt(toast.gameObject(), "Label", "No internet connection", {0, 0}, {800, 110}, 50, kWhite, true);
  toast.gameObject().SetActive(false);
  h.ui->noInternetText = &toast.gameObject();

  // Told once: the progress of this session will not be kept.
  eng::Image& notice = Img(root, "SaveNotice", kCenter, {0, 420}, {980, 220}, {0.12f, 0.13f, 0.18f, 0.95f}, 40);
  Txt(notice.gameObject(), "Title", "Progress will not be saved", {0, 50}, {940, 70}, 48, kGold, true);
  eng::Text& detail = Txt(notice.gameObject(), "Detail", "", {0, -40}, {940, 100}, 32, kWhite);
  notice.gameObject().AddComponent<AutoHide>().seconds = 6;
  notice.gameObject().SetActive(false);
  h.ui->saveNotice = &notice.gameObject();
  h.ui->saveNoticeDetail = &detail;
}

// =====================================================================================
// 5. Wiring
// =====================================================================================

void Wire(Hud& h) {
  UIManager& ui = *h.ui;
  playBtnController& buttons = *h.buttons;
  eng::GameObject& canvas = *h.canvas;
  auto state = [] { return GameManager::instance ? GameManager::instance->gameState : GameState::Awake; };

  // Start: the menu slides away.
  if (eng::GameObject* start = Child(canvas, "StartButton"))
    if (auto* b = start->GetComponent<eng::Button>())
      b->AddListener([&ui, offer = h.offer] {
        ui.HideUpradePanel();
        ui.HideLeftBtn();
        ui.HideRightBtn();
        SetActive(ui.settingBtn, false);
        SetActive(ui.settingList, false);
        if (offer) offer->gameObject().SetActive(false);
      });

  // Menu: the offer, its reward, the settings.
  h.offerBtn->AddListener([offer = h.offer] {
    eng::Tweens::Kill(&offer->transform());  // a closing shrink must not hide it again
    offer->transform().SetLocalScale({1, 1, 1});
    offer->gameObject().SetActive(true);
  });
  h.freeRewardBtn->AddListener([&ui] { ui.WatchAds(); });
  h.offerWatchBtn->AddListener([offer = h.offer] { offer->WatchAds(); });
  h.offerCloseBtn->AddListener([offer = h.offer] { offer->ResetScale(); });
  h.settingBtn->AddListener([&ui] { ui.settingBtnClick(); });
  h.soundBtn->AddListener([&ui] { ui.SoundClick(); });
  h.vibrateBtn->AddListener([&ui] { ui.VibrateClick(); });
  h.floatStickBtn->AddListener([&ui] { ui.FloatStickClick(); });
  h.damageNumbersBtn->AddListener([&ui] { ui.DamageNumbersClick(); });
  h.screenShakeBtn->AddListener([&ui] { ui.ScreenShakeClick(); });
  h.reducedFlashingBtn->AddListener([&ui] { ui.ReducedFlashingClick(); });
  if (ui.musicVolumeBar) ui.musicVolumeBar->onChanged = [&ui](int32_t v) { ui.MusicVolumeChanged(v); };
  if (ui.effectsVolumeBar) ui.effectsVolumeBar->onChanged = [&ui](int32_t v) { ui.EffectsVolumeChanged(v); };

  // Pause: the button opens the panel with a pop, resume shrinks it away.
  if (eng::GameObject* pauseBtn = Child(canvas, "PauseButton"))
    if (auto* b = pauseBtn->GetComponent<eng::Button>()) {
      ui.pauseButton = b;
      b->AddListener([panel = h.pausePanel, pause = h.pause, state] {
        if (state() != GameState::Play) return;
        eng::Transform& t = panel->transform();
        eng::Tweens::Kill(&t);  // a closing shrink must not hide the panel again
        t.SetLocalScale({0.85f, 0.85f, 1});
        panel->SetActive(true);
        eng::Tweens::Scale(t, {1, 1, 1}, 0.2f).SetEase(eng::Ease::OutBack).SetUpdate(true);
        pause->Pause();
      });
    }
  h.resumeBtn->AddListener([&ui, pause = h.pause, state] {
    if (state() != GameState::Pause) return;
    pause->Resume();
    ui.HidePausePanel();
  });

  // Revive: a ticket revive closes the panel with the tap; the other paths
  // close it themselves.
  h.reviveTicketBtn->AddListener([revive = h.revive] {
    bool decided = revive->isRevive;
    bool withTicket = Player::instance && Player::instance->ticket > 0;
    revive->Revive();
    if (withTicket && !decided && revive->isRevive) revive->Close();
  });
  h.reviveAdBtn->AddListener([revive = h.revive] { revive->Revive(); });
  h.reviveNoThanksBtn->AddListener([revive = h.revive] { revive->GiveUp(); });

  // End of run: the bonus, the coin wheel, and the ways out. Leaving takes
  // the run's plain coins when the wheel was not used.
  for (Hud::Outcome* o : {&h.win, &h.lose}) {
    o->x3->AddListener([end = h.end] { end->X3Coin(); });
    o->watch->AddListener([gacha = o->gacha] { gacha->WatchVideo(); });
  }
  h.win.proceed->AddListener([gacha = h.win.gacha, &buttons] {
    gacha->NoWatchVideo();
    buttons.NextLevel();
  });
  h.win.replay->AddListener([gacha = h.win.gacha, &buttons] {
    gacha->NoWatchVideo();
    buttons._restart();
  });
  h.lose.proceed->AddListener([gacha = h.lose.gacha, &buttons] {
    gacha->NoWatchVideo();
    buttons._restart();
  });

  // Chest: every way of taking closes the panel and brings the play screen back.
  auto backToPlay = [] {
    if (GameManager* gm = GameManager::instance) {
      SetActive(gm->chestPanel, false);
      SetActive(gm->playPanel, true);
    }
  };
  h.freeBtn->AddListener([chest = h.chest, backToPlay] {
    chest->_btn1Click();
    backToPlay();
  });
  h.takeAllBtn->AddListener([chest = h.chest, backToPlay] {
    bool withTicket = Player::instance && Player::instance->ticket > 0;
    chest->_btn2Click();
    // The ad path closes and shows the play screen when its answer comes.
    if (withTicket) backToPlay();
  });
  h.coinBtn->AddListener([chest = h.chest, backToPlay] {
    chest->btnCoinClick();
    backToPlay();
  });
}

// Keys and a pad on the panels: each panel's buttons as a focus group, and
// what the pad's B does there.
void WireKeys(Hud& h) {
  auto group = [](eng::GameObject& panel, std::vector<eng::Button*> preferred) -> FocusGroup& {
    auto& g = panel.AddComponent<FocusGroup>();
    g.preferred = std::move(preferred);
    return g;
  };
  // B declines the revive; Escape stays the pause key, and a run lost by
  // a stray press of it would cost too much.
  FocusGroup& revive = group(h.revive->gameObject(), {h.reviveTicketBtn, h.reviveAdBtn});
  revive.back = [no = h.reviveNoThanksBtn] { no->Click(); };
  revive.escapeBacks = false;
  // The end of a run starts on the way on; B does nothing there.
  group(h.end->gameObject(), {h.win.proceed, h.lose.proceed});
  // The chest: B takes the free reward, the least a player can take.
  FocusGroup& chest = group(h.chest->gameObject(), {h.takeAllBtn, h.freeBtn, h.coinBtn});
  chest.back = [free = h.freeBtn, coin = h.coinBtn] {
    if (free->gameObject().activeInHierarchy())
      free->Click();
    else
      coin->Click();
  };
  // The pause panel: B resumes (Escape already does, through the back key).
  FocusGroup& pause = group(*h.pausePanel, {h.resumeBtn});
  pause.back = [resume = h.resumeBtn] { resume->Click(); };
  pause.escapeBacks = false;
  // The menu's offer: B closes it.
  FocusGroup& offer = group(h.offer->gameObject(), {h.offerWatchBtn});
  offer.back = [close = h.offerCloseBtn] { close->Click(); };
}

}  // namespace

void BuildHudContent(eng::Engine& engine, ChapterScene& scene) {
  RegisterHudSprites();
  // The ad network's configuration is read now, so a bad data/ads.json
  // stops the program before play rather than at the first ad; the ads
  // client and the app-open service start loading from the first scene on.
  SimulatedAdNetwork::Ensure();
  MediatedAdsClient::Instance();
  AppOpenAdService::Instance();

  Hud h;
  h.engine = &engine;
  h.canvas = scene.canvas;
  h.buttons = scene.buttons;
  if (!h.canvas || !h.buttons) {
    eng::Log::Error("HUD: the chapter scene has no canvas or no play-screen buttons");
    return;
  }
  h.ui = h.buttons->gameObject().GetComponent<UIManager>();
  if (!h.ui) h.ui = &h.buttons->gameObject().AddComponent<UIManager>();
  h.playPanel = Child(*h.canvas, "PlayPanel");
  eng::GameObject* revivePanel = Child(*h.canvas, "RevivePanel");
  eng::GameObject* endPanel = Child(*h.canvas, "EndGamePanel");
  eng::GameObject* chestPanel = Child(*h.canvas, "ChestPanel");
  if (!h.playPanel || !revivePanel || !endPanel || !chestPanel) return;
  if (eng::Transform* level = h.playPanel->transform().Find("LevelText"))
    h.ui->levelText = level->gameObject().GetComponent<eng::Text>();

  if (eng::GameObject* flash = Child(*h.canvas, "FlashBang")) {
    auto& fade = flash->AddComponent<FlashFade>();
    fade.image = flash->GetComponent<eng::Image>();
    if (fade.image) {
      fade.alpha = fade.image->color.w;
      fade.image->raycastTarget = false;
    }
  }

  // The red edge of a hurt hero, over the field and the play screen's
  // labels, under every panel.
  {
    eng::GameObject& edge = Stretched(*h.playPanel, "HurtEdge");
    auto& img = edge.AddComponent<eng::Image>();
    img.sprite = "HudHurtEdge";
    img.color = {1, 1, 1, 0};
    img.raycastTarget = false;
    edge.AddComponent<HurtEdge>().image = &img;
  }

  // Built in drawing order: panels first, the currency bar over them.
  BuildMenu(h);
  BuildWarning(h);
  BuildPause(h);
  BuildRevive(h, *revivePanel);
  BuildEndPanel(h, *endPanel);
  BuildChest(h, *chestPanel);
  BuildTopBar(h);
  BuildOverlays(h);
  Wire(h);
  WireKeys(h);
  KeyFocus::Build(engine);
}

void BuildCurrencyLabels(eng::GameObject& parent, UIManager& ui, bool spendMark) {
  CoinLabel(parent, "CoinLabel", {0, 1}, {30, -24}, ui);
  TicketLabel(parent, "TicketLabel", {0, 1}, {300, -24}, ui, spendMark);
}

}  // namespace game
