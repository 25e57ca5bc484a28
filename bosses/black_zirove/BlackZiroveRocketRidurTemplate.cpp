// The rocket drill's template: a kinematic body whose platform child the hero stands on, the bob
// pivot its pictures hang from, the rider on one side and the named spark anchors.
#include "bosses/black_zirove/BlackZiroveRocketRidur.hpp"
#include "bosses/black_zirove/BlackZiroveRiderAnimation.hpp"
#include "bosses/framework/BossParts.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "foundation/anim/Animated.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {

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
    MovingProperty& moving = platform.AddComponent<MovingProperty>();
    // The pictures hang from a shaking pivot; the deck the hero stands on does not shake.
    engine::SceneObject& shaking = bob.CreateChild("shake");
    Shake& shake = shaking.AddComponent<Shake>();
    engine::SceneObject& hull = shaking.CreateChild("hull");
    hull.SetLocalPosition(engine::Vec3{0.0f, -16.0f, 0.0f});   // its top meets the deck the hero stands on
    BossParts::Picture(hull, "black zirove rocket ridur hull", {96.0f, 32.0f}, {0.42f, 0.36f, 0.33f, 1.0f}, "Default", 5);
    engine::SceneObject& bit = shaking.CreateChild("drill bit");
    bit.SetLocalPosition(engine::Vec3{0.0f, -44.0f, 0.0f});
    BossParts::Picture(bit, "black zirove rocket ridur bit", {24.0f, 24.0f}, {0.75f, 0.7f, 0.6f, 1.0f}, "Default", 4);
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
