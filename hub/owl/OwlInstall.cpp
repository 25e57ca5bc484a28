// The owl's template, built from data/templates/Owl.json and the "owl …" clips of data/animations,
// and its answers to the tunnel's, the hero's and the familiars' links.
#include "hub/owl/OwlInstall.hpp"

#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "gear/FamiliarLinks.hpp"
#include "items/ItemsLinks.hpp"
#include "items/armour/RecolourDelvar.hpp"
#include "items/capsule/CapsuleLinks.hpp"
#include "items/capsule/RidurCapsule.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "hub/confession/ANMConfession.hpp"
#include "hub/owl/Fetcher.hpp"
#include "items/genie/GenieLinks.hpp"
#include "hub/owl/Owl.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "hub/owl/OwlPipe.hpp"
#include "hub/owl/OwlPipeSegment.hpp"
#include "levelgen/Level.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/flow/TunnelLinks.hpp"
#include "story/dialogue/DialogueBox.hpp"

namespace {

// Prefix of the owl's clip names in the animation library; BuildOwl strips nothing but simply
// registers each clip under its bare name, so the constants in Owl stay free of the prefix.
constexpr std::string_view kClipPrefix = "owl ";
constexpr float kHandRopeX = 63.0f;   // the rope hangs over the hand

// Every clip of the owl: frames, speed, looping, what follows and its animation state.
struct OwlClip {
    // Bare name the owl's code plays the clip by; the library lookup puts kClipPrefix in front of
    // it.
    std::string_view name;
    // Passed along with the lookup as the length to use when a placeholder has to be made for a
    // clip that is not found.
    int frames;
    bool loop;
    // Clip that follows when this one ends; empty means none. A name given here must also be
    // registered on the same Animated, as each follower in the table below is.
    std::string_view next;
    // Animation state copied into stateID. Clips of one sequence share it: all three earthquake
    // clips carry the same one, so moving between them leaves the state unchanged.
    int state;
};

// Frame counts reach every frame the owl's code hooks ("start dive" 6 and 45, "cog smash" 5 and 27, ...).
constexpr OwlClip kClips[] = {
    {Owl::ANIM_IDLE, 6, true, "", 0},
    {Owl::ANIM_IDLE_BLINK, 4, false, Owl::ANIM_IDLE, 0},
    {Owl::ANIM_IDLE_HOP, 6, false, "", 0},
    {Owl::ANIM_FLY, 4, true, "", 0},
    {Owl::ANIM_FLY_SLOW, 4, true, "", 0},
    {Owl::ANIM_FLY_BLINK, 4, false, Owl::ANIM_FLY, 0},
    {Owl::ANIM_FLY_SCREWDRIVER, 4, true, "", 0},
    {Owl::ANIM_FLY_SCREWDRIVER_SLOW, 4, true, "", 0},
    {Owl::ANIM_FLY_SCREWDRIVER_BLINK, 4, false, Owl::ANIM_FLY_SCREWDRIVER, 0},
    {Owl::ANIM_FLY_SCREWDRIVER_DROP, 18, false, "", 0},
    {Owl::ANIM_FLY_SCREWDRIVER_PICKUP, 16, false, Owl::ANIM_FLY_SCREWDRIVER, 0},
    {Owl::ANIM_FLY_HAPPY, 4, true, "", 0},
    {Owl::ANIM_FLY_PEEK, 6, true, "", 0},
    {Owl::ANIM_FLY_PEEK_BLINK, 4, false, Owl::ANIM_FLY_PEEK, 0},
    {Owl::ANIM_FLY_PEEK_LEFT, 6, false, Owl::ANIM_FLY_PEEK, 0},
    {Owl::ANIM_FLY_PEEK_RIGHT, 6, false, Owl::ANIM_FLY_PEEK, 0},
    {Owl::ANIM_FLY_SIGN_LEFT_INTO, 14, false, Owl::ANIM_FLY_SIGN_LEFT, 0},
    {Owl::ANIM_FLY_SIGN_LEFT, 4, true, "", 0},
    {Owl::ANIM_FLY_SIGN_LEFT_OUT, 10, false, Owl::ANIM_IDLE, 0},
    {Owl::ANIM_FLY_SIGN_RIGHT_INTO, 14, false, Owl::ANIM_FLY_SIGN_RIGHT, 0},
    {Owl::ANIM_FLY_SIGN_RIGHT, 4, true, "", 0},
    {Owl::ANIM_FLY_SIGN_RIGHT_OUT, 8, false, Owl::ANIM_IDLE, 0},
    {Owl::ANIM_FLY_STARTLE, 6, false, Owl::ANIM_FLY_STARTLE_LOOP, 0},
    {Owl::ANIM_FLY_STARTLE_LOOP, 4, true, "", 0},
    {Owl::ANIM_GRANDRADIDI_REVEAL, 12, false, Owl::ANIM_FLY, 0},
    {Owl::ANIM_LAND_SIGN, 6, false, Owl::ANIM_IDLE, Owl::ANIM_STATE_LAND_SIGN},
    {Owl::ANIM_EARTHQUAKE_START, 6, false, Owl::ANIM_EARTHQUAKE_LOOP, Owl::ANIM_STATE_EARTHQUAKE},
    {Owl::ANIM_EARTHQUAKE_LOOK, 8, false, Owl::ANIM_EARTHQUAKE_LOOP, Owl::ANIM_STATE_EARTHQUAKE},
    {Owl::ANIM_EARTHQUAKE_LOOP, 4, true, "", Owl::ANIM_STATE_EARTHQUAKE},
    {Owl::ANIM_INTERRUPT_BLOCK, 6, false, Owl::ANIM_IDLE, 0},
    {Owl::ANIM_INTERRUPT_BLOCK_SCREWDRIVER, 6, false, Owl::ANIM_FLY_SCREWDRIVER, 0},
    {Owl::ANIM_INTERRUPT_BOP_DOWN, 4, true, "", 0},
    {Owl::ANIM_INTERRUPT_BOP_DOWN_SCREWDRIVER, 4, true, "", 0},
    {Owl::ANIM_INTERRUPT_BOP_UP, 4, true, "", 0},
    {Owl::ANIM_INTERRUPT_BOP_UP_SCREWDRIVER, 4, true, "", 0},
    {Owl::ANIM_INTERRUPT_STARTLE, 6, false, Owl::ANIM_FLY, 0},
    {Owl::ANIM_INTERRUPT_STARTLE_SCREWDRIVER, 6, false, Owl::ANIM_FLY_SCREWDRIVER, 0},
    {Owl::ANIM_START_DIVE, 48, false, Owl::ANIM_DIVE, 0},
    {Owl::ANIM_DIVE, 4, true, "", 0},
    {Owl::ANIM_THUMBS_UP, 10, false, Owl::ANIM_FLY, 0},
    {Owl::ANIM_THUMBS_UP_SCREWDRIVER, 10, false, Owl::ANIM_FLY_SCREWDRIVER, 0},
    {Owl::ANIM_FLY_HAPPY_TO_THUMBS_UP, 6, false, Owl::ANIM_THUMBS_UP, 0},
    {Owl::ANIM_COG_SAD, 8, false, Owl::ANIM_IDLE, 0},
    {Owl::ANIM_COG_CATCH, 8, false, Owl::ANIM_COG_SMASH_INTO, 0},
    {Owl::ANIM_COG_SMASH_INTO, 6, false, Owl::ANIM_COG_SMASH, 0},
    {Owl::ANIM_COG_SMASH, 30, false, Owl::ANIM_COG_SMASH_OUT, 0},
    {Owl::ANIM_COG_SMASH_OUT, 6, false, Owl::ANIM_FLY_HAPPY, 0},
};

// Clips of the sign, looked up as "owl sign " plus the name. BuildOwl loops them all except
// "popped".
constexpr std::string_view kSignClips[] = {"hidden", "popped", "idle left", "idle right"};

// Two names are at work: clipName finds the pictures in the library, while name is what the code
// plays and what other clips point to in next. The owl, its sign, the pipe and the fetcher all
// register clips through here.
void AddOwlClip(Animated& anim, const std::string& clipName, std::string_view name, int frames, bool loop,
             std::string_view next, int state)
{
    const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(clipName, frames, 24.0f);
    // Without a clip an empty animation is still registered under the name, so playing it or
    // chaining to it finds an entry.
    Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
    // Name, looping, follower and state are set after the conversion, so the caller's table
    // decides them and not whatever the library clip brought along.
    a.name = std::string(name);
    a.loop = loop;
    a.nextAnimation = std::string(next);
    a.stateID = state;
    anim.AddAnimation(std::move(a));
}

// Reads [x, y] into a point with z at 0. [12, 30, 5] gives (12, 30, 0), the third number being
// ignored, while [12] or a missing value gives the fallback.
engine::Vec3 OwlPoint(const engine::Value& v, engine::Vec3 fallback = {})
{
    if (!v.IsArray() || v.Items().size() < 2) return fallback;
    return engine::Vec3{v.Items()[0].AsFloat(0.0f), v.Items()[1].AsFloat(0.0f), 0.0f};
}

// Reads a list of keys, each [time, value] or [time, value, inTangent, outTangent], into a curve.
// The fallback comes back whole when fewer than two usable keys are found; it is never mixed with
// keys that were read.
AnimationCurve OwlCurve(const engine::Value& v, AnimationCurve fallback)
{
    if (!v.IsArray() || v.Items().size() < 2) return fallback;
    std::vector<Keyframe> keys;
    for (const engine::Value& k : v.Items()) {
        // A malformed key is dropped and the others still count, which is why the number of keys
        // is checked again at the end.
        if (!k.IsArray() || k.Items().size() < 2) continue;
        Keyframe key;
        key.time = k.Items()[0].AsFloat(0.0f);
        key.value = k.Items()[1].AsFloat(0.0f);
        // Tangents are taken as a pair: a key with three numbers keeps the default tangents of
        // Keyframe.
        if (k.Items().size() >= 4) {
            key.inTangent = k.Items()[2].AsFloat(0.0f);
            key.outTangent = k.Items()[3].AsFloat(0.0f);
        }
        keys.push_back(key);
    }
    // Three entries of which two are malformed pass the first check but leave one key, and so end
    // in the fallback here.
    return keys.size() >= 2 ? AnimationCurve(std::move(keys)) : fallback;
}

// Builds the owl in dependency order: tuning first, then the Owl component, then the picture, sign
// and hit parts, whose addresses are stored in the owl. The root carries the logic and the
// collider; everything drawn sits on children.
void BuildOwl(engine::SceneObject& root, const engine::Value& v)
{
    // Every flight the owl makes needs its tuning: one that cannot fly leaves the owl out.
    const engine::Value& movement = v["movement"];
    // Slots run parallel to the names below and are handed to the owl's fields by index further
    // down. A new or moved name has to change both lists and the size of 8 together.
    std::optional<OwlMovementParameters> params[8];
    const char* names[8] = {"default", "leave", "enterSideRoom", "startle", "stopHover", "leaveScrewdriverRoom",
                            "drillMachineStart", "overworldLoop"};
    for (int i = 0; i < 8; ++i) {
        // The name goes in twice: as the key to read and as a label for the parser.
        params[i] = OwlMovementParameters::FromValue(movement[names[i]], names[i]);
        // Checked before any component or child is added, so one unusable entry leaves a bare,
        // switched-off object. Code that looks for an Owl on it must cope with finding none.
        if (!params[i]) {
            root.SetActive(false);
            return;
        }
    }
    Owl& owl = root.AddComponent<Owl>();
    owl.SetID(CharacterCatalogue::CHARACTER_ID::OWL);
    // From here on all eight slots are known to hold a value, so the owl's code can rely on these
    // being set after a successful build.
    owl.m_DefaultMovementParameters = params[0];
    owl.m_LeaveMovementParameters = params[1];
    owl.m_EnterSideRoomParameters = params[2];
    owl.m_StartleParameters = params[3];
    owl.m_StopHoverCogMachineParamaters = params[4];
    owl.m_LeaveScrewdriverRoomParameters = params[5];
    owl.m_DestroyRidurMachineStartParameters = params[6];
    owl.m_OverworldLoopParameters = params[7];
    owl.m_FeetToPivotOffset = OwlPoint(v["feetToPivotOffset"]);
    // The owl's own default is passed as the fallback, so a template without this key keeps it.
    // The feet offset above falls back to zero instead.
    owl.m_CogMachinePerch = OwlPoint(v["cogMachinePerch"], owl.m_CogMachinePerch);
    root.AddComponent<OwlRunBehaviour>().m_Owl = &owl;
    // Its level switched off, reset or on again; a reset leaves it where it flew to.
    Reset& reset = root.AddComponent<Reset>();
    reset.m_ResetPosition = false;
    // The three lambdas outlive this function, so they copy a pointer to the component. The owl
    // and the Reset sit on the same object.
    Owl* o = &owl;
    reset.m_DeactivateEvent.Add(owl, [o] { o->OnDeactivate(); });
    reset.m_ResetEvent.Add(owl, [o] { o->OnReset(); });
    reset.m_ReactivateEvent.Add(owl, [o] { o->OnReactivate(); });
    // The authored first line serves as the key to generate the dialogue, as its name and as its
    // ID. When it is empty the owl's field keeps its default.
    if (const std::string first = v["destroyRidurMachineStart"].AsString(""); !first.empty()) {
        CharacterDialogue talk = DialogueBox::GenerateAuthoredDialogueFromFirstLine(first);
        talk.SetName(first);
        talk.m_ID = first;
        owl.m_DestroyRidurMachineStart = std::move(talk);
    }
    owl.m_OverworldSignPerchLocal = OwlPoint(v["signPerch"]);
    // Order matters, since the points are appended as listed. A malformed point becomes (0, 0)
    // rather than being dropped, so the later ones keep their index.
    for (const engine::Value& p : v["loopPoints"].Items()) owl.m_OverworldLoopPointsLocal.push_back(OwlPoint(p));
    // OwlPoint gives three coordinates but the field takes two, so x and y are picked out of the
    // same value. The fallback offset is (-26, -16).
    owl.m_PetTriggerOffset = {OwlPoint(v["petTriggerOffset"], {-26.0f, -16.0f, 0.0f}).x, OwlPoint(v["petTriggerOffset"], {-26.0f, -16.0f, 0.0f}).y};
    owl.m_PetTriggerSize = {OwlPoint(v["petTriggerSize"], {48.0f, 40.0f, 0.0f}).x, OwlPoint(v["petTriggerSize"], {48.0f, 40.0f, 0.0f}).y};
    // The three loop-the-loop curves fall back one by one to the owl's own defaults, so a template
    // can replace a single phase.
    owl.m_LoopDeLoopInCurve = OwlCurve(v["loopDeLoopInCurve"], owl.m_LoopDeLoopInCurve);
    owl.m_LoopDeLoopCurve = OwlCurve(v["loopDeLoopCurve"], owl.m_LoopDeLoopCurve);
    owl.m_LoopDeLoopOutCurve = OwlCurve(v["loopDeLoopOutCurve"], owl.m_LoopDeLoopOutCurve);

    // The picture is a child of its own so that flipping it leaves the root, with its collider,
    // and the sign unmirrored.
    engine::SceneObject& picture = root.CreateChild("picture");
    owl.m_FlipPivot = &picture;
    auto& renderer = picture.AddComponent<engine::SpriteRenderer>();
    renderer.SetSortingLayerName("Default");
    // The order is one above the sign's -3 in the same layer, so the owl is drawn in front of the
    // sign it perches on.
    renderer.SetSortingOrder(-2);
    owl.m_SpriteRenderer = &renderer;
    Animated& anim = picture.AddComponent<Animated>();
    // Every table entry is registered before the first PlayAnimation below, which needs its clip
    // to be there.
    for (const OwlClip& c : kClips) {
        AddOwlClip(anim, std::string(kClipPrefix) + std::string(c.name), c.name, c.frames, c.loop, c.next, c.state);
    }
    anim.PlayAnimation(Owl::ANIM_IDLE, true);
    owl.m_Animated = &anim;
    owl.m_Shake = &picture.AddComponent<Shake>();

    // The sign it perches on: left in the room when the owl settles there.
    engine::SceneObject& sign = root.CreateChild("owl sign");
    // Relative to the owl's root, as the sign starts out as its child.
    sign.SetLocalPosition(OwlPoint(v["signAt"]));
    auto& signRenderer = sign.AddComponent<engine::SpriteRenderer>();
    signRenderer.SetSortingLayerName("Default");
    signRenderer.SetSortingOrder(-3);
    Animated& signAnim = sign.AddComponent<Animated>();
    for (std::string_view name : kSignClips) {
        // "popped" plays once and stays without a follower; "hidden" and the two idles loop.
        AddOwlClip(signAnim, "owl sign " + std::string(name), name, 4, name != "popped", "", -1);
    }
    signAnim.PlayAnimation("idle right", true);
    owl.m_SignAnim = &signAnim;

    // Struck or bopped, the hit arrives through its hittable part.
    root.SetLayer(engine::Layers::NameToLayer("Destructible"));
    auto& collider = root.AddComponent<engine::BoxCollider>();
    // Width and height are read as a point. Without the key the hit area is 16 by 16.
    const engine::Vec3 size = OwlPoint(v["hitSize"], {16.0f, 16.0f, 0.0f});
    collider.SetSize({size.x, size.y});
    // Raising the box by half its height puts its lower edge at the root's origin: a height of 16
    // gives an offset of 8 and covers y from 0 to 16.
    collider.SetOffset({0.0f, size.y * 0.5f});
    // As a trigger the box reports contact without blocking movement.
    collider.SetTrigger(true);
    owl.m_Collider = &collider;
    Destructible& hittable = root.AddComponent<Destructible>();
    hittable.m_Boppable = true;
    owl.m_Destructible = &hittable;
    // The event holds a handle instead of the plain pointer, so a hit that arrives after the owl
    // is gone finds null and does nothing.
    const engine::Handle<Owl> self(&owl);
    hittable.m_OnHitEvent.Add([self](const Destructible::HitData& hit) {
        // Hands on whether it was a bop and which player did it; the rest of the hit data stays
        // behind.
        if (Owl* o = self.Get()) o->Hit(Owl::HitInfo{hit.bopped, hit.player});
    });
}

// Turns the type name from the template into its enum value. The match is exact and
// case-sensitive, so "horizontal" gives nullopt, which BuildOwlPipe answers by leaving out the
// segment.
std::optional<OwlPipeSegment::TYPE> SegmentType(std::string_view name)
{
    using TYPE = OwlPipeSegment::TYPE;
    static constexpr std::pair<std::string_view, TYPE> kTypes[] = {
        {"ENTRANCE", TYPE::ENTRANCE}, {"HORIZONTAL", TYPE::HORIZONTAL}, {"VERTICAL", TYPE::VERTICAL},
        {"CORNER_TR", TYPE::CORNER_TR}, {"CORNER_BR", TYPE::CORNER_BR}, {"CORNER_TL", TYPE::CORNER_TL}};
    for (const auto& [n, t] : kTypes) {
        if (n == name) return t;
    }
    return std::nullopt;
}

// Fetches the frames alone, for lists of pictures kept by theme that are not registered on an
// Animated here. Without a clip the list is empty, so users of it must allow for no frames.
std::vector<engine::SpritePtr> ClipFrames(const std::string& clipName, int frames)
{
    const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(clipName, frames, 24.0f);
    return clip ? clip->frames : std::vector<engine::SpritePtr>{};
}

// The pipe: its segments in order from the entrance, each with its pictures by theme, and the owl's
// small picture that travels them. A segment of an unknown type is left out (logged).
void BuildOwlPipe(engine::SceneObject& root, const engine::Value& v)
{
    OwlPipe& pipe = root.AddComponent<OwlPipe>();
    engine::SceneObject& segments = root.CreateChild("segments");
    pipe.m_SegmentParent = &segments;
    // Both tables are keyed by theme name first and by segment type second, each entry naming a
    // sprite or a clip. The type keys are the same strings the segments use.
    const engine::Value& sprites = v["segmentSprites"];
    const engine::Value& anims = v["segmentAnims"];
    for (const engine::Value& entry : v["segments"].Items()) {
        const std::string typeName = entry["type"].AsString("");
        const std::optional<OwlPipeSegment::TYPE> type = SegmentType(typeName);
        if (!type) {
            engine::Log::Error("template \"OwlPipe\": a segment of unknown type \"" + typeName + "\" is left out");
            // Skipping happens before the child is created, so no empty piece is left under the
            // parent and the remaining segments stay in order.
            continue;
        }
        // The child is named after its type, so several pieces can share a name; their order under
        // the parent tells them apart.
        engine::SceneObject& piece = segments.CreateChild(typeName);
        piece.SetLocalPosition(OwlPoint(entry["at"]));
        OwlPipeSegment& segment = piece.AddComponent<OwlPipeSegment>();
        segment.SetType(*type);
        auto& renderer = piece.AddComponent<engine::SpriteRenderer>();
        renderer.SetSortingLayerName("Default");
        // Three neighbouring orders stack the pipe: the segment at -20, its overlay at -19 and the
        // travelling owl at -18, in front of both.
        renderer.SetSortingOrder(-20);
        segment.m_Renderer = &renderer;
        engine::SceneObject& overlay = piece.CreateChild("overlay");
        auto& overlayRenderer = overlay.AddComponent<engine::SpriteRenderer>();
        overlayRenderer.SetSortingLayerName("Default");
        overlayRenderer.SetSortingOrder(-19);
        Animated& overlayAnim = overlay.AddComponent<Animated>();
        // The entrance gets 44 frames and the other types 8. The segment animations below use the
        // same split, so a change to one count belongs in both places.
        AddOwlClip(overlayAnim, "owl pipe overlay", OwlPipeSegment::kOverlayAnim, *type == OwlPipeSegment::TYPE::ENTRANCE ? 44 : 8,
                   false, "", -1);
        segment.m_OverlayAnimated = &overlayAnim;
        for (const auto& [theme, byType] : sprites.Members()) {
            const std::optional<ThemeId> id = ThemeIdFromName(theme);
            const std::string sprite = byType[typeName].AsString("");
            // An unknown theme or a type without a sprite is skipped silently, so a segment can
            // end up with no picture for some themes.
            if (!id || sprite.empty()) continue;
            engine::PlaceholderDesc desc;
            desc.shape = engine::PlaceholderShape::PIPE;
            segment.m_SegmentSprites.push_back({engine::SpriteLibrary::Get(sprite, desc), *type, *id});
        }
        for (const auto& [theme, byType] : anims.Members()) {
            const std::optional<ThemeId> id = ThemeIdFromName(theme);
            const std::string clip = byType[typeName].AsString("");
            if (!id || clip.empty()) continue;
            // The frames are stored with their type and theme so the segment can pick the matching
            // set later.
            segment.m_SegmentAnims.push_back({*type, *id, ClipFrames(clip, *type == OwlPipeSegment::TYPE::ENTRANCE ? 44 : 8)});
        }
    }
    engine::SceneObject& enter = root.CreateChild("owl enter position");
    // A marker without a picture: only its position, relative to the pipe's root, is of use.
    enter.SetLocalPosition(OwlPoint(v["owlEnterAt"]));
    pipe.m_OwlEnterPos = &enter;
    engine::SceneObject& owl = root.CreateChild("owl in pipe");
    pipe.m_OwlInPipe = &owl;
    pipe.m_OwlInPipeRend = &owl.AddComponent<engine::SpriteRenderer>();
    pipe.m_OwlInPipeRend->SetSortingLayerName("Default");
    pipe.m_OwlInPipeRend->SetSortingOrder(-18);
    Animated& owlAnim = owl.AddComponent<Animated>();
    AddOwlClip(owlAnim, "owl in pipe", OwlPipe::kLoopAnim, 4, true, "", -1);
    pipe.m_OwlInPipeAnimated = &owlAnim;
    // Kinds of motion for the owl's small picture. They differ from the segment types: corners
    // have no entry here, while DIAGONAL has.
    static constexpr std::pair<std::string_view, OwlPipe::OWL_ANIM_TYPE> kOwlTypes[] = {
        {"HORIZONTAL", OwlPipe::OWL_ANIM_TYPE::HORIZONTAL}, {"VERTICAL", OwlPipe::OWL_ANIM_TYPE::VERTICAL},
        {"DIAGONAL", OwlPipe::OWL_ANIM_TYPE::DIAGONAL}};
    for (const auto& [theme, byType] : v["owlInPipeAnims"].Members()) {
        const std::optional<ThemeId> id = ThemeIdFromName(theme);
        if (!id) continue;
        for (const auto& [name, type] : kOwlTypes) {
            const std::string clip = byType[name].AsString("");
            // One entry for each theme and motion that names a clip; missing combinations are left
            // out and not filled from another theme.
            if (!clip.empty()) pipe.owlInPipeAnims.push_back({*id, type, ClipFrames(clip, 4)});
        }
    }
    // Switched off last, once it is fully assembled, so a fresh pipe shows no owl inside.
    owl.SetActive(false);
}

// The fetcher: hidden in its hole, a rope with a handle and a double of the hero who hangs on.
void BuildFetcher(engine::SceneObject& root, const engine::Value& v)
{
    // The NPC and the Fetcher share the root and are wired to each other's parts: the fetcher
    // points to the NPC, and both point to the same picture animation.
    NPC& npc = root.AddComponent<NPC>();
    npc.SetID(CharacterCatalogue::CHARACTER_ID::FETCHER);
    npc.m_SaveHasMetNPC = true;
    npc.m_CustomAnimControl = true;
    npc.m_LookAtPlayerDuringDialogue = false;
    Fetcher& fetcher = root.AddComponent<Fetcher>();
    fetcher.m_Npc = &npc;
    engine::SceneObject& picture = root.CreateChild("picture");
    npc.m_FlipPivot = &picture;
    auto& renderer = picture.AddComponent<engine::SpriteRenderer>();
    renderer.SetSortingLayerName("Default");
    npc.m_SpriteRenderer = &renderer;
    Animated& anim = picture.AddComponent<Animated>();
    // Reuses the owl's clip table type, with "fetcher " as the library prefix. Hiding and peeking
    // run on into their loops, while the two jumps have no follower, so whatever comes after them
    // has to be started by code.
    static constexpr OwlClip kFetcherClips[] = {
        {Fetcher::ANIM_HIDE, 4, true, "", -1},          {Fetcher::ANIM_HIDE_START, 6, false, Fetcher::ANIM_HIDE, -1},
        {Fetcher::ANIM_PEEK, 8, false, Fetcher::ANIM_IDLE, -1}, {Fetcher::ANIM_IDLE, 4, true, "", -1},
        {Fetcher::ANIM_JUMP, 20, false, "", -1},        {Fetcher::ANIM_JUMP_LEAVE, 20, false, "", -1},
        {Fetcher::ANIM_LEAVE, 6, true, "", -1},
    };
    for (const OwlClip& c : kFetcherClips)
        AddOwlClip(anim, "fetcher " + std::string(c.name), c.name, c.frames, c.loop, c.next, c.state);
    // Starts in the hiding loop, so a new fetcher is not seen standing idle.
    anim.PlayAnimation(Fetcher::ANIM_HIDE, true);
    npc.m_Animated = &anim;
    fetcher.m_Animated = &anim;
    engine::SceneObject& rope = root.CreateChild("rope");
    rope.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Default");
    // The handle hangs under the rope, so moving the rope or switching it off takes the handle
    // with it.
    engine::SceneObject& handle = rope.CreateChild("handle");
    handle.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Default");
    Animated& handleAnim = handle.AddComponent<Animated>();
    AddOwlClip(handleAnim, "fetcher handle", "idle", 4, true, "", -1);
    fetcher.m_Rope = &rope;
    fetcher.m_HandleAnimated = &handleAnim;
    // Parked 240 above the root and switched off until it is used.
    rope.SetLocalPosition({kHandRopeX, 240.0f, 0.0f});
    rope.SetActive(false);
    engine::SceneObject& qz = root.CreateChild("qz");
    qz.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Default");
    Animated& qzAnim = qz.AddComponent<Animated>();
    AddOwlClip(qzAnim, "fetcher qz", "idle", 4, true, "", -1);
    // These two clips have 6 frames and play once; the two in the next loop have 4 and repeat
    // until something else is played.
    for (std::string_view clip : {Fetcher::ANIM_QZ_JUMP_TEL, Fetcher::ANIM_QZ_JUMP_TEL_NORMAL})
        AddOwlClip(qzAnim, "fetcher qz " + std::string(clip), clip, 6, false, "", -1);
    for (std::string_view clip : {Fetcher::ANIM_QZ_JUMP, Fetcher::ANIM_QZ_JUMP_NORMAL})
        AddOwlClip(qzAnim, "fetcher qz " + std::string(clip), clip, 4, true, "", -1);
    RecolourDelvar::Equip(qz, false);
    engine::SceneObject& effect = qz.CreateChild("effect");
    effect.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Effects");
    AddOwlClip(effect.AddComponent<Animated>(), "fetcher qz effect", "idle", 4, false, "", -1);
    // Has its own switch: when its parent is turned on later, the effect stays off until it is
    // turned on as well.
    effect.SetActive(false);
    fetcher.m_FakeQz = &qz;
    fetcher.m_FakeQzAnimated = &qzAnim;
    qz.SetActive(false);
    engine::SceneObject& bubbleAt = root.CreateChild("talk bubble");
    const float bubbleY = v["bubbleY"].AsFloat(40.0f);
    bubbleAt.SetLocalPosition(engine::Vec3{0.0f, bubbleY, 0.0f});
    InfoBubble& bubble = InfoBubble::Build(bubbleAt);
    // Cancels the height of the bubble, so the distance is measured from the root: with the
    // default, 40 up and 40 down again gives 0.
    bubble.m_DetectionPointOffset = {0.0f, -bubbleY};
    bubble.m_InfoBubbleRange = v["bubbleRange"].AsFloat(48.0f);
    bubble.m_OverridePlayerAttack = true;
    npc.m_InfoBubble = &bubble;
}

// Looks the companion up in the level on each call and gives null when it is not there, so nothing
// has to be kept up to date as levels change.
NPC* Companion(Level& level) { return NPCUtilities::IsNPCInLevel(CharacterCatalogue::CHARACTER_ID::RAVADA_VUZAZI, level); }

// The owl the companion carries (switched off or not).
Owl* CompanionOwl(Level& level)
{
    NPC* companion = Companion(level);
    if (!companion) return nullptr;
    // The argument true includes switched-off objects. Without it setOwlActive could turn the owl
    // off but not find it again to turn it on. The loop returns the first owl met.
    for (Owl* owl : companion->GetObject().GetComponentsInChildren<Owl>(true)) return owl;
    return nullptr;
}

} // namespace

