// The OpenGL ES 3.0 backend (WebGL 2 on the web): one lit instanced mesh
// shader, one quad shader for shadows, effects, text and the interface.
// Needs a current ES 3.0 context when made and while it draws.
#pragma once

#include <memory>

#include "engine/render/renderer.h"

namespace eng {

// nullptr (with a logged reason) when the context cannot run our shaders.
std::unique_ptr<RenderBackend> MakeGlBackend();

}  // namespace eng
