#pragma once
// The super skeleton's look: its body animator, the separately drawn lantern kept in its hand by
// anchors named after the body's sprite indices, the lantern's tier and bursts, the tint, the
// background look of the path of the dead, and the glow that trails the lantern.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

class Animated;
namespace engine {
class SceneObject;
class SpriteRenderer;
} // namespace engine

namespace Enemies::Super_Skeleton {

class SuperSkeletonLanternGlow;

class SuperSkeletonAnimation {
public:
    enum class ANIM : int {
        none = 0,
        idle = 100,
        crumble = 110,
        pile = 120,
        rise = 130,
        jump_tel = 200,
        jump = 210,
        jump_end = 220,
        laugh = 300,
        defeat_recoil = 400,
        defeat_idle = 410,
        defeat_end = 420,
        lantern_swing = 500,
        lantern_slam_tel = 600,
        lantern_slam = 610,
        lantern_slam_end = 620,
        lantern_ultimate_tel = 700,
        lantern_ultimate = 710,
    };
    enum class LANTERN_EFFECT : int { none = 0, burst = 100, burst_ultimate = 110 };
    static constexpr std::string_view kLampPrefix = "super_skeleton_lamp_t";

    // Lantern anchors of one body animation: the children of anchorParent, named by sprite index.
    struct BodyAnimLanternData {
        ANIM bodyAnim = ANIM::none;
        engine::SceneObject* anchorParent = nullptr;
        std::map<int, engine::SceneObject*> spriteIndexByAnchorDict;

        ANIM GetBodyAnim() const { return bodyAnim; }
        void Init();
        bool TryGetLocalPositionFromSpriteIndex(int index, engine::Vec3& localPos) const;
    };

    // Every member but none, in declaration order.
    static const std::vector<ANIM>& AllAnims();
    static std::string GetAnimName(ANIM anim);
    static std::string_view GetEffectName(LANTERN_EFFECT effect);

    void Init(int currentTier);
    void OnSetupComplete();
    void PlayAnim(ANIM anim);
    ANIM CurrentAnim() const { return curAnim; }
    void SetFrameDelegate(ANIM anim, int frame, std::function<void()> callback);
    void SetSortingLayer(std::string_view layerName, int order);
    void SetTint(engine::Color colour, float intensity);
    void PathOfTheDead_SetToBackground();
    void PathOfTheDead_SetToForeground();
    void PlayLanternEffect(LANTERN_EFFECT effect);
    int CurrentLanternTier() const { return currentLanternTier; }
    void SetCurrentLanternTier(int tier);
    void UpdateLanternLayerPosition(int currentFrameNumber);
    bool IsLanternShown() const;

    // Links (the template sets them).
    Animated* bodyAnimated = nullptr;
    Animated* lanternAnimated = nullptr;
    Animated* lanternEffectsAnimated = nullptr;
    engine::SpriteRenderer* bodyRenderer = nullptr;
    engine::SpriteRenderer* lanternRenderer = nullptr;
    std::vector<BodyAnimLanternData> bodyAnimLanternData;
    SuperSkeletonLanternGlow* lanternGlow = nullptr;
    engine::SceneObject* lanternGlowTarget = nullptr;

private:
    ANIM curAnim = ANIM::none;
    std::map<ANIM, BodyAnimLanternData*> bodyAnimLanternDataDict;
    int currentLanternTier = 1;
    std::set<ANIM> m_ReportedUnindexed;
};

} // namespace Enemies::Super_Skeleton
