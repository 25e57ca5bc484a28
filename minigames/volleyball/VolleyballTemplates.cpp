/*
 * Registers the builders for the volleyball courts, their magician host, and the short effects and
 * trail used in play. Each builder gets an empty root object and a settings value, adds children
 * and components, and falls back to defaults for settings that are absent. BuildCourt makes the
 * minigame frame and the game first, hangs net, magician and hoops on them through handles, and
 * last routes the frame's events into the game. RegisterTemplates is the one entry point and must
 * run before anything is instantiated by these names; the net, for one, silently skips a sparkle
 * whose template is not registered.
 */
#include "minigames/volleyball/VolleyballTemplates.hpp"

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/characters/NPC.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/volleyball/MagicianBehaviour.hpp"
#include "minigames/volleyball/VolleyballHoop.hpp"
#include "minigames/volleyball/VolleyballHoopVFX.hpp"
#include "minigames/volleyball/VolleyballMinigame.hpp"
#include "minigames/volleyball/VolleyballNet.hpp"
#include "player/hero/Player.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "terrain/ObjectImporter.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace VolleyballTemplates {
namespace {
using Variant = VolleyballMinigame::GameVariant;
// Side of the ring's picture and of its square trigger. Half of it also lifts the ground line off
// the floor: -256 + 10 = -246, so a change here moves the height at which the hoop counts as
// landed.
constexpr int kHoopSize = 20;
// The court's floor in its own coordinates: the hero's and the magician's feet, the net's foot.
constexpr int kCourtFloor = -256;
// The hoop's ground line: its centre when the ring rests on the floor. A line higher up grounded
// the hoop before a standing swing (feet on the floor) could reach it.
constexpr int kGroundLine = kCourtFloor + kHoopSize / 2;
// Where lobs aim, relative to the net: onto the floor (the rectangles' top edge), past the ground
// line, so a lob nobody strikes lands.
constexpr VolleyballMinigame::Rect kPlayerSide{-120.0f, 0.0f, 160.0f, 0.0f};
constexpr VolleyballMinigame::Rect kMagicianSide{80.0f, 0.0f, 80.0f, 0.0f};
constexpr int kMagicianWidth = 18;
constexpr int kMagicianHeight = 32;
constexpr int kFakeHoops = 5;
const engine::Color kHoopColour{1.0f, 0.85f, 0.3f, 1.0f};
const engine::Color kFakeColour{0.95f, 0.45f, 0.9f, 1.0f};
const engine::Color kMagicianColour{0.45f, 0.35f, 0.85f, 1.0f};
const engine::Color kNetColour{0.55f, 0.8f, 1.0f, 0.8f};

// Size and colour go into the placeholder description only; the renderer itself is not tinted
// here. Everything shares the "Solid" layer, so the order number alone ranks the parts: the hoop's
// 3 lies between the net's back half at 1 and its front half at 5. Call it before AddClip, which
// reads the sprite set here.
engine::SpriteRenderer& Picture(engine::SceneObject& object, const std::string& sprite, int w, int h, engine::Color colour, int order = 0)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    desc.hasColor = true;
    desc.color = colour;
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(sprite, desc));
    renderer.SetSortingLayerName("Solid");
    renderer.SetSortingOrder(order);
    return renderer;
}

// A clip from the library; without one, `frames` frames of the object's still picture (so the
// placeholder keeps its colour and the clip its length).
Animated::ANIMATION& AddClip(Animated& anim, std::string_view name, const std::string& clipName, int frames, bool loop,
                             std::string_view next = {})
{
    const engine::SpriteRenderer* still = anim.GetObject().GetComponent<engine::SpriteRenderer>();
    engine::AnimationClipPtr clip = engine::AnimationLibrary::Has(clipName) ? engine::AnimationLibrary::Find(clipName) : nullptr;
    // The library's own placeholder is asked for only when the object has no sprite to repeat, as
    // with the end sequence child, which never gets a picture.
    if (!clip && !(still && still->GetSprite())) clip = engine::AnimationLibrary::FindOrPlaceholder(clipName, frames);
    Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
    if (!clip) {
        for (int i = 0; i < frames; ++i) a.sprites.push_back(still->GetSprite());
        a.fps = 12.0f;
    }
    a.name = std::string(name);
    a.loop = loop;
    if (!next.empty()) a.nextAnimation = std::string(next);
    // A library clip may carry no usable frame rate; it then gets the same 12 as the repeated
    // picture.
    if (a.fps <= 0.0f) a.fps = 12.0f;
    // The reference lets a caller set further options on the stored clip, as RegisterEffect does
    // with destroyOnEnd.
    return anim.AddAnimation(std::move(a));
}

