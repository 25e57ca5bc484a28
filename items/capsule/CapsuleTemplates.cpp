// The drill capsule's templates: the machine with its parts, slots and prizes, its flying cogs and the
// effects only it makes. Their pictures and animations come from data/ (placeholders until art).
#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "items/capsule/AutoGear.hpp"
#include "items/capsule/CogOnStringReturn.hpp"
#include "items/capsule/GearCollected.hpp"
#include "items/capsule/RidurCapsule.hpp"
#include "items/pickups/Collectible.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

namespace {

// Adds a renderer whose sprite is asked for by name, with a w by h placeholder description. The
// layer is "Gems" unless the caller changes it on the returned reference, as the flying cogs and
// small effects do with "Effects".
engine::SpriteRenderer& Picture(engine::SceneObject& o, std::string_view sprite, int w, int h, int order)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    auto& rend = o.AddComponent<engine::SpriteRenderer>();
    rend.SetSprite(engine::SpriteLibrary::Get(sprite, desc));
    rend.SetSortingLayerName("Gems");
    rend.SetSortingOrder(order);
    return rend;
}

// A picture that can flash and take the combo tint.
engine::SpriteRenderer& FlashPicture(engine::SceneObject& o, std::string_view sprite, int w, int h, int order)
{
    engine::SpriteRenderer& rend = Picture(o, sprite, w, h, order);
    rend.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    return rend;
}

// Animations named "<prefix> <name>" in the animation data, added under their short names.
Animated& Animations(engine::SceneObject& o, std::string_view prefix, std::initializer_list<std::pair<std::string_view, bool>> names)
{
    auto& anim = o.AddComponent<Animated>();
    for (auto [name, loop] : names) {
        // The library key is the prefix, a space and the short name: "ridur capsule top" with
        // "spit" looks up "ridur capsule top spit".
        const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(std::string(prefix) + " " + std::string(name));
        // When no clip comes back, a default ANIMATION is still added under the short name with
        // its loop flag, so the entry exists either way.
        Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
        a.name = std::string(name);
        a.loop = loop;
        // A flash or a spit falls back to the part's idle.
        a.nextAnimation = (name == "flash" || name == "spit") ? "idle" : "";
        anim.AddAnimation(std::move(a));
    }
    return anim;
}

// The position is local to the parent, so nested offsets add up: a prize at y 10 under the machine
// part at y 0 stands 10 above the root's origin.
engine::SceneObject& Part(engine::SceneObject& parent, const char* name, engine::Vec3 at)
{
    engine::SceneObject& o = parent.CreateChild(name);
    o.SetLocalPosition(at);
    return o;
}

// Builds one prize as a picture with a hit box and a glass overlay child. The health flag decides
// which of the capsule's two break methods a hit calls, so it must agree with the item name passed
// in: "item 1" is the health prize and "item 2" the other.
void BuildPrize(engine::SceneObject& machine, const char* name, float x, std::string_view sprite, bool health)
{
    engine::SceneObject& prize = Part(machine, name, {x, 10.0f, 0.0f});
    Picture(prize, sprite, 12, 12, 12);
    prize.AddComponent<engine::BoxCollider>().SetSize({14.0f, 14.0f});
    Destructible& hittable = prize.AddComponent<Destructible>();
    engine::SceneObject& overlay = Part(prize, "overlay", {});
    // Glass: the prize shows through.
    Picture(overlay, "items/ridur capsule glass", 16, 16, 13).SetColor({1.0f, 1.0f, 1.0f, 0.45f});
    Animations(overlay, "ridur capsule glass",
               {{"norm", true}, {"crack1", false}, {"crack2", false}, {"shatter", false}});
    // The hit reaches the capsule two parents up.
    engine::SceneObject* prizeObject = &prize;
    // The capsule is looked up when the hit comes instead of being captured here, because
    // BuildCapsule adds the RidurCapsule component after the prizes are built.
    hittable.m_OnHitEvent.Add([prizeObject, health](const Destructible::HitData&) {
        // The chain is prize, machine, root. Hanging the prize at another depth would make this
        // lookup miss the capsule, and the hit would then do nothing.
        engine::SceneObject* root = prizeObject->Parent() ? prizeObject->Parent()->Parent() : nullptr;
        RidurCapsule* capsule = root ? root->GetComponent<RidurCapsule>() : nullptr;
        if (!capsule) return;
        if (health) {
            capsule->BreakItem1();
        } else {
            capsule->BreakItem2();
        }
    });
}

