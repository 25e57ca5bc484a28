#pragma once
// The little arrow over whoever of the campfire's company is speaking: it waits until the speaker's
// seated bubble has gone, fades in, bobs, and fades out to move to the next speaker or to hide.
#include "engine/core/Object.hpp"

class CampfireManager;
class FadeAlpha;
class InfoBubble;

class CampfireSpeakerPointer : public engine::Component {
public:
    enum class STATE : int { HIDDEN = 0, SHOW = 1, IDLE = 2, SWITCH = 3 };
    // Steps the pointer waits after the speaker's seated bubble was last seen.
    static constexpr int DELAY_AFTER_INFO_BUBBLE = 10;

    engine::Handle<FadeAlpha> fadeAlpha;
    // Set by the manager it belongs to; it names the seats' characters.
    engine::Handle<CampfireManager> manager;

    void UpdateTargetSeatIndex(int targetSeatIndex);
    void Stop() { active = false; }

    void SetOnNewTarget();
    void Show();
    void Switch();
    void Idle() { curState = STATE::IDLE; }
    void Hidden();
    void SetX(float x);
    void SetY(float y);
    // Toward y by at most 0.9 a step.
    void MoveY(float y);
    bool IsAtY(float y) const;

    STATE State() const { return curState; }
    int TargetIndex() const { return targetIndex; }
    int CurSeatIndex() const { return curSeatIndex; }
    bool IsActive() const { return active; }
    float ShowY() const { return static_cast<float>(showY); }
    float HideY() const { return static_cast<float>(hideY); }
    float Alpha() const;

protected:
    void OnAwake() override;
    void OnFixedUpdate() override;

private:
    InfoBubble* SeatBubble(int seat) const;
    bool SeatBubbleVisible() const;
    void Fade(float to);

    STATE curState = STATE::IDLE;
    int targetIndex = -1;
    int curSeatIndex = -1;
    float idleTimer = 0.0f;
    bool active = false;
    int showDelayTimer = 0;
    int showY = 0;
    int hideY = 0;
};
