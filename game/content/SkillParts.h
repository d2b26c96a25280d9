// The pieces every weapon family's content is made of: reading a
// families-file entry, and the bodies, trails and sparks of projectiles.
// SkillContent.cpp defines them; the family content files share them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "game/types.h"

namespace eng {
class BurstEffect;
class SphereCollider;
class TrailRenderer;
}  // namespace eng

namespace game {

class DataNode;
class ProjectileSkill;

// The most copies a families-file entry may ask for at once (a volley's
// count, a pool's size, a fixed pool): copies are made, or walked, all at
// once, so a value past any use would freeze the game or run it out of
// memory instead of naming the field.
constexpr int32_t kMaxSkillCopies = 1000;

// count, damage, cooldown, radius (each with its base) and size from the
// entry; the pool tag becomes the skill's name ("" for families without
// a pool). `kindDamage` is the kind's class-wide damage: its hits count
// toward the entry's index in the run's damage (SkillDamage).
void ReadCommon(ProjectileSkill& s, const DataNode& entry, const char* poolTag, const int32_t* kindDamage);
// The entry's "settings" object, or an empty one.
DataNode Settings(const DataNode& entry);

// A kinematic trigger capsule on the projectile layer, from the ground to
// head height, carrying the object tag the enemies' rules read.
void AddProjectileBody(eng::GameObject& g, std::string_view tag, float radius, float height);
eng::TrailRenderer& AddTrail(eng::GameObject& g, eng::Vec4 color, float time, float width);
// A short spark on a child, replayed by the spawner at each shot.
eng::BurstEffect* AddSpark(eng::GameObject& g, eng::Vec4 color);

// A glowing (unlit) mesh on `g`, and one on its own new child of `parent`:
// several looks make one object.
eng::MeshRenderer& AddGlow(eng::GameObject& g, eng::Shape shape, eng::Vec4 color, eng::Vec3 offset, eng::Vec3 scale);
eng::MeshRenderer& AddGlowPart(eng::GameObject& parent, std::string name, eng::Shape shape, eng::Vec4 color,
                               eng::Vec3 offset, eng::Vec3 scale);
// A trigger sphere with its own kinematic body (so a ring on the hero's
// child reports its own contacts, not the hero's), carrying the object tag
// the enemies' rules read.
eng::SphereCollider& AddSphereTrigger(eng::GameObject& g, std::string_view tag, float radius,
                                      int layer = Layers::kProjectile);
// Sparks from `from` to `to` colours, shrinking to nothing. At most 24: a
// burst keeps room for that many from its creation, so more would grow its
// list the first time it plays.
eng::BurstEffect& AddBurst(eng::GameObject& g, eng::Vec4 from, eng::Vec4 to, int count, float speed, float life,
                           float size);

// The strikes and ground skills (StrikeSkillContent.cpp) and the companions
// (CompanionSkillContent.cpp): each adds its spawner to a skill object from
// its families-file entry.
ProjectileSkill* AddThunder(eng::GameObject& g, const DataNode& entry);
ProjectileSkill* AddMeteor(eng::GameObject& g, const DataNode& entry);
ProjectileSkill* AddQuake(eng::GameObject& g, const DataNode& entry);
ProjectileSkill* AddContinuousQuake(eng::GameObject& g, const DataNode& entry);
ProjectileSkill* AddBlobMine(eng::GameObject& g, const DataNode& entry);
ProjectileSkill* AddBlobSentinel(eng::GameObject& g, const DataNode& entry);
ProjectileSkill* AddBlobBolt(eng::GameObject& g, const DataNode& entry);
ProjectileSkill* AddAirBlast(eng::GameObject& g, const DataNode& entry);
ProjectileSkill* AddSoulHarvester(eng::GameObject& g, const DataNode& entry);
ProjectileSkill* AddShield(eng::GameObject& g, const DataNode& entry);

// The crowd-seeking missiles and the vortexes (MissileSkillContent.cpp):
// each adds its spawner to a skill object from its families-file entry.
ProjectileSkill* AddLightningBalls(eng::GameObject& g, const DataNode& entry);
ProjectileSkill* AddChainLightning(eng::GameObject& g, const DataNode& entry);
ProjectileSkill* AddBlobBalls(eng::GameObject& g, const DataNode& entry);
ProjectileSkill* AddRockHail(eng::GameObject& g, const DataNode& entry);
ProjectileSkill* AddBlackHole(eng::GameObject& g, const DataNode& entry);
ProjectileSkill* AddTornado(eng::GameObject& g, const DataNode& entry);

}  // namespace game
