#pragma once
// A shop tile's timed effects, in real seconds (game time is frozen behind the screen): the price
// blinking after a rise, and the lock of an unlocked skip opening under a darkening filter.
#include <string_view>

class PriceBlink {
public:
    static constexpr float kBlinkSeconds = 0.1f;
    // count times: hidden for the blink time, then shown for it.
    void Start(int count, float seconds = kBlinkSeconds);
    void Advance(float realSeconds);
    bool Running() const { return m_Count > 0 && m_Time < Length(); }
    bool PriceShown() const;

private:
    float Length() const { return 2.0f * m_Seconds * static_cast<float>(m_Count); }
    int m_Count = 0;
    float m_Seconds = kBlinkSeconds;
    float m_Time = 0.0f;
};

class UnlockAnimation {
public:
    static constexpr float kStepSeconds = 0.02f;
    static constexpr float kDarkRise = 0.055f;
    static constexpr float kDarkTop = 0.7f;
    static constexpr float kLightFall = 0.05f;
    // The lock animation's frame at which the lock springs open.
    static constexpr int kOpenFrame = 17;
    static constexpr float kLockFramesPerSecond = 24.0f;
    static constexpr std::string_view kUnlockSound = "player_follow_key_unlock";
    enum class PHASE { NONE, DARKEN, WAIT_FOR_LOCK, LIGHTEN, DONE };

    void Start();
    // One frame of real time; true on the step the lock opens (its sound is due).
    bool Advance(float realSeconds);
    PHASE Phase() const { return m_Phase; }
    bool Running() const { return m_Phase != PHASE::NONE && m_Phase != PHASE::DONE; }
    bool LockAnimationShown() const { return Running(); }
    int LockFrame() const { return static_cast<int>(m_LockTime * kLockFramesPerSecond); }
    bool FilterShown() const { return Running(); }
    bool FilterWhite() const { return m_White; }
    float FilterAlpha() const { return m_Alpha; }

private:
    bool Step();
    PHASE m_Phase = PHASE::NONE;
    float m_Pending = 0.0f;
    float m_LockTime = 0.0f;
    float m_Alpha = 0.0f;
    bool m_White = false;
};

// The price's colour pulse when the genie's curse raises it: light violet, deep violet, light violet,
// white, each held for its time.
class PriceColourEffect {
public:
    struct Tint {
        float r, g, b;
        float seconds;
    };
    static constexpr Tint kTints[] = {{217.0f / 255.0f, 158.0f / 255.0f, 1.0f, 0.15f},
                                      {106.0f / 255.0f, 0.0f, 1.0f, 0.12f},
                                      {217.0f / 255.0f, 158.0f / 255.0f, 1.0f, 0.09f},
                                      {1.0f, 1.0f, 1.0f, 0.09f}};
    static constexpr std::string_view kStartSound = "fishing pull";
    static constexpr std::string_view kEndSound = "player_mobile_gear";
    static constexpr float kSoundPitch = 0.75f;   // both sounds, low

    void Start();
    // One frame of real time; true on the frame it ends (its closing sound is due).
    bool Advance(float realSeconds);
    bool Running() const { return m_Running; }
    // The price's tint now (white when idle).
    Tint Current() const;

private:
    bool m_Running = false;
    float m_Time = 0.0f;
};

