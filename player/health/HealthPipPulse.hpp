#pragma once
// The two overlays of every pip that run on clocks shared by all pips, so the whole bar pulses and
// flashes in step: the white pulse (poison, the trifle charging) that raises one event per cycle,
// and the red low-health outline. Both count the sixty-per-second counter, not fixed steps, so
// they keep going while the game is frozen.
#include <cstdint>
#include <string>

#include "engine/core/Event.hpp"

class HealthPipPulse {
public:
    enum class PULSE_STATE : int32_t { NONE = 0, PULSE = 1, OUT = 2 };
    enum class PULSE_SHAPE : int32_t { PIP = 0, SHELL = 1 };
    enum class PULSE_TYPE : int32_t { TRIFLE = 0, POISON = 1 };
    enum class PULSE_SIZE : int32_t { NORMAL = 0, SMALL = 1 };

    static constexpr int32_t fadeTime = 15;
    static constexpr int32_t holdTime = 18;
    static constexpr float alphaStep = 0.04f;
    static constexpr int32_t totalTime = 66;

    // Shared by every pulse object: the last writer wins.
    static inline int32_t startTime = 0;
    static inline float curAlpha = 0.0f;
    static inline bool wasFadingInLast = false;
    static inline PULSE_STATE curState = PULSE_STATE::NONE;
    static inline PULSE_SHAPE shape = PULSE_SHAPE::PIP;
    static inline PULSE_TYPE type = PULSE_TYPE::TRIFLE;
    static inline PULSE_SIZE size = PULSE_SIZE::NORMAL;
    static inline engine::Event<PULSE_TYPE> OnPulseEvent;

    // Puts the shared clock back to its start-up state (run resets and tests).
    static void ResetShared(int32_t counter);

    bool isVerava = false;
    bool m_Active = false;         // the overlay object is shown
    float m_OverlayAlpha = 0.0f;   // the alpha it was last drawn with
    std::string m_OverlaySprite;

    // Each fixed step, and from the freeze bypass while frozen; counter is the sixty-per-second count.
    void UpdatePulse(int32_t counter);
    void SetShouldBeActive(bool active, int32_t counter);
    bool ShouldBeActive() const { return m_ShouldBeActive; }
    static void UpdateState(PULSE_STATE state, int32_t counter);
    static void Reset(int32_t counter);
    void SetPulseShape(PULSE_SHAPE s) { shape = s; UpdateSprite(); }
    void SetPulseType(PULSE_TYPE t) { type = t; UpdateSprite(); }
    void SetPulseSize(PULSE_SIZE s) { size = s; UpdateSprite(); }
    static PULSE_TYPE GetPulseType() { return type; }
    void UpdateSprite();

private:
    bool m_ShouldBeActive = false;
};

class HealthPipLowHealthFlash {
public:
    enum class OVERLAY_TYPE : int32_t {
        NORMAL = 0, SMALL = 1, BIG = 2, BEETLE_VERAVA = 3, BEETLE_VERAVA_EMPTY = 4, VERAVA = 5, NONE = 6,
    };

    // Shared by every outline: one outline per count advances the timer.
    static inline int32_t lowHealthFlashTimer = 0;
    static inline int32_t lastFrameUpdated = -1;
    static void ResetShared();

    int32_t holdTime = 11;
    int32_t step = 2;
    int32_t TotalFlashTime() const { return step * 5 + holdTime * 2; }

    // What the outline needs to know about the bar and the hero this count.
    struct Context {
        bool stagePresent = true;
        bool paused = false;
        int32_t health = 0;
        bool heroSmall = false;      // one unit per pip from shrinking
        bool heroShrinking = false;  // the hero is in its shrink animation state
        bool invisible = false;
        bool beetleShells = false;
    };
    static bool IsFlashing(const Context& c);

    // Each rendered frame.
    void Advance(int32_t counter, const Context& c);
    void SetOverlayType(OVERLAY_TYPE t) { m_Type = t; }
    OVERLAY_TYPE OverlayType() const { return m_Type; }
    void UpdateOverlay();
    // The alpha for the timer, or a negative value where the outline keeps its current one.
    float GetLowHealthFlashColor() const;
    float Alpha() const { return m_Alpha; }
    bool IsBoss() const { return m_IsBoss; }
    void SetIsBoss(bool boss) { m_IsBoss = boss; }

private:
    OVERLAY_TYPE m_Type = OVERLAY_TYPE::NORMAL;
    float m_Alpha = 0.0f;
    bool m_IsBoss = false;
};
