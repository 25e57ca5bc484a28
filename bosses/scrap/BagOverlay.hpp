#pragma once
// The magic-bag room's overlay: a front picture hiding the room until the hero drops in (then it
// fades to clear white and rainbow sparkles start), and the lid across the top that closes once the
// hero has fallen far enough below it, or has landed below it in a shallower room.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

namespace engine {
class SpriteRenderer;
}

class BagOverlay : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "BagOverlay";
    // How far the hero falls below the lid (height + 16 under lid − 24 − 48) before it closes.
    static constexpr float kLidFall = 88.0f;
    static inline BagOverlay* Instance = nullptr;

    engine::SpriteRenderer* m_Rend = nullptr;
    engine::SceneObject* m_TopCollider = nullptr;

    bool m_ActivateTopCollision() const { return activateTopCollision; }
    // Set: the lid is tested at once and then every step.
    void SetActivateTopCollision(bool on);
    bool HideFront() const { return m_HideFront; }
    void SetHideFront(bool on) { m_HideFront = on; }
    bool IsTopColliderActive() const;
    void CheckToActivateTopCollision();
    static void CreateRainbowSparkle();
    // Whether the lid closes over a hero at heroY: a fall past kLidFall under it, or (a floor
    // closer than that would keep it open for good) standing on ground below it.
    static bool LidShouldClose(float heroY, bool heroGrounded, float lidY);
    int m_SparklesMade = 0;

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;

private:
    engine::Routine RainbowSparklesCor();
    bool activateTopCollision = false;
    bool m_HideFront = false;
};
