#pragma once
// The "Lv ↑" lettering that pops over a familiar hatched or given above power level 1. It is a
// canvas of its own under the familiar, so it goes with it, and it keeps the lettering over the
// familiar's point on screen while it shows.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "engine/core/Math.hpp"

class MagicUpgradeEffect;

class FamiliarLevelUpEffect : public engine::Component {
public:
    static constexpr const char* kTemplate = "familiar level up effect";
    static constexpr std::string_view kSymbol = "arrow_up";
    static constexpr int kSortingOrder = 9;   // under the heads-up display

    static void RegisterTemplate();
    // Instantiates prefab under the familiar and plays the lettering for the power level; nullptr
    // (logged) when the template is missing or is not a level-up effect.
    static FamiliarLevelUpEffect* Play(engine::SceneObject& familiar, const std::string& prefab, engine::Vec2 offset, int powerLevel);

    engine::Vec2 m_Offset;
    MagicUpgradeEffect* m_Lettering = nullptr;

protected:
    void OnLateUpdate() override;

private:
    void Follow();
    bool m_Played = false;
};
