// The rocket drill's template: a kinematic body whose platform child the hero stands on, the bob
// pivot its pictures hang from, the rider on one side, the wrist guard with its running spark, the
// spinning bit and the named spark anchors.
#include "bosses/black_zirove/BlackZiroveRocketRidur.hpp"
#include "bosses/black_zirove/BlackZiroveRiderAnimation.hpp"
#include "bosses/black_zirove/BlackZiroveRocketRidurHaywireSpark.hpp"
#include "bosses/framework/BossParts.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "foundation/anim/Animated.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PlatformEffector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SortingGroup.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {

// The six places round the wrist guard, in the order a right turn takes: front right, front, front
// left, the left edge, behind (hidden) and the right edge.
struct HaywirePlace {
    float x;
    bool hidden;
    bool flippedX;
    bool behind;
};
constexpr HaywirePlace kHaywirePlaces[BlackZiroveRocketRidurHaywireSpark::kPositionCount] = {
    {6.0f, false, false, false}, {0.0f, false, false, false}, {-6.0f, false, true, false},
    {-12.0f, false, true, true}, {0.0f, true, false, true},   {12.0f, false, false, true}};

void BuildHaywireSpark(engine::SceneObject& guard)
{
    engine::SceneObject& spark = guard.CreateChild("haywire spark");
    auto& haywire = spark.AddComponent<BlackZiroveRocketRidurHaywireSpark>();
    haywire.spriteRenderer = &BossParts::Picture(spark, "black zirove rocket ridur haywire spark", {4.0f, 4.0f}, {1.0f, 0.9f, 0.4f, 1.0f}, "Default", 2);
    for (int i = 0; i < BlackZiroveRocketRidurHaywireSpark::kPositionCount; ++i) {
        const HaywirePlace& p = kHaywirePlaces[i];
        engine::SceneObject& anchor = guard.CreateChild("haywire spark " + std::to_string(i));
        anchor.SetLocalPosition(engine::Vec3{p.x, 0.0f, 0.0f});
        haywire.positions.push_back({p.hidden, p.flippedX, &anchor, p.behind});
    }
    haywire.startIndex = 1;
}