// Anything but an array of at least two entries gives the fallback whole; [10] does not become x =
// 10 with a default y. Entries past the second are ignored.
engine::Vec2 Vec2Of(const engine::Value& v, engine::Vec2 fallback)
{
    if (!v.IsArray() || v.Size() < 2) return fallback;
    return {v[0].AsFloat(), v[1].AsFloat()};
}

// All or nothing like Vec2Of, but with four entries, in the order of the Rect's own fields.
VolleyballMinigame::Rect RectOf(const engine::Value& v, VolleyballMinigame::Rect fallback)
{
    if (!v.IsArray() || v.Size() < 4) return fallback;
    return {v[0].AsFloat(), v[1].AsFloat(), v[2].AsFloat(), v[3].AsFloat()};
}

engine::SceneObject& Marker(engine::SceneObject& parent, const std::string& name, engine::Vec2 at)
{
    engine::SceneObject& marker = parent.CreateChild(name);
    marker.SetLocalPosition({at.x, at.y, 0.0f});
    return marker;
}

// Makes one numbered marker per point, in list order, placed in the parent's own coordinates. A
// list in the settings replaces the defaults entirely, it is not merged with them.
std::vector<engine::Handle<engine::SceneObject>> Points(engine::SceneObject& parent, const std::string& name, const engine::Value& list,
                                                        std::vector<engine::Vec2> fallback)
{
    std::vector<engine::Vec2> at = fallback;
    if (list.IsArray()) {
        // Cleared as soon as the setting is an array, so an empty list means no points at all. A
        // malformed entry becomes a default Vec2 instead of being dropped, which keeps the later
        // points at their indices.
        at.clear();
        for (size_t i = 0; i < list.Size(); ++i) at.push_back(Vec2Of(list[i], {}));
    }
    std::vector<engine::Handle<engine::SceneObject>> out;
    for (size_t i = 0; i < at.size(); ++i) out.emplace_back(&Marker(parent, name + " " + std::to_string(i), at[i]));
    return out;
}

// A hoop: its ring, animator, trail, and the trigger the hero strikes (the real one) or is touched by.
VolleyballHoop& BuildHoop(engine::SceneObject& parent, const std::string& name, bool fake, VolleyballMinigame& game)
{
    engine::SceneObject& object = parent.CreateChild(name);
    // The picture and its animator sit on a child, while the behaviour, effects and trigger stay
    // on the hoop object itself.
    engine::SceneObject& look = object.CreateChild("ring");
    Picture(look, fake ? "minigames/volleyball_fake_hoop" : "minigames/volleyball_hoop", kHoopSize, kHoopSize, fake ? kFakeColour : kHoopColour, 3);
    Animated& anim = look.AddComponent<Animated>();
    AddClip(anim, VolleyballHoop::ANIM_IDLE, "volleyball hoop idle", 4, true);
    // A hit falls back to idle by itself; the disappear clip below names no successor.
    AddClip(anim, VolleyballHoop::ANIM_HIT, "volleyball hoop hit", 4, false, VolleyballHoop::ANIM_IDLE);
    AddClip(anim, VolleyballHoop::ANIM_DISAPPEAR, "volleyball hoop disappear", 4, false);
    anim.PlayAnimation(VolleyballHoop::ANIM_IDLE, true);
    VolleyballHoop& hoop = object.AddComponent<VolleyballHoop>();
    hoop.fakeRing = fake;
    hoop.anim = engine::Handle<Animated>(&anim);
    hoop.minigame = engine::Handle<VolleyballMinigame>(&game);
    engine::SceneObject& flash = object.CreateChild("flash");
    // Starts with zero alpha, so the placeholder flash is invisible at first. At 28 by 28 it
    // reaches 4 beyond the ring on each side, one order above it.
    auto& flashSprite = Picture(flash, "minigames/volleyball_hoop_flash", kHoopSize + 8, kHoopSize + 8, engine::Color{1.0f, 1.0f, 1.0f, 0.0f}, 4);
    VolleyballHoopVFX& vfx = object.AddComponent<VolleyballHoopVFX>();
    vfx.flashSprite = engine::Handle<engine::SpriteRenderer>(&flashSprite);
    hoop.vfx = engine::Handle<VolleyballHoopVFX>(&vfx);
    auto& collider = object.AddComponent<engine::BoxCollider>();
    collider.SetSize({static_cast<float>(kHoopSize), static_cast<float>(kHoopSize)});
    collider.SetTrigger(true);
    // A fake ring keeps its trigger but gets neither the layer nor the Destructible, so this hit
    // handler exists for the real hoop alone.
    if (!fake) {
        // Struck by the hero's swings and bops as the guild's bell is.
        object.SetLayer(engine::Layers::NameToLayer("Destructible"));
        Destructible& destructible = object.AddComponent<Destructible>();
        destructible.m_Boppable = true;
        // A handle, not a reference: the handler is stored in the event and looks the game up
        // afresh at each hit.
        const engine::Handle<VolleyballMinigame> self(&game);
        destructible.m_OnHitEvent.Add([self](const Destructible::HitData& hit) {
            VolleyballMinigame* g = self.Get();
            // Hits that carry no player are ignored, because the shot is worked out from the
            // hero's horizontal speed.
            if (!g || !hit.player) return;
            g->OnHitBall(hit.player->Velocity().x);
        });
    }
    return hoop;
}