// Builds the tree that RidurCapsule::OnAwake later searches. Child names such as "machine", "top",
// "cog 0" or "broken hit" are the contract between the two: a part renamed here is reported there
// as missing, or silently left null. What is drawn hangs under "machine", while the body, the
// sensing box and the ground sensor sit on the root.
void BuildCapsule(engine::SceneObject& root, const engine::Value&)
{
    // The origin rests 20 above the floor: the parts stack from there.
    engine::SceneObject& machine = Part(root, "machine", {});
    // The shake belongs to the child, while falling, landing and sinking move the root.
    machine.AddComponent<Shake>();
    engine::SceneObject& bottom = Part(machine, "bottom", {0.0f, -12.0f, 0.0f});
    FlashPicture(bottom, "items/ridur capsule bottom", 48, 16, 10);
    Animations(bottom, "ridur capsule bottom", {{"idle", true}});
    engine::SceneObject& middle = Part(machine, "middle", {0.0f, 10.0f, 0.0f});
    FlashPicture(middle, "items/ridur capsule middle", 48, 28, 11);
    // Opening and closing each have three variants, and RidurCapsule::OpenOrCloseName returns
    // exactly these names. The capsule also hangs its frame and end callbacks on them, so a
    // renamed variant would lose the step that follows it.
    Animations(middle, "ridur capsule middle",
               {{"idle", true}, {"flash", false}, {"open", false}, {"open string", false}, {"open no cogs", false},
                {"close", false}, {"close string", false}, {"close no cogs", false}, {"smashed", true},
                {"ridur_tied_up_fall", true}, {"ridur_tied_up_land", false}});
    engine::SceneObject& top = Part(machine, "top", {0.0f, 32.0f, 0.0f});
    FlashPicture(top, "items/ridur capsule top", 48, 16, 12);
    Animations(top, "ridur capsule top", {{"idle", true}, {"spit", false}});
    Part(machine, "smoke point", {0.0f, 36.0f, 0.0f});
    for (int i = 0; i < RidurCapsule::kMaxCogs; ++i) {
        // Columns lie 14 apart, so slots 0, 1 and 2 stand at x -14, 0 and 14. A plain cog and a
        // string cog share each column, the string cog 3 higher.
        const float x = -14.0f + 14.0f * static_cast<float>(i);
        engine::SceneObject& cog = Part(machine, ("cog " + std::to_string(i)).c_str(), {x, 18.0f, 0.0f});
        Picture(cog, "items/ridur capsule cog", 8, 8, 14);
        Animations(cog, "ridur capsule cog", {{"idle", true}, {"flash", false}});
        // Slots start inactive, and AddCog activates the one that is filled. The active state
        // later tells which slots hold a cog, so it must not be switched on here.
        cog.SetActive(false);
        engine::SceneObject& stringCog = Part(machine, ("string cog " + std::to_string(i)).c_str(), {x, 21.0f, 0.0f});
        Picture(stringCog, "items/ridur capsule string cog", 8, 8, 14);
        Animations(stringCog, "ridur capsule string cog", {{"idle", true}, {"flash", false}});
        stringCog.SetActive(false);
    }
    BuildPrize(machine, "item 1", -11.0f, "items/ridur capsule health prize", true);
    BuildPrize(machine, "item 2", 11.0f, "items/ridur capsule buff prize", false);
    // The note has the same place as "item 2", x 11 and y 10, so the two would overlap if shown
    // together.
    engine::SceneObject& note = Part(machine, "out of stock", {11.0f, 10.0f, 0.0f});
    Picture(note, "items/ridur capsule out of stock", 12, 10, 12);
    engine::SceneObject& broken = Part(root, "broken hit", {0.0f, 10.0f, 0.0f});
    broken.AddComponent<engine::BoxCollider>().SetSize({44.0f, 50.0f});
    Destructible& hittable = broken.AddComponent<Destructible>();
    engine::SceneObject* brokenObject = &broken;
    hittable.m_OnHitEvent.Add([brokenObject](const Destructible::HitData&) {
        // This part hangs directly under the root, so the capsule is one parent up, not two as for
        // the prizes.
        engine::SceneObject* owner = brokenObject->Parent();
        if (RidurCapsule* capsule = owner ? owner->GetComponent<RidurCapsule>() : nullptr) capsule->OnHit();
    });
    // The body falls with gravity (its speed clamped by the capsule) and goes kinematic on landing;
    // its box only senses, so the machine drops through dirt to the wall below.
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetFreezeRotation(true);
    body.SetGravityScale(RidurCapsule::kGravityScale);
    auto& box = root.AddComponent<engine::BoxCollider>();
    // With the offset of 10 below, the box reaches from y -15 to y 35 around the origin.
    box.SetSize({44.0f, 50.0f});
    box.SetOffset({0.0f, 10.0f});
    box.SetTrigger(true);
    auto& ground = root.AddComponent<GroundDetection>();
    // The centre point must stay first: RidurCapsule::FirstGroundPoint reads index 0 to choose the
    // wall cell it lands on. Its -8 equals the drop the capsule assumes when it has no sensor.
    ground.m_GroundPoints = {{0.0f, -8.0f}, {-16.0f, -8.0f}, {16.0f, -8.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default", "Solid", "Diggable ground", "Dirt", "Bombable wall"});
    // The capsule calls CheckForGrounded itself from its fixed step, once it is allowed to land.
    ground.m_AutoUpdate = false;
    ground.m_AllowAutoDeactivation = false;
    ground.m_UseMovingProperty = false;
    // Added last, so that the body, the ground sensor and the named parts that OnAwake looks up
    // are already in place.
    root.AddComponent<RidurCapsule>();
}

// Builds both flying cogs, which differ in picture and in m_GearType. The two arcs are filled in
// for either kind, but GearCollected evaluates them on its string cog path alone.
void BuildFlyingCog(engine::SceneObject& root, GearCollected::GEAR_TYPE type)
{
    Picture(root, type == GearCollected::GEAR_TYPE::Default ? "items/gear collected" : "items/gear on a string", 8, 8, 20)
        .SetSortingLayerName("Effects");
    Animations(root, "gear collected", {{"rise", true}, {"transition", false}});
    GearCollected& cog = root.AddComponent<GearCollected>();
    cog.m_GearType = type;
    // The arc: up and back down over the flight, its top past the middle.
    cog.m_StringCogArc = AnimationCurve({{0.0f, 0.0f, 0.0f, 3.0f}, {0.6f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -3.0f, 0.0f}});
    // The owl's arc reaches its top at 0.5 instead of 0.6, and its end tangents are 2 instead of
    // 3.
    cog.m_StringCogOwlArc = AnimationCurve({{0.0f, 0.0f, 0.0f, 2.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -2.0f, 0.0f}});
    cog.m_CogOnStringTwinklePrefab = "gold twinkle";
}

// A small effect that plays one animation and puts itself away at its end.
void BuildOneShot(engine::SceneObject& root, std::string_view sprite, std::string_view anim, int size)
{
    Picture(root, sprite, size, size, 30).SetSortingLayerName("Effects");
    // The animation prefix is the sprite name after its slash: "items/ridur fart" gives "ridur
    // fart", and with "start" the key "ridur fart start". A name without a slash is used whole,
    // because npos + 1 wraps to 0.
    Animated& a = Animations(root, sprite.substr(sprite.find('/') + 1), {{anim, false}});
    engine::SceneObject* self = &root;
    // The animation is added without looping, so it has an end to react to. The object is switched
    // off and not destroyed, which leaves it usable for a pool.
    a.SetEndOfAnimDelegate(anim, [self] { self->SetActive(false); });
}

} // namespace

// Registers the builders under the names by which the capsule code later asks for them. It has to
// run before RidurCapsule::Spawn, which logs an error and returns null when its template is not
// registered.
void RidurCapsule::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplateName), BuildCapsule);
    // The plain cog's template carries the pool's name, the same one RidurCapsule::SendCog asks
    // the pool for. The string cog has its own template and is instantiated without the pool.
    engine::Templates::Register(std::string(GearCollected::kPool), [](engine::SceneObject& root, const engine::Value&) {
        BuildFlyingCog(root, GearCollected::GEAR_TYPE::Default);
    });
    engine::Templates::Register(std::string(GearCollected::kStringCogTemplate), [](engine::SceneObject& root, const engine::Value&) {
        BuildFlyingCog(root, GearCollected::GEAR_TYPE::OnAString);
    });
    CogOnStringReturn::RegisterTemplate();
    AutoGear::RegisterTemplate();
    engine::Templates::Register("ridur fart", [](engine::SceneObject& root, const engine::Value&) {
        BuildOneShot(root, "items/ridur fart", "start", 16);
    });
    engine::Templates::Register("pink ping", [](engine::SceneObject& root, const engine::Value&) {
        BuildOneShot(root, "items/pink ping", "idle", 10);
    });
}

void CogOnStringReturn::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        // The flash material goes with the SetSpriteFlash calls that CogOnStringReturn makes when
        // it is enabled and again at step 18.
        FlashPicture(root, "items/gear on a string", 8, 8, 20).SetSortingLayerName("Effects");
        Animations(root, "cog on string return", {{"idle", true}, {"twirl into", false}});
        // The twinkle name is set on the component after it is added; left empty, the cog flies
        // without twinkles.
        root.AddComponent<CogOnStringReturn>().m_CogOnStringTwinklePrefab = "gold twinkle";
    });
}

void AutoGear::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        FlashPicture(root, "items/Gear_collectible", 14, 14, 20).SetSortingLayerName("Effects");
        // It rises on its body and slows under gravity.
        auto& body = root.AddComponent<engine::Rigidbody>();
        body.SetFreezeRotation(true);
        body.SetGravityScale(AutoGear::kGravityScale);
        root.AddComponent<AutoGear>();
    });
}
