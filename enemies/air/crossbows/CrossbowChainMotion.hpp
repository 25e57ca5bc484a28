#pragma once
// How the crossbow threat moves and keeps time, apart from its objects: the anchor that follows the
// camera along the chains with a lag, and the volley cycle. The manager feeds them what it sees each
// step and acts on what they answer.
#include <algorithm>

// The anchor trails the camera's y; it may rise only while the hero stands on ground.
class CrossbowAnchorLag {
public:
    static constexpr float kMaxMovePerStep = 5.5f;
    static constexpr float kMaxMoveWhileDiggingDown = 2.1f;
    static constexpr float kStartDistance = 6.0f;
    static constexpr int kStepsBeforeMoving = 4;
    static constexpr int kDiggingDownSteps = 3;

    struct Result {
        float y = 0.0f;
        bool shake = false;   // the anchor reached an end of its range this step
    };

    // A range shorter than nothing (chains too short for the view) pins the anchor at its middle.
    CrossbowAnchorLag(float minY, float maxY, float startY)
        : m_MinY(std::min(minY, (minY + maxY) * 0.5f)), m_MaxY(std::max(maxY, (minY + maxY) * 0.5f)), m_LastY(startY)
    {
        if (minY > maxY) m_MinY = m_MaxY = (minY + maxY) * 0.5f;
    }

    Result Step(float anchorY, float cameraY, bool heroGrounded, bool heroDigging, float stepSeconds);
    // The anchor was put at y directly (a snap to the camera).
    void Snap(float y) { m_LastY = y; }
    int StepsWantingToMove() const { return m_TimerStartMove; }

private:
    float m_MinY;
    float m_MaxY;
    float m_LastY;
    int m_TimerStartMove = 0;
    int m_TimerDiggingDown = 0;
};

// The volley cycle: crossbows show at Frequency - 30 and fire at Frequency when the hero is in range
// and all are idle, else it asks again 20 steps later.
class CrossbowCycle {
public:
    static constexpr int kNormalFrequency = 900;
    static constexpr int kHarderFrequency = 300;
    static constexpr int kFirstTimerBefore = 150;
    static constexpr int kShowBefore = 30;
    static constexpr int kRetryBefore = 20;

    enum class Action { NONE, SHOW, SHOOT };

    // Called each time the threat is enabled; the first time sets the timer.
    void Enable(bool harder);
    // A level that holds the cycle keeps the timer at half the frequency.
    void Hold() { m_Timer = m_Frequency - m_Frequency / 2; }
    // One step of a running cycle (no crossbow shooting).
    Action Step(bool heroInRange, bool allIdle);

    int Timer() const { return m_Timer; }
    int Frequency() const { return m_Frequency; }

private:
    int m_Timer = 0;
    int m_Frequency = kNormalFrequency;
    bool m_HasInitOnce = false;
};

// Lays each chain's 25 tiles, four per side on even stage steps (seven steps in all). Tile i hangs
// 16 * i below the top end when laying from the top, 16 * i + 16 above the bottom end otherwise.
class CrossbowChainLaying {
public:
    static constexpr int kTileCount = 25;
    static constexpr int kTilesPerStep = 4;
    static constexpr float kTileLength = 16.0f;

    void Begin(bool fromTop)
    {
        m_Laying = true;
        m_FromTop = fromTop;
    }
    // The tile indices to lay this step, first..last inclusive; none (first > last) on odd steps or
    // once all are laid.
    struct Batch {
        int first = 0;
        int last = -1;
    };
    Batch Step(int stageTimer);
    // Offset in y of tile i from its chain's end.
    float OffsetOf(int index) const { return m_FromTop ? -kTileLength * index : kTileLength * index + kTileLength; }

    bool IsLaying() const { return m_Laying; }
    bool AreChainsCreated() const { return m_ChainsCreated; }
    void Removed() { m_ChainsCreated = false; }

private:
    bool m_Laying = false;
    bool m_FromTop = true;
    bool m_ChainsCreated = false;
    int m_LastChainIndex = 0;
};

// A crossbow's slides along its chain, in local y under the anchor. Top crossbows (indices 0 and 1)
// hide upward, bottom ones downward; both stay within the chain's reach.
class CrossbowSlide {
public:
    static constexpr int kHideDelaySteps = 50;
    static constexpr float kHideStartSpeed = 2.0f;
    static constexpr float kHideSpeedGrowth = 1.1f;
    static constexpr float kHideMaxSpeed = 10.0f;
    static constexpr float kShowJump = 64.0f;
    static constexpr float kShowBlend = 0.2f;

    CrossbowSlide(int positionIndex, float defaultLocalY) : m_IsTop(positionIndex <= 1), m_DefaultLocalY(defaultLocalY) {}

    void BeginHide()
    {
        m_TimerDelay = 0;
        m_Speed = kHideStartSpeed;
    }
    // One hide step; returns the new local y (before the chain clamp).
    float HideStep(float localY);
    // Entry of a show: a crossbow far off screen jumps to 64 beyond its home first.
    float ShowEntry(float localY, bool farOffScreen) const;
    // One show step; `arrived` when within 0.1 of home.
    float ShowStep(float localY, bool& arrived) const;

private:
    bool m_IsTop;
    float m_DefaultLocalY;
    int m_TimerDelay = 0;
    float m_Speed = kHideStartSpeed;
};
