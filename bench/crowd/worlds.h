// The two sides of the crowd comparison (our_world.cpp, box2d_world.cpp).
#pragma once

#include <memory>

#include "bench/crowd/workload.h"

namespace crowd {

// How our circles are driven toward the point: by setting their velocity
// (exactly what the Box2D side does) or by MovePosition (what the game's
// enemies do).
enum class OurDrive { Velocity, MovePosition };

// `collisionEvents`: whether the world tracks solid pairs for
// OnCollisionEnter/Stay/Exit. The workload listens to the trigger only (as
// the game does: none of its components has a collision callback), so the
// comparison turns them off; the program still runs with the default (on).
std::unique_ptr<World> MakeOurWorld(int n, OurDrive drive, bool collisionEvents);

// False when the program was built without Box2D (it was not found).
bool HaveBox2D();
// Box2D's recommended iteration counts are 8 velocity and 3 position.
std::unique_ptr<World> MakeBox2DWorld(int n, int velocityIterations, int positionIterations);

// Box2D 3.1, built from its sources by the benchmark (false when they were
// not found). One worker; its recommended sub-step count is 4.
bool HaveBox2D3();
std::unique_ptr<World> MakeBox2D3World(int n, int subSteps);

}  // namespace crowd
