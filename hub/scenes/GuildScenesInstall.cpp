// The guild's quest scenes and the hub's props: the behaviours a character marker may name, and the
// templates of the scene objects and props, built from data/templates/<name>.json.
#include "hub/scenes/GuildScenesInstall.hpp"

#include <string>

#include "enemies/framework/Destructible.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/sprites/Throb.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "hub/characters/named/NPC_Mole_Thief.hpp"
#include "hub/props/ROTR10Meleeist.hpp"
#include "hub/props/Weathervane.hpp"
#include "hub/scenes/TTOH30Behaviour.hpp"
#include "hub/scenes/TTOH40CleaningPixie.hpp"
#include "hub/scenes/TTOH40Genie.hpp"
#include "hub/scenes/TTOH60GrandmasterUnveilSceneBehaviour.hpp"
#include "hub/scenes/TTOH70BartenderVIP.hpp"
#include "items/genie/Genie.hpp"
#include "items/genie/GenieLamp.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using ID = CharacterCatalogue::CHARACTER_ID;

// T must derive from NPCBehaviour, because the factory returns the added component as that base.
// The lambda captures nothing: the type is fixed by the template argument, and the name serves
// only as the registry key.
template <class T>
void Behaviour(std::string_view name)
{
    NPCUtilities::RegisterBehaviour(name, [](engine::SceneObject& o) -> NPCBehaviour& { return o.AddComponent<T>(); });
}

// Copies a library clip into the Animated under a short name of its own. The scene code plays
// clips by that short name, and the nextAnimation links use it too, so renaming one here breaks
// both.
void ScenePropClip(Animated& anim, std::string_view name, std::string_view library, bool loop, int minFrames = 1)
{
    const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(std::string(library));
    // A null clip gives an empty animation instead of failing, and the padding below then fills
    // it.
    Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
    a.name = std::string(name);
    a.loop = loop;
    engine::PlaceholderDesc desc;
    // A clip with fewer sprites than minFrames is padded at its end: with minFrames 12, a clip of
    // one sprite gets eleven more. The default of 1 leaves any clip that has a sprite untouched
    // and gives an empty one a single frame.
    desc.width = desc.height = 16;
    while (static_cast<int>(a.sprites.size()) < minFrames) a.sprites.push_back(engine::SpriteLibrary::Get(std::string(library), desc));
    anim.AddAnimation(std::move(a));
}

// The width and height go only into the placeholder description handed to the sprite library. The
// renderer is returned so that a builder can keep a pointer to it, as the mole's does for its NPC.
engine::SpriteRenderer& ScenePropPicture(engine::SceneObject& o, std::string_view sprite, int w, int h, int order = 0)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    auto& renderer = o.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(std::string(sprite), desc));
    renderer.SetSortingLayerName("Default");
    renderer.SetSortingOrder(order);
    return renderer;
}

