/*
 * Assembles the playable hero on objects that already exist: the model, physics, trigger children,
 * health bar, animation, joystick and camera, joined by plain pointers. BuildHero drives the work,
 * and the helpers each build one subtree and hand back the component that it links further. The
 * root carries the rigidbody with frozen rotation while the "Body" child carries the model and
 * Rotate, so sensors and health bar do not turn with the model. Components are created before the
 * ones that point at them are filled in, and ResetPlayer runs last, once the links are set.
 */
#include "game/content/HeroContent.h"

#include <memory>

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/effects.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/joystick.h"
#include "engine/ui/widgets.h"
#include "game/player/CameraControl.h"
#include "game/player/HPBillBoard.h"
#include "game/player/HealthBar.h"
#include "game/player/HeroSkin.h"
#include "game/player/Move.h"
#include "game/player/Player.h"
#include "game/player/PlayerBubble.h"
#include "game/player/PlayerIdleState.h"
#include "game/player/Push.h"
#include "game/player/Rotate.h"
#include "game/player/TargetIndicator.h"
#include "game/types.h"

namespace game {

namespace {

// Adds one coloured shape as a child. The size goes into the renderer's meshScale and not into the
// transform, whose scale is left alone. The returned object lets the caller fetch the renderer or
// adjust the part further.
eng::GameObject& Part(eng::GameObject& parent, const char* name, eng::Shape shape, eng::Vec4 color, eng::Vec3 position,
                      eng::Vec3 scale) {
  eng::GameObject& g = parent.AddChild(name);
  g.transform().SetLocalPosition(position);
  auto& mesh = g.AddComponent<eng::MeshRenderer>(shape, color);
  mesh.meshScale = scale;
  return g;
}

}  // namespace

// A small adventurer: a tunic, a round head with eyes that show where it
// faces, headgear and a short cape; the colours, the headgear and the
// build come from the hero's look (HeroSkin).
HeroSkin& BuildHeroModel(eng::GameObject& parent) {
  eng::GameObject& body = parent.AddChild("Body");
  constexpr eng::Vec4 tunic{0.16f, 0.42f, 0.86f, 1}, skin{0.98f, 0.82f, 0.66f, 1}, hood{0.86f, 0.18f, 0.16f, 1},
      cape{0.98f, 0.76f, 0.2f, 1}, dark{0.08f, 0.08f, 0.12f, 1};
  // HeroSkin sits on "Body" itself and keeps pointers to the renderers made below, so a look can
  // recolour or reshape them without searching by name. A new part that a look should change needs
  // its own pointer here.
  auto& skinParts = body.AddComponent<HeroSkin>();
  skinParts.body = &body.transform();
  eng::GameObject& torso = Part(body, "Torso", eng::Shape::Capsule, tunic, {0, 0.75f, 0}, {0.7f, 0.38f, 0.6f});
  torso.GetComponent<eng::MeshRenderer>()->castShadow = true;
  skinParts.torso = torso.GetComponent<eng::MeshRenderer>();
  skinParts.head = Part(body, "Head", eng::Shape::Sphere, skin, {0, 1.45f, 0}, {0.62f, 0.62f, 0.62f})
                       .GetComponent<eng::MeshRenderer>();
  skinParts.hat = Part(body, "Hat", eng::Shape::Cone, hood, {0, 1.9f, -0.05f}, {0.58f, 0.5f, 0.58f})
                      .GetComponent<eng::MeshRenderer>();
  eng::GameObject& extra = Part(body, "HatExtra", eng::Shape::Sphere, hood, {0, 1.9f, 0}, {0.1f, 0.1f, 0.1f});
  // Hidden from the start, yet its renderer is still handed to HeroSkin, so the pointer is valid
  // while the part is inactive.
  extra.SetActive(false);
  skinParts.hatExtra = extra.GetComponent<eng::MeshRenderer>();
  // The eyes lie at z = +0.27 and the cape at z = -0.33, so the model faces +Z; the parts must
  // keep to that for the turning of the body to look right.
  Part(body, "EyeLeft", eng::Shape::Sphere, dark, {-0.12f, 1.5f, 0.27f}, {0.1f, 0.12f, 0.08f});
  Part(body, "EyeRight", eng::Shape::Sphere, dark, {0.12f, 1.5f, 0.27f}, {0.1f, 0.12f, 0.08f});
  eng::GameObject& capeObject = Part(body, "Cape", eng::Shape::Box, cape, {0, 0.85f, -0.33f}, {0.62f, 0.8f, 0.06f});
  capeObject.transform().SetLocalRotation(eng::Euler(-10, 0, 0));
  skinParts.cape = capeObject.GetComponent<eng::MeshRenderer>();
  skinParts.blade = Part(body, "Sword", eng::Shape::Box, {0.8f, 0.84f, 0.9f, 1}, {0.42f, 0.75f, 0.2f},
                         {0.07f, 0.07f, 0.75f})
                        .GetComponent<eng::MeshRenderer>();
  return skinParts;
}

namespace {

// Turns an object into a sphere sensor that reports overlaps without blocking movement. It also
// moves the object to the player layer, so that layer's collision rules apply to the sensor; the
// center is in the object's local space.
eng::SphereCollider& Trigger(eng::GameObject& g, float radius, eng::Vec3 center) {
  g.SetLayer(Layers::kPlayer);
  auto& c = g.AddComponent<eng::SphereCollider>();
  c.isTrigger = true;
  c.radius = radius;
  c.center = center;
  return c;
}

HealthBar& BuildHealthBar(eng::GameObject& player) {
  // A small panel in the world over the head, turned to the screen.
  eng::GameObject& root = player.AddChild("HealthBarCanvas");
  // The canvas is laid out in 150 x 22 units and scaled by 0.01, which makes the panel about 1.5 x
  // 0.22 world units. Changing one of the two numbers alone changes the size seen over the head.
  root.transform().SetLocalPosition({0, 2.45f, 0});
  root.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  auto& canvas = root.AddComponent<eng::Canvas>();
  canvas.renderMode = eng::RenderMode::WorldSpace;
  canvas.referenceResolution = {150, 22};
  root.AddComponent<eng::RectTransform>().Stretch();
  root.AddComponent<HPBillBoard>();

  eng::GameObject& sliderObject = root.AddChild("Slider");
  sliderObject.AddComponent<eng::RectTransform>().Stretch();
  auto& slider = sliderObject.AddComponent<eng::Slider>();
  slider.minValue = 0;
  auto& background = sliderObject.AddComponent<eng::Image>();
  background.color = {0.1f, 0.1f, 0.12f, 0.85f};
  background.cornerRadius = 8;
  // None of the bar's images takes pointer hits, so the bar cannot swallow touches meant for the
  // controls.
  background.raycastTarget = false;

  eng::GameObject& fillObject = sliderObject.AddChild("Fill");
  fillObject.AddComponent<eng::RectTransform>().Stretch();
  auto& fill = fillObject.AddComponent<eng::Image>();
  fill.fillMethod = eng::FillMethod::Horizontal;
  fill.cornerRadius = 8;
  fill.raycastTarget = false;

  auto& bar = root.AddComponent<HealthBar>();
  bar.slider = &slider;
  bar.fill = &fill;
  // Keys run from empty to full: red at 0, yellow at 0.5, green at 1.
  bar.gradient.keys = {{0, {0.9f, 0.16f, 0.14f, 1}}, {0.5f, {0.98f, 0.8f, 0.2f, 1}}, {1, {0.3f, 0.85f, 0.3f, 1}}};
  return bar;
}

// Builds the state graph on the first call and returns the same shared pointer afterwards. The
// graph is const because all users share it; whatever differs between heroes has to live in their
// own Animator.
std::shared_ptr<const eng::AnimatorController> HeroController() {
  static std::shared_ptr<const eng::AnimatorController> shared = [] {
    auto c = std::make_shared<eng::AnimatorController>("Hero");
    c->AddBool("IsRunning");
    c->AddFloat("Idle");
    c->AddState("Idle", {.length = 1.6f}).AddBehaviour<PlayerIdleState>([](PlayerIdleState& s) {
      s.timeUntilBored = 6;
      s.numberOfBoredAnimations = 2;
    });
    c->AddState("Run", {.length = 0.6f});
    // The two transitions test opposite values of the one bool, so "IsRunning" alone decides the
    // state and no value satisfies both.
    c->AddTransition("Idle", "Run").When("IsRunning", true).Duration(0.1f);
    c->AddTransition("Run", "Idle").When("IsRunning", false).Duration(0.15f);
    return std::shared_ptr<const eng::AnimatorController>(std::move(c));
  }();
  return shared;
}

// Builds the marker for a chest with an arrow and an icon centred on the same point. The canvas
// object must already have a RectTransform, since its pointer is stored for the indicator.
TargetIndicator& BuildChestIndicator(eng::GameObject& canvas, eng::Camera& camera) {
  eng::GameObject& marker = canvas.AddChild("ChestIndicator");
  auto& rect = marker.AddComponent<eng::RectTransform>();
  // Both anchors sit at the canvas corner (0, 0) and the pivot in the middle, so the marker's
  // anchored position is its centre measured from that corner.
  rect.anchorMin = rect.anchorMax = {0, 0};
  rect.pivot = {0.5f, 0.5f};
  rect.sizeDelta = {110, 110};

  eng::GameObject& arrow = marker.AddChild("Arrow");
  arrow.AddComponent<eng::RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {150, 150});
  auto& arrowImage = arrow.AddComponent<eng::Image>();
  arrowImage.sprite = "arrow";
  arrowImage.color = {1, 0.86f, 0.3f, 0.95f};
  arrowImage.raycastTarget = false;

