#pragma once
// The black zirove armour's fireball: it grows from a quarter size to full and flies straight ahead
// until it is well off screen.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class PlayerBKFireball : public engine::Component {
public:
    static constexpr float Speed = 3.0f;
    static constexpr float kStartScale = 0.25f;
    static constexpr float kGrowth = 0.1f;
    static constexpr float kOffScreenMargin = 40.0f;

    static PlayerBKFireball& Spawn(engine::Vec2 position, bool goingRight);

    float Scale() const { return m_Scale; }
    bool GoingRight() const { return m_GoingRight; }

    engine::Handle<engine::SceneObject> m_FlipContainer;
    engine::Handle<engine::SceneObject> m_SpriteObject;

protected:
    void OnFixedUpdate() override;

private:
    void ApplyScale();
    float m_Scale = kStartScale;
    bool m_GoingRight = true;
};
