// Keys and a gamepad on every panel and the menu: a gold frame marks one
// button, the arrows (or W A S D, the pad's arrows, a push of its stick)
// move it to the nearest button that way, Enter, Space or the pad's A
// press it, and the pad's B (Escape too, where that is no risk) goes back:
// closes the panel, declines the offer.
//
// A panel says what it is with a FocusGroup: where its buttons are, which
// one to start on, what going back does. One KeyFocus per scene drives the
// group on top and draws the frame. The buttons are whatever the player
// could tap right now (shown, interactable and not covered by another
// panel), found again every frame, so a panel whose buttons come and go
// (the chest's, the shop's two views) needs nothing more. The frame shows
// while the player is on keys or a pad; a touch or a click hides it. Every
// press is read from the engine's input, so a recording repeats it.
//
// The level-up cards have their own highlight (ChoiceFocus); both read the
// keys through FocusKeys.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

// The keys that move and press a highlight, read the same way everywhere.
class FocusKeys {
 public:
  // Stick travel that steps the highlight, and the travel it must come back
  // under before the next step.
  static constexpr float kStickStep = 0.6f;
  static constexpr float kStickRest = 0.3f;

  // This frame's step: (-1, 0), (1, 0), (0, 1) up, (0, -1) down or zero.
  // A stick still pushed when the highlight comes up waits to come back
  // first (Latch), so walking into a panel does not move it.
  eng::Vec2 Step(const eng::Input& input);
  void Latch() { stickLatched_ = true; }
  // Takes this frame's direction presses away (the press that moved the
  // highlight does nothing else).
  static void ConsumeSteps(eng::Input& input);

  // Enter, Space or the pad's A pressed this frame: what a tap does on
  // whatever waits for one (a button, a card, "Tap to continue").
  static bool ConfirmPressed(const eng::Input& input);
  // Takes the press away, so one press does one thing.
  static void ConsumeConfirm(eng::Input& input);

 private:
  bool stickLatched_ = true;
};

class FocusGroup : public eng::Component {
 public:
  // Where the group's buttons are; empty: under this object.
  std::vector<eng::GameObject*> roots;
  // The first of these the player can press is where the frame starts;
  // without one, the first button found.
  std::vector<eng::Button*> preferred;
  // The pad's B; empty: B does nothing here.
  std::function<void()> back;
  // Escape goes back too. Off where Escape already means something (the
  // pause panel resumes by it) or going back is too costly to risk on the
  // desktop's pause key (giving up a revive).
  bool escapeBacks = true;
  // Enter presses the start button even while the frame is hidden (the
  // menu: a player who just presses Enter starts, as before the frame).
  bool confirmHidden = false;
  // The group on top: the highest layer among the live groups wins, then
  // the one shown last.
  int layer = 1;
  // Empty: live while shown.
  std::function<bool()> live;

  void OnEnable() override;
  void OnDisable() override;

  bool Live() const;
  eng::Button* focused() const { return focused_; }
  // The groups shown, in the order they were shown.
  static const std::vector<FocusGroup*>& Shown();

 private:
  friend class KeyFocus;
  eng::Button* focused_ = nullptr;
  // The player moved the frame since the group (or its view) came up; until
  // then a preferred button that shows late takes the frame.
  bool moved_ = false;
  bool wasLive_ = false;
  static std::vector<FocusGroup*>& ShownList();
};

class KeyFocus : public eng::Component {
 public:
  static inline KeyFocus* instance = nullptr;
  static constexpr float kMargin = 14;     // canvas units between a button and its frame
  static constexpr float kThickness = 10;  // the frame's bars

  eng::RectTransform* frame = nullptr;  // on its own canvas over the panels

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // The group the keys act on now (null: none is live).
  FocusGroup* Top() const;
  // The button the keys act on now, and whether the frame shows it.
  eng::Button* focused() const { return current_ ? current_->focused_ : nullptr; }
  bool highlightShown() const { return frame && frame->gameObject().activeSelf(); }
  // The top group's buttons as last seen (and where they are, in canvas units).
  std::span<eng::Button* const> buttons() const { return buttons_; }
  std::span<const eng::Rect> rects() const { return rects_; }

  // Where a step of `direction` from button `from` goes among the buttons
  // at `rects` (canvas units): the nearest one that way, ahead of the
  // others that lie more to the side; -1 when none lies that way.
  static int NextFocus(std::span<const eng::Rect> rects, int from, eng::Vec2 direction);

  // Builds the frame's canvas and the navigator in `engine`'s scene.
  static KeyFocus& Build(eng::Engine& engine);

 private:
  friend class FocusGroup;
  void NoteLive();
  void Collect(FocusGroup& group);
  void CollectUnder(eng::GameObject& g, const eng::UiSystem& ui);
  bool Reachable(const eng::Button& b, const eng::UiSystem& ui) const;
  int IndexOf(const eng::Button* b) const;
  void PlaceFrame(bool shown);

  FocusKeys keys_;
  FocusGroup* current_ = nullptr;
  std::vector<eng::Button*> buttons_;  // the top group's buttons this frame
  std::vector<eng::Rect> rects_;
};

}  // namespace game