// Builds the net above the given foot marker: a look object with four pictures, the component that
// plays them and a trigger the hero can hit.
VolleyballNet& BuildNet(engine::SceneObject& net, const engine::Value& v)
{
    const int height = v["netHeight"].AsInt(72);
    engine::SceneObject& netLook = net.CreateChild("net look");
    // Raised by half the height so that the foot stays on the marker: with the default 72 the
    // centre is 36 up, at -220 over a floor of -256.
    netLook.SetLocalPosition({0.0f, height / 2.0f, 0.0f});
    VolleyballNet& component = netLook.AddComponent<VolleyballNet>();
    // Makes one of the four overlapping parts. Each gets the same set of clips under the same
    // names, so VolleyballNet finds whichever clip it asks for on whichever part; the part's name
    // only picks the sprite and the library clips.
    const auto half = [&](const char* name, int order) -> Animated& {
        engine::SceneObject& part = netLook.CreateChild(name);
        Picture(part, std::string("minigames/volleyball_net_") + name, 6, height, kNetColour, order);
        Animated& anim = part.AddComponent<Animated>();
        // Bounce names this clip as its successor, so the name must stay "idle" in both places.
        AddClip(anim, "idle", std::string("volleyball net ") + name + " idle", 1, true);
        AddClip(anim, VolleyballNet::ANIM_BOUNCE, std::string("volleyball net ") + name + " bounce", 4, false, "idle");
        AddClip(anim, VolleyballNet::ANIM_SPAWN, std::string("volleyball net ") + name + " spawn", 6, false);
        AddClip(anim, VolleyballNet::ANIM_DESPAWN, std::string("volleyball net ") + name + " despawn", 6, false);
        AddClip(anim, VolleyballNet::ANIM_SPAWN_VFX, std::string("volleyball net ") + name + " spawn vfx", 6, false);
        anim.PlayAnimation("idle", true);
        return anim;
    };
    // Back half at 1, front half at 5: the hoop, its trail and its flash, at 2 to 4, pass between
    // them. The full net shares the front's order, and the spawn effect lies over everything at 6.
    component.bg = engine::Handle<Animated>(&half("bg", 1));
    component.fg = engine::Handle<Animated>(&half("fg", 5));
    component.fullNet = engine::Handle<Animated>(&half("full", 5));
    component.netVFX = engine::Handle<Animated>(&half("vfx", 6));
    // The component's own value serves as the default. VolleyballNet::OnStart copies these
    // intervals into its timers, so they have to be set before it runs.
    component.sparkleFreq = v["sparkleFreq"].AsFloat(component.sparkleFreq);
    component.smallSparkleFreq = v["smallSparkleFreq"].AsFloat(component.smallSparkleFreq);
    // The hero may bop the net.
    auto& collider = netLook.AddComponent<engine::BoxCollider>();
    // One unit wider than the 6-wide picture on either side.
    collider.SetSize({8.0f, static_cast<float>(height)});
    collider.SetTrigger(true);
    netLook.SetLayer(engine::Layers::NameToLayer("Destructible"));
    Destructible& destructible = netLook.AddComponent<Destructible>();
    destructible.m_Boppable = true;
    const engine::Handle<VolleyballNet> self(&component);
    destructible.m_OnHitEvent.Add([self](const Destructible::HitData& hit) {
        // Passes every hit on; Bounce itself drops those that are not bops.
        if (VolleyballNet* n = self.Get()) n->Bounce(hit.bopped);
    });
    return component;
}

