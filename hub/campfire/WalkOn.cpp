/*
 * Drives one strolling character along the campfire room, with bounds, height and permission to
 * move read from its CampfireManager. Init binds it to the manager and parks it, invisible, at the
 * campfire's position; StartWalking picks a direction and a starting x; OnFixedUpdate carries it
 * across; StopWalking parks it again. The object is kept between walks, so whatever a walk changes
 * must be put back by StopWalking or set anew by StartWalking. SkipIntoWalk is for use after
 * StartWalking, which would overwrite its x.
 */
#include "hub/campfire/WalkOn.hpp"

#include <algorithm>

#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/campfire/CampfireManager.hpp"
#include "hub/characters/NPC.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
// A walk may start this far off the screen's edge instead of at the far bound.
constexpr float kWalkOnOffscreenStart = 320.0f;
// While the hero is elsewhere only those this near the right end finish their walk.
constexpr float kWalkOnLeavingMargin = 48.0f;
constexpr float kWalkOnFadePerStep = 0.1f;
constexpr float kWalkOnSkipMin = 0.1f;
constexpr float kWalkOnSkipMax = 0.8f;

// Without a stage the time is 0, so the walked and stopped stamps are then 0 too.
int32_t WalkOnStepCounter()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->Timer() : 0;
}

// Gives null when there is no stage or no level bears the campfire's name; Init passes that on to
// the character as it is.
Level* WalkOnCampfireLevel()
{
    StageController* stage = StageController::Instance();
    if (!stage) return nullptr;
    for (Level* level : stage->levels) {
        if (level && level->LevelName() == NPC::kCampfireLevelName) return level;
    }
    return nullptr;
}
} // namespace

void WalkOn::OnStart()
{
    // A template's walk-on does nothing until a manager casts it.
    if (!manager.Get()) SetEnabled(false);
}

void WalkOn::Init(CampfireManager& owner)
{
    if (NPC* character = npc.Get()) character->Init(WalkOnCampfireLevel());
    // Set before enabling, because OnStart switches off a walk-on that has no manager.
    manager = &owner;
    SetEnabled(true);
    GetObject().SetPosition(owner.GetObject().Position());
    NPC* character = npc.Get();
    if (!character) return;
    if (engine::SpriteRenderer* sr = character->m_SpriteRenderer) sr->SetEnabled(false);
    // The standing bubble's object stays active and only the component is toggled from here on, by
    // SetStandingBubbleEnabled. The seated bubble's whole object is turned off.
    if (InfoBubble* standing = character->m_InfoBubble.Get()) standing->GetObject().SetActive(true);
    if (InfoBubble* seated = character->m_SeatedInfoBubble.Get()) seated->GetObject().SetActive(false);
    SetStandingBubbleEnabled(false);
}

void WalkOn::StartWalking()
{
    CampfireManager* owner = manager.Get();
    NPC* character = npc.Get();
    if (!owner || !character) return;
    m_TimeLastWalked = WalkOnStepCounter();
    const CameraController* camera = CameraController::Instance();
    const float screenLeft = camera ? camera->GetScreenLeft() : 0.0f;
    const float screenRight = camera ? camera->GetScreenRight() : 0.0f;
    float x = 0.0f;
    // The first draw picks the direction, the second whether to start nearer the screen. The
    // nearer start is taken only if the bound lies farther out still: with the left bound at -1000
    // and the screen's left edge at -400, the walk may begin at -720, but with the bound at -600
    // it begins at -600.
    if (Utilities::GetRandomPercent(50)) {
        walkDir = 1.0f;
        x = owner->BoundsMin();
        if (Utilities::GetRandomPercent(50) && camera && owner->BoundsMin() < screenLeft - kWalkOnOffscreenStart)
            x = screenLeft - kWalkOnOffscreenStart;
    } else {
        walkDir = -1.0f;
        x = owner->BoundsMax();
        if (Utilities::GetRandomPercent(50) && camera && owner->BoundsMax() > screenRight + kWalkOnOffscreenStart)
            x = screenRight + kWalkOnOffscreenStart;
    }
    GetObject().SetPosition(engine::Vec3{x, owner->SpawnHeight(), 0.0f});
    character->Flip(walkDir > 0.0f, true);
    m_IsWalking = true;
    if (engine::SpriteRenderer* sr = character->m_SpriteRenderer) sr->SetEnabled(true);
    SetStandingBubbleEnabled(true);
    if (character->m_Animated) character->m_Animated->PlayAnimation(NPC::kWalkAnim, true);
    // Must follow PlayAnimation, since it does nothing unless the walk is the current animation.
    SetAtRandomWalkFrame();
    if (engine::SpriteRenderer* sr = character->m_SpriteRenderer) {
        sr->SetSortingLayerName("Default");
        sr->SetSortingOrder(lastSortingOrder);
    }
    // Stepped after use, so both the first and the last order of the range get their turn before
    // it wraps.
    if (++lastSortingOrder > kLastSortingOrder) lastSortingOrder = kFirstSortingOrder;
}