// The disguised mole at the bar: a seated character with the scene's clips, its sack's mouth (where
// the gems go), its jump and fall curves and its throb.
void BuildMoleThief(engine::SceneObject& root, const engine::Value& v)
{
    NPC& npc = root.AddComponent<NPC>();
    npc.SetID(ID::MOLE_THIEF);
    // The picture is a child of its own and serves as the flip pivot. The sack anchor and the talk
    // bubble hang from the root beside it, so they are not moved by what is done to the picture.
    engine::SceneObject& picture = root.CreateChild("picture");
    npc.m_FlipPivot = &picture;
    npc.m_SpriteRenderer = &ScenePropPicture(picture, "hub/mole_thief_disguised", 20, 24);
    // The mole's scene adds this offset to the object's position for its dust, sparkles and puff,
    // and as the hoover's target when there is no sack anchor.
    npc.m_CentreOffset = {0.0f, v["centreY"].AsFloat(12.0f)};
    Animated& anim = picture.AddComponent<Animated>();
    // These loop because the scene decides how long they last: "suck" plays until the hoover ends
    // and "dig" for a fixed count of steps. The library name is the prefix plus the short name, as
    // in "mole thief disguised dig".
    for (const char* loop : {"idle", "sit idle", "suck", "dig"}) ScenePropClip(anim, loop, std::string("mole thief disguised ") + loop, true);
    // The unveiling runs its course before the jump: it must last a while even as a placeholder.
    ScenePropClip(anim, "sit idle angst end", "mole thief disguised sit idle angst end", false, 12);
    // One-shots whose end the scene does not wait for: the curves below time the jump and the
    // fall, and a step count times the taunt.
    for (const char* once : {"jump", "fall", "taunt"}) ScenePropClip(anim, once, std::string("mole thief disguised ") + once, false);
    // Played only now, since the clips have to be in the Animated first.
    anim.PlayAnimation(NPC::kSitIdleAnim, true);
    npc.m_Animated = &anim;
    NPC_Mole_Thief& mole = root.AddComponent<NPC_Mole_Thief>();
    mole.throb = &picture.AddComponent<Throb>();
    engine::SceneObject& sack = root.CreateChild("gem hoover anchor");
    sack.SetLocalPosition(engine::Vec3{v["sackX"].AsFloat(-6.0f), v["sackY"].AsFloat(20.0f), 0.0f});
    // Kept as a handle, so that the hoover can test whether the anchor still exists before it
    // reads its position.
    mole.gemHooverAnchor = engine::Handle<engine::SceneObject>(&sack);
    const float jumpSeconds = v["jumpSeconds"].AsFloat(0.4f);
    const float fallSeconds = v["fallSeconds"].AsFloat(0.3f);
    // The displacement curves go from 0 to 1 and are shares of the way between the start and end
    // points that the scene supplies. Sideways the mole moves evenly.
    mole.jumpCurve.displacementXCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // Leaves with slope 2 and arrives with slope 0, so the rise slows towards the top: halfway
    // through the time it has covered 0.75 of the height.
    mole.jumpCurve.displacementYCurve = AnimationCurve({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    mole.jumpCurve.totalTime = jumpSeconds;
    mole.fallCurve.displacementXCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // The mirror of the jump: it starts with slope 0 and arrives with slope 2, so halfway through
    // the time only 0.25 of the drop is done.
    mole.fallCurve.displacementYCurve = AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.0f, 0.0f}});
    mole.fallCurve.totalTime = fallSeconds;
    engine::SceneObject& bubbleAt = root.CreateChild("talk bubble");
    const float bubbleY = v["bubbleY"].AsFloat(34.0f);
    bubbleAt.SetLocalPosition(engine::Vec3{0.0f, bubbleY, 0.0f});
    InfoBubble& bubble = InfoBubble::Build(bubbleAt);
    // Cancels the bubble's own height, so that the range is measured from the character's root and
    // not from above its head: 34 up and 34 down again leaves 0.
    bubble.m_DetectionPointOffset = {0.0f, -bubbleY};
    bubble.m_InfoBubbleRange = v["bubbleRange"].AsFloat(40.0f);
    bubble.m_OverridePlayerAttack = true;
    // Perched on its stool it keeps the standing bubble: placing a character shows only that one.
    npc.m_InfoBubble = &bubble;
}

// A scene object that only shows: the shed cloak stays where it fell, the suck swirl runs until the
// hoover that made it ends.
void BuildSceneProp(engine::SceneObject& root, const engine::Value& v, std::string_view sprite, int w, int h)
{
    // The data may replace the sprite and the order, but the size comes from the caller. The
    // default order of 10 puts these pictures above the other props built here, which use 4 to 6.
    ScenePropPicture(root, v["sprite"].AsString(std::string(sprite)), w, h, v["order"].AsInt(10));
}

// Struck, the guild's lamp lets its genie out once: the genie stands in the guild as a character
// from the start (its picture hidden), so the run lamp's "already out" guard would refuse it.
void StrikeIntroLamp(GenieLamp& lamp)
{
    // The prompt doubles as the once-only guard: the first strike turns it off, and later ones
    // return here. BuildIntroLamp does not set the genie, so a strike before one is assigned does
    // nothing and leaves the prompt on for the next.
    if (!lamp.PromptOn() || !lamp.m_Genie) return;
    lamp.SetPromptOn(false);
    // Without a picture or a renderer the strike still goes on to the sounds and GenieAppears.
    if (engine::SceneObject* picture = lamp.m_Genie->m_Picture) {
        if (auto* renderer = picture->GetComponent<engine::SpriteRenderer>()) renderer->SetEnabled(true);
    }
    SoundManager::Play("sandtile_break", 0.3f);
    SoundManager::Play("platter opening", 0.6f, false, 0, false, 1.4f);
    engine::Log::Info("genie scene: the lamp is struck and the genie rises");
    lamp.GenieAppears();
}

// The lamp the genie waits in on the guild's floor, struck as the run's lamps are.
void BuildIntroLamp(engine::SceneObject& root, const engine::Value& v)
{
    GenieLamp& lamp = root.AddComponent<GenieLamp>();
    engine::SceneObject& picture = root.CreateChild("lamp picture");
    ScenePropPicture(picture, v["sprite"].AsString("hub/genie_lamp_intro"), 16, 10, 5);
    lamp.m_LampObject = &picture;
    root.SetLayer(engine::Layers::NameToLayer("Destructible"));
    auto& box = root.AddComponent<engine::BoxCollider>();
    // A little larger than the 16 by 10 picture, and a trigger, so it reports contact without
    // blocking anybody.
    box.SetSize({20.0f, 14.0f});
    box.SetTrigger(true);
    // The hit event keeps a handle and not a pointer, so a hit that arrives after the lamp is gone
    // finds null and does nothing. The other hittable props here do the same.
    const engine::Handle<GenieLamp> handle(&lamp);
    root.AddComponent<Destructible>().m_OnHitEvent.Add([handle](const Destructible::HitData&) {
        if (GenieLamp* me = handle.Get()) StrikeIntroLamp(*me);
    });
}

