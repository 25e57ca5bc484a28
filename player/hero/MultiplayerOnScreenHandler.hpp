#pragma once
// A second player that falls behind off screen is put in a bubble that floats to the other player
// and lets go near it. Off (m_Active false) until both players exist after the first landing.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
#include "player/input/PlayerInput.hpp"

class Player;

class MultiplayerOnScreenHandler : public engine::Component {
public:
    engine::LayerMask m_SolidGroundLayers;
    bool m_PlayerDisabled = false;
    bool m_ReleasePlayer = false;
    Player* m_Player = nullptr;
    engine::Vec3 m_TargetPos;
    float m_Speed = 400.0f;
    float m_ReleaseDist = 64.0f;
    bool m_Active = false;
    int m_OffScreenCount = 0;
    bool m_WillBeTeleportToOtherRoom = false;
    PlayerInput::HOR_DIRECTION m_TeleportDirection = PlayerInput::HOR_DIRECTION::NONE;

    void BubbleAdd() { m_PlayerDisabled = true; }
    void BubbleRemove() { m_PlayerDisabled = false; }
    bool BubbleActive() const { return m_PlayerDisabled; }
    // The pending move into the other player's room: beside it at the side it was left by
    // (m_TeleportDirection), else at its entrance.
    void TeleportToOtherRoom();

    // How far the point lies beyond the screen's edges widened by the margins (false when inside).
    static bool IsOffScreen(engine::Vec2 point, float marginX, float marginY);

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    Player* OtherPlayer() const;
    void MoveBubble();
};
