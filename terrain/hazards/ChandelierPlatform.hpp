#pragma once
// A hanging platform that dips when the hero lands on it and springs back to its height.
#include <string_view>

#include "engine/core/Object.hpp"

class MovingProperty;

class ChandelierPlatform : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Chandelier_platform";
    static constexpr float kDipSpeed = -2.5f;
    static void RegisterTemplate();

    void OnPlayerLand();
    void Bounce();
    float Speed() const { return m_Speed; }
    float InitialHeight() const { return m_InitialHeight; }

    engine::SceneObject* m_GroundObject = nullptr;
    MovingProperty* m_MovingProperty = nullptr;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    float m_InitialHeight = 0.0f;
    int m_PlayerIsOnTopTimer = 0;
    engine::Vec3 m_LastPosition;
    float m_Speed = 0.0f;
};