// Places the magician by his feet and returns his animator, which the game drives by clip name.
Animated& BuildMagician(engine::SceneObject& parent, engine::Vec2 at)
{
    engine::SceneObject& mage = parent.CreateChild("magician");
    mage.SetLocalPosition({at.x, at.y, 0.0f});
    engine::SceneObject& look = mage.CreateChild("picture");
    // Half of his 32 height, 16, so the picture's lower edge rests on the given point.
    look.SetLocalPosition({0.0f, kMagicianHeight / 2.0f, 0.0f});
    Picture(look, "hub/magician", kMagicianWidth, kMagicianHeight, kMagicianColour, 2);
    Animated& anim = look.AddComponent<Animated>();
    using VM = VolleyballMinigame;
    for (std::string_view loop : {VM::ANIM_IDLE, VM::ANIM_STEP, VM::ANIM_STEP_BACK, VM::ANIM_READ_IDLE}) {
        AddClip(anim, loop, "magician " + std::string(loop), 4, true);
    }
    // One-shot clips return to idle, except a hit made while reading, which goes back to the
    // reading loop so that he does not drop out of it.
    for (std::string_view once : {VM::ANIM_HIT, VM::ANIM_READ_HIT, VM::ANIM_HIT_CHARGE_RELEASE, VM::ANIM_HIT_SPECIAL, VM::ANIM_YAWN,
                                  VM::ANIM_READ_END, VM::ANIM_ANGRY_HIT}) {
        AddClip(anim, once, "magician " + std::string(once), 6, false, once == VM::ANIM_READ_HIT ? VM::ANIM_READ_IDLE : VM::ANIM_IDLE);
    }
    // Two links follow: the charge runs into its release, and the release, added in the loop
    // above, runs into idle.
    AddClip(anim, VM::ANIM_HIT_CHARGE, "magician hit charge", 6, false, VM::ANIM_HIT_CHARGE_RELEASE);
    AddClip(anim, VM::ANIM_READ_START, "magician read start", 6, false, VM::ANIM_READ_IDLE);
    // Loops with no successor, so he stays angry until another clip is played.
    AddClip(anim, VM::ANIM_ANGRY, "magician angry", 6, true);
    anim.PlayAnimation(VM::ANIM_IDLE, true);
    return anim;
}

