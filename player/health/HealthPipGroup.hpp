#pragma once
// One row of up to ten pips of the player bar. It slides toward its place and fades its grey-out
// each rendered frame, toward the targets the bar's last redistribution gave it.
#include <cstdint>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class HealthBar;
class HealthPipBase;
class HealthPipGroupWidget;

class HealthPipGroup {
public:
    static constexpr int32_t kMaxPips = 10;
    static constexpr float kGreyedIntensity = 0.5f;
    static constexpr float kGreyOutStep = 0.0625f;   // per rendered frame
    static constexpr float kSlideStep = 0.5f;        // units per rendered frame

    HealthBar* m_HealthBar = nullptr;
    // The row's interface object; unset while the bar has no container.
    engine::Handle<engine::SceneObject> m_Object;
    HealthPipGroupWidget* m_Widget = nullptr;
    std::vector<HealthPipBase*> m_Pips;
    std::vector<HealthPipBase*> m_TackedPips;
    int32_t numVeravas = 0;
    engine::Vec2 RootPos{};
    engine::Vec2 TargetOffset{};
    engine::Vec2 m_AnchoredPosition{};
    int32_t m_SiblingIndex = 0;
    int32_t m_EffectParentIndex = 0;   // child index of the effect parent, above the pips

    bool shouldBeGreyedOut = false;
    bool updateGreyOutIntensityTween = false;
    float CurGreyOutIntensity() const { return curGreyOutIntensity; }
    void SetCurGreyOutIntensity(float value);

    bool AddPip(HealthPipBase& pip);
    void AddTackedPip(HealthPipBase& pip);
    void RemovePip(HealthPipBase& pip);
    void RemoveTackedPip(HealthPipBase& pip);
    void RemoveAllPips();
    void RemoveTackedPips();
    int32_t GetNumPips() const { return static_cast<int32_t>(m_Pips.size()); }
    bool HasVerava() const { return numVeravas > 0; }
    bool IsActiveGroup() const;

    void UpdatePipOrder();
    void UpdatePipPositions();
    void PositionPip(HealthPipBase& pip, int32_t step, float pipWidth);
    void UpdateTackedPipPositions();
    void UpdateEffectParent();
    // Effects drawn over the row's pips move with the row; without a row object it stays where it is.
    void AddEffectOnTopOfGroup(engine::SceneObject& effect);
    void SetPipOrder(bool leftOnTop);

    void ToggleGreyOut(bool on);
    void SetGreyOutUpdateState(bool update);
    void SetGreyOut();
    void SnapGreyOut();

    // One rendered frame: slide toward RootPos + TargetOffset and tween the grey-out.
    void OnUpdate();

private:
    float curGreyOutIntensity = 0.0f;
};
