/*
 * Plays the skeleton's body clips and keeps the separately drawn lantern in step with them. Init
 * builds two lookups, from animation to lantern data and from sprite index to anchor object, then
 * hooks every frame of the clips that have lantern data. PlayAnim records the current animation,
 * and from then on each hooked frame reads its sprite's index and moves the lantern to the
 * matching anchor. Init has to run before PlayAnim, since with an empty lookup the lantern is
 * switched off for every animation. Missing links are tolerated: the part concerned is skipped.
 */
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonAnimation.hpp"

#include <algorithm>

#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonLanternGlow.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonRules.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"

namespace Enemies::Super_Skeleton {

namespace {
using ANIM = SuperSkeletonAnimation::ANIM;
constexpr engine::Color kBackgroundShade{0.55f, 0.55f, 0.55f, 1.0f};

const std::vector<std::pair<ANIM, std::string_view>>& AnimTable()
{
    // Built on the first call and shared afterwards. AllAnims and GetAnimName both read it, so an
    // animation left out here gets the name "none" and no lantern hooks.
    static const std::vector<std::pair<ANIM, std::string_view>> table = {
        {ANIM::idle, "idle"},
        {ANIM::crumble, "crumble"},
        {ANIM::pile, "pile"},
        {ANIM::rise, "rise"},
        {ANIM::jump_tel, "jump_tel"},
        {ANIM::jump, "jump"},
        {ANIM::jump_end, "jump_end"},
        {ANIM::laugh, "laugh"},
        {ANIM::defeat_recoil, "defeat_recoil"},
        {ANIM::defeat_idle, "defeat_idle"},
        {ANIM::defeat_end, "defeat_end"},
        {ANIM::lantern_swing, "lantern_swing"},
        {ANIM::lantern_slam_tel, "lantern_slam_tel"},
        {ANIM::lantern_slam, "lantern_slam"},
        {ANIM::lantern_slam_end, "lantern_slam_end"},
        {ANIM::lantern_ultimate_tel, "lantern_ultimate_tel"},
        {ANIM::lantern_ultimate, "lantern_ultimate"},
    };
    return table;
}
} // namespace

const std::vector<ANIM>& SuperSkeletonAnimation::AllAnims()
{
    static const std::vector<ANIM> all = [] {
        std::vector<ANIM> v;
        for (const auto& [anim, name] : AnimTable()) v.push_back(anim);
        return v;
    }();
    return all;
}

// Clip names use spaces where the table has underscores, so jump_tel becomes "jump tel". An
// animation outside the table gives "none".
std::string SuperSkeletonAnimation::GetAnimName(ANIM anim)
{
    for (const auto& [a, member] : AnimTable()) {
        if (a != anim) continue;
        std::string name(member);
        std::replace(name.begin(), name.end(), '_', ' ');
        return name;
    }
    return "none";
}

// Unlike the body clip names, these keep their underscores: burst_ultimate is played under exactly
// that name.
std::string_view SuperSkeletonAnimation::GetEffectName(LANTERN_EFFECT effect)
{
    switch (effect) {
    case LANTERN_EFFECT::burst: return "burst";
    case LANTERN_EFFECT::burst_ultimate: return "burst_ultimate";
    default: return "none";
    }
}

// Clearing first makes a repeated call safe to rebuild from. Children without an index in their
// name are ignored, and if two share an index the later one wins. The stored pointers are not
// owned, so the anchors must outlive the lookup.
void SuperSkeletonAnimation::BodyAnimLanternData::Init()
{
    spriteIndexByAnchorDict.clear();
    if (!anchorParent) return;
    for (const auto& child : anchorParent->Children()) {
        if (const std::optional<int> index = Rules::SpriteIndexOf(child->Name())) spriteIndexByAnchorDict[*index] = child.get();
    }
}

// On failure localPos is zeroed, so callers must check the result before using it.
bool SuperSkeletonAnimation::BodyAnimLanternData::TryGetLocalPositionFromSpriteIndex(int index, engine::Vec3& localPos) const
{
    const auto it = spriteIndexByAnchorDict.find(index);
    if (it == spriteIndexByAnchorDict.end() || !it->second) {
        localPos = {};
        return false;
    }
    localPos = it->second->LocalPosition();
    return true;
}

void SuperSkeletonAnimation::Init(int currentTier)
{
    if (lanternGlow) lanternGlow->Init(currentTier);
    bodyAnimLanternDataDict.clear();
    for (BodyAnimLanternData& data : bodyAnimLanternData) {
        // Points into the bodyAnimLanternData vector, so adding or removing entries there
        // afterwards would leave dangling pointers until Init runs again.
        bodyAnimLanternDataDict[data.bodyAnim] = &data;
        data.Init();
    }
    // Comes before the early return below, so the lantern gets its tier even when there is no body
    // animation.
    SetCurrentLanternTier(currentTier);
    if (!bodyAnimated) return;
    bodyAnimated->Initialise();
    for (ANIM anim : AllAnims()) {
        if (!bodyAnimLanternDataDict.contains(anim)) continue;
        const std::string name = GetAnimName(anim);
        const Animated::ANIMATION* record = bodyAnimated->HasAnimation(name) ? bodyAnimated->GetAnimation(name) : nullptr;
        // A missing clip counts as zero frames, so nothing is hooked for it.
        const int frames = record ? record->FrameCount() : 0;
        for (int i = 0; i < frames; ++i) {
            // The callback holds a plain pointer to this object, which therefore must stay at the
            // same address while the hooks exist.
            bodyAnimated->SetAnimFrameDelegate(name, i, [this, i] { UpdateLanternLayerPosition(i); });
        }
    }
}

void SuperSkeletonAnimation::OnSetupComplete()
{
    if (lanternGlow) lanternGlow->OnSetupComplete(lanternGlowTarget);
}

bool SuperSkeletonAnimation::IsLanternShown() const { return lanternRenderer && lanternRenderer->IsEnabled(); }

void SuperSkeletonAnimation::PlayAnim(ANIM anim)
{
    // Set before the clip starts, because UpdateLanternLayerPosition looks up the lantern data by
    // curAnim.
    curAnim = anim;
    const bool shown = bodyAnimLanternDataDict.contains(anim);
    if (lanternRenderer) lanternRenderer->SetEnabled(shown);
    if (bodyAnimated) bodyAnimated->PlayAnimation(GetAnimName(anim), false);
    // Places the lantern at once for the frame now showing, instead of leaving it where the
    // previous animation put it.
    if (shown && bodyAnimated) UpdateLanternLayerPosition(bodyAnimated->GetCurrentFrame());
}

void SuperSkeletonAnimation::SetFrameDelegate(ANIM anim, int frame, std::function<void()> callback)
{
    if (bodyAnimated) bodyAnimated->SetAnimFrameDelegate(GetAnimName(anim), frame, std::move(callback));
}

void SuperSkeletonAnimation::SetSortingLayer(std::string_view layerName, int order)
{
    for (engine::SpriteRenderer* r : {bodyRenderer, lanternRenderer}) {
        if (!r) continue;
        r->SetSortingLayerName(layerName);
        // The lantern is drawn just over the body.
        r->SetSortingOrder(r == lanternRenderer ? order + 1 : order);
    }
}

// Works on the materials, whereas the Path of the Dead shading sets the renderers' own colour, so
// neither call overwrites the other's value.
void SuperSkeletonAnimation::SetTint(engine::Color colour, float intensity)
{
    for (engine::SpriteRenderer* r : {bodyRenderer, lanternRenderer}) {
        const engine::MaterialPtr& m = r ? r->GetMaterial() : engine::MaterialPtr{};
        if (!m) continue;
        m->SetColor("_Color", colour);
        m->SetFloat("_Intensity", intensity);
    }
}

// Darkens body and lantern to 55 percent grey at full opacity and zeroes the glow's pulse factor;
// PathOfTheDead_SetToForeground undoes both.
void SuperSkeletonAnimation::PathOfTheDead_SetToBackground()
{
    for (engine::SpriteRenderer* r : {bodyRenderer, lanternRenderer}) {
        if (r) r->SetColor(kBackgroundShade);
    }
    if (lanternGlow) lanternGlow->PulseAlphaFactor = 0.0f;
}

void SuperSkeletonAnimation::PathOfTheDead_SetToForeground()
{
    for (engine::SpriteRenderer* r : {bodyRenderer, lanternRenderer}) {
        if (r) r->SetColor(engine::Color::White());
    }
    if (lanternGlow) lanternGlow->PulseAlphaFactor = 1.0f;
}

void SuperSkeletonAnimation::PlayLanternEffect(LANTERN_EFFECT effect)
{
    // Asking for none does not stop an effect that is already playing.
    if (!lanternEffectsAnimated || effect == LANTERN_EFFECT::none) return;
    lanternEffectsAnimated->GetObject().SetActive(true);
    lanternEffectsAnimated->PlayAnimation(GetEffectName(effect), true);
}

void SuperSkeletonAnimation::SetCurrentLanternTier(int tier)
{
    currentLanternTier = Rules::ClampLanternTier(tier);
    if (lanternGlow) lanternGlow->SetCurrentTier(currentLanternTier);
    if (!lanternAnimated) return;
    lanternAnimated->Initialise();
    std::string lamp = std::string(kLampPrefix) + std::to_string(currentLanternTier);
    if (!lanternAnimated->HasAnimation(lamp)) {
        engine::Log::Warning("super skeleton: lantern \"" + lamp + "\" is missing; tier 1 shown");
        // Only the drawn lamp falls back. For a tier 3 whose clip is missing, lamp 1 is shown
        // while currentLanternTier and the glow stay at 3.
        lamp = std::string(kLampPrefix) + "1";
    }
    lanternAnimated->PlayAnimation(lamp, true);
}

void SuperSkeletonAnimation::UpdateLanternLayerPosition(int currentFrameNumber)
{
    const auto it = bodyAnimLanternDataDict.find(curAnim);
    if (it == bodyAnimLanternDataDict.end() || !bodyAnimated || !lanternRenderer) return;
    const Animated::ANIMATION& clip = bodyAnimated->CurrentAnimation();
    // Rejects a frame number outside the clip now playing, as well as an empty sprite slot, before
    // the sprite's name is read.
    if (currentFrameNumber < 0 || currentFrameNumber >= clip.FrameCount() || !clip.sprites[static_cast<size_t>(currentFrameNumber)]) return;
    const std::string& spriteName = clip.sprites[static_cast<size_t>(currentFrameNumber)]->name;
    const std::optional<int> index = Rules::SpriteIndexOf(spriteName);
    // insert reports true only the first time an animation is added, so the warning appears once
    // per animation and not on every frame.
    if (!index) {
        // The lantern keeps its last place.
        if (m_ReportedUnindexed.insert(curAnim).second) {
            engine::Log::Warning("super skeleton: sprite \"" + spriteName + "\" of \"" + GetAnimName(curAnim) +
                                 "\" has no index suffix; the lantern keeps its place");
        }
        return;
    }
    engine::Vec3 local;
    // A sprite with index 7 takes the local position of the anchor with index 7. Without such an
    // anchor the lantern stays put and the zeroed position is not applied.
    if (it->second->TryGetLocalPositionFromSpriteIndex(*index, local)) lanternRenderer->GetObject().SetLocalPosition(local);
}

} // namespace Enemies::Super_Skeleton
