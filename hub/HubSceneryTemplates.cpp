// The hub's earthquake manager with the scenery it brings down, built from data/templates/<name>.json.
// Positions there are within the hub centre's room, where the manager lays its scenery out once the
// rooms stand; pictures are placeholders until the art exists.
#include "hub/HubSceneInstall.hpp"

#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "hub/Overworld.hpp"
#include "engine/core/Value.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "hub/EarthquakeBird.hpp"
#include "hub/EarthquakeManager.hpp"
#include "hub/FallJiddering.hpp"
#include "hub/campfire/CampfireInstall.hpp"
#include "hub/gamestart/GameStartDelvar.hpp"
#include "hub/guild/AdventurersGuilde.hpp"
#include "hub/companion/RavadaVuzazi.hpp"
#include "hub/owl/OwlInstall.hpp"
#include "items/genie/GenieLinks.hpp"

namespace {

// Takes an [x, y] pair with z set to 0. A value that is no array or has fewer than two entries
// gives the fallback, which the callers here leave at the origin. So [120, -40] becomes (120, -40,
// 0), while [120] becomes (0, 0, 0). Entries past the second are ignored.
engine::Vec3 RoomPoint(const engine::Value& v, engine::Vec3 fallback = {})
{
    if (!v.IsArray() || v.Items().size() < 2) return fallback;
    return engine::Vec3{v.Items()[0].AsFloat(0.0f), v.Items()[1].AsFloat(0.0f), 0.0f};
}

// The width and height go only into the placeholder description that accompanies the sprite
// lookup; the renderer itself is never scaled to them.
engine::SpriteRenderer& Picture(engine::SceneObject& object, const std::string& sprite, int w, int h, std::string_view layer,
                                int order)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(sprite, desc));
    renderer.SetSortingLayerName(std::string(layer));
    renderer.SetSortingOrder(order);
    return renderer;
}

// A piece that falls: the object sinks, its picture underneath jitters.
engine::SceneObject& FallingPiece(engine::SceneObject& root, const std::string& name, const engine::Value& v)
{
    // The name given here does double duty: it labels the object and forms the default sprite path
    // below, so renaming a piece changes the picture it asks for when the data names none.
    engine::SceneObject& piece = root.CreateChild(name);
    piece.SetLocalPosition(RoomPoint(v["at"]));
    engine::SceneObject& picture = piece.CreateChild("picture");
    const int w = v["width"].AsInt(32);
    const int h = v["height"].AsInt(64);
    // The picture is raised by half its height, so the piece's own position is the lower reference
    // point. With the default height of 64 it sits 32 above the piece.
    picture.SetLocalPosition(engine::Vec3{0.0f, static_cast<float>(h) * 0.5f, 0.0f});
    Picture(picture, v["sprite"].AsString("hub/" + name), w, h, "Default", v["order"].AsInt(-950));
    FallJiddering& fall = piece.AddComponent<FallJiddering>();
    fall.m_Shake = &picture.AddComponent<Shake>();
    // The component's present value is the fallback, so data without a fall distance keeps the
    // component's own default.
    fall.m_FallDistance = v["fallDistance"].AsFloat(fall.m_FallDistance);
    return piece;
}

// A bare marker without a picture; the manager uses such objects for their position alone, except
// where a caller adds a component to the returned one.
engine::SceneObject& Point(engine::SceneObject& root, const std::string& name, const engine::Value& v)
{
    engine::SceneObject& point = root.CreateChild(name);
    point.SetLocalPosition(RoomPoint(v));
    return point;
}

