/*
 * Registers one builder for each familiar kind; a builder takes a root object and the authored
 * values and fills the root with sprites, animators, effects and a FlyingFamiliar component. Each
 * of these builders starts from FlyingFamiliarBody, which makes the shared parts, and then adds
 * the clips, numbers and child objects of its own kind to the component it gets back. Clips are
 * loaded from the animation library under prefixed names and mostly stored under short ones. A
 * missing or unsuitable clip is logged and the build goes on. AddShopBypass stands apart from the
 * builders so that other familiars can use it too.
 */
#include "gear/FlyingFamiliarTemplates.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "foundation/util/Reset.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "gear/FamiliarHealthBar.hpp"
#include "gear/FlyingFamiliar.hpp"
#include "gear/FamiliarZudozedaTrail.hpp"
#include "gear/GrivaneFireBall.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "stage/StageController.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
// The clips a kind's routines wait on must hand back to "idle"; a clip that does not is reported
// and made to.
void FlyingFamiliarClip(Animated& anim, std::string_view templateName, const std::string& prefix, std::string_view as,
                        bool handsBackToIdle)
{
    // The library knows a clip by prefix plus short name, while the animator stores it by the
    // short name alone: prefix "familiar grivane " and "shoot" load "familiar grivane shoot",
    // which is then kept as "shoot".
    const std::string clip = prefix + std::string(as);
    const bool known = engine::AnimationLibrary::Has(clip);
    Animated::ANIMATION& a = anim.AddAnimationFromLibrary(clip);
    a.name = std::string(as);
    if (!known) engine::Log::Error("template \"" + std::string(templateName) + "\": animation \"" + clip + "\" is missing");
    if (!handsBackToIdle) return;
    // A library clip names its follower in full, so the value to expect here is the prefix plus
    // "idle", such as "familiar grivane idle". A clip that is missing was reported above and does
    // not get a second message.
    if (known && (a.loop || a.nextAnimation != prefix + "idle")) {
        engine::Log::Error("template \"" + std::string(templateName) + "\": animation \"" + clip +
                           "\" does not hand back to \"idle\"; it is made to");
    }
    // Written even when the clip was right, because the follower must use the short name the idle
    // clip has on this animator. A clip left looping would not end, and a routine waiting for its
    // end would keep waiting.
    a.loop = false;
    a.nextAnimation = "idle";
}

} // namespace

// Ties one bypass component on the root to the familiar's UpdateInShop. The familiar's list holds
// a plain pointer to that component, so the bypass has to stay on the root for as long as the list
// is in use.
void AddShopBypass(engine::SceneObject& root, Familiar& familiar)
{
    // Off until a shop freezes time; then it runs the line-up once per rendered frame.
    TimeScaleBypass& bypass = root.AddComponent<TimeScaleBypass>();
    bypass.SetEnabled(false);
    // The event goes through a handle and not the reference, so a freeze that arrives after the
    // familiar is gone finds nothing and does nothing.
    engine::Handle<Familiar> self(&familiar);
    bypass.m_FreezeEvent.Add([self] {
        if (Familiar* f = self.Get()) f->UpdateInShop();
    });
    familiar.m_TimeScaleBypassesInShop.push_back(&bypass);
}

