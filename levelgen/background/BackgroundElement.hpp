#pragma once
// A parallax decoration between a room and the far background: it keeps a reference position and
// shifts with the camera by a factor (0 keeps it fixed in its room, 1 fixed on screen).
#include <cstdint>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Level;
namespace engine {
class SpriteRenderer;
}

class BackgroundElement : public engine::Component {
public:
    enum class PARALLAX : int32_t { ALL_DIRECTIONS = 0, HORIZONTAL_ONLY = 1, VERTICA_ONLY = 2 };

    static constexpr float kMaxFadedAlpha = 0.7f;

    // Raised by the castle's cutscene; every enabled element stops its looping animations.
    static engine::Event<>& StopDKCastleBackgroundEvent();

    float ParalaxValue() const { return m_ParalaxValue; }
    void SetParalaxValue(float value) { m_ParalaxValue = value; }
    // The camera's current x and y become the reference (z 0).
    void PositionBackgrounElementsInWorld();
    void OnStopDKCastleBackgroundEvent();
    // The per-frame step (the component calls it from its late update, after the camera moved).
    void Step();

    engine::Vec3 m_RefPosition;
    engine::Vec3 m_CenterRoomPosition;
    float m_ParalaxValue = 0.0f;
    engine::Vec2 m_PositionOffset;
    int m_ParalaxLayerIndex = 0;
    float m_MinSpacing = 0.0f;
    float m_MaxAddedSpacing = 200.0f;
    bool m_WallToWall = false;
    bool m_AllowOnWallWithExit = false;
    bool m_AllowLeft = true;
    bool m_AllowRight = true;
    bool m_AllowTop = true;
    bool m_AllowBottom = true;
    bool m_AutoSize = true;
    engine::Vec2 m_Size;
    bool m_GenerateInWorld = false;
    Level* m_Level = nullptr;
    float m_CustomParalaxValue = 0.0f;
    bool m_ForceMinimumInitialGap = false;
    bool m_OnlyActivateWhenEntirelyInRoom = false;
    bool m_SetReferencePositionAutomatically = true;
    PARALLAX m_ParallaxConstraints = PARALLAX::ALL_DIRECTIONS;
    float opacity = 1.0f;

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override { Step(); }
    int ExecutionOrder() const override { return 100; }   // after the camera has moved

private:
    void FadeInsideRoom();

    engine::SpriteRenderer* m_Sprite = nullptr;
    engine::EventToken m_StopToken;
};
