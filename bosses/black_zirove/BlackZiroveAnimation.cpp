/*
 * Picks and plays the clips of a boss drawn in layers: a body, a separate hit-back body that
 * stands in for it, and wings. Play takes a body animation, derives the matching wings from it,
 * and sends each to its own Animated. A hit-back swaps the two bodies and holds until its clip
 * ends, when the end delegate set in the constructor swaps them back and the remembered wings
 * return. Layers may be null, and a missing clip is logged and skipped.
 */
#include "bosses/black_zirove/BlackZiroveAnimation.hpp"

#include <array>

#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace {
// A name's position is the number of its BODY_ANIM member, and the lookups cast both ways, so the
// table and the enum must change together. For example, index 4 is "drop_up".
constexpr std::array<std::string_view, 29> kBodyNames = {
    "NONE",          "ridur_slam",    "ridur_slam_tel",  "drop_down",       "drop_up",      "flying_idle",
    "flying_laugh",  "flying_upwards", "flying_turning", "flying_shoot",    "flying_dig",   "flying_upwards_relaxed",
    "mega_dash",     "mega_dash_shoot", "mega_dash_tel", "mega_dash_pause", "mega_dash_end", "swoop_tel",
    "swoop",         "swoop_end",     "wall_start",      "wall_shoot_tel",  "wall_shoot",   "wall_idle",
    "wall_hit_back", "hit_back",      "meteor_start",    "meteor_call",     "meteor_call_end"};
constexpr std::array<std::string_view, 13> kWingsNames = {
    "NONE",           "wings_unfold",         "wings_flap",       "wings_downward",       "wings_upward",
    "wings_mega_dash", "wings_mega_dash_pause", "wings_wall_start", "wings_wall_shoot_tel", "wings_wall_shoot",
    "wings_wall_idle", "wings_ridur_slam",     "wings_ridur_slam_tel"};
constexpr std::string_view kWingsPart = "wings_";

Animated* AnimatedOf(engine::SpriteRenderer* renderer)
{
    if (!renderer) return nullptr;
    Animated* a = renderer->GetObject().GetComponent<Animated>();
    if (a) a->Initialise();
    return a;
}

std::string_view WithoutWings(std::string_view name)
{
    // "wings_mega_dash" becomes "mega_dash", while "NONE" has no such start and comes back whole.
    return name.starts_with(kWingsPart) ? name.substr(kWingsPart.size()) : name;
}
} // namespace

// The index is not range-checked, so every enum member needs an entry in its table.
std::string_view BlackZiroveAnimation::Name(BODY_ANIM anim) { return kBodyNames[static_cast<size_t>(anim)]; }
std::string_view BlackZiroveAnimation::Name(WINGS_ANIM anim) { return kWingsNames[static_cast<size_t>(anim)]; }

// Takes the bare name, without the prefix that clip keys carry. "NONE" is found as a member; only
// an unknown name gives nullopt.
std::optional<BlackZiroveAnimation::BODY_ANIM> BlackZiroveAnimation::BodyAnimNamed(std::string_view name)
{
    for (size_t i = 0; i < kBodyNames.size(); ++i) {
        if (kBodyNames[i] == name) return static_cast<BODY_ANIM>(i);
    }
    return std::nullopt;
}

std::optional<BlackZiroveAnimation::WINGS_ANIM> BlackZiroveAnimation::WingsAnimNamed(std::string_view name)
{
    for (size_t i = 0; i < kWingsNames.size(); ++i) {
        if (kWingsNames[i] == name) return static_cast<WINGS_ANIM>(i);
    }
    return std::nullopt;
}

