#pragma once
// The floating amount over the hero when gems are collected. Pooled ("gold text"); a young text
// absorbs a new amount instead of a second text appearing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class GoldText : public engine::Component {
public:
    static constexpr std::string_view kPoolName = "gold text";
    // A text younger than this (in 0.016 s units) takes the next amount.
    static constexpr float kMergeWindow = 34.0f;

    // Tuning callers may change right after a spawn.
    int m_HoverTimer = 18;
    bool m_BlinkBeforeDisappear = false;
    int m_LifeTime = 80;
    float m_Speed = 0.4f;
    bool Reposition = true;

    // State.
    float m_FloatTimer = 0.0f;
    int value = 0;
    bool m_ShouldUpdateText = false;
    std::string m_Shown;   // what the digits show

    static inline std::vector<GoldText*> GoldTexts;
    bool m_OwnObject = false;   // made here, not by the pool

    static GoldText* SpawnGoldText(int value);
    static engine::Vec3 GetTargetPos();
    void SetText(int txt);
    void SetText(std::string txt) { m_Shown = std::move(txt); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    static inline std::vector<engine::Handle<GoldText>> s_Idle;
};
