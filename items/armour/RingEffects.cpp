/*
 * Runs a hero's ring from equipping through a hit to its return. EquipHero builds a child object
 * per ring type with three effect animators, and OnStart hooks their end and frame callbacks. A
 * hit plays the break effects and sets readyTimer, which OnFixedUpdate counts down until
 * BecomeReady plays the ready effect, whose frames 5 to 8 tint the hero. The animators' renderers
 * start disabled, are switched on beside PlayAnimation and go off again in the end callbacks, so
 * the hooks must be in place before the first hit.
 */
#include "items/armour/RingEffects.hpp"

#include <array>
#include <string>

#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/armour/ArmourLinks.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kRingShake = 4.0f;
constexpr int kFirstTintFrame = 5;
constexpr int kLastTintFrame = 8;

// Takes channels from 0 to 255 and scales them to 0 to 1 with full alpha, so 153 becomes 0.6.
engine::Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// In the landfill theme the effects draw only outside sprite masks. RingMaskOn asks at the moment
// an effect starts, so the theme of that moment counts.
engine::MaskInteraction RingMask()
{
    return StageController::Theme == ThemeId::MAGIC_LANDFILL ? engine::MaskInteraction::VISIBLE_OUTSIDE_MASK
                                                             : engine::MaskInteraction::NONE;
}

void RingMaskOn(engine::SceneObject& object)
{
    if (auto* sprite = object.GetComponent<engine::SpriteRenderer>()) sprite->SetMaskInteraction(RingMask());
}

void RingMaskOff(Animated* animated)
{
    if (!animated) return;
    if (auto* sprite = animated->GetObject().GetComponent<engine::SpriteRenderer>()) sprite->SetMaskInteraction(engine::MaskInteraction::NONE);
}

// A ring's effect shows only while its animation plays.
void RingShow(Animated* animated, bool shown)
{
    if (!animated) return;
    if (auto* sprite = animated->GetObject().GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(shown);
}

// An effect animator of a ring on the hero, drawn around him in his sorting layer.
Animated& RingAnimator(engine::SceneObject& ring, const char* child, const std::string& clip, std::string_view name,
                       const std::string& layer, int order)
{
    engine::SceneObject& object = ring.CreateChild(child);
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetSortingLayerName(layer);
    renderer.SetSortingOrder(order);
    renderer.SetEnabled(false);
    Animated& anim = object.AddComponent<Animated>();
    Animated::ANIMATION& a = anim.AddAnimationFromLibrary(clip);
    // The library clip differs per ring, such as "fire ring break back", but it is stored under
    // the shared name ("break"), so OnStart and OnHit can address the animators of all types
    // alike.
    a.name = std::string(name);
    a.loop = false;
    a.stateID = -1;
    return anim;
}

struct RingName {
    RingEffects::TYPE type;
    const char* child;
};
// EquipHero creates the children under these names and Of finds them by the same names. NONE has
// no row, so Of returns nullptr for it.
constexpr std::array<RingName, 5> kHeroRings = {{{RingEffects::TYPE::WIND, "windRing"},
                                                 {RingEffects::TYPE::FIRE, "fireRing"},
                                                 {RingEffects::TYPE::ICE, "iceRing"},
                                                 {RingEffects::TYPE::LIT, "litRing"},
                                                 {RingEffects::TYPE::BOMB, "bombRing"}}};
} // namespace

std::string_view RingEffects::GetAnimName(TYPE type)
{
    switch (type) {
    case TYPE::WIND: return "wind ring";
    case TYPE::FIRE: return "fire ring";
    case TYPE::ICE: return "ice ring";
    case TYPE::LIT: return "lit ring";
    case TYPE::BOMB: return "bomb ring";
    default: return "";
    }
}

// The flash fades over four frames. FIRE gives yellow at 1 on frame 5, orange at 0.6 on frame 6
// and at 0.2 on frame 7; frame 8 gives white at 0, which ends the tint. WIND and ICE start from
// white instead, and BOMB takes the default case, so it shares FIRE's colours.
RingEffects::Tint RingEffects::GetQZTintColor(TYPE type, int frame)
{
    const engine::Color white = engine::Color::White();
    if (type == TYPE::NONE || frame < kFirstTintFrame || frame > kLastTintFrame) return {white, 0.0f};
    if (frame == kLastTintFrame) return {white, 0.0f};
    const float intensity = frame == kFirstTintFrame ? 1.0f : frame == 6 ? 0.6f : 0.2f;
    if (frame == kFirstTintFrame) {
        if (type == TYPE::WIND || type == TYPE::ICE) return {white, intensity};
        return {Rgb(255, 247, 26), intensity};
    }
    switch (type) {
    case TYPE::WIND: return {Rgb(0, 153, 115), intensity};
    case TYPE::ICE: return {Rgb(61, 178, 255), intensity};
    case TYPE::LIT: return {Rgb(8, 165, 128), intensity};
    default: return {Rgb(255, 142, 0), intensity};
    }
}

RingEffects* RingEffects::Of(const Player& hero, TYPE type)
{
    for (const RingName& r : kHeroRings) {
        if (r.type != type) continue;
        engine::SceneObject* child = hero.GetObject().FindChild(r.child);
        return child ? child->GetComponent<RingEffects>() : nullptr;
    }
    return nullptr;
}

