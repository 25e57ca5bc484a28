#pragma once
// What a killed magic cauldron leaves: it holds and cries, laughs, then flies off towards the
// nearest edge of the view, speeding up, and is gone once off screen. While one exists the
// cauldron threat makes no new cauldron.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class Animated;
class Shake;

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
    static constexpr std::string_view kGemCapId = "cauldron";
    static constexpr std::string_view kTrailPool = "phantom trail";
    static constexpr std::string_view kAfterImageTemplate = "magic cauldron phantom after image";
    static constexpr int kSpewPairs = 10;
    static constexpr int kSmallGem = 10;
    static constexpr int kBigGem = 50;
    static constexpr int kGemHoldSteps = 5;
    static constexpr float kSpewLift = 16.0f;
    static constexpr float kTrailRadius = 16.0f;
    static constexpr int kTrailFrequency = 2;
    static constexpr int kMaxTrailSpawn = 2;
    static constexpr int kAfterImageEvery = 5;
    // The spewed gems are drawn over the phantom and the terrain.
    static constexpr std::string_view kGemSortingLayer = "Gems";
    static constexpr int kGemSortingOrder = 150;

    enum class STATE { HOLD = 0, LEAVE = 1 };

    static MagicCauldronPhantom* Instance() { return s_Instance.Get(); }
    // The heading to the nearest view edge from a point: sideways when a side edge is strictly nearer.
    static engine::Vec2 NearestEdgeDirection(engine::Vec2 at, engine::Vec2 centre, float left, float right, float bottom,
                                             float top);

    // Links.
    Animated* faceAnim = nullptr;
    Shake* shake = nullptr;

    // The gems spewed by this phantom, in order (what the drops were asked for).
    int GemsSpewed() const { return m_GemsSpewed; }

    STATE curState = STATE::HOLD;
    engine::Vec2 targetMoveDir{};
    engine::Vec2 curMoveDir{};
    int holdTimer = kHoldSteps;
    float curMoveSpeed = kStartSpeed;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void EnterLeave();
    void LeaveStep();
    void OnSad();
    engine::Routine SpewGems();
    void SpewGem(engine::Vec3 at, int value, engine::Vec2 velocity, bool gravity);
    int m_GemsSpewed = 0;
    static inline engine::Handle<MagicCauldronPhantom> s_Instance;
};
