#pragma once
// A crystal hazard placed in a room by hand (not one of the generator's): it drifts at its own
// velocity, is knocked away when the hero strikes it and eases back to its drift, and removes
// itself once it leaves the view. A cutscene can freeze it and remove it at the end of its clip.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class CrystalContThreatGenerator;

class ContinuousThreatCrystals : public engine::Component {
public:
    static constexpr engine::Vec3 BopMovement{0.0f, -128.0f, 0.0f};
    static constexpr engine::Vec3 HitMovement{140.0f, 0.0f, 0.0f};
    static constexpr float BopResetSpeed = 3.0f;

    // Editor references.
    engine::Handle<engine::Component> m_CutsceneAnimator;   // while enabled the crystal does not move itself
    engine::Handle<engine::SceneObject> m_DoDamageObject;
    engine::Handle<engine::SceneObject> m_DestructibleObject;

    void SetMovement(engine::Vec3 movement)
    {
        m_BaseMovement = movement;
        m_Movement = movement;
    }
    // The hit receiver's handler: nothing without a hero.
    void Bop(engine::SceneObject* hero, bool bopped);
    static engine::Vec3 GetMovementFromPlayerHit(const engine::SceneObject& crystal, const engine::SceneObject& hero, bool bopped);
    void OnCutsceneStopCrystals();
    void OnCutsceneAnimEnd();
    bool IsOffscreenTopOrRight() const;
    bool IsOffscreenAnyDirection() const;

    engine::Vec3 m_BaseMovement{};
    engine::Vec3 m_Movement{};

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::Handle<CrystalContThreatGenerator> m_CrystalContThreatGenerator;
};
