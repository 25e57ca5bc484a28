#pragma once
// A bag of lost gold flying out of the hero at death: it drifts away from where the hero fell,
// slowing down and growing to full size, and bobs as it goes. Pool entry "death bag".
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}

class MoneyBagOnDeath : public engine::Component {
public:
    enum class SIZE : int32_t { SMALL = 0, MEDIUM = 1, BIG = 2 };

    static constexpr std::string_view kTemplateName = "death bag";
    static void RegisterTemplate();

    // Authored start values, taken again by every Init (pooled bags are reused).
    static constexpr float kStartMoveSpeed = 3.0f;   // units per step
    static constexpr float kStartScale = 0.2f;       // of the full picture
    float m_MoveSpeed = kStartMoveSpeed;
    float m_Scale = kStartScale;

    // Run-time.
    engine::Vec3 m_PlayerPos;
    float m_Offset = 0.0f;
    float m_BobTimer = 0.0f;
    SIZE m_Size = SIZE::SMALL;
    int m_Value = 0;

    void Init(engine::Vec3 playerPos, int gemValue);
    // The picture's bob around its rest point.
    static engine::Vec2 GetBob(float scale, float offset, float time);

protected:
    void OnFixedUpdate() override;

private:
    engine::SceneObject* Picture() const;
};