namespace {
// Makes the tree shared by the flying kinds: the root holds the logic, a "flip" child holds the
// wings and body, and the health bar and formation points sit beside that child. The caller gets
// the finished component and may override what was set here, as the figures do with the health bar
// flag. An empty bodyPrefix means the body's clips share the wings' prefix.
FlyingFamiliar& FlyingFamiliarBody(engine::SceneObject& root, const engine::Value& authored, std::string_view name,
                                   const std::string& prefix, const std::string& bodyPrefix = "")
{
    const HazardValues v(name, authored);
    // Wings and body hang from one pivot, so turning the pivot turns both together, along with the
    // effects that a kind adds under it.
    engine::SceneObject& pivot = root.CreateChild("flip");
    engine::SceneObject& wingsObject = pivot.CreateChild("wings");
    engine::SpriteRenderer& wingsSprite = wingsObject.AddComponent<engine::SpriteRenderer>();
    wingsSprite.SetSortingLayerName(Familiar::kDefaultSortingLayer);
    Animated& wings = wingsObject.AddComponent<Animated>();
    // The wings have an animator of their own, so they go on beating whatever clip the body plays.
    wings.AddAnimationFromLibrary(prefix + "wings").name = "idle";
    engine::SceneObject& bodyObject = pivot.CreateChild("body");
    engine::SpriteRenderer& sprite = bodyObject.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingLayerName(Familiar::kDefaultSortingLayer);
    sprite.SetSortingOrder(Familiar::kDefaultSortingOrder);
    // Flashes tint the body and wings through the flash shader's colour and intensity.
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    wingsSprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    Animated& anim = bodyObject.AddComponent<Animated>();
    // The zudozeda is the kind that passes both prefixes: its wings load from "familiar zudozeda
    // wings" and its body's idle from "familiar_zudozeda_idle".
    const std::string body = bodyPrefix.empty() ? prefix : bodyPrefix;
    FlyingFamiliarClip(anim, name, body, "idle", false);
    FlyingFamiliarClip(anim, name, body, "dead", false);
    Shake& shake = bodyObject.AddComponent<Shake>();

    FlyingFamiliar& f = root.AddComponent<FlyingFamiliar>();
    f.m_SpriteRenderer = &sprite;
    // Both sprites are listed so that a tint can reach the wings as well, while m_SpriteRenderer
    // stays the body alone.
    f.m_Renderers = {&sprite, &wingsSprite};
    // The level's freeze pauses the familiar.
    Reset& reset = root.AddComponent<Reset>();
    reset.m_ResetPosition = false;
    // The reset callbacks use a handle for the same reason as the shop bypass: they may be called
    // when the component no longer exists.
    engine::Handle<FlyingFamiliar> self(&f);
    reset.m_DeactivateEvent.Add([self] {
        if (FlyingFamiliar* ff = self.Get()) ff->OnDeactivate();
    });
    reset.m_ReactivateEvent.Add([self] {
        if (FlyingFamiliar* ff = self.Get()) ff->OnReactivate();
    });
    f.m_Wings = &wings;
    f.m_FlipPivot = &pivot;
    f.m_Anim = &anim;
    f.m_Shake = &shake;
    f.Health = v.Int("health", 3, 1);
    f.m_HasHealthBar = v.Bool("healthBar", true);
    f.m_DefaultDisplacement = {v.Float("displacementX", 20.0f), v.Float("displacementY", 16.0f)};
    f.m_AttackRange = {v.Float("attackRangeX", 100.0f, 1.0f), v.Float("attackRangeY", 60.0f, 1.0f)};
    // The bar is a child of the root and not of the pivot, so it keeps its place and is not
    // mirrored when the familiar turns.
    engine::SceneObject& barObject = root.CreateChild("health bar");
    barObject.SetLocalPosition(engine::Vec3{v.Float("healthBarX", -6.0f), v.Float("healthBarY", 12.0f), 0.0f});
    f.m_HealthBar = &barObject.AddComponent<FamiliarHealthBar>();
    // Formation points: the first two are authored, the rest are made further out as needed.
    engine::SceneObject& points = root.CreateChild("formation");
    const engine::Vec2 p0{v.Float("point0X", 0.0f), v.Float("point0Y", 0.0f)};
    const engine::Vec2 p1{v.Float("point1X", 16.0f), v.Float("point1Y", 12.0f)};
    // The list order matters: point0 becomes entry 0 and point1 entry 1. The positions are local
    // to the root, so the points travel with the familiar.
    for (const engine::Vec2& p : {p0, p1}) {
        engine::SceneObject& point = points.CreateChild("relative position");
        point.SetLocalPosition(engine::Vec3{p.x, p.y, 0.0f});
        f.m_RelativePositionList.push_back(&point);
    }
    AddShopBypass(root, f);
    f.BindCoreEvents();
    return f;
}
// An effect over the body, off until a reaction plays it.
Animated& FlyingFamiliarEffect(engine::SceneObject& parent, const char* objectName, const char* clip, engine::Vec2 at)
{
    engine::SceneObject& o = parent.CreateChild(objectName);
    o.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
    engine::SpriteRenderer& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingLayerName(Familiar::kDefaultSortingLayer);
    // One above the body's order, so the effect is drawn over the body on the same sorting layer.
    sprite.SetSortingOrder(Familiar::kDefaultSortingOrder + 1);
    Animated& effect = o.AddComponent<Animated>();
    // The clip keeps its full library name here, unlike the body's clips, because
    // CheckCheerConfetti looks it up by that name. When the library lacks the clip the animator is
    // still returned, only without it, so callers get a valid reference either way.
    if (engine::AnimationLibrary::Has(clip)) effect.AddAnimationFromLibrary(clip).name = clip;
    // Switched off last, once its parts are in place; whoever plays the effect has to activate the
    // object first.
    o.SetActive(false);
    return effect;
}
// The fairy's bite: a small damaging circle, off except during a bite.
engine::SceneObject& FlyingFamiliarBite(engine::SceneObject& root, const HazardValues& v)
{
    engine::SceneObject& attack = root.CreateChild("bite");
    // Layer, tag and the DoDamage flag together mark the circle as the player's attack; a change
    // to one of them should be weighed against the other two.
    attack.SetLayer(engine::Layers::NameToLayer("Player Attack"));
    attack.SetTag(std::string(StageController::KILL_ENEMIES));
    engine::CircleCollider& circle = attack.AddComponent<engine::CircleCollider>();
    circle.SetRadius(v.Float("biteRadius", 8.0f, 0.5f));
    // A trigger reports overlaps without pushing, so the bite does not shove what it touches.
    circle.SetTrigger(true);
    DoDamage& damage = attack.AddComponent<DoDamage>();
    damage.m_DamagePoints = v.Int("biteDamage", 1, 0);
    damage.m_IsFromPlayer = true;
    attack.SetActive(false);
    return attack;
}
} // namespace