  eng::GameObject& chest = marker.AddChild("Chest");
  chest.AddComponent<eng::RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {90, 90});
  auto& chestImage = chest.AddComponent<eng::Image>();
  chestImage.sprite = "chest";
  chestImage.color = {0.95f, 0.7f, 0.25f, 1};
  chestImage.raycastTarget = false;

  auto& indicator = marker.AddComponent<TargetIndicator>();
  indicator.OffScreenTargetIndicator = &arrow;
  indicator.OutOfSightOffset = 90;
  indicator.mainCamera = &camera;
  indicator.canvasRect = canvas.GetComponent<eng::RectTransform>();
  indicator.markerRect = &rect;
  indicator.chest = &chest;
  // Switched off only after the links are filled in; the pointers stay valid while it is hidden.
  marker.SetActive(false);
  return indicator;
}

}  // namespace

// Expects the player object to carry Player and Move already and the camera object to carry
// CameraControl, since the results of these lookups are dereferenced unchecked. The player,
// joystick and camera pointers must not be null; markers may be, and then the canvas takes its
// place. It adds components and children each time, so it is meant to run once per hero.
void BuildHero(eng::Engine&, const HeroParts& parts) {
  eng::GameObject& hero = *parts.player;
  auto& player = *hero.GetComponent<Player>();
  auto& move = *hero.GetComponent<Move>();

  // --- physics: a capsule standing on the tiles, turned only by its body ---
  hero.SetLayer(Layers::kPlayer);
  auto& rb = hero.AddComponent<eng::Rigidbody>();
  rb.mass = 1;
  rb.useGravity = true;
  rb.freezeRotation = true;
  rb.constraints = eng::RigidbodyConstraints::FreezeRotation;
  auto& capsule = hero.AddComponent<eng::CapsuleCollider>();
  // With height 1.8 the centre at 0.9 puts the capsule's lower end at y = 0, so the hero's origin
  // is at its feet and the other offsets count from the ground.
  capsule.radius = 0.4f;
  capsule.height = 1.8f;
  capsule.center = {0, 0.9f, 0};
  // Starts from Move's own constant, because Move is given this collider further down and the two
  // should agree on the initial friction.
  capsule.material.dynamicFriction = Move::kStartFriction;

  eng::Transform& body = BuildHeroModel(hero).transform();

  // --- triggers: contact, magnet and push ---
  eng::GameObject& bubble = hero.AddChild("PlayerBubble");
  bubble.SetTag("PlayerBubble");
  // The sensors are separate children with their own tags or components, so that code on the other
  // side can tell which one it touched. Their reach differs by purpose: push 0.75, contact 0.95,
  // pickups 1.6, gems 3.
  Trigger(bubble, 0.95f, {0, 0.6f, 0});
  auto& contact = bubble.AddComponent<PlayerBubble>();
  contact.rb = &rb;
  contact.body = &body;

  eng::GameObject& magnet = hero.AddChild("ExpDetector");
  magnet.SetTag("ExpDetector");
  // The reference is kept because Player later receives this very collider, along with its radius
  // as the base value.
  eng::SphereCollider& magnetSphere = Trigger(magnet, 3, {0, 0.5f, 0});

  // Hearts, magnets, bombs and coins rise and fly in when this sensor
  // reaches them; it does not grow with the magnet property.
  eng::GameObject& entitySensor = hero.AddChild("EntityDetector");
  entitySensor.SetTag("EntityDetector");
  Trigger(entitySensor, 1.6f, {0, 0.5f, 0});

  eng::GameObject& pushObject = hero.AddChild("Push");
  Trigger(pushObject, 0.75f, {0, 0.6f, 0});
  auto& push = pushObject.AddComponent<Push>();
  push.pushForce = 40;

  // --- effects shown by the hero's own numbers ---
  eng::GameObject& levelUp = hero.AddChild("LevelUpEffect");
  levelUp.transform().SetLocalPosition({0, 1, 0});
  auto& burst = levelUp.AddComponent<eng::BurstEffect>();
  burst.count = 36;
  burst.colorMin = {1, 0.8f, 0.2f, 1};
  burst.colorMax = {1, 1, 0.6f, 1};
  burst.upwardBias = 0.8f;
  // Effect and shield both start inactive; Player gets pointers to them below.
  levelUp.SetActive(false);

  eng::GameObject& shield = hero.AddChild("ReviveShield");
  auto& shieldMesh = shield.AddComponent<eng::MeshRenderer>(eng::Shape::Sphere, eng::Vec4{0.45f, 0.8f, 1, 0.35f});
  shieldMesh.meshOffset = {0, 1, 0};
  shieldMesh.meshScale = {2.4f, 2.4f, 2.4f};
  shieldMesh.unlit = true;
  shield.SetActive(false);

  HealthBar& healthBar = BuildHealthBar(hero);

  // --- animations ---
  auto& animator = hero.AddComponent<eng::Animator>();
  animator.controller = HeroController();

  // --- the joystick the hero walks with (the keyboard feeds it too) ---
  auto& stick = parts.joystick->AddComponent<eng::FixedJoystick>();
  // Rotate goes on the model's body and not on the root, which keeps the hero's other children,
  // such as the sensors and the health bar, from turning along.
  body.gameObject().AddComponent<Rotate>().joystick = &stick;
  push.joystick = &stick;

  // --- the camera ---
  eng::GameObject& cameraObject = *parts.camera;
  cameraObject.SetActive(false);  // its glide start is applied again below
  auto& camera = cameraObject.AddComponent<eng::Camera>();
  camera.fieldOfView = 50;
  camera.farClipPlane = 120;
  camera.backgroundColor = {0.55f, 0.74f, 0.9f, 1};
  auto& follow = cameraObject.AddComponent<eng::CameraFollow>();
  follow.offset = kCameraOffset;
  follow.smoothTime = 0.12f;
  auto& cameraControl = *cameraObject.GetComponent<CameraControl>();
  cameraControl.startPosition = {0, 2.2f, -5.5f};
  // The glide ends at the hero's present position plus the same offset that CameraFollow uses, so
  // the hand-over causes no jump. The hero therefore has to stand at its starting place before
  // this function is called.
  cameraControl.endPosition = hero.transform().position() + kCameraOffset;
  cameraControl.endRotation = kCameraPitch;
  cameraControl.moveDuration = 1.5f;
  cameraControl.rotateDuration = 1.2f;
  // Reactivated only after the start, the end and the durations are set, so enabling it works with
  // the final values.
  cameraObject.SetActive(true);

  // --- the walking and the hero's numbers ---
  move.joystick = &stick;
  move.anim = &animator;
  move.playerCollider = &capsule;
  // The marker goes under the separate markers canvas when there is one, else under the main
  // canvas; the one chosen also serves as the rectangle it is placed in.
  move.targetIndicator = &BuildChestIndicator(parts.markers ? *parts.markers : *parts.canvas, camera);
  move.checkChestRadius = 30;
  // This field takes a layer mask, not a layer index, hence LayerBit; the enemy layer below is
  // passed the same way.
  move.chestLayer = eng::LayerBit(Layers::kChest);
  move.pushSpeed = 8;

  // These links have to be complete before the ResetPlayer call that closes the function, because
  // it refreshes the bars through them.
  player.body = &body;
  player.healthBar = &healthBar;
  player.healCooldown = 5;
  player.levelUpEffect = &levelUp;
  player.expRadius = &magnetSphere;
  // Read from the collider and not repeated as a number, so the base (3 here) follows any change
  // to the magnet trigger above.
  player.expRadiusBase = magnetSphere.radius;
  player.enemyLayer = eng::LayerBit(Layers::kEnemy);
  player.enemyRangeToEnter = 12;
  player.expDetector = &magnet.transform();
  player.coinPerChapter = 1;
  player.reviveShield = &shield;
  // The hero woke before its parts existed: put its numbers and bars in place now.
  player.ResetPlayer();
}

}  // namespace game
