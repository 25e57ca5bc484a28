#pragma once
// A character strolling across the campfire's room: it walks in from one side, can be talked to
// over the middle stretch, and walks out the other side, hidden at the campfire between walks.
#include <climits>
#include <cstdint>

#include "engine/core/Object.hpp"
#include "hub/AppearInOverworldCondition.hpp"

class CampfireManager;
class NPC;

class WalkOn : public engine::Component {
public:
    static constexpr int kFirstSortingOrder = -600;
    static constexpr int kLastSortingOrder = -550;
    // The sorting order the next walk takes.
    static inline int lastSortingOrder = kFirstSortingOrder;

    engine::Handle<NPC> npc;
    AppearInOverworldCondition condition;
    engine::Handle<CampfireManager> manager;
    float walkSpeed = 10.0f;   // world units per step
    float walkDir = 1.0f;      // +1 walks right

    float WalkSpeed() const { return walkSpeed; }
    bool IsWalking() const { return m_IsWalking; }
    int32_t TimeLastWalked() const { return m_TimeLastWalked; }
    int32_t TimeLastStopped() const { return m_TimeLastStopped; }

    void Init(CampfireManager& owner);
    void StartWalking();
    // Jumps into the middle of the walk, where the hero may talk to it.
    void SkipIntoWalk();
    void StopWalking();
    void SetAtRandomWalkFrame();

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void SetStandingBubbleEnabled(bool enabled) const;
    void SetAlpha(float alpha) const;
    float Alpha() const;

    bool m_IsWalking = false;
    int32_t m_TimeLastWalked = 0;
    int32_t m_TimeLastStopped = INT32_MIN;
};
