/*
 * Builds the altar, its two doors, the sacrificed item and its trail as named templates, with
 * placeholder pictures. Each builder creates the child objects and components, then fills in the
 * links that Altar and AltarDoor read later. The level is not known at that point: it arrives
 * through the ObjectImporter's init event, which calls Init on the altar or door.
 * RegisterTemplates makes the templates available by name, and InstallLinks separately answers the
 * effects code's question about the top door.
 */
#include "story/questline/AltarTemplates.hpp"

#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteMask.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/links/EffectsLinks.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "story/questline/Altar.hpp"
#include "story/questline/AltarDoor.hpp"
#include "terrain/ObjectImporter.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
// The statue, in world units from its editor cell.
constexpr int kStatueW = 48, kStatueH = 64;
constexpr float kStatueCentreX = 8.0f;
constexpr float kBeakUp = 50.0f;
constexpr float kBeamW = 40.0f, kBeamH = 200.0f;
constexpr float kBubbleUp = 80.0f;
constexpr float kBubbleRange = 48.0f;
constexpr int kMoteTemplates = 2;
// A side door fills a side opening (four editor tiles); a ceiling door spans two tiles.
constexpr int kSideDoorW = 16, kSideDoorH = 64;
// The collider, the picture and the grate all take their size from these, so a change moves them
// together.
constexpr int kCeilingDoorW = 32, kCeilingDoorH = 16;
// The door clips: frame callbacks sit on frames 5, 20 and 23.
constexpr int kOpenFrames = 26;
// Keep each clip longer than its last callback frame: 8 frames leave room for frame 5, and the 26
// of the opening clip for frame 23. A shorter clip would never reach its callback.
constexpr int kCloseFrames = 8;
constexpr float kDoorFps = 30.0f;
constexpr int kTrailLifeSteps = 20;

engine::SpritePtr Placeholder(std::string_view name, int w, int h)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    return engine::SpriteLibrary::Get(name, desc);
}

// Repeats one sprite for the whole clip, so the frame count only sets its length: 26 frames at 30
// per second last about 0.87 s. A null sprite gives a blank clip.
Animated::ANIMATION Clip(std::string name, int frames, bool loop, const engine::SpritePtr& sprite)
{
    Animated::ANIMATION a;
    a.name = std::move(name);
    a.loop = loop;
    a.fps = kDoorFps;
    for (int i = 0; i < frames; ++i) a.sprites.push_back(sprite);
    return a;
}