// A court: the frame with its settings, the game on it and everything it points at.
void BuildCourt(engine::SceneObject& root, const engine::Value& v, Variant variant)
{
    // The frame and the game share the root object. The frame must exist first because the game
    // keeps a handle to it.
    Minigame& frame = root.AddComponent<Minigame>();
    frame.id = Minigame::ID::VOLLEYBALL;
    frame.useCountdown = true;
    // A countdown is wanted, but the frame is told not to begin it by itself.
    frame.startCountdownAutomatically = false;
    frame.useQuitPopup = v["useQuitPopup"].AsBool(true);
    // The variant supplies only the default here: off for NORMAL, on for HARD and FREEPLAY, and a
    // setting can override it. The swipe before the end, on the next line, follows the variant
    // alone.
    frame.swipeInToStart = v["swipeInToStart"].AsBool(variant != Variant::NORMAL);
    frame.swipeBeforeEndWhenNotRestarting = variant != Variant::NORMAL;
    frame.playerStartPosition = Vec2Of(v["playerStartPosition"], {200.0f, -240.0f});
    frame.playerStartGoingRight = false;
    frame.showHighscoreInChoiceDialogue = variant == Variant::FREEPLAY;
    VolleyballMinigame& game = root.AddComponent<VolleyballMinigame>();
    game.gameVariant = variant;
    game.minigame = engine::Handle<Minigame>(&frame);
    game.playerSide = RectOf(v["playerSide"], kPlayerSide);
    game.magicianSide = RectOf(v["magicianSide"], kMagicianSide);
    // Here and below, a member's present value is passed as the default, so an absent setting
    // leaves the class's own number in force.
    game.hitMultiplier = v["hitMultiplier"].AsFloat(game.hitMultiplier);
    game.hitsToWinEasy = v["hitsToWinEasy"].AsInt(game.hitsToWinEasy);
    game.hitsToWinHard = v["hitsToWinHard"].AsInt(game.hitsToWinHard);
    // Read as a whole number. It belongs with the shot paths below: raising it makes the hoop land
    // earlier on each of them.
    game.groundHeight = v["groundHeight"].AsInt(kGroundLine);

    // Markers are children of the root, so these positions are in court coordinates.
    engine::SceneObject& net = Marker(root, "net", Vec2Of(v["net"], {0.0f, static_cast<float>(kCourtFloor)}));
    game.net = engine::Handle<engine::SceneObject>(&net);
    game.netComponent = engine::Handle<VolleyballNet>(&BuildNet(net, v));
    game.playerStartThreshold = engine::Handle<engine::SceneObject>(&Marker(root, "player start threshold", Vec2Of(v["playerStartThreshold"], {-60.0f, -256.0f})));
    engine::SceneObject& holder = Marker(root, "holder", {0.0f, -256.0f});
    Picture(holder.CreateChild("court line"), "minigames/volleyball_court_line", 320, 2, engine::Color{0.9f, 0.9f, 1.0f, 0.6f}, 1);
    // Switched off only after the court line has been put in it, so the line starts hidden along
    // with its holder.
    holder.SetActive(false);
    game.holder = engine::Handle<engine::SceneObject>(&holder);
    engine::SceneObject& crowd = Marker(root, "crowd", Vec2Of(v["crowd"], {140.0f, -256.0f}));
    // Three spectators at x offsets 0, 18 and 36, with red rising from 0.6 to 0.8 to tell them
    // apart. The offset of 10 is half their height and sets their feet on the crowd marker.
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& fan = crowd.CreateChild("spectator " + std::to_string(i));
        fan.SetLocalPosition({18.0f * i, 10.0f, 0.0f});
        Picture(fan, "hub/volleyball_spectator", 12, 20, engine::Color{0.6f + 0.1f * i, 0.5f, 0.4f, 1.0f}, 0);
    }
    game.crowd = engine::Handle<engine::SceneObject>(&crowd);
    // The default x comes from the host's constant, so moving him there moves him on this court
    // too.
    Animated& mage = BuildMagician(root, Vec2Of(v["magician"], {MagicianBehaviour::kCourtMagician.x, -256.0f}));
    game.mageAnim = engine::Handle<Animated>(&mage);

    VolleyballHoop& hoop = BuildHoop(root, "hoop", false, game);
    const engine::Vec2 hoopAt = Vec2Of(v["hoop"], {40.0f, -180.0f});
    hoop.GetObject().SetLocalPosition({hoopAt.x, hoopAt.y, 0.0f});
    // Read before the fake hoops are built, since they copy it.
    hoop.smoothing = Vec2Of(v["smoothing"], hoop.smoothing);
    hoop.pathSmoothness = v["pathSmoothness"].AsFloat(hoop.pathSmoothness);
    // The points hang on the root, not on the hoop, so they stay put while the hoop flies along
    // them. Each default path ends at y = -250, which is 4 below the default ground line of -246,
    // so a shot that nobody strikes does cross it.
    hoop.curveShotPoints = Points(root, "curve shot point", v["curveShotPoints"], {{10, -110}, {-60, -70}, {-130, -170}, {-150, -250}});
    hoop.powerShotPoints = Points(root, "power shot point", v["powerShotPoints"], {{-40, -200}, {-170, -250}});
    hoop.ricochetShotPoints = Points(root, "ricochet shot point", v["ricochetShotPoints"], {{-20, -90}, {-90, -250}});
    hoop.fakeRingHoldPoint = engine::Handle<engine::SceneObject>(&Marker(root, "hoop hold point", Vec2Of(v["holdPoint"], {70.0f, -110.0f})));
    hoop.glubbPoint = engine::Handle<engine::SceneObject>(&Marker(root, "glubb point", Vec2Of(v["glubbPoint"], {-110.0f, -250.0f})));
    // A child of the hoop, so the closing animation plays wherever the hoop is. No clip is started
    // here; the game holds the animator and plays it by name.
    engine::SceneObject& endClip = hoop.GetObject().CreateChild("end sequence");
    Animated& endAnim = endClip.AddComponent<Animated>();
    AddClip(endAnim, "still", "volleyball end sequence still", 1, true);
    AddClip(endAnim, VolleyballMinigame::kEndSequenceClip, "volleyball end sequence hoop anim", 8, false);
    game.endSequenceHoopAnim = engine::Handle<Animated>(&endAnim);
    game.hoop = engine::Handle<VolleyballHoop>(&hoop);

    const int fakes = v["fakeHoops"].AsInt(kFakeHoops);
    // A count of zero or less builds no fakes, and the game's list stays empty.
    for (int i = 0; i < fakes; ++i) {
        VolleyballHoop& fake = BuildHoop(root, "fake hoop " + std::to_string(i), true, game);
        fake.smoothing = hoop.smoothing;
        // Each fake gets its own hold point, in a staggered row: 22 further right each time, with
        // the height cycling through three steps. The default five stand at (30, -100), (52,
        // -112), (74, -124), (96, -100) and (118, -112).
        fake.fakeRingHoldPoint = engine::Handle<engine::SceneObject>(
            &Marker(root, "fake hold point " + std::to_string(i), {30.0f + 22.0f * static_cast<float>(i), -100.0f - 12.0f * static_cast<float>(i % 3)}));
        // Built complete but inactive, so the fakes are neither seen nor touched until they are
        // switched on.
        fake.GetObject().SetActive(false);
        game.fakeHoops.emplace_back(&fake);
    }

    // From here the frame drives the game: swipe, start, fixed steps and stop each call one method
    // of it. The handlers hold a handle, so an event that comes after the game is gone does
    // nothing.
    const engine::Handle<VolleyballMinigame> self(&game);
    frame.OnSwipeToStartEvent.Add([self] {
        if (auto* g = self.Get()) g->OnStartSwipe();
    });
    frame.OnStartEvent.Add([self] {
        if (auto* g = self.Get()) g->OnStartPlay();
    });
    frame.OnFixedUpdateEvent.Add([self] {
        if (auto* g = self.Get()) g->OnFixedUpdateStep();
    });
    frame.OnStopEvent.Add([self](bool completed) {
        if (auto* g = self.Get()) g->OnStop(completed);
    });
}

