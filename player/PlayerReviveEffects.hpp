#pragma once
// The show after a revive, on the hero's object: 106 fixed steps of a genie figure or a phoenix with
// rainbow particles and four growing explosions; at the end the hero is given back to the player.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "player/hero/Player.hpp"

class PlayerReviveEffects : public engine::Component {
public:
    static constexpr std::string_view kPhoenixTemplate = "phoenix revive";
    static constexpr std::string_view kGenieTemplate = "genie revive";
    static constexpr int kSequenceFrames = 106;
    static constexpr float kAboveHero = 32.0f;

    void StartSequence(Player::REVIVE_EFFECT_TYPE reviveEffectType);
    bool IsSequenceRunning() const { return m_SequenceTimer >= 0; }
    // Gives the hero back (once).
    void ResetPlayer();
    void Reset();
    void SpawnParticlesInOval(int number, float width, float height, std::string_view particle);
    std::vector<engine::Vec3> GetOvalPositions(int number, float width, float height, float accuracy) const;

    Player::REVIVE_EFFECT_TYPE m_ReviveEffectType = Player::REVIVE_EFFECT_TYPE::NONE;
    bool m_HasResetPlayer = false;
    int m_SequenceTimer = -1;
    int m_PhoenixExplosionTimer = 0;
    float m_PhoenixExplosionWidth = 160.0f;
    float m_PhoenixExplosionHeight = 75.0f;
    int m_PhoenixExplosionCount = 0;
    engine::Handle<engine::SceneObject> m_PhoenixInstance;
    engine::Handle<engine::SceneObject> m_GenieReviveInstance;
    // Steps the explosions went off on, for the record.
    std::vector<int> m_ExplosionSteps;

protected:
    void OnFixedUpdate() override;

private:
    void GenieStep();
    void PhoenixStep();
    void StandUp();
    void Explosion();
    engine::Vec3 Above() const;
    Player* Hero() const { return GetObject().GetComponent<Player>(); }
};