BlackZiroveAnimation::BlackZiroveAnimation(engine::SpriteRenderer* body, engine::SpriteRenderer* bodyHitBack, engine::SpriteRenderer* wings,
                                           std::function<void()> onStart, std::function<void()> onStop)
    : bodyRenderer(body),
      bodyAnimated(AnimatedOf(body)),
      bodyHitBackRenderer(bodyHitBack),
      bodyHitBackAnimated(AnimatedOf(bodyHitBack)),
      wingsRenderer(wings),
      wingsAnimated(AnimatedOf(wings)),
      onStartHitBack(std::move(onStart)),
      onStopHitBack(std::move(onStop))
{
    if (bodyHitBackAnimated) {
        // The end of a hit-back leaves the state; outside it the same end does nothing.
        for (BODY_ANIM a : {BODY_ANIM::WALL_HIT_BACK, BODY_ANIM::HIT_BACK}) {
            // The delegate captures this object's address, so the object must stay in place for as
            // long as the Animated can call it.
            bodyHitBackAnimated->SetEndOfAnimDelegate(Key(a), [this] {
                if (inHitBackState) SetInHitBackState(false);
            });
        }
    }
}

BlackZiroveAnimation::Choice BlackZiroveAnimation::WingsFor(BODY_ANIM bodyAnim)
{
    switch (bodyAnim) {
    case BODY_ANIM::RIDUR_SLAM: return {WINGS_ANIM::WINGS_RIDUR_SLAM, false, true};
    case BODY_ANIM::RIDUR_SLAM_TEL:
    case BODY_ANIM::MEGA_DASH_TEL: return {WINGS_ANIM::WINGS_RIDUR_SLAM_TEL, false, true};
    case BODY_ANIM::DROP_DOWN: return {WINGS_ANIM::WINGS_DOWNWARD, false, true};
    case BODY_ANIM::DROP_UP:
    case BODY_ANIM::FLYING_UPWARDS: return {WINGS_ANIM::WINGS_UPWARD, false, true};
    case BODY_ANIM::MEGA_DASH:
    case BODY_ANIM::MEGA_DASH_PAUSE: return {WINGS_ANIM::WINGS_MEGA_DASH, false, true};
    case BODY_ANIM::MEGA_DASH_SHOOT: return {WINGS_ANIM::WINGS_MEGA_DASH_PAUSE, false, true};
    case BODY_ANIM::WALL_START: return {WINGS_ANIM::WINGS_WALL_START, false, true};
    // Wall shots restart their wings, so that repeated shots each show the wing movement from its
    // beginning.
    case BODY_ANIM::WALL_SHOOT_TEL: return {WINGS_ANIM::WINGS_WALL_SHOOT_TEL, true, true};
    case BODY_ANIM::WALL_SHOOT: return {WINGS_ANIM::WINGS_WALL_SHOOT, true, true};
    case BODY_ANIM::WALL_IDLE: return {WINGS_ANIM::WINGS_WALL_IDLE, false, true};
    // NONE leaves the wings as they are, and the remembered choice stays that of the animation
    // before the hit.
    case BODY_ANIM::WALL_HIT_BACK: return {WINGS_ANIM::NONE, false, false};
    // The wings flap during the hit but this is not remembered, so the end of the hit-back can
    // restore the earlier wings.
    case BODY_ANIM::HIT_BACK: return {WINGS_ANIM::WINGS_FLAP, false, false};
    default: return {WINGS_ANIM::WINGS_FLAP, false, true};
    }
}

bool BlackZiroveAnimation::PlayOn(Animated* animated, const std::string& key, bool restart, std::string_view layer)
{
    if (!animated || !animated->HasAnimation(key)) {
        // The set is keyed by clip alone, so a clip asked for again and again is logged once,
        // whichever layer lacks it.
        if (reportedMissing.insert(key).second) {
            engine::Log::Error("black zirove: no animation \"" + key + "\" on his " + std::string(layer) + "; it is skipped");
        }
        return false;
    }
    animated->PlayAnimation(key, restart);
    return true;
}