void WalkOn::SetAtRandomWalkFrame()
{
    NPC* character = npc.Get();
    Animated* anim = character ? character->m_Animated : nullptr;
    if (!anim || anim->GetCurrentAnimation() != NPC::kWalkAnim || !anim->HasAnimation(NPC::kWalkAnim)) return;
    const Animated::ANIMATION* walk = anim->GetAnimation(NPC::kWalkAnim);
    const int frames = walk ? walk->FrameCount() : 0;
    if (frames > 0) anim->SetCurrentFrame(engine::Random::Range(0, frames));
}

// Puts the character between 10% and 80% of the way through the interact range, keeping height and
// direction. For a range of 100 to 600 that is x 150 to 500.
void WalkOn::SkipIntoWalk()
{
    const CampfireManager* owner = manager.Get();
    if (!owner) return;
    const float f = engine::Random::Range(kWalkOnSkipMin, kWalkOnSkipMax);
    const engine::Vec3 p = GetObject().Position();
    GetObject().SetPosition(engine::Vec3{owner->InteractMin() + f * (owner->InteractMax() - owner->InteractMin()), p.y, p.z});
}

void WalkOn::StopWalking()
{
    m_TimeLastStopped = WalkOnStepCounter();
    // Walking off the right end leaves alpha at 0 and StartWalking does not restore it, so without
    // this the next walk would be invisible.
    SetAlpha(1.0f);
    if (const CampfireManager* owner = manager.Get()) GetObject().SetPosition(owner->GetObject().Position());
    m_IsWalking = false;
    if (NPC* character = npc.Get(); character && character->m_SpriteRenderer) character->m_SpriteRenderer->SetEnabled(false);
    SetStandingBubbleEnabled(false);
}

void WalkOn::OnFixedUpdate()
{
    const CampfireManager* owner = manager.Get();
    NPC* character = npc.Get();
    if (!owner || !character) return;
    // Talking or a room transition freezes the walk where it stands; it goes on from the same x
    // afterwards.
    if (character->IsTalking() || owner->Transitioning()) return;
    const float x = GetObject().Position().x;
    // With the right bound at 1000 and walk-ons inactive, a character at 960 walks on while one at
    // 900 stays put until they are active again. The test looks at position only, not at
    // direction.
    if (!owner->WalkOnsActive() && x < owner->BoundsMax() - kWalkOnLeavingMargin) return;
    if (!m_IsWalking) return;
    // Facing and animation are set again on every step, so a walk resumed after a talk has both
    // right whatever the talk did to them.
    character->Flip(walkDir > 0.0f, true);
    character->PlayAnimation(NPC::kWalkAnim);
    const engine::Vec3 p = GetObject().Position();
    const float nx = p.x + walkSpeed * walkDir;
    GetObject().SetPosition(engine::Vec3{nx, p.y, p.z});
    // Both ends of the interact range count as inside; beyond them the character walks without a
    // bubble.
    SetStandingBubbleEnabled(nx >= owner->InteractMin() && nx <= owner->InteractMax());
    // The two ends differ. Past the right bound the character keeps walking while it loses 0.1
    // alpha a step, about ten steps in all; past the left bound it is parked at once, without a
    // fade.
    if (walkDir > 0.0f && nx > owner->BoundsMax()) {
        const float alpha = std::max(0.0f, Alpha() - kWalkOnFadePerStep);
        SetAlpha(alpha);
        if (alpha <= 0.0f) StopWalking();
    } else if (walkDir < 0.0f && nx < owner->BoundsMin()) {
        StopWalking();
    }
}

void WalkOn::SetStandingBubbleEnabled(bool enabled) const
{
    NPC* character = npc.Get();
    if (InfoBubble* bubble = character ? character->m_InfoBubble.Get() : nullptr) bubble->SetEnabled(enabled);
}

float WalkOn::Alpha() const
{
    NPC* character = npc.Get();
    const engine::SpriteRenderer* sr = character ? character->m_SpriteRenderer : nullptr;
    return sr ? sr->GetColor().a : 1.0f;
}

void WalkOn::SetAlpha(float alpha) const
{
    NPC* character = npc.Get();
    engine::SpriteRenderer* sr = character ? character->m_SpriteRenderer : nullptr;
    if (!sr) return;
    engine::Color c = sr->GetColor();
    c.a = alpha;
    sr->SetColor(c);
}
