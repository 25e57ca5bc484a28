#pragma once
// The attacks after a slam: clinging to a shaft wall and sliding down while shooting, and digging
// into a wall above the screen centre to rain dirt while the rider throws her shield up as a
// platform to bop him from.
#include <memory>
#include <vector>

#include "bosses/black_zirove/BlackZiroveBoss.hpp"
#include "bosses/black_zirove/BlackZiroveBopVerava.hpp"
#include "engine/core/EventList.hpp"
#include "foundation/assets/LocalPool.hpp"

class FadeAlpha;
class BlackZiroveMeteorFlash;

class WallCling : public BlackZiroveState {
public:
    BZ_STATE(WallCling)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;
    bool IsMove() const override { return true; }
    // The shot anchor's height above the body.
    float ShotHeight() const;

    static engine::EventList OnStartClingEvent;
    static engine::EventList OnStopClingEvent;
    static constexpr std::string_view kLoop = "black_zirove_wall_cling";

    int numFireballsFired = 0;
    std::vector<float> fireballs;
    float finishedSlideTimer = 0.0f;
    bool playedShootAnim = false;
    float finishedFireballsTimer = 0.0f;
};

class WallDig : public BlackZiroveState {
public:
    BZ_STATE(WallDig)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;
    bool IsMove() const override { return true; }
    // The number of clusters of one throw, from the weighted draw pick (0 up to the total weight):
    // no single cluster right after the first dig and never the last throw's count, either of
    // which takes the following entry instead (untested again). 0 for an empty list.
    int PickClusterCount(int pick);
    void ThrowClusters();
    // The rider's throw frame: her shield flies from her to beside and above him.
    void SpawnVerava();
    void OnSubscribeToEvents() override;
    void OnUnsubscribeToEvents() override;

    static engine::EventList OnShouldThrowVeravaEvent;

    int numDigs = 0;
    int maxDigs = 3;
    int digTimerFrames = 0;
    float pickupTimerSeconds = 0.0f;
    float throwVeravaTimerSeconds = 0.0f;
    float telReturnVeravaTimerSeconds = 0.0f;
    float returnVeravaTimerSeconds = 0.0f;
    float laughTimerSeconds = 0.0f;
    float endTimerSeconds = 0.0f;
    float spawnProjectileTimerSeconds = 0.0f;
    int numClusterLast = 0;
    bool slowDownRequested = false;
    bool threwVerava = false;
    bool pickedUp = false;
    bool telegraphedReturn = false;
    bool returned = false;
    // Clusters thrown so far, per throw.
    std::vector<int> thrown;
    engine::Handle<BlackZiroveBopVerava> veravaInstance;

private:
    uint64_t spawnVeravaToken = 0;
    uint64_t catchVeravaToken = 0;
};

// The mega dash: five to seven dashes from wall to wall, each followed by a shot; phase 2 on.
class MegaDashStart : public BlackZiroveState {
public:
    BZ_STATE(MegaDashStart)
    struct DashData {
        enum class PREFERENCE { NONE = 0, PLAYER_HEIGHT = 1, ABOVE_PLAYER = 2 };
        PREFERENCE preference = PREFERENCE::NONE;
    };
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    bool ReadyForMove(std::string_view from) override;
    bool RollChanceForMove(std::string_view from) override;
    bool IsMove() const override { return true; }
    // The plan of count dashes: above the hero first and last, two of the middle ones at his height.
    static std::vector<DashData> Plan(int count);

    std::vector<DashData> dashData;
};

class MegaDash : public BlackZiroveState {
public:
    BZ_STATE(MegaDash)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    // This dash's number, 1 for the first.
    int DashNumber() const;
    // Where this dash ends, by its plan entry.
    engine::Vec2 DashPosition(MegaDashStart::DashData::PREFERENCE preference);
};

class MegaDashShootFireball : public BlackZiroveState {
public:
    BZ_STATE(MegaDashShootFireball)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    bool shotFireball = false;
};

class MegaDashEnd : public BlackZiroveState {
public:
    BZ_STATE(MegaDashEnd)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
};

// The meteor call: the screen darkens, he raises his arms and the meteors of his tuning's sequence
// fall one after another; phase 3 on.
class CallMeteors : public BlackZiroveState {
public:
    BZ_STATE(CallMeteors)
    static constexpr int kFirstMeteorFrames = 90;
    static constexpr int kEndFramesAfterLast = 100;
    void OnInitialise() override;
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;
    bool ReadyForMove(std::string_view from) override;
    bool RollChanceForMove(std::string_view from) override;
    // The hero's standing height: the drill's resting height + 16.
    float PlayerRestingY() const;

    int numMeteorsCalled = 0;
    int nextMeteorTimerFrames = 0;
    int endTimerFrames = 0;
    int playCallAnimTimer = 0;
    float twinkleTimerSeconds = 0.0f;
    float callMeteorSFXTimerSeconds = 0.0f;
    std::unique_ptr<LocalPool> effectPool;
    engine::Handle<FadeAlpha> filter;
    engine::Handle<BlackZiroveMeteorFlash> flash;
    float fadeDurationSeconds = 0.5f;
    float filterOpacity = 0.6f;
};