void RingEffects::EquipHero(Player& hero)
{
    for (const RingName& r : kHeroRings) {
        // A child that already exists is left alone, so a second call adds only missing rings.
        if (hero.GetObject().FindChild(r.child)) continue;
        engine::SceneObject& child = hero.GetObject().CreateChild(r.child);
        // Built but not woken yet: the sprite child is found by name.
        const engine::SceneObject* figure = hero.SpriteObject() ? hero.SpriteObject() : hero.GetObject().FindChild("Sprite");
        const engine::SpriteRenderer* heroSprite = figure ? figure->GetComponent<engine::SpriteRenderer>() : nullptr;
        const std::string layer = heroSprite ? heroSprite->SortingLayerName() : std::string("Default");
        const int order = heroSprite ? heroSprite->SortingOrder() : 0;
        const std::string name(GetAnimName(r.type));
        RingEffects& ring = child.AddComponent<RingEffects>();
        ring.player = &hero;
        ring.type = r.type;
        // The break is split around the hero: if he draws at order 10, the back part draws at 9
        // and the front part at 11.
        ring.breakBack = &RingAnimator(child, "break back", name + " break back", kBreakAnimation, layer, order - 1);
        ring.breakFront = &RingAnimator(child, "break front", name + " break front", kBreakAnimation, layer, order + 1);
        ring.readyEffect = &RingAnimator(child, "ready effect", name + " verava ready", kReadyAnimation, layer, order + 1);
    }
}

void RingEffects::OnAwake()
{
    // The parents are searched only when no hero has been assigned.
    if (!player.Get()) player = GetObject().GetComponentInParent<Player>(true);
}

void RingEffects::OnStart()
{
    if (m_Wired) return;
    m_Wired = true;
    for (Animated* breaking : {breakBack.Get(), breakFront.Get()}) {
        if (!breaking) continue;
        // The callback keeps a handle instead of the raw pointer, and both helpers return on null,
        // so it does nothing once the animator is gone.
        engine::Handle<Animated> handle = breaking;
        breaking->SetEndOfAnimDelegate(kBreakAnimation, [handle] {
            RingMaskOff(handle.Get());
            RingShow(handle.Get(), false);
        });
    }
    if (Animated* ready = readyEffect.Get()) {
        engine::Handle<Animated> handle = ready;
        ready->SetEndOfAnimDelegate(kReadyAnimation, [handle] {
            RingMaskOff(handle.Get());
            RingShow(handle.Get(), false);
        });
        engine::Handle<RingEffects> self = this;
        for (int frame = kFirstTintFrame; frame <= kLastTintFrame; ++frame) {
            ready->SetAnimFrameDelegate(kReadyAnimation, frame, [self, frame] {
                if (RingEffects* ring = self.Get()) ring->ApplyTint(frame);
            });
        }
        // BecomeReady moves the effect to the local origin inside a cell, so its first position is
        // kept to be put back on later recharges.
        readyEffectStartPos = ready->GetObject().LocalPosition();
    }
}

void RingEffects::ApplyTint(int frame)
{
    Player* hero = player.Get();
    // A frozen hero's material is left as it is.
    if (!hero || hero->Frozen()) return;
    engine::SpriteRenderer* sprite = hero->SpriteRenderer();
    const engine::MaterialPtr& material = sprite ? sprite->GetMaterial() : engine::MaterialPtr{};
    if (!material) return;
    const Tint tint = GetQZTintColor(type, frame);
    material->SetColor("_Color", tint.colour);
    material->SetFloat("_Intensity", tint.intensity);
}

// IsReady() is not tested here: a call during the recharge starts the count again from 200.
void RingEffects::OnHit()
{
    Player* hero = player.Get();
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(kRingShake, kRingShake);
    for (Animated* breaking : {breakBack.Get(), breakFront.Get()}) {
        if (!breaking) continue;
        breaking->PlayAnimation(kBreakAnimation, true);
        RingShow(breaking, true);
        RingMaskOn(breaking->GetObject());
    }
    const engine::Vec3 heroAt = hero ? hero->GetObject().Position() : GetObject().Position();
    // A ring template without its anchors shows its effects on the hero.
    const engine::Vec3 hitAt = hitEffectAnchor.Get() ? hitEffectAnchor.Get()->Position() : heroAt;
    engine::Vec3 symbolAt = symbolAnchor.Get() ? symbolAnchor.Get()->Position() : heroAt;
    // Inside a cell the symbol lines up with the hero sideways, while its height still comes from
    // the anchor if there is one.
    if (hero && hero->IsState(Player::INSIDE_CELL)) symbolAt.x = heroAt.x;
    const std::string name(GetAnimName(type));
    if (ObjectPool* pool = ObjectPool::Instance(); pool && !name.empty()) {
        const bool facingLeft = hero && !hero->IsFacingRight();
        if (engine::SceneObject* effect = pool->Create(name + " hit effect", 0, hitAt, nullptr, facingLeft)) RingMaskOn(*effect);
        pool->Create(name + " symbol", 0, symbolAt);
    }
    readyTimer = kRechargeSteps;
}

void RingEffects::OnFixedUpdate()
{
    // Zero means ready, so the ready effect plays once per recharge, on the step that takes the
    // count from 1 to 0. A cutscene pauses the count without resetting it.
    if (readyTimer <= 0) return;
    if (ArmourLinks::Get().inGameCutscenePlaying()) return;
    if (--readyTimer == 0) BecomeReady();
}

void RingEffects::BecomeReady()
{
    Animated* ready = readyEffect.Get();
    // The ring already counts as ready here, since readyTimer is 0; without the animator only the
    // show is skipped.
    if (!ready) return;
    Player* hero = player.Get();
    const bool inCell = hero && hero->IsState(Player::INSIDE_CELL);
    ready->GetObject().SetLocalPosition(inCell ? engine::Vec3{} : readyEffectStartPos);
    ready->PlayAnimation(kReadyAnimation, true);
    RingShow(ready, true);
    RingMaskOn(ready->GetObject());
}