// The fallen fruddle: a hittable body over a few debrisCount of debris that fly when it breaks.
void BuildFruddle(engine::SceneObject& root, const engine::Value& v)
{
    engine::SceneObject& picture = root.CreateChild("picture");
    ScenePropPicture(picture, "hub/fruddle_fallen", 24, 20, 5);
    Animated& anim = picture.AddComponent<Animated>();
    ScenePropClip(anim, "idle", "fruddle fallen idle", true);
    // Padded to 12 frames, so that the break takes some time even when the library has only a
    // placeholder.
    ScenePropClip(anim, "break", "fruddle fallen break", false, 12);
    anim.PlayAnimation("idle", true);
    root.SetLayer(engine::Layers::NameToLayer("Destructible"));
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.SetSize({20.0f, 18.0f});
    box.SetTrigger(true);
    WeathervaneFruddle& fruddle = root.AddComponent<WeathervaneFruddle>();
    fruddle.m_Animated = &anim;
    const int debrisCount = v["debris"].AsInt(3);
    // A count of zero or less builds no debris, and the fruddle itself still works.
    for (int i = 0; i < debrisCount; ++i) {
        engine::SceneObject& bit = root.CreateChild("debris " + std::to_string(i));
        // Spreads the pieces 6 units apart around the middle. The division is between integers:
        // three pieces stand at -6, 0 and 6, while four stand at -12, -6, 0 and 6.
        bit.SetLocalPosition(engine::Vec3{static_cast<float>(i - debrisCount / 2) * 6.0f, 4.0f, 0.0f});
        ScenePropPicture(bit, "hub/fruddle_debris", 6, 6, 6);
        bit.AddComponent<engine::Rigidbody>();
        // Each piece has a body of its own, so it stays inactive until the break; otherwise it
        // would start to move as soon as the prop is built.
        bit.SetActive(false);
        fruddle.m_Debris.emplace_back(&bit);
    }
    Destructible& hittable = root.AddComponent<Destructible>();
    const engine::Handle<WeathervaneFruddle> self(&fruddle);
    hittable.m_OnHitEvent.Add([self](const Destructible::HitData&) {
        if (WeathervaneFruddle* f = self.Get()) f->OnHit();
    });
}

