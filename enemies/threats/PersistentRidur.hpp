#pragma once
// The big drill machine the chaser brings in. This is the part of it the chaser relies on: the
// "a machine is in play" flag, the hand and the aim, the curse timer and the destroyed notice.
// Its own sweeping, digging and armour are not built yet, so no template makes one in the game.
#include <cstdint>
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class PersistentRidur : public engine::Component {
public:
    enum TYPE { NORMAL = 0, DOVOVI_TRAINING = 1, DOVOVI_HARD = 2 };

    engine::SceneObject* m_Hand = nullptr;
    engine::SceneObject* m_TargetIK = nullptr;
    engine::Vec3 m_TargetPos;
    bool m_SweepPaused = false;
    TYPE m_Type = NORMAL;
    int32_t AppearDueToCurseTimer = 0;

    // A machine is enabled somewhere; every scene starts without one.
    static inline bool inPlay = false;
    // Raised with the machine when its object is destroyed.
    engine::Event<PersistentRidur*> OnDestroyed;

    bool IsDovoviVersion() const { return m_Type == DOVOVI_TRAINING || m_Type == DOVOVI_HARD; }
    engine::Vec3 HandPosition() const;
    engine::Vec3 TargetPosition() const;
    void SetAtTarget(engine::Vec3 pos);

protected:
    void OnAwake() override;
    void OnEnable() override { inPlay = true; }
    void OnDisable() override { inPlay = false; }
    void OnDestroy() override { OnDestroyed.Invoke(this); }
};
