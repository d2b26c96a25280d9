// Shared pieces of the animation tests: an engine with animated objects,
// and a behaviour that writes down what the machine told it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"

namespace eng::anim_test {

// Appends "<label>.Enter", "<label>.Update" and "<label>.Exit" to a log,
// with the normalized time each call saw.
class Recorder : public StateMachineBehaviour {
 public:
  std::string label;
  std::vector<std::string>* log = nullptr;
  std::vector<float>* times = nullptr;
  void OnStateEnter(Animator&, const AnimatorStateInfo& info) override { Note("Enter", info); }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& info) override { Note("Update", info); }
  void OnStateExit(Animator&, const AnimatorStateInfo& info) override { Note("Exit", info); }

 private:
  void Note(const char* what, const AnimatorStateInfo& info) {
    if (log) log->push_back(label + "." + what);
    if (times) times->push_back(info.normalizedTime);
  }
};

class AnimTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  Animator& Make(std::shared_ptr<const AnimatorController> c, const std::string& name = "hero") {
    GameObject& g = engine.CreateObject(name);
    Animator& a = g.AddComponent<Animator>();
    a.controller = std::move(c);
    return a;
  }
  // Runs engine frames covering `seconds` of real time.
  void Run(float seconds, float frame = kFrame) {
    int n = static_cast<int>(std::lround(seconds / frame));
    for (int i = 0; i < n; ++i) engine.Frame(frame);
  }
  void Frames(int n, float frame = kFrame) {
    for (int i = 0; i < n; ++i) engine.Frame(frame);
  }
  static std::string State(const Animator& a) { return std::string(a.GetCurrentStateInfo().name); }

  Engine engine;
};

}  // namespace eng::anim_test
