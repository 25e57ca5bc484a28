/*
 * Flies one decorative pixie from a start point to just past a target and then destroys it. Init
 * must come first: it places the pixie, draws its speed and animation by mood and lets the fixed
 * step begin. Each step moves the root and bobs a child pivot, and being disabled reports the
 * removal once to whoever launched it.
 */
#include "hub/guild/GuildBackgroundPixie.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/World.hpp"
#include "engine/render/SortingGroup.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Utilities.hpp"

namespace {
constexpr float kBobRate = 4.0f;
constexpr float kBobHeight = 0.2f;

bool Allowed(const GuildBackgroundPixie::WeightedAction& a, bool panicked)
{
    return panicked ? !a.preventWhenPanicked : !a.onlyWhenPanicked;
}
} // namespace

int GuildBackgroundPixie::AllowedWeight(const std::vector<WeightedAction>& actions, bool panicked)
{
    int total = 0;
    for (const WeightedAction& a : actions) {
        if (Allowed(a, panicked)) total += std::max(0, a.weight);
    }
    return total;
}

// Walks the allowed entries, taking each weight off the roll until the roll falls inside one. With
// weights 2, 0 and 3 the total is 5, and a roll of 3 leaves 1 after the first entry and picks the
// third.
std::string GuildBackgroundPixie::PickAction(const std::vector<WeightedAction>& actions, bool panicked, int roll)
{
    for (const WeightedAction& a : actions) {
        if (!Allowed(a, panicked) || a.weight <= 0) continue;
        if (roll < a.weight) return a.actionAnimName;
        roll -= a.weight;
    }
    return {};
}

void GuildBackgroundPixie::Init(bool panicked, std::function<void()> onRemoved, engine::Vec3 dir, engine::Vec3 start, engine::Vec3 target)
{
    removeCallback = std::move(onRemoved);
    moveDir = dir;
    startPos = start;
    targetPos = target;
    initialised = true;
    GetObject().SetPosition(start);
    // Each new pixie draws over the one before, round the authored range.
    if (currentSortingLayer < sortingLayerMin || currentSortingLayer > sortingLayerMax) currentSortingLayer = sortingLayerMin - 1;
    // The counter is shared by all pixies. In a range of 5 to 10 a counter of 0 is first set to 4,
    // so this pixie gets 5; after 10 the next goes back to 5.
    if (++currentSortingLayer > sortingLayerMax) currentSortingLayer = sortingLayerMin;
    if (engine::SortingGroup* group = sortingGroup.Get()) group->SetSortingOrder(currentSortingLayer);
    if (engine::SceneObject* flip = flipPivot.Get()) {
        const engine::Vec3 s = flip->LocalScale();
        flip->SetLocalScale(engine::Vec3{dir.x < 0.0f ? -std::fabs(s.x) : std::fabs(s.x), s.y, s.z});
    }
    // Cosmetic: the system generator.
    bobTimerSeconds = Utilities::srand(0.0f, 2.0f * std::numbers::pi_v<float>);
    speed = panicked ? Utilities::srand(panickedSpeedMin, panickedSpeedMax) : Utilities::srand(speedMin, speedMax);
    if (Animated* body = bodyAnimated.Get()) {
        const int total = AllowedWeight(weightedActions, panicked);
        const std::string action = total > 0 ? PickAction(weightedActions, panicked, Utilities::srand(0, total)) : std::string();
        if (!action.empty()) body->PlayAnimation(action, true);
    }
    if (Animated* wings = wingsAnimated.Get()) wings->PlayAnimation(panicked ? kPanickedWingsAnim : kWingsAnim, true);
}

void GuildBackgroundPixie::OnFixedUpdate()
{
    if (!initialised) return;
    const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
    bobTimerSeconds += dt;
    if (engine::SceneObject* bob = bobPivot.Get()) {
        const engine::Vec3 p = bob->LocalPosition();
        // The sine is added to the current height, so kBobHeight bounds the change per step and
        // not the whole swing.
        bob->SetLocalPosition(engine::Vec3{p.x, p.y + std::sin(bobTimerSeconds * kBobRate) * kBobHeight, p.z});
    }
    const engine::Vec3 at = GetObject().Position() + moveDir * (speed * dt);
    GetObject().SetPosition(at);
    // Only x counts, and the side to test turns with the direction.
    const bool passed = moveDir.x >= 0.0f ? at.x > targetPos.x : at.x < targetPos.x;
    if (passed) engine::Destroy(&GetObject());
}

void GuildBackgroundPixie::OnDisable()
{
    if (isRemoved) return;
    isRemoved = true;
    if (removeCallback) removeCallback();
}