// A short effect: a placeholder burst gone when its clip ends.
void RegisterEffect(const std::string& name, int size, engine::Color colour)
{
    // The builder runs long after this call has returned, so it captures its arguments by value.
    // One name serves as template name, clip name and, behind the folder, sprite name.
    engine::Templates::Register(name, [name, size, colour](engine::SceneObject& root, const engine::Value&) {
        Picture(root, "minigames/" + name, size, size, colour, 6);
        Animated& anim = root.AddComponent<Animated>();
        Animated::ANIMATION& clip = AddClip(anim, "burst", name, 6, false);
        // Set before the clip is played, so that the effect removes itself and whoever spawned it
        // need not keep track of it.
        clip.destroyOnEnd = true;
        anim.PlayAnimation("burst", true);
    });
}

// A dialogue of the magician's data; a missing key or term is logged and left out, so the choice it
// would carry is skipped rather than shown as a bare term.
std::optional<CharacterDialogue> DialogueOf(const engine::Value& v, const char* key)
{
    const std::string first = v[key].AsString("");
    // Keys may be written with or without the prefix. The full term is used for the existence
    // check and the log; the dialogue below is generated from the key as written.
    const std::string term = first.starts_with(DialogueBox::kDialoguesPrefix) ? first : std::string(DialogueBox::kDialoguesPrefix) + first;
    // The check that follows can only find terms that have been loaded.
    engine::Localization::EnsureLoaded();
    if (first.empty() || !engine::Localization::TermExists(term)) {
        engine::Log::Error("template \"" + std::string(MagicianBehaviour::kTemplateName) + "\": " +
                           (first.empty() ? std::string("no ") + key : "no dialogue term '" + term + "' for " + key) +
                           "; that dialogue and its choice are skipped");
        return std::nullopt;
    }
    CharacterDialogue dialogue = DialogueBox::GenerateCharacterDialogueFromFirstLine(first);
    // The first line's key doubles as the dialogue's name and its ID.
    dialogue.SetName(first);
    dialogue.m_ID = first;
    return dialogue;
}

