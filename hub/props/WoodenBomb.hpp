#pragma once
// The wooden bomb the memento sign hands out. It drops from the sign, can be taken a moment later and
// trails the hero like any follow item; a facing side attack throws it, and thrown against the
// guild's cracked wall it goes off and breaks it. It is lost down the hub's well, and every bomb that
// goes lets its sign bring a new one.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"

namespace engine {
class Collider;
class Rigidbody;
} // namespace engine
class GroundDetection;
class GuildSecretWall;
class ItemFollow;
class MementoBombSign;
class Player;

class WoodenBomb : public engine::Component {
public:
    enum class STATE : int32_t { IDLE = 0, DROP_FROM_SIGN = 1, THROWN = 2 };

    static constexpr std::string_view kTemplate = "bomb_wood";
    static constexpr std::string_view kExplosionTemplate = "wooden_explosion";
    static constexpr std::string_view kWallLayer = "Bombable wall";
    static constexpr int kReturnToIdleFrames = 20;
    static constexpr int kDelayCollectableFrames = 40;
    static constexpr int kGroundedIdleFrames = 14;
    static constexpr float kWallRadius = 16.0f;
    static constexpr float kWellHalfWidth = 80.0f;
    static constexpr float kWellDepth = 32.0f;

    static void RegisterTemplates();
    // The pooled "death puff" (a cosmetic variant) where a bomb goes or comes back.
    static void Puff(engine::Vec3 pos);

    void OnDropFromSign(MementoBombSign& sign, engine::Vec3 position);
    // Bound to the bomb's hit event: a facing side attack of the hero throws it.
    void Throw(Player* hero);
    void Idle();
    void UpdateThrow();
    void CheckForFallenDownWell();
    GuildSecretWall* TryGetGuildSecretWall();
    void Explode(GuildSecretWall& wall);

    bool CanBeCollected() const { return canBeCollected; }
    void SetCanBeCollected(bool value);
    STATE State() const { return state; }
    MementoBombSign* Sign() const { return bombSign.Get(); }

    // Authored.
    float throwForce = 450.0f;
    engine::LayerMask guildSecretWallLayer = engine::LayerMask::Everything();
    ItemFollow* itemFollow = nullptr;
    engine::Rigidbody* body = nullptr;
    GroundDetection* groundDetection = nullptr;
    engine::Vec3 tunnelCentre{263.0f, -240.0f, 0.0f};

protected:
    void OnAwake() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    STATE state = STATE::IDLE;
    int returnToIdleTimerFrames = 0;
    int delayCollectableTimerFrames = 0;
    int groundedTimerFrames = 0;
    bool canBeCollected = true;
    bool gone = false;
    engine::Handle<MementoBombSign> bombSign;
    std::array<engine::Collider*, 10> overlapCircleResults{};
};
