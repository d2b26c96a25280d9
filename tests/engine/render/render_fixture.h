// Shared set-up for the renderer's headless tests: an engine with a
// portrait screen, a camera looking down at the origin the way the game's
// camera looks at the hero, and a render list driven by hand.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/render_list.h"
#include "engine/render/sprite_atlas.h"

namespace eng::test {

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() {
    engine.input().SetScreenSize(kScreen);
    GameObject& cam = engine.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 11, -7.5f});
    cam.transform().LookAt({0, 0, 0});
    camera = &cam.AddComponent<Camera>();
  }

  const RenderList& Build(Vec2 screen = kScreen) {
    list.Build(engine, screen, sprites);
    return list;
  }

  int CommandsOfKind(DrawKind kind) const {
    int n = 0;
    for (const DrawCommand& c : list.commands()) n += c.kind == kind;
    return n;
  }

  static constexpr Vec2 kScreen{540, 960};
  Engine engine;
  Camera* camera = nullptr;
  SpriteAtlas sprites;
  RenderList list;
};

}  // namespace eng::test
