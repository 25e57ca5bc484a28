#pragma once
// A floating crystal that bobs in place, sinks while the hero stands on it (the crystals he stands
// on together sink in step), and glides back when he leaves. Riders follow its movement.
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class BoxCollider;
class Collider;
class SpriteRenderer;
}
class Animated;
class MovingProperty;

class CrystalCorePlatform : public engine::Component {
public:
    static constexpr int kLowestSortingOrder = -59;

    // The contacts of the hero's ground points, shared by every crystal and made once a step.
    struct Contacts {
        std::vector<const engine::Collider*> colliders;
        std::vector<CrystalCorePlatform*> crystals;
        std::vector<CrystalCorePlatform*> crystalsAtBottom;
    };
    static inline Contacts s_Contacts;
    static inline int m_LastSortingOrder = 0;
    static inline int64_t m_LastFrameUpdateCollision = -1;
    static inline bool m_IsPlayerOnCrystalAtBottom = false;
    static inline bool m_IsPlayerOnNormalGround = false;
    static inline engine::Vec3 m_MinContactedMoveVec;
    static inline float m_MinContactedHeight = 0.0f;

    static void RegisterTemplate();
    void UpdateCollisions();
    void UpdateMovement();
    bool IsPlayerAbove(float heroX) const;
    void UpdateDownMoveVectorThisFrame();

    float m_SinkDistance = 96.0f;
    float m_SinkSpeed = 2.0f;
    float m_ResetSpeed = 2.0f;
    float m_BobbingMagnitude = 3.0f;
    float m_BobbinbFrequency = 2.0f;
    engine::BoxCollider* m_Col = nullptr;
    MovingProperty* m_MovingProperty = nullptr;
    Animated* m_Animated = nullptr;
    engine::SpriteRenderer* m_Rend = nullptr;
    engine::Vec3 m_StartPos;
    bool m_Bobbing = true;
    float m_BobOffset = 0.0f;
    float m_BobTimer = 0.0f;
    engine::Vec3 m_PosLast;
    bool m_IsAtBottom = false;
    engine::Vec3 m_CurDownMoveVector;
    bool m_IsPlayerOnTop = false;
    bool m_IsPlayerOnTopLast = false;
    int m_ShouldMoveDownBuffer = 0;
    int m_PlayerRidingAdjacentCrystalTimer = 0;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    bool IsContacted() const;
};
