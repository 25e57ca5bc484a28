#pragma once
// One of the magic cauldron's floating hands. Its own local position is the lag behind the
// cauldron's travel (stepped with the cauldron's physics step); its orbit pivot circles its socket
// and its glide to the rubbing spot run on rendered frames.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;

class MagicCauldronHand : public engine::Component {
public:
    static constexpr std::string_view kFingerRoll = "finger roll";
    static constexpr int kFingerRollPercent = 33;
    static constexpr float kRubGlideSeconds = 0.15f;

    void UpdateLag(float travelSpeed, engine::Vec2 travelDirection);
    // "appear" puts the lag back to zero and restarts; "disappear" and "recoil" keep a running play.
    void PlayAnim(std::string_view anim);
    void StartRubbingHands();
    void StopRubbingHands();
    void ResetLag();

    bool IsAppearing() const;
    bool IsRecoiling() const;
    bool IsHidden() const;

    Animated* animated = nullptr;
    engine::Handle<engine::SceneObject> orbitPivot;
    engine::Handle<engine::SceneObject> moveToRubHandsPivot;
    engine::Handle<engine::SceneObject> rubHandsReenablePivot;
    engine::Handle<engine::SceneObject> rubbingHands;
    engine::Handle<MagicCauldronHand> otherHand;
    float minLag = 0.0f;
    float maxLag = 0.0f;
    float speedMin = 0.0f;
    float speedMax = 20.0f;
    float lagSpeed = 5.0f;
    float orbitSpeed = 50.0f;     // degrees per second
    float orbitDist = 8.0f;
    float orbitTimeOffset = 8.0f;  // seconds

    float orbitTimer = 0.0f;
    bool IsAtRubHandsPos = false;
    engine::Vec3 moveToRubHandStart{};
    float moveToRubHandTimer = 0.0f;
    bool IsRubbingHands = false;
    bool IsPaused = false;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void GlideStep(float frameSeconds);
};