void BlackZiroveAnimation::Play(BODY_ANIM bodyAnim, bool restart)
{
    // Leaves before the wings are touched; WingsFor would otherwise answer NONE with its default
    // flap.
    if (bodyAnim == BODY_ANIM::NONE) return;
    // A transition clip playing is no member: it counts as none.
    WINGS_ANIM current = WINGS_ANIM::NONE;
    if (wingsAnimated) {
        const std::string playing = wingsAnimated->GetCurrentAnimation();
        if (playing.starts_with(prefix)) current = WingsAnimNamed(std::string_view(playing).substr(prefix.size())).value_or(WINGS_ANIM::NONE);
    }
    const Choice choice = WingsFor(bodyAnim);
    if (choice.remember) targetWingAnim = choice.wings;
    if (choice.wings != WINGS_ANIM::NONE && wingsAnimated) {
        // Going from WINGS_FLAP to WINGS_UPWARD looks for the prefix followed by
        // "wings_flap_to_upward". Where no such clip exists, the target wings play directly.
        const std::string transition = std::string(prefix) + std::string(kWingsPart) + std::string(WithoutWings(Name(current))) + "_to_" +
                                       std::string(WithoutWings(Name(choice.wings)));
        if (wingsAnimated->HasAnimation(transition)) wingsAnimated->PlayAnimation(transition, false);
        else PlayOn(wingsAnimated, Key(choice.wings), choice.restartWings, "wings");
    }
    if (Name(bodyAnim).find("hit_back") != std::string_view::npos) {
        // Without its clip the state is not entered: nothing would end it, and he would stay paused.
        if (!bodyHitBackAnimated || !bodyHitBackAnimated->HasAnimation(Key(bodyAnim))) {
            // Called only for its log entry: the clip is known to be absent, so nothing plays.
            PlayOn(bodyHitBackAnimated, Key(bodyAnim), true, "hit-back body");
            return;
        }
        // Entering the state comes first because it enables the hit-back Animated, which is
        // disabled outside it.
        SetInHitBackState(true);
        bodyHitBackAnimated->PlayAnimation(Key(bodyAnim), true);
        engine::Log::Debug("black zirove: hit-back plays " + Key(bodyAnim));
        return;
    }
    // Read before playing so that the debug line appears on a change of clip, not on every
    // repeated call. FLYING_SHOOT restarts even when the caller did not ask for it.
    const std::string before = CurrentBodyAnimation();
    if (PlayOn(bodyAnimated, Key(bodyAnim), restart || bodyAnim == BODY_ANIM::FLYING_SHOOT, "body") && before != Key(bodyAnim)) {
        engine::Log::Debug("black zirove: body plays " + Key(bodyAnim) + ", wings " + CurrentWingsAnimation());
    }
}

void BlackZiroveAnimation::HitBack()
{
    // Hit-backs play on their own Animated, so this still names the ordinary body clip and tells
    // whether he was on the wall.
    const bool onWall = CurrentBodyAnimation().find("wall") != std::string::npos;
    Play(onWall ? BODY_ANIM::WALL_HIT_BACK : BODY_ANIM::HIT_BACK, false);
    SoundManager::Play(kSlashSound, 0.7f, false, 8, false, 1.0f, 128);
}

void BlackZiroveAnimation::SetInHitBackState(bool value)
{
    const bool was = inHitBackState;
    inHitBackState = value;
    // The callbacks run only on a real change, so a second hit during a hit-back restarts the clip
    // without calling onStartHitBack again.
    if (!was && value && onStartHitBack) onStartHitBack();
    if (was && !value) {
        if (onStopHitBack) onStopHitBack();
        // Runs after the stop callback, so a Play made there has already updated the remembered
        // wings.
        if (targetWingAnim != WINGS_ANIM::NONE) PlayOn(wingsAnimated, Key(targetWingAnim), false, "wings");
    }
    // The two bodies are always switched in opposite directions, so they are not both drawn.
    if (bodyRenderer) bodyRenderer->SetEnabled(!value);
    if (bodyAnimated) bodyAnimated->SetEnabled(!value);
    if (bodyHitBackRenderer) bodyHitBackRenderer->SetEnabled(value);
    if (bodyHitBackAnimated) bodyHitBackAnimated->SetEnabled(value);
}

engine::SceneObject* BlackZiroveAnimation::GetBodyTransform() const { return bodyRenderer ? &bodyRenderer->GetObject() : nullptr; }

std::string BlackZiroveAnimation::CurrentBodyAnimation() const { return bodyAnimated ? bodyAnimated->GetCurrentAnimation() : std::string(); }
std::string BlackZiroveAnimation::CurrentWingsAnimation() const { return wingsAnimated ? wingsAnimated->GetCurrentAnimation() : std::string(); }