// Hangs everything under a single scenery child, so the manager can place the whole set by moving
// that one object. Each position read below is therefore local to the scenery, not to the world.
void BuildEarthquakeManager(engine::SceneObject& root, const engine::Value& v)
{
    EarthquakeManager& quake = root.AddComponent<EarthquakeManager>();
    engine::SceneObject& scenery = root.CreateChild("hub centre scenery");
    quake.m_Scenery = &scenery;
    quake.m_TODWithoutTop = &FallingPiece(scenery, "tower of dusk without top", v["tower"]);
    quake.m_FallingTree1 = &FallingPiece(scenery, "falling tree 1", v["tree1"]);
    quake.m_FallingTree2 = &FallingPiece(scenery, "falling tree 2", v["tree2"]);
    // Each entry is itself an [x, y] pair, and one bird is made per entry.
    for (const engine::Value& at : v["birds"].Items()) {
        engine::SceneObject& birdObject = scenery.CreateChild("earthquake bird");
        birdObject.SetLocalPosition(RoomPoint(at));
        engine::SceneObject& picture = birdObject.CreateChild("picture");
        Picture(picture, "hub/earthquake_bird", 8, 6, "Default", -940);
        Animated& anim = picture.AddComponent<Animated>();
        const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder("earthquake_bird idle", 7);
        // Without a clip the bird still gets an animation, an empty one, so a later request for
        // "idle" finds an entry under that name.
        Animated::ANIMATION idle = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
        // Name and looping are set after the copy from the clip, so they override whatever the
        // clip carried.
        idle.name = "idle";
        idle.loop = true;
        anim.AddAnimation(std::move(idle));
        EarthquakeBird& bird = birdObject.AddComponent<EarthquakeBird>();
        bird.animated = &anim;
        // Only the picture is switched off. The bird object above it stays active, with its
        // component and the link to the animation already in place.
        picture.SetActive(false);
        quake.m_EarthquakeBirds.emplace_back(&bird);
    }
    // The flash lies over the whole view; it shows only while its alpha rises and falls.
    engine::SceneObject& flash = Point(scenery, "sky flash", v["skyFlashAt"]);
    engine::PlaceholderDesc white;
    white.width = v["skyFlashWidth"].AsInt(1200);
    white.height = v["skyFlashHeight"].AsInt(700);
    white.hasColor = true;
    white.color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    auto& flashRenderer = flash.AddComponent<engine::SpriteRenderer>();
    flashRenderer.SetSprite(engine::SpriteLibrary::Get("hub/sky_flash", white));
    flashRenderer.SetSortingLayerName("Effects");
    flashRenderer.SetSortingOrder(900);
    // The sprite is opaque white and the renderer's tint holds the transparency, so the manager
    // can drive the flash through this one colour.
    flashRenderer.SetColor(engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
    quake.m_SkyFlash = &flashRenderer;
    quake.m_TunnelCentre = &Point(scenery, "tunnel centre", v["tunnelCentre"]);
    quake.m_VurezuvarPanickingStartPosition = &Point(scenery, "panicking start", v["vurezuvarStart"]);
    quake.m_VurezuvarPanickingTurnPosition = &Point(scenery, "panicking turn", v["vurezuvarTurn"]);
    quake.m_GuardSilverTargetPoint = &Point(scenery, "guard target", v["guardTarget"]);
    engine::SceneObject& smoke = Point(scenery, "smoke point", v["smokePoint"]);
    quake.m_SmokePoint = &smoke;
    quake.m_SmokeParent = &scenery;
    // These three are kept as template names; nothing is built from them at this point.
    quake.m_SmokeTemplate = v["smokeTemplate"].AsString("");
    quake.m_VurezuvarPanickingTemplate = v["vurezuvarTemplate"].AsString("");
    quake.m_GuardSilverExplainingEarthquakeTemplate = v["guardTemplate"].AsString("");
}

} // namespace

namespace HubSceneInstall {

// Also calls the guild, owl, campfire and companion registrations, so one call covers the whole
// group.
void RegisterTemplates()
{
    engine::Templates::Register("Earthquake_manager", BuildEarthquakeManager);
    GameStartDelvar::RegisterTemplate();
    // Values only: the hub controller is made by the stage, and reads them as it is.
    engine::Templates::Register(std::string(Overworld::kTemplateName), [](engine::SceneObject&, const engine::Value&) {});
    RegisterGuildTemplates();
    OwlInstall::RegisterTemplates();
    CampfireInstall::RegisterTemplates();
    RavadaVuzaziInstall::RegisterTemplate();
}

void InstallLinks()
{
    // After the hub's genie scene the guild fills up again.
    GenieLinks::Get().repopulateGuild = [] {
        // The guild is looked up when the hook runs, not when it is installed, so the link can be
        // set before a guild exists. With no guild around, the call does nothing.
        if (AdventurersGuilde* guild = AdventurersGuilde::Instance()) guild->Repopulate();
    };
}

} // namespace HubSceneInstall
