#pragma once
// The hero's zudozedas toss magic dust together: a cycle of idle, a warning, the toss (a trail of
// puffs behind the hero that hurts enemies), a second warning and a long rest. One coordinator per
// familiar manager runs it; each zudozeda only mirrors its state.
#include <cstdint>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "gear/FamiliarZudozedaTrail.hpp"
#include "gear/PlayerFamiliarManager.hpp"

class PlayerFamiliarManager::ZudozedaCoordinator {
public:
    enum class STATE : int32_t { IDLE = 0, TELEGRAPH_EXHAUSTED = 1, EXHAUSTED = 2, TELEGRAPH_DUST_TOSS = 3, DUST_TOSS = 4 };

    static constexpr int idleDurationFrames = 400;
    static constexpr int exhaustedDurationFrames = 1500;
    static constexpr int dustTossDurationFramesBase = 400;
    static constexpr int dustTossDurationFramesAdditionPerExtraZudozeda = 200;
    // Another try this many steps after a closed gate.
    static constexpr int kRetryAfter = 300;
    static constexpr const char* kAnimTelegraphDustToss = "familiar_zudozeda_tel_dust_toss";
    static constexpr const char* kAnimTelegraphExhausted = "familiar_zudozeda_tel_exhausted";

    explicit ZudozedaCoordinator(PlayerFamiliarManager& owner);
    ~ZudozedaCoordinator() = default;
    ZudozedaCoordinator(const ZudozedaCoordinator&) = delete;
    ZudozedaCoordinator& operator=(const ZudozedaCoordinator&) = delete;

    void OnFixedUpdate();
    void OnEnterShop();
    STATE GlobalState() const { return m_State; }
    bool CanThrowDust() const;

    PlayerFamiliarManager* manager = nullptr;
    int telegraphDustTossTimeFrames = 1;
    int telegraphDustTossSoundTimeFrames = 1;
    int telegraphExhaustedTimeFrames = 1;
    int telegraphExhaustedSoundTimeFrames = 1;
    engine::Vec3 m_DustPosLast{};
    int m_DustSpawnCount = 0;
    engine::Handle<FamiliarZudozedaTrailAttackTrigger> m_FamiliarZudozedaTrailAttackTrigger;
    int m_DustTossDamage = 1;
    STATE m_State = STATE::IDLE;
    int m_StateTimerFrames = 0;
    int m_CheckForDustTossTimerFrames = 0;
    int m_DustTossDurationFrameCurrent = dustTossDurationFramesBase;
    bool m_IsDustStopped = false;

private:
    void ReadTelegraphTimes();
    void Enter(STATE state);
    void LayDust();
    void ResetDust();
    bool m_TimesRead = false;
};
