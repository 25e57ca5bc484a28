#pragma once
// The base of the genie's thirty states: one step order for all (room change, room defeat, the
// timers, the separate parts, the state's own step), the exit clean-up, the hit rules by which a hit
// counts and damages the current room, the keys by which states name each other, and geometry.
#include <string>
#include <string_view>

#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "engine/core/Math.hpp"
#include "foundation/anim/State.hpp"

class CameraController;
class Player;

namespace Enemies::Genie_Boss {

class GenieBoss::GenieBossState : public State {
public:
    explicit GenieBossState(GenieBoss& boss) : genie(&boss) {}
    // The travel round the perimeter with the shooting cadence (GenieBossPerimeterMovement.hpp).
    class PerimeterMovement;

    // The key of a state type: its full name.
    template <class T>
    static std::string GetStateKey()
    {
        return std::string(T::Key);
    }
    virtual std::string GetKey() const = 0;
    std::string ToString() const override { return GetKey(); }

    // The machine's state under T's key, or none.
    template <class T>
    T* GetState() const;
    template <class T>
    void ChangeState();

    void OnStateEnter() override;
    void OnStateExit() override;
    virtual bool CheckForLevelDefeated() { return true; }
    virtual bool CheckForLevelChange() { return true; }
    virtual void DoOnFixedUpdate(float dt) {}
    virtual void OnHit(Enemy::TakeHitData* data);
    virtual void OnShootFrame(int frame) {}

    // The step the boss runs once per tick.
    void CallFixedUpdateEvents(float dt);
    void OnReset() {}

    int GetStateTimerFrames() const { return timerFrames; }
    float GetStateTimeSeconds() const { return timerSeconds; }

    static Player* GetPlayer();
    static engine::Vec3 GetPlayerPos();
    static CameraController* GetCamera();
    engine::Vec3 GetGeniePos() const;
    engine::Vec3 GetCentre() const;
    engine::Vec3 GetDifToPlayer() const;
    bool IsDistToPlayer(float dist) const;
    engine::Vec3 GetDirToPlayer() const;
    void FacePlayer();
    engine::Vec3 GetLevelCentre() const;
    void PositionCentredAtPos(engine::Vec3 p);

    GenieBoss* genie = nullptr;
    int timerFrames = 0;
    float timerSeconds = 0.0f;
};

template <class T>
T* GenieBoss::GenieBossState::GetState() const
{
    StateMachine* machine = genie ? genie->genieStateMachine.get() : nullptr;
    State* s = machine ? machine->GetState(T::Key) : nullptr;
    return s ? &dynamic_cast<T&>(*s) : nullptr;
}

template <class T>
void GenieBoss::GenieBossState::ChangeState()
{
    if (genie && genie->genieStateMachine) genie->genieStateMachine->ChangeState(T::Key);
}

} // namespace Enemies::Genie_Boss
