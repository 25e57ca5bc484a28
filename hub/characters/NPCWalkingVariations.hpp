#pragma once
// Walks a character to and fro within limits, or along a path of points with pauses at each.
#include <vector>

#include "engine/core/Object.hpp"

class NPC;

class NPCWalkingVariations : public engine::Component {
public:
    enum class MODE : int { RANDOM = 0, PATH = 1 };

    void Init(NPC* npc, float walkSpeed);
    void InitWalkingRandomly(int turnFrames, float turnChance, float randomLimitLeft, float randomLimitRight);
    void InitWalkingOnPath(std::vector<engine::Handle<engine::SceneObject>> path);
    void StopWalking() { m_IsWalking = false; }
    void StartWalking() { m_IsWalking = true; }
    bool IsWalking() const { return m_IsWalking; }

    int CurrentPathIndex() const { return m_CurrentPathIndex; }
    // Wraps into the path and draws the next point from it.
    void SetCurrentPathIndex(int index);
    int NextPathIndex() const { return m_NextPathIndex; }
    void SetNextPathIndex(int index) { m_NextPathIndex = Wrap(index); }
    bool IsPausingAtPoint() const { return m_PauseAtPointTimerFrames > 0; }
    int DirX() const { return m_DirX; }
    MODE Mode() const { return m_Mode; }

    // Tuning, authored.
    int PauseAtPointMinFrames = 100;
    int PauseAtPointMaxFrames = 200;
    bool PauseAtPoint = true;
    bool ManageAnimation = true;
    bool AllowVerticalPathMovement = false;
    bool StopAndStartAutomaticallyForNPCDialogue = true;
    bool UsePathPointsRandomly = false;
    float WalkSpeed = 0.0f;   // world units per step

protected:
    void OnFixedUpdate() override;

private:
    int Wrap(int index) const;
    engine::Vec3 Point(int index) const;
    void FaceAlongPath();

    NPC* m_Npc = nullptr;
    MODE m_Mode = MODE::RANDOM;
    float m_StartX = 0.0f;
    int m_DirX = 1;
    bool m_IsWalking = true;
    int m_WalkingInSameDirectionTimerFrames = 0;
    int m_TurnFrames = 75;
    float m_TurnChance = 2.5f;   // percent a step
    float m_RandomLimitLeft = 0.0f;
    float m_RandomLimitRight = 0.0f;
    std::vector<engine::Handle<engine::SceneObject>> m_Path;
    int m_PauseAtPointTimerFrames = 0;
    int m_CurrentPathIndex = 0;
    int m_NextPathIndex = 0;
};