namespace FlyingFamiliarTemplates {

// Call this before a template is created by name. The builders only run when a template is built,
// so clip errors show up then and not during registration.
void Register()
{
    GrivaneFireBall::RegisterTemplates();
    FamiliarHealthBar::RegisterTemplates();
    engine::Templates::Register(std::string(kGrivane), [](engine::SceneObject& root, const engine::Value& v) {
        const std::string prefix = "familiar grivane ";
        FlyingFamiliar& f = FlyingFamiliarBody(root, v, kGrivane, prefix);
        FlyingFamiliarClip(*f.m_Anim, kGrivane, prefix, "charge", false);
        // The shot has to end in idle, while "charge" keeps the loop setting and follower the
        // library gave it.
        FlyingFamiliarClip(*f.m_Anim, kGrivane, prefix, "shoot", true);
        f.m_Type = Familiar::FamiliarType::Grivane;
        f.m_FireBallSpeed = HazardValues(kGrivane, v).Float("fireBallSpeed", 200.0f, 1.0f);
    });
    engine::Templates::Register(std::string(kFairy), [](engine::SceneObject& root, const engine::Value& v) {
        const std::string prefix = "familiar fairy ";
        FlyingFamiliar& f = FlyingFamiliarBody(root, v, kFairy, prefix);
        FlyingFamiliarClip(*f.m_Anim, kFairy, prefix, "bite", true);
        f.m_Type = Familiar::FamiliarType::Fairy;
        const HazardValues values(kFairy, v);
        f.m_MinimumDistanceToBite = values.Float("minimumDistanceToBite", 4.0f, 0.0f);
        f.m_AttackTrigger = &FlyingFamiliarBite(root, values);
    });
    engine::Templates::Register(std::string(kFruddle), [](engine::SceneObject& root, const engine::Value& v) {
        const std::string prefix = "familiar fruddle ";
        FlyingFamiliar& f = FlyingFamiliarBody(root, v, kFruddle, prefix);
        // All three kiss clips must return to idle; they are loaded in a loop because nothing else
        // differs between them.
        for (const char* clip : {"kiss", "kissend", "happy"}) FlyingFamiliarClip(*f.m_Anim, kFruddle, prefix, clip, true);
        f.m_Type = Familiar::FamiliarType::Fruddle;
        const HazardValues values(kFruddle, v);
        f.m_HealAmountPerKiss = values.Int("healAmountPerKiss", 1, 0);
        f.m_HealthTresholdToKiss = values.Int("healthTresholdToKiss", 4, 0);
        f.m_DistanceForSuccessfulKiss = values.Float("distanceForSuccessfulKiss", 6.0f, 0.0f);
    });
    // The figure companions: each body carries the animations of the actions it can do.
    struct FigureDesc {
        std::string_view name;
        Familiar::FamiliarType type;
        // Short clip names without the prefix. The list is also read as a set of abilities:
        // "pickup gem" in it decides whether the lift effects are made.
        std::vector<const char*> clips;
    };
    const FigureDesc figures[] = {
        {kAmiiboDelvar, Familiar::FamiliarType::Amiibo_Delvar, {"dig", "pickup gem", "attack", "sit", "cheer", "cry", "laugh", "twirl", "yay", "spawn"}},
        {kAmiiboGoldDelvar, Familiar::FamiliarType::Amiibo_Gold_Delvar, {"dig", "pickup gem", "attack", "sit", "cheer", "cry", "laugh", "twirl", "yay", "spawn"}},
        {kAmiiboKelbrin, Familiar::FamiliarType::Amiibo_Kelbrin, {"pickup gem", "excited", "attack", "sit", "cheer", "cry", "twirl", "yay", "spawn"}},
        {kAmiiboZaphet, Familiar::FamiliarType::Amiibo_Zaphet, {"ignite skull", "attack", "sit", "cheer", "cry", "twirl", "yay", "spawn"}},
        {kAmiiboOstrum, Familiar::FamiliarType::Amiibo_Ostrum, {"ride", "sit", "cheer", "cry", "twirl", "yay", "spawn"}},
    };
    for (const FigureDesc& figure : figures) {
        // The description is captured by value because the table is local to Register and gone by
        // the time a builder runs. The copied name and clip pointers remain valid, as they refer
        // to string literals.
        engine::Templates::Register(std::string(figure.name), [figure](engine::SceneObject& root, const engine::Value& v) {
            // The template's name doubles as the clip prefix, so "familiar amiibo delvar" and
            // "dig" load "familiar amiibo delvar dig". Renaming a figure's template therefore
            // means renaming its clips.
            const std::string prefix = std::string(figure.name) + " ";
            FlyingFamiliar& f = FlyingFamiliarBody(root, v, figure.name, prefix);
            for (const char* clip : figure.clips) FlyingFamiliarClip(*f.m_Anim, figure.name, prefix, clip, false);
            f.m_Type = figure.type;
            // Overrides the authored "healthBar" value that FlyingFamiliarBody has just read, so
            // this line must come after that call.
            f.m_HasHealthBar = false;
            // Set on every figure, not just the Ostrum, although the field carries that name.
            f.m_OstrumGroundLayer = engine::Layers::GetMask({"Default", "Solid", "Diggable ground", "Dirt", "Destructible", "Bombable wall", "Platform"});
            if (!f.m_Wings) engine::Log::Error("template \"" + std::string(figure.name) + "\": the figure has no wings");
            // The effects over the body, for the actions and reactions this figure has.
            engine::SceneObject& over = f.m_FlipPivot ? *f.m_FlipPivot : root;
            // The two tears mirror each other at x -3 and 3. Being under the pivot, they stay on
            // their own side of the face when the figure turns.
            f.m_TearsEffect1 = &FlyingFamiliarEffect(over, "tears 1", "ami_part_all_tears", {-3.0f, 2.0f});
            f.m_TearsEffect2 = &FlyingFamiliarEffect(over, "tears 2", "ami_part_all_tears", {3.0f, 2.0f});
            // The names are compared as string views, because comparing two char pointers would
            // compare addresses and not text.
            const bool lifts = std::find_if(figure.clips.begin(), figure.clips.end(), [](const char* c) {
                                   return std::string_view(c) == "pickup gem";
                               }) != figure.clips.end();
            // True for both Delvars and Kelbrin. For Zaphet and Ostrum the lift pointers are not
            // set here, so code that uses them must allow for that.
            if (lifts) {
                f.m_LiftEffect1 = &FlyingFamiliarEffect(over, "lift 1", "ami_part_all_lift", {-6.0f, -6.0f});
                f.m_LiftEffect2 = &FlyingFamiliarEffect(over, "lift 2", "ami_part_all_lift", {6.0f, -6.0f});
            }
            if (figure.type == Familiar::FamiliarType::Amiibo_Zaphet) {
                f.m_StarEffect1 = &FlyingFamiliarEffect(over, "star 1", "ami_part_zaph_star_up", {8.0f, 6.0f});
                f.m_StarEffect2 = &FlyingFamiliarEffect(over, "star 2", "ami_part_zaph_star_down", {8.0f, -6.0f});
                f.m_IgniteSkullCloud = &FlyingFamiliarEffect(over, "skull cloud", "ami_zaph_bod_summon_cloud", {0.0f, -4.0f});
            }
            if (figure.type == Familiar::FamiliarType::Amiibo_Ostrum) {
                f.m_ConfettiEffect1 = &FlyingFamiliarEffect(over, "confetti 1", "ami_part_ostrum_confetti1", {0.0f, 10.0f});
                f.m_ConfettiEffect2 = &FlyingFamiliarEffect(over, "confetti 2", "ami_part_ostrum_confetti2", {0.0f, 10.0f});
                // Runs after both confetti pointers are set, since it reads them. Its result is
                // dropped on purpose: the messages are what counts here, and the figure is built
                // either way.
                CheckCheerConfetti(f, figure.name);
            }
        });
    }
    FamiliarZudozedaTrail::RegisterTemplates();
    engine::Templates::Register(std::string(kZudozeda), [](engine::SceneObject& root, const engine::Value& v) {
        FlyingFamiliar& f = FlyingFamiliarBody(root, v, kZudozeda, "familiar zudozeda ", "familiar_zudozeda_");
        for (const char* clip : {FlyingFamiliar::ZudozedaBehaviour::ANIM_IDLE, FlyingFamiliar::ZudozedaBehaviour::ANIM_TEL_EXHAUSTED,
                                 FlyingFamiliar::ZudozedaBehaviour::ANIM_EXHAUSTED, FlyingFamiliar::ZudozedaBehaviour::ANIM_TEL_DUST_TOSS,
                                 FlyingFamiliar::ZudozedaBehaviour::ANIM_DUST_TOSS}) {
            // The prefix is empty because these constants are already full clip names; each clip
            // is loaded and stored under the same name.
            FlyingFamiliarClip(*f.m_Anim, kZudozeda, "", clip, false);
        }
        f.m_Type = Familiar::FamiliarType::Zudozeda;
        // Set 0 is the genie pet's green; sets 1 to 3 the zudozeda's own palettes.
        engine::SpriteRenderer& sprite = *f.m_SpriteRenderer;
        // This replaces the plain flash material set by FlyingFamiliarBody. The renderer and the
        // recolour component share the one material, so a swap written by the component shows on
        // the sprite; the wings keep their own.
        const engine::MaterialPtr material = engine::Material::Create(engine::Shaders::kTintFlashRecolour);
        sprite.SetSharedMaterial(material);
        RecolourSprite& recolour = sprite.GetObject().AddComponent<RecolourSprite>();
        recolour.m_Sr = engine::Handle<engine::SpriteRenderer>(&sprite);
        recolour.m_RecolourMaterial = material;
        // The colours to be replaced. Entry i pairs with entry i of a palette, so the order must
        // match across the tables: under set 0, "#70d0ff" becomes "#30ff5c". Set 1 equals this
        // list and so changes nothing.
        const char* body[] = {"#70d0ff", "#a0f0ff", "#d0ffff", "#5090c0", "#306080"};
        const char* palettes[4][5] = {
            {"#30ff5c", "#70ff90", "#b0ffc0", "#20c040", "#108030"},
            {"#70d0ff", "#a0f0ff", "#d0ffff", "#5090c0", "#306080"},
            {"#ff9ad0", "#ffc0e0", "#ffe0f0", "#c06090", "#803060"},
            {"#ffd070", "#ffe8a0", "#fff4d0", "#c09040", "#806020"},
        };
        for (const auto& palette : palettes) {
            RecolourSprite::SubstitutionSet set;
            for (int i = 0; i < 5; ++i) set.colorSwaps.push_back({body[i], palette[i]});
            // The position in the list is the set's number, so a new palette belongs at the end.
            recolour.m_SubstitutionSets.push_back(set);
        }
        recolour.SetEnabled(false);
        f.m_Recolour = &recolour;
    });
}

// Changes nothing on the figure, so it can be called again at any time.
bool CheckCheerConfetti(const FlyingFamiliar& figure, std::string_view templateName)
{
    bool sound = true;
    const std::pair<const Animated*, const char*> effects[] = {{figure.m_ConfettiEffect1, "ami_part_ostrum_confetti1"},
                                                               {figure.m_ConfettiEffect2, "ami_part_ostrum_confetti2"}};
    const std::string where = "template \"" + std::string(templateName) + "\": ";
    for (const auto& [effect, clip] : effects) {
        // The null test comes first, so a missing animator is not asked for its clip and gets its
        // own message below.
        const Animated::ANIMATION* a = effect ? effect->GetAnimation(clip) : nullptr;
        if (!effect) {
            engine::Log::Error(where + "no confetti animator for \"" + clip + "\"; its cheers play without it");
        } else if (!a || a->sprites.empty()) {
            engine::Log::Error(where + "the confetti animator lacks \"" + clip + "\"; a cheer with it never ends by it");
        } else if (a->loop) {
            engine::Log::Error(where + "confetti \"" + clip + "\" loops and never ends; a cheer with it lasts until cut");
        } else {
            // Only a clip that exists, has frames and does not loop gets here. The other branches
            // fall through to the line that marks the result false, and the loop still checks the
            // second effect.
            continue;
        }
        sound = false;
    }
    return sound;
}

} // namespace FlyingFamiliarTemplates
