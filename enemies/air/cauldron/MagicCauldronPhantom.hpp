#pragma once
// What a killed magic cauldron leaves: it holds and cries, laughs, then flies off towards the
// nearest edge of the view, speeding up, and is gone once off screen. While one exists the
// cauldron threat makes no new cauldron.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class MagicCauldronPhantom : public engine::Component {
public:
    static constexpr int kHoldSteps = 220;
    static constexpr int kLaughAt = 70;   // hold steps left: the 150th step
    static constexpr float kStartSpeed = 250.0f;
    static constexpr float kAccel = 1.03f;
    static constexpr float kSteer = 2.5f;
    static constexpr float kTurnDegrees = 30.0f;
    static constexpr std::string_view kSoundCry = "cauldron phantom cry";
    static constexpr std::string_view kSoundLaugh = "cauldron phantom laugh";
    static constexpr std::string_view kSoundFly = "cauldron phantom fly";

    enum class STATE { HOLD = 0, LEAVE = 1 };

    static MagicCauldronPhantom* Instance() { return s_Instance.Get(); }
    // The heading to the nearest view edge from a point: sideways when a side edge is strictly nearer.
    static engine::Vec2 NearestEdgeDirection(engine::Vec2 at, engine::Vec2 centre, float left, float right, float bottom,
                                             float top);

    STATE curState = STATE::HOLD;
    engine::Vec2 targetMoveDir{};
    engine::Vec2 curMoveDir{};
    int holdTimer = kHoldSteps;
    float curMoveSpeed = kStartSpeed;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void EnterLeave();
    void LeaveStep();
    static inline engine::Handle<MagicCauldronPhantom> s_Instance;
};