// A dialogue that ends on the magician's offer to play (its yes-or-no line).
std::optional<CharacterDialogue> OfferOf(const engine::Value& v, const char* key)
{
    std::optional<CharacterDialogue> dialogue = DialogueOf(v, key);
    // An offer without its lead-in is not made: the empty result is passed on, with the error
    // already logged by DialogueOf.
    if (!dialogue) return dialogue;
    // A yes-or-no line: confirm plays, back declines.
    CharacterDialogue::LINE offer(std::string(MagicianBehaviour::kChoiceLine), CharacterCatalogue::CHARACTER_ID::MAGICIAN, false,
                                  CharacterDialogue::NAV_INFO::OK_BACK);
    offer.speakerID = "MAGICIAN";
    // Appended last, so the choice comes after all the generated lines.
    dialogue->m_Lines.push_back(std::move(offer));
    return dialogue;
}

// Builds the magician as a character to talk to: NPC, picture and clips, talk bubble, then the
// behaviour with its dialogues. Members are plain pointers into this same object tree.
void BuildHost(engine::SceneObject& root, const engine::Value& v)
{
    NPC& npc = root.AddComponent<NPC>();
    npc.SetID(CharacterCatalogue::CHARACTER_ID::MAGICIAN);
    engine::SceneObject& picture = root.CreateChild("picture");
    // Only the picture is the flip pivot; the talk bubble is its sibling and so stays unmirrored
    // when he turns.
    npc.m_FlipPivot = &picture;
    npc.m_SpriteRenderer = &Picture(picture, "hub/magician", kMagicianWidth, kMagicianHeight, kMagicianColour, 2);
    picture.SetLocalPosition({0.0f, kMagicianHeight / 2.0f, 0.0f});
    Animated& anim = picture.AddComponent<Animated>();
    AddClip(anim, NPC::kIdleAnim, "magician idle", 4, true);
    AddClip(anim, NPC::kWalkAnim, "magician walk", 4, true);
    AddClip(anim, MagicianBehaviour::kSealAnim, "magician seal disappear", 10, false);
    anim.PlayAnimation(NPC::kIdleAnim, true);
    npc.m_Animated = &anim;
    engine::SceneObject& bubbleAt = root.CreateChild("talk bubble");
    bubbleAt.SetLocalPosition({0.0f, 44.0f, 0.0f});
    InfoBubble& bubble = InfoBubble::Build(bubbleAt);
    // Undoes the bubble's height of 44, so the range of 40 is measured from his feet and not from
    // above his head.
    bubble.m_DetectionPointOffset = {0.0f, -44.0f};
    bubble.m_InfoBubbleRange = 40.0f;
    bubble.m_OverridePlayerAttack = true;
    npc.m_InfoBubble = &bubble;

    MagicianBehaviour& host = root.AddComponent<MagicianBehaviour>();
    host.npc = &npc;
    // The settings may name other courts; the defaults are the three registered below.
    host.guildEntryVolleyballMinigame = v["guildEntryMinigame"].AsString(std::string(VolleyballMinigame::kGuildEntryTemplate));
    host.harderVolleyballMinigame = v["harderMinigame"].AsString(std::string(VolleyballMinigame::kHarderTemplate));
    host.freeplayVolleyballMinigame = v["freeplayMinigame"].AsString(std::string(VolleyballMinigame::kFreeplayTemplate));
    // The prompt and the two completion dialogues for guild entry and the harder game are plain;
    // all the others end on the offer to play. Any of them may be empty, and each empty one has
    // been logged.
    host.guildEntryVolleyballPromptDialogue = DialogueOf(v, "promptDialogue");
    host.guildEntryVolleyballStartDialogue = OfferOf(v, "guildEntryStartDialogue");
    host.guildEntryVolleyballStartRepeatDialogue = OfferOf(v, "guildEntryStartRepeatDialogue");
    host.guildEntryVolleyballCompleteDialogue = DialogueOf(v, "guildEntryCompleteDialogue");
    host.harderVolleyballStartDialogue = OfferOf(v, "harderStartDialogue");
    host.harderVolleyballStartRepeatDialogue = OfferOf(v, "harderStartRepeatDialogue");
    host.harderVolleyballCompleteDialogue = DialogueOf(v, "harderCompleteDialogue");
    host.freeplayVolleyballStartDialogue = OfferOf(v, "freeplayStartDialogue");
    host.freeplayVolleyballCompleteNewHighscoreDialogue = OfferOf(v, "freeplayNewHighscoreDialogue");
    host.freeplayVolleyballFailDialogue = OfferOf(v, "freeplayFailDialogue");
    host.volleyballFailDialogue = OfferOf(v, "failDialogue");
    host.volleyballQuitDialogue = OfferOf(v, "quitDialogue");
    const float standOffset = v["standOffsetX"].AsFloat(0.0f);
    NPC* npcPtr = &npc;
    // Placement waits for the importer's event, because only then is the level known.
    root.AddComponent<ObjectImporter>().m_InitEvent.Add([npcPtr, standOffset](const ObjectImporter::INIT_DATA& data) {
        // Off its cell's centre where the court wants him.
        engine::Vec3 at = npcPtr->GetObject().Position();
        at.x += standOffset;
        // Moved before Init, so that Init already finds him at his final place.
        npcPtr->GetObject().SetPosition(at);
        npcPtr->Init(data.level);
    });
}
} // namespace

