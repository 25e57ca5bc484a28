#pragma once
// Walks a character to one target x and stops there; enabled by Walk, it switches itself off on arrival.
#include <string_view>

#include "engine/core/Object.hpp"

class NPC;

class NPCWalkToPoint : public engine::Component {
public:
    static constexpr std::string_view ANIM_WALK = "walk";
    static constexpr std::string_view ANIM_IDLE = "idle";

    void Walk(engine::Vec3 target);

    NPC* m_Npc = nullptr;
    float m_WalkSpeed = 0.0f;   // world units per step
    int CurMoveDir() const { return m_CurMoveDir; }

protected:
    void OnFixedUpdate() override;

private:
    engine::Vec3 m_TargetPos{};
    int m_CurMoveDir = 1;
};
