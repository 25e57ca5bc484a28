#pragma once
// The black zirove armour's fireball: it grows from a quarter size to full and flies straight ahead
// until it is well off screen.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Value;
}

class PlayerBKFireball : public engine::Component {
public:
    static constexpr float Speed = 3.0f;
    static constexpr float kStartScale = 0.25f;
    static constexpr float kGrowth = 0.1f;
    static constexpr float kOffScreenMargin = 40.0f;

    static constexpr std::string_view kTemplate = "black zirove fireball";
    static constexpr std::string_view kAnimation = "black zirove fireball";
    static void RegisterTemplate();

    // An instance of the template at the position, facing its way; nullptr (logged) when the
    // template is missing or builds no fireball.
    static PlayerBKFireball* Spawn(std::string_view templateName, engine::Vec2 position, bool goingRight);

    float Scale() const { return m_Scale; }
    bool GoingRight() const { return m_GoingRight; }

    engine::Handle<engine::SceneObject> m_FlipContainer;
    engine::Handle<engine::SceneObject> m_SpriteObject;

protected:
    void OnFixedUpdate() override;

private:
    static void Build(engine::SceneObject& root, const engine::Value& authored);

    void ApplyScale();
    float m_Scale = kStartScale;
    bool m_GoingRight = true;
};