// The Altar sits on the root, while the statue's renderer and animation share a child. The altar's
// links point into these children, so a renamed child still works but a removed one leaves its
// link empty.
void BuildAltar(engine::SceneObject& root, const engine::Value&)
{
    Altar& altar = root.AddComponent<Altar>();
    engine::SceneObject& statue = root.CreateChild("statue");
    // The centre lies 64 / 2 - 16 = 16 units above the root.
    statue.SetLocalPosition(engine::Vec3{kStatueCentreX, kStatueH / 2.0f - 16.0f, 0.0f});
    auto& sprite = statue.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(Placeholder("story/altar statue", kStatueW, kStatueH));
    auto& anim = statue.AddComponent<Animated>();
    anim.AddAnimation(Clip("idle", 1, true, sprite.GetSprite()));
    anim.AddAnimation(Clip(std::string(Altar::kCloseMouthAnim), 6, false, Placeholder("story/altar statue bite", kStatueW, kStatueH)));
    anim.PlayAnimation("idle");
    altar.m_Sr = &sprite;
    altar.m_Anim = &anim;

    engine::SceneObject& beak = root.CreateChild("beak");
    beak.SetLocalPosition(engine::Vec3{kStatueCentreX, kBeakUp, 0.0f});
    altar.m_BeakPosition = engine::MakeHandle(&beak);

    // The beam is a light ray the motes glow in.
    engine::SceneObject& beam = root.CreateChild("light_ray");
    // Raised by half its height, 100 of 200 units, so the beam's foot stays level with the root.
    beam.SetLocalPosition(engine::Vec3{kStatueCentreX, kBeamH / 2.0f, 0.0f});
    auto& light = beam.AddComponent<engine::SpriteRenderer>();
    light.SetSprite(Placeholder("story/altar light beam", static_cast<int>(kBeamW), static_cast<int>(kBeamH)));
    // Starts fully transparent as well as inactive, so activating the object alone shows no light;
    // the alpha has to be raised too.
    light.SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    auto& ray = beam.AddComponent<engine::BoxCollider>();
    ray.SetSize({kBeamW, kBeamH});
    // A trigger marks the beam's area without blocking whatever passes through it.
    ray.SetTrigger(true);
    beam.SetActive(false);
    altar.m_LightBeam = engine::MakeHandle(&beam);

    engine::SceneObject& explosion = root.CreateChild("explosion");
    explosion.AddComponent<engine::SpriteRenderer>().SetSprite(Placeholder("story/altar explosion", 32, 32));
    explosion.SetActive(false);
    altar.m_Explosion = engine::MakeHandle(&explosion);
    // Counts from 1, giving "light beam dust 1" and "light beam dust 2"; these must match the
    // names the mote templates are registered under.
    for (int i = 1; i <= kMoteTemplates; ++i) altar.m_LightParticle_prefabs.push_back("light beam dust " + std::to_string(i));

    // Both bubbles stay off until the hero walks into the room; the no-item one lets a companion
    // standing by speak instead (the list itself never opens empty).
    Altar* self = &altar;
    for (const char* name : {"info bubble", "no item info bubble"}) {
        engine::SceneObject& at = root.CreateChild(name);
        at.SetLocalPosition(engine::Vec3{kStatueCentreX, kBubbleUp, 0.0f});
        InfoBubble& bubble = InfoBubble::Build(at);
        // Cancels the bubble's own height: the bubble hangs 80 units up, but the hero is looked
        // for at the root's level, within 48 units.
        bubble.m_DetectionPointOffset = {0.0f, -kBubbleUp};
        bubble.m_InfoBubbleRange = kBubbleRange;
        bubble.m_OverridePlayerAttack = true;
        bubble.SetEnabled(false);
        // Both bubbles lead to the same handler, so the altar itself has to sort out whether there
        // is anything to give. A false flag is ignored.
        bubble.m_ActionButtonEvent.Add([self](bool used) {
            if (used) self->OnBubbleInteraction();
        });
        (std::string_view(name) == "info bubble" ? altar.m_InfoBubble : altar.m_NoItemInfoBubble) = &bubble;
    }
    // Init needs the importer's data, so the listener is added last, when all links above are
    // already set.
    root.AddComponent<ObjectImporter>().m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) { self->Init(data); });
}

