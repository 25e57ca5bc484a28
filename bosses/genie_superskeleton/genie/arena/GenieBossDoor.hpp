#pragma once
// A door of the locked-cage room: open and unseen until the cage opens, then a solid but still
// unseen wall that shows itself, with a green-then-white flash, as the hero comes near it (or when
// the genie calls the room's doors up).
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Level;
namespace engine {
class BoxCollider;
class SpriteRenderer;
} // namespace engine

namespace Enemies::Genie_Boss {

class GenieBossDoor : public engine::Component {
public:
    enum class TYPE : int { LEFT = 0, RIGHT = 1, TOP = 2, BOTTOM = 3 };

    static constexpr float autoShutDist = 80.0f;
    static constexpr float kBottomColliderDrop = 100.0f;   // the bottom door blocks below the room's floor
    static constexpr int kWhiteFlashFrame = 2;
    static constexpr int kFlashEndFrame = 7;
    static constexpr int kPuffPoints = 6;

    // Links set in the template.
    engine::SceneObject* toggleObject = nullptr;   // the blocking collision
    engine::SpriteRenderer* spriteRenderer = nullptr;
    engine::BoxCollider* boxCollider2D = nullptr;
    engine::SceneObject* centrePos = nullptr;
    engine::Vec2 size{};

    // State.
    int flashTimer = 0;
    TYPE type = TYPE::LEFT;

    void Init(Level* level, TYPE doorType);
    void ShowClosed();
    void ToggleCollision();
    void SetTint(const engine::Color& colour, float intensity);
    void AppearPuff();
    bool IsBlocking() const;
    bool IsPictureShown() const;

    static void RegisterTemplates();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    engine::EventToken m_DoorsAppearToken = 0;
};

} // namespace Enemies::Genie_Boss