// The roof's weathervane with the fruddle on it, and the spring it leaves.
void BuildWeathervane(engine::SceneObject& root, const engine::Value&)
{
    // The vane and the fruddle each get their own Animated, so either can change clip without
    // disturbing the other. The Weathervane component on the root receives both, together with the
    // hidden spring.
    engine::SceneObject& vanePicture = root.CreateChild("vane");
    ScenePropPicture(vanePicture, "hub/weathervane", 16, 32, 4);
    Animated& vane = vanePicture.AddComponent<Animated>();
    ScenePropClip(vane, "idle", "weathervane idle", true);
    for (const char* name : {"spin start", "spin start reverse", "spin end", "spin end reverse"}) {
        ScenePropClip(vane, name, std::string("weathervane ") + name, false);
    }
    ScenePropClip(vane, "spin loop", "weathervane spin loop", true);
    ScenePropClip(vane, "spin loop reverse", "weathervane spin loop reverse", true);
    // The starts run into their loops, which the vane counts until it stops them; the ends come back
    // to rest.
    vane.GetAnimation("spin start")->nextAnimation = "spin loop";
    // GetAnimation's result is used without a check, so each name linked here must already have
    // been added above under exactly that spelling.
    vane.GetAnimation("spin start reverse")->nextAnimation = "spin loop reverse";
    vane.GetAnimation("spin end")->nextAnimation = "idle";
    vane.GetAnimation("spin end reverse")->nextAnimation = "idle";
    vane.PlayAnimation("idle", true);
    engine::SceneObject& fruddleObject = root.CreateChild("fruddle");
    fruddleObject.SetLocalPosition(engine::Vec3{0.0f, 20.0f, 0.0f});
    ScenePropPicture(fruddleObject, "hub/fruddle", 16, 16, 5);
    Animated& fruddle = fruddleObject.AddComponent<Animated>();
    ScenePropClip(fruddle, "idle", "fruddle idle", true);
    for (const char* name : {"hit side", "hit down"}) ScenePropClip(fruddle, name, std::string("fruddle ") + name, false);
    ScenePropClip(fruddle, "fly off anticipation", "fruddle fly off anticipation", false, 6);
    ScenePropClip(fruddle, "fly off spin", "fruddle fly off spin", true);
    ScenePropClip(fruddle, "fall", "fruddle fall", true);
    // Either hit plays once and falls back to idle, so the code that starts a hit need not restore
    // anything.
    fruddle.GetAnimation("hit side")->nextAnimation = "idle";
    fruddle.GetAnimation("hit down")->nextAnimation = "idle";
    // The spin loops and has no successor, so it runs until another clip is played.
    fruddle.GetAnimation("fly off anticipation")->nextAnimation = "fly off spin";
    fruddle.PlayAnimation("idle", true);
    engine::SceneObject& spring = root.CreateChild("spring");
    spring.SetLocalPosition(engine::Vec3{0.0f, 18.0f, 0.0f});
    ScenePropPicture(spring, "hub/weathervane_spring", 8, 10, 4);
    Animated& springAnim = spring.AddComponent<Animated>();
    ScenePropClip(springAnim, "spring", "weathervane spring", false, 16);
    // Starts inactive and is handed over through m_Spring, so it does not show while the fruddle
    // is still in place.
    spring.SetActive(false);
    root.SetLayer(engine::Layers::NameToLayer("Destructible"));
    auto& box = root.AddComponent<engine::BoxCollider>();
    // The only collider of the prop: neither the vane nor the fruddle has one, so a hit on either
    // arrives at the root.
    box.SetSize({16.0f, 40.0f});
    box.SetTrigger(true);
    Weathervane& weathervane = root.AddComponent<Weathervane>();
    weathervane.m_Fruddle = engine::Handle<engine::SceneObject>(&fruddleObject);
    weathervane.m_FruddleAnimated = &fruddle;
    weathervane.m_WeathervaneAnimated = &vane;
    weathervane.m_Spring = engine::Handle<engine::SceneObject>(&spring);
    Destructible& hittable = root.AddComponent<Destructible>();
    const engine::Handle<Weathervane> self(&weathervane);
    // Unlike the lamp and the fallen fruddle, the vane needs the details of the hit: who struck
    // and whether it was a bop.
    hittable.m_OnHitEvent.Add([self](const Destructible::HitData& hit) {
        if (Weathervane* w = self.Get()) w->OnHitByPlayer(hit.player, hit.bopped);
    });
}
} // namespace

namespace GuildScenesInstall {

// A character marker finds its behaviour by this exact text, so a class can be renamed freely but
// its string must go on matching the data.
void RegisterBehaviours()
{
    Behaviour<TTOH30Behaviour>("TTOH30Behaviour");
    Behaviour<TTOH30BarNPCBehaviour>("TTOH30BarNPCBehaviour");
    Behaviour<TTOH30MoleBehaviour>("TTOH30MoleBehaviour");
    Behaviour<TTOH30CleaningPixie>("TTOH30CleaningPixie");
    Behaviour<TTOH40CleaningPixie>("TTOH40CleaningPixie");
    Behaviour<TTOH40CleaningPixieA>("TTOH40CleaningPixieA");
    Behaviour<TTOH40CleaningPixieB>("TTOH40CleaningPixieB");
    Behaviour<TTOH40CleaningPixieC>("TTOH40CleaningPixieC");
    Behaviour<TTOH40Genie>("TTOH40Genie");
    Behaviour<TTOH70BartenderVIP>("TTOH70BartenderVIP");
    Behaviour<TTOH60Vurezuvar>("TTOH60Vurezuvar");
    Behaviour<TTOH60Grandmaster>("TTOH60Grandmaster");
    Behaviour<TTOH60GenericNPC>("TTOH60GenericNPC");
    Behaviour<ROTR10Meleeist>("ROTR10Meleeist");
}

// Registers the behaviours too, so a caller that uses this needs no separate call to
// RegisterBehaviours.
void RegisterTemplates()
{
    RegisterBehaviours();
    engine::Templates::Register(std::string(NPC_Mole_Thief::kTemplate), BuildMoleThief);
    // BuildSceneProp takes a sprite and a size on top of what a template builder receives, so the
    // cloak and the swirl are wrapped in lambdas that supply them.
    engine::Templates::Register(std::string(TTOH30MoleBehaviour::kCloakTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildSceneProp(root, v, "hub/grandmaster_cloak", 20, 12);
    });
    engine::Templates::Register(std::string(TTOH30MoleBehaviour::kSuckEffectTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildSceneProp(root, v, "hub/mole_thief_suck_effect", 12, 12);
    });
    engine::Templates::Register(std::string(TTOH40Genie::kLampTemplate), BuildIntroLamp);
    engine::Templates::Register(std::string(WeathervaneFruddle::kTemplate), BuildFruddle);
    engine::Templates::Register(std::string(Weathervane::kTemplate), BuildWeathervane);
}

} // namespace GuildScenesInstall