// Binds each name to its builder. The three courts share BuildCourt and differ in the variant
// passed and in their settings.
void RegisterTemplates()
{
    engine::Templates::Register(std::string(VolleyballMinigame::kGuildEntryTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { BuildCourt(root, v, Variant::NORMAL); });
    engine::Templates::Register(std::string(VolleyballMinigame::kHarderTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { BuildCourt(root, v, Variant::HARD); });
    engine::Templates::Register(std::string(VolleyballMinigame::kFreeplayTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { BuildCourt(root, v, Variant::FREEPLAY); });
    engine::Templates::Register(std::string(MagicianBehaviour::kTemplateName), BuildHost);
    RegisterEffect(std::string(VolleyballHoop::kPlayerHitSparkTemplate), 16, engine::Color{1.0f, 1.0f, 0.6f, 1.0f});
    RegisterEffect(std::string(VolleyballHoop::kMageHitSparkTemplate), 16, engine::Color{0.7f, 0.6f, 1.0f, 1.0f});
    RegisterEffect(std::string(VolleyballHoop::kDespawnTemplate), 24, kHoopColour);
    RegisterEffect(std::string(VolleyballHoop::kGlubbSparksTemplate), 16, engine::Color{0.6f, 0.9f, 1.0f, 1.0f});
    // These two names are the defaults of VolleyballNet's sparkle members, so the net finds them
    // without further setup. The small one is half the size, 3 against 6.
    RegisterEffect(std::string(VolleyballNet::kSparkleTemplate), 6, engine::Color{0.8f, 0.95f, 1.0f, 1.0f});
    RegisterEffect(std::string(VolleyballNet::kSmallSparkleTemplate), 3, engine::Color{0.8f, 0.95f, 1.0f, 1.0f});
    for (std::string_view particle : VolleyballMinigame::kParticleNames) RegisterEffect(std::string(particle), 4, kMagicianColour);
    // Not made with RegisterEffect: it has no clip and so does not remove itself. Order 2 keeps it
    // one below the ring.
    engine::Templates::Register(std::string(VolleyballHoopVFX::kTrailTemplate), [](engine::SceneObject& root, const engine::Value&) {
        Picture(root, "minigames/volleyball_hoop_trail", kHoopSize, kHoopSize, kHoopColour, 2);
    });
}

} // namespace VolleyballTemplates