void BuildRocketRidur(engine::SceneObject& root, const engine::Value& v)
{
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetType(engine::BodyType::KINEMATIC);   // moved by its velocity, pushing what rides it
    body.SetGravityScale(0.0f);
    engine::SceneObject& bob = root.CreateChild("bob pivot");
    engine::SceneObject& platformParent = bob.CreateChild("platform parent");
    engine::SceneObject& platform = platformParent.CreateChild("platform");
    engine::BoxCollider& floor = platform.AddComponent<engine::BoxCollider>();
    const engine::Vec2 size = BossParts::ReadVec2(v["platformSize"], {96.0f, 8.0f});
    floor.SetSize(size);
    floor.SetOffset({0.0f, -size.y * 0.5f});
    // One-way: a hero thrown up by the lava passes the deck from below and lands on it when the drill
    // has come under him, instead of bumping his head on it until the lava takes him.
    floor.SetUsedByEffector(true);
    platform.AddComponent<engine::PlatformEffector>();
    MovingProperty& moving = platform.AddComponent<MovingProperty>();
    // The pictures hang from a shaking pivot; the deck the hero stands on does not shake.
    engine::SceneObject& shaking = bob.CreateChild("shake");
    Shake& shake = shaking.AddComponent<Shake>();
    engine::SceneObject& hull = shaking.CreateChild("hull");
    hull.SetLocalPosition(engine::Vec3{0.0f, -16.0f, 0.0f});   // its top meets the deck the hero stands on
    engine::SpriteRenderer& hullLook =
        BossParts::Picture(hull, "black zirove rocket ridur hull", {96.0f, 32.0f}, {0.42f, 0.36f, 0.33f, 1.0f}, "Default", 5);
    engine::SceneObject& bit = shaking.CreateChild("drill bit");
    bit.SetLocalPosition(engine::Vec3{0.0f, -44.0f, 0.0f});
    engine::SpriteRenderer& bitLook = BossParts::Picture(bit, "black zirove rocket ridur bit", {24.0f, 24.0f}, {0.75f, 0.7f, 0.6f, 1.0f}, "Default", 4);
    // Its fast and slow spins, "black zirove rocket ridur bit <name>" in the library.
    Animated& bitSpin = BossParts::PrefixedClips(bit, "black zirove rocket ridur bit", {RocketRidurAnimation::kBitIdle, RocketRidurAnimation::kBitIdleSlow},
                                                 BlackZiroveRocketRidur::kTemplate);
    // The wrist guard and the spark running round it sort as one piece, over the hull.
    engine::SceneObject& guard = shaking.CreateChild("wrist guard");
    guard.SetLocalPosition(engine::Vec3{0.0f, -6.0f, 0.0f});
    engine::SortingGroup& guardGroup = guard.AddComponent<engine::SortingGroup>();
    guardGroup.SetSortingLayerName("Default");
    guardGroup.SetSortingOrder(7);
    engine::SpriteRenderer& guardLook = BossParts::Picture(guard, "black zirove rocket ridur wrist guard", {24.0f, 10.0f}, {0.5f, 0.45f, 0.4f, 1.0f}, "Default", 1);
    Animated& guardTurn = guard.AddComponent<Animated>();
    for (auto turn : {RocketRidurAnimation::WRIST_GUARD_ANIM::ROTATE_LEFT, RocketRidurAnimation::WRIST_GUARD_ANIM::ROTATE_RIGHT}) {
        const std::string name = RocketRidurAnimation::Key(turn);
        if (!engine::AnimationLibrary::Find(name)) engine::Log::Error("black_zirove_rocket_ridur: animation \"" + name + "\" is missing");
        guardTurn.AddAnimationFromLibrary(name);
    }
    for (engine::SpriteRenderer* r : {&hullLook, &bitLook, &guardLook}) r->SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    BuildHaywireSpark(guard);
    // She hangs left of the drill under a pivot mirrored to put her on the right.
    engine::SceneObject& riderPivot = shaking.CreateChild("ravada vuzazi pivot");
    engine::SceneObject& rider = riderPivot.CreateChild("ravada vuzazi");
    rider.SetLocalPosition(engine::Vec3{-56.0f, -8.0f, 0.0f});
    BossParts::Picture(rider, "black zirove ravada vuzazi", {12.0f, 20.0f}, {0.3f, 0.55f, 0.8f, 1.0f}, "Default", 6);
    Animated& riderAnim = rider.AddComponent<Animated>();
    for (const char* clip : {"entrance", "idle", "pull_tel", "pull", "pull_end", "ridur_slam_tel", "ridur_slam_brace", "verava_throw",
                             "verava_catch", "flip", "idle_no_verava", "flip_no_verava"}) {
        const std::string name = std::string(RavadaVuzaziAnimation::kPrefix) + clip;
        if (!engine::AnimationLibrary::Find(name)) engine::Log::Error("black_zirove_rocket_ridur: animation \"" + name + "\" is missing");
        riderAnim.AddAnimationFromLibrary(name);
    }
    engine::SceneObject& anchors = bob.CreateChild("anchors");
    auto anchor = [&anchors](const std::string& name, engine::Vec2 at) {
        anchors.CreateChild(name).SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
    };
    anchor("turn spark left", {-48.0f, -16.0f});
    anchor("turn spark right", {48.0f, -16.0f});
    for (int i = 1; i <= 3; ++i) {
        anchor("wall spark left " + std::to_string(i), {-50.0f, -10.0f * static_cast<float>(i)});
        anchor("wall spark right " + std::to_string(i), {50.0f, -10.0f * static_cast<float>(i)});
    }
    BlackZiroveRocketRidur& ridur = root.AddComponent<BlackZiroveRocketRidur>();
    ridur.platformObject = &platform;
    ridur.riderObject = &rider;
    ridur.bobPivot = &bob;
    ridur.movingProperty = &moving;
    ridur.wristGuardAnimated = &guardTurn;
    ridur.ridurBitAnimated = &bitSpin;
    ridur.ridurRenderers = {&hullLook, &bitLook, &guardLook};
    ridur.anchorParent = &anchors;
    ridur.shake = &shake;
    ridur.values = BlackZiroveRocketRidurValues::Read(v["values"], "template \"black_zirove_rocket_ridur\"");
}

// The burst of the drill out of the shaft wall: a short-lived flash of colour.
void BuildIntroExplosion(engine::SceneObject& root, const engine::Value&)
{
    BossParts::Picture(root, "black zirove intro explosion", {40.0f, 40.0f}, {1.0f, 0.6f, 0.2f, 0.8f}, "Effects", 10);
}

} // namespace

void BlackZiroveRocketRidurParts::RegisterTemplate()
{
    engine::Templates::Register(std::string(BlackZiroveRocketRidur::kTemplate), BuildRocketRidur);
    engine::Templates::Register("black_zirove_intro_explosion", BuildIntroExplosion);
}