// The root is the door's top left corner, and everything visible or solid is centred half a size
// right and down from it: (8, -32) for a side door, (16, -8) for a ceiling one.
void BuildDoor(engine::SceneObject& root, bool horizontal)
{
    const int w = horizontal ? kCeilingDoorW : kSideDoorW;
    const int h = horizontal ? kCeilingDoorH : kSideDoorH;
    const engine::Vec2 centre{w / 2.0f, -h / 2.0f};
    AltarDoor& door = root.AddComponent<AltarDoor>();
    // Has to be set before the importer calls Init, which reads it to choose between door and
    // grate.
    door.m_IsHorizontal = horizontal;
    engine::SceneObject& picture = root.CreateChild("door");
    picture.SetLocalPosition(engine::Vec3{centre.x, centre.y, 0.0f});
    auto& sprite = picture.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(Placeholder("story/altar door", w, h));
    auto& anim = picture.AddComponent<Animated>();
    anim.AddAnimation(Clip("idle", 1, true, sprite.GetSprite()));
    anim.AddAnimation(Clip("open", kOpenFrames, false, Placeholder("story/altar door open", w, h)));
    // Closing reuses the idle picture, so the door looks shut from the first frame. The alarm clip
    // is the only one besides idle that loops; it runs until another clip is played.
    anim.AddAnimation(Clip("close", kCloseFrames, false, sprite.GetSprite()));
    anim.AddAnimation(Clip("intruder", kCloseFrames, true, Placeholder("story/altar door intruder", w, h)));
    anim.PlayAnimation("idle");
    door.m_Sr = &sprite;
    door.m_Anim = &anim;
    auto& collider = root.AddComponent<engine::BoxCollider>();
    collider.SetSize({static_cast<float>(w), static_cast<float>(h)});
    // The collider sits on the root, not on the picture's child, so it needs the centre as an
    // offset.
    collider.SetOffset(centre);
    door.m_Collider = &collider;
    engine::SceneObject& grate = root.CreateChild("grate");
    grate.SetLocalPosition(engine::Vec3{centre.x, centre.y, 0.0f});
    grate.AddComponent<engine::SpriteRenderer>().SetSprite(Placeholder("story/altar grate", w, h));
    door.m_GrateMask = &grate.AddComponent<engine::SpriteMask>();
    door.m_GrateMask->SetEnabled(false);
    // Starts as a plain door; Init activates the grate of a horizontal door when it turns out to
    // be one.
    grate.SetActive(false);
    door.m_GrateSwapIn = engine::MakeHandle(&grate);
    AltarDoor* self = &door;
    auto& importer = root.AddComponent<ObjectImporter>();
    // Rotation is not a turn of the picture here: Init reads 180 as the sign of a grate and shifts
    // the door itself.
    importer.m_AllowRotation = false;
    importer.m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) { self->Init(data); });
}
} // namespace

namespace AltarTemplates {

// Both door names share one builder and differ only in the horizontal flag.
void RegisterTemplates()
{
    engine::Templates::Register(std::string(Altar::kTemplateName), BuildAltar);
    engine::Templates::Register(std::string(AltarDoor::kTemplateName),
                                [](engine::SceneObject& root, const engine::Value&) { BuildDoor(root, false); });
    engine::Templates::Register(std::string(AltarDoor::kHorizontalTemplateName),
                                [](engine::SceneObject& root, const engine::Value&) { BuildDoor(root, true); });
    engine::Templates::Register(std::string(Altar::kSacrificedItemTemplate), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::SpriteRenderer>().SetSprite(Placeholder("story/altar sacrificed item", 16, 16));
        engine::SceneObject& puff = root.CreateChild("despawn");
        auto& puffSprite = puff.AddComponent<engine::SpriteRenderer>();
        auto& anim = puff.AddComponent<Animated>();
        // The puff starts on a blank clip, so nothing shows over the flying item until "despawn"
        // is played.
        anim.AddAnimation(Clip("none", 1, true, nullptr));
        anim.AddAnimation(Clip("despawn", 6, false, Placeholder("story/altar item despawn", 16, 16)));
        anim.PlayAnimation("none");
        puffSprite.SetSprite(nullptr);
    });
    engine::Templates::Register(std::string(Altar::kItemTrailTemplate), [](engine::SceneObject& root, const engine::Value&) {
        auto& sprite = root.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(Placeholder("story/altar item trail", 4, 4));
        PlaceholderEffect& fade = root.AddComponent<PlaceholderEffect>();
        // A trail piece lasts 20 steps, and the effect needs the renderer link to reach its
        // sprite.
        fade.m_LifeSteps = kTrailLifeSteps;
        fade.m_Renderer = &sprite;
    });
}

// Fills the effects link with a function that reads the altar's flag on each call, so a top door
// closed later changes the next answer.
void InstallLinks()
{
    // A mote made by anything but an altar stays lit.
    EffectsLinks::Services().altarTopDoorOpen = [](const engine::SceneObject& object) {
        // An object without an Altar gets true; an altar gets true until m_TopDoorClosed is set,
        // then false.
        const Altar* altar = object.GetComponent<Altar>();
        return !altar || !altar->m_TopDoorClosed;
    };
}

} // namespace AltarTemplates