namespace OwlInstall {

// Ties each template name to its builder, so it has to run before any of these templates is
// created by name.
void RegisterTemplates()
{
    engine::Templates::Register(std::string(Owl::kTemplateName), BuildOwl);
    engine::Templates::Register(std::string(OwlPipe::kTemplateName), BuildOwlPipe);
    engine::Templates::Register(std::string(Fetcher::kTemplateName), BuildFetcher);
    ANMConfession::RegisterTemplates();
    // The owl and the fetcher also register a condition, asked with the level at hand, for
    // appearing in a run. The pipe has none and is spawned through its own link.
    NPC::RegisterAppearingTemplate(std::string(Owl::kTemplateName), [](Level& level) { return Owl::GetAppearInRunConditions(level); });
    NPC::RegisterAppearingTemplate(std::string(Fetcher::kTemplateName), [](Level& level) { return Fetcher::GetAppearInRunConditions(level); });
}

// Fills the hook tables through which other systems reach the owl. The hooks look the owl up when
// called instead of holding on to it, so they may be installed before any owl exists; each must
// give an answer that works without one.
void InstallLinks()
{
    TunnelLinks::Hooks& tunnel = TunnelLinks::Get();
    tunnel.owlJoinAfterDigAgain = [] { Owl::TryCreateInstanceForTunnelLoopAfterDigAgain(); };
    tunnel.owlPresent = [] { return Owl::InstanceInTunnelLoop() != nullptr; };
    // No owl counts as not diving.
    tunnel.owlDiving = [] {
        const Owl* owl = Owl::InstanceInTunnelLoop();
        return owl && owl->IsDiving();
    };
    // The first move of the tunnel takes the owl along into it; later ones only shift it.
    tunnel.owlShift = [](engine::Vec3 offset) {
        Owl* owl = Owl::InstanceInTunnelLoop();
        if (!owl) return;
        if (owl->HasStartedTunnelLoop()) owl->SnapInTunnelLoop(offset.x, offset.y);
        else owl->OnTunnelLoopStart(offset.x, offset.y);
    };
    tunnel.owlFinishedTunnelMovement = [] {
        const Owl* owl = Owl::InstanceInTunnelLoop();
        // A missing owl counts as finished; otherwise a tunnel waiting on this answer would never
        // go on.
        return !owl || owl->HasFinishedTunnelLoopMovement();
    };
    tunnel.owlDestroy = [] {
        // Destroys the whole object, with its picture and sign, and not just the Owl component.
        if (Owl* owl = Owl::InstanceInTunnelLoop()) engine::Destroy(&owl->GetObject());
    };
    tunnel.owlTunnelSorting = [] {
        if (Owl* owl = Owl::InstanceInTunnelLoop()) owl->SetSortingLayerInTunnelLoop();
    };
    FamiliarLinks::Story().owlHappySound = [] { Owl::HappySFX(); };
    PickupStoryLinks::Get().closeOmegaDriverDescription = [] { Owl::OnCloseOmegaDriverDescription(); };
    // The drill capsule's cog machine and the owl on it.
    CapsuleLinks::Hooks& capsule = CapsuleLinks::Get();
    capsule.seatOwl = [](RidurCapsule& c, Level& level) { Owl::SeatOnCogMachine(c, level); };
    capsule.owlOnMachine = [](const RidurCapsule& c) {
        const Owl* owl = Owl::CogMachineOwl(c);
        // Broader than owlSeated below: any state except flying off the machine counts as being on
        // it, whether or not the owl is sitting.
        return owl && owl->State() != Owl::STATE::BREAK_COG_MACHINE_FLY_OFF_COG_MACHINE;
    };
    capsule.owlSeated = [](const RidurCapsule& c) {
        const Owl* owl = Owl::CogMachineOwl(c);
        return owl && owl->IsSittingOnCogMachine();
    };
    capsule.owlPosition = [](const RidurCapsule& c) {
        const Owl* owl = Owl::CogMachineOwl(c);
        // Falls back to the capsule's own position, so the caller gets a usable place even without
        // an owl.
        return owl ? owl->GetObject().Position() : c.GetObject().Position();
    };
    capsule.owlSadReaction = [](RidurCapsule& c, std::function<void()> onEnd) {
        // The callback is moved away only when there is an owl to take it. Without one it is still
        // intact for the other branch, which calls it at once so the sequence waiting on it goes
        // on.
        if (Owl* owl = Owl::CogMachineOwl(c)) owl->OnCogFail(std::move(onEnd));
        else if (onEnd) onEnd();
    };
    capsule.owlCatchStringCog = [](RidurCapsule& c) {
        if (Owl* owl = Owl::CogMachineOwl(c)) owl->OnCatchCog();
    };
    // The "FIND_OWL" room's chest hides the owl; opening it startles the owl out.
    PickupStoryLinks::Get().perchOwlOnChest = [](engine::SceneObject& chest, Level* level, int x, int y) -> std::function<void()> {
        Owl* owl = Owl::CreateOnChest(chest, level, x, y);
        // With no owl created the caller gets an empty function and must test it before calling.
        if (!owl) return nullptr;
        // The chest may be opened long after this, so the returned function keeps a handle and
        // does nothing if the owl has gone by then.
        const engine::Handle<Owl> handle(owl);
        return [handle] {
            if (Owl* o = handle.Get()) o->OnChestOpen();
        };
    };
    // The genie's lead into its boss and its confession after: the shield companion and the owl it carries.
    GenieLinks::Hooks& genie = GenieLinks::Get();
    genie.hasRavadaVuzazi = [](Level& level) { return Companion(level) != nullptr; };
    genie.ravadaShocked = [](Level& level, engine::Vec3 lamp) {
        NPC* companion = Companion(level);
        Owl* owl = CompanionOwl(level);
        if (companion) {
            // The condition is true when the lamp is to the right or exactly level: a lamp at x
            // 120 and a companion at 100 give true, a lamp at 80 gives false.
            companion->Flip(lamp.x >= companion->GetObject().Position().x, true);
            companion->PlayAnimation("shocked");
        }
        if (!owl) return lamp;
        // For an owl in motion the answer is where it is heading, not where it is now, so the
        // caller is not left with a point along the way. Without an owl the lamp's position is
        // returned.
        return owl->MoveState() == Owl::MOVE_STATE::NONE ? owl->GetObject().Position() : owl->GetMoveTarget();
    };
    genie.owlToHero = [](Level& level, engine::Vec3 target, std::function<void()> arrived) {
        Owl* owl = CompanionOwl(level);
        if (!owl) {
            // Reports arrival at once when there is no owl to fly, so the scene does not wait for
            // a flight that never starts.
            if (arrived) arrived();
            return;
        }
        owl->StartMove(target, Owl::MOVE_ANIM::FLY, std::move(arrived), Owl::MOVE_STATE::IDLE_AT_TARGET, nullptr);
    };
    genie.owlPosition = [](Level& level) {
        const Owl* owl = CompanionOwl(level);
        // Without an owl this gives the zero vector, which cannot be told apart from an owl at the
        // origin.
        return owl ? owl->GetObject().Position() : engine::Vec3{};
    };
    genie.owlLook = [](Level& level, float flash, float alpha) {
        Owl* owl = CompanionOwl(level);
        // Flash takes away red and blue and leaves green full: 0 shows the normal colours, 0.25
        // gives (0.75, 1, 0.75) and 1 gives pure green. Alpha is applied separately, so the owl
        // can fade while it flashes.
        if (owl && owl->m_SpriteRenderer) owl->m_SpriteRenderer->SetColor({1.0f - flash, 1.0f, 1.0f - flash, alpha});
    };
    genie.setOwlActive = [](Level& level, bool active) {
        if (Owl* owl = CompanionOwl(level)) owl->GetObject().SetActive(active);
    };
    genie.resetOwl = [](Level& level, engine::Vec3 start) {
        if (Owl* owl = CompanionOwl(level)) {
            // The position is set before the reset, so the reset runs with the owl already at its
            // starting place.
            owl->GetObject().SetPosition(start);
            owl->ResetWithRavadaVuzazi();
        }
        // Outside the owl's branch on purpose of the flow: the companion leaves its "shocked" clip
        // for "idle" even when it carries no owl.
        if (NPC* companion = Companion(level)) companion->PlayAnimation("idle");
    };
    genie.buildConfessionScene = [](Level& lampRoom) { return ANMNPCConfessionBehaviour::BuildScene(lampRoom); };
    // A side room without the owl still has its pipe.
    StageFlowLinks::LevelHooks().spawnOwlPipe = [](Level& sideRoom) { OwlPipe::SpawnOwlPipe(sideRoom); };
}

} // namespace OwlInstall
