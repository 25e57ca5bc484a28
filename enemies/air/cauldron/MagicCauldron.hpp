#pragma once
// The magic cauldron: a flying pot with two floating hands that drifts after the hero, now and then
// telegraphs and dashes at him, recoils when struck, and wraps through portals at the view's side
// edges. Killed, it breaks apart and leaves its phantom. Its manager makes one at a time.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/air/cauldron/MagicCauldronMotion.hpp"
#include "enemies/air/cauldron/MagicCauldronWrap.hpp"
#include "enemies/framework/Enemy.hpp"

class Animated;
class MagicCauldronHand;
class MagicCauldronManager;
class Shake;
namespace engine {
class Collider;
class Rigidbody;
}

class MagicCauldron : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "MagicCauldron";
    static constexpr std::string_view kPhantomTemplate = "MagicCauldronPhantom";
    static constexpr std::string_view kPortalTemplate = "magic cauldron portal";
    static constexpr std::string_view kSteamTemplate = "magic cauldron steam";
    static constexpr std::string_view kSteamAnim = "idle";
    static constexpr std::string_view kPortalParticlePool = "magic cauldron portal particle";
    static constexpr std::string_view kSoundTele = "cauldron tele";
    static constexpr std::string_view kSoundCharge = "cauldron charge";
    static constexpr std::string_view kSoundWrap = "cauldron wrap";
    static constexpr std::string_view kSoundDefeat = "cauldron defeat";
    static constexpr float kOnScreenMargin = 40.0f;
    static constexpr int kDebrisFrame = 2;
    static constexpr int kPhantomFrame = 7;
    static constexpr int kRubPlays = 6;

    enum class STATE { IDLE = 0, RECOIL = 1, TELEGRAPH = 2, DASH = 3, LEAVE = 4 };
    using WrapData = MagicCauldronWrapData;

    static void RegisterTemplates();

    void Init(MagicCauldronManager& manager);
    void OnPhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* data);
    void Reset();
    void Deactivate();
    void Reactivate();
    void BecomeHarmlessForTime(int duration);
    // A steam puff at the steam pivot playing its rise: an idle one of the pool, else a new one
    // made from the steam template (none when that is missing). A puff goes idle when it has risen.
    Animated* GetSteam();

    // Look-ahead, portals and the jump through the side edges.
    bool WillWrap(WrapData& data) const;
    void OpenPortals(const WrapData& data);
    void TryClosePortals();
    void TryWrap();
    void SpawnWrapParticles();

    bool IsOnScreen() const;
    bool IsOffscreen() const;
    bool IsRubbingHands() const;
    engine::Vec2 ToPlayer() const;
    MagicCauldronView View() const;
    const MagicCauldronTuning& Tuning() const { return m_Tuning; }

    // Links.
    Enemy* enemy = nullptr;
    engine::Collider* bodyCollider = nullptr;
    engine::Collider* doDamageCollider = nullptr;
    Shake* shake = nullptr;
    Animated* sprite_front = nullptr;
    Animated* sprite_back = nullptr;
    Animated* dashEffect = nullptr;
    MagicCauldronHand* leftHand = nullptr;
    MagicCauldronHand* rightHand = nullptr;
    std::vector<engine::Handle<engine::Rigidbody>> debrisLeft, debrisRight;
    std::string_view magicCauldronPhantomPrefab = kPhantomTemplate;
    std::string_view steamPrefab = kSteamTemplate;
    engine::Handle<engine::SceneObject> steamPivot;

    // State.
    engine::Handle<Animated> portalInInstance, portalOutInstance;
    STATE curState = STATE::IDLE;
    bool isPaused = false;
    MagicCauldronIdleTimer timer_startDash;
    MagicCauldronTelegraph timer_telegraphDash;
    engine::Vec2 curVel{};
    engine::Handle<MagicCauldronManager> manager;
    bool hasEnteredScreenOnce = false;
    bool spawnSteam = false;
    int rubHandsLoopCount = 0;
    std::vector<engine::Handle<Animated>> steamPool;
    bool hasRubbedHands = false;
    int m_ResetHarmlessTimer = 0;

protected:
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void UpdateIdle();
    void FloatStep();
    void ArmLag();
    void TelegraphStep();
    void DashStep();
    void UpdateRecoil(bool restart);
    void LeaveStep();
    void UpdateAnim(std::string_view anim);
    void FireDebris();
    void CreatePhantom();
    void OnRubHandsEnd();
    void Move(engine::Vec2 by);
    engine::Vec2 Position2() const;
    bool HandAppearing() const;
    bool HandHidden() const;
    void PlaySound(std::string_view key, float volume) const;

    MagicCauldronTuning m_Tuning;
    bool m_Harder = false;
};
