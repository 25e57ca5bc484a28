#pragma once
// The follow chain's bomb. Carried, it burns a 90-second fuse, showing a rising digit each second
// and flashing faster near the end, then falls off and explodes. A facing side attack throws it on a
// 5-second fuse (keeping less when less was left); a thrown bomb explodes at once on a bombable wall.
// The blast breaks bombable walls, hurts enemies and, outside the decision room, everything near it,
// and digs a round hole. Fuses stand still while a cutscene, the snow globe or an input lock runs,
// and the blast waits for them before it does any harm.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Rigidbody;
class SpriteRenderer;
} // namespace engine
class Animated;
class ItemFollow;
class Player;
class TextComponent_old;

class FollowBomb : public engine::Component {
public:
    enum class STATE : int32_t { GROUND = 0, PICKED_UP = 1, THROWN = 2 };

    static constexpr float m_ThrownFuseDuration = 5.0f;
    static constexpr float m_HiddenFuseDuration = 90.0f;
    static constexpr int kVisibleBeforeFuse = 10;
    static constexpr float kInnerRadius = 50.0f;
    static constexpr float kEnemyRadius = 176.0f;
    static constexpr float kDigRadius = 47.0f;
    static constexpr float kWallTouchRadius = 16.0f;
    static constexpr int kBlastDamage = 6;
    static constexpr int kDamageStep = 3;
    static constexpr int kLastEffectStep = 15;
    static constexpr int kDestroyStep = 16;
    static constexpr float kDigitAbove = 18.0f;
    static constexpr std::string_view kBombTextTemplate = "bomb text";
    static constexpr std::string_view kSideAttackPrefix = "vazovi side attack";

    // Adds the bomb's parts to the "bomb" follow template.
    static void Equip(engine::SceneObject& root);
    static void RegisterTemplates();

    // (duration in seconds, intensity) of a step 1..6 of a flash phase 1..5; (0, 0) otherwise.
    static std::pair<float, float> GetFlashInfo(int phase, int step);
    static float GetCycleDuration(int phase);
    static engine::Color GetOverlayColour(int phase);
    std::pair<float, float> GetFlashInfoFromStep(int step) const { return GetFlashInfo(m_FlashPhase, step); }
    float GetTotalStepDuration() const { return GetCycleDuration(m_FlashPhase); }
    int GetStepFromTime(float time) const;

    // The hit handler: a facing side attack of the hero throws the bomb.
    void Throw(Player* hero, const engine::SceneObject* attack);
    void StartExplode(bool isQuick);
    void Explode();
    // False while a cutscene, the snow-globe sequence or an input lock runs.
    static bool CanExplode();
    std::vector<engine::SceneObject*> GetBombableWallsInRange(float range) const;
    void SpawnCountdownText(int value);
    void SetSparkOffset(int x, int y);
    void PickedUp();

    bool HasStartedExploding() const { return m_HasStartedExploding; }
    STATE State() const { return m_State; }
    float CarriedFuse() const { return m_HiddenFuseTimer; }
    float ThrownFuse() const { return m_ThrownFuseTimer; }
    int BombPhase() const { return m_BombPhase; }
    int FlashPhase() const { return m_FlashPhase; }
    int ExplodeTimer() const { return m_ExplodeTimer; }
    int LastDigit() const { return m_LastDigit; }
    int DigitsShown() const { return m_DigitsShown; }
    float FlashIntensity() const { return m_FlashIntensity; }
    engine::Vec3 Centre() const;

    // Authored.
    float m_ThrowForce = 300.0f;
    ItemFollow* m_ItemFollow = nullptr;
    Animated* m_Animated = nullptr;
    engine::SpriteRenderer* m_SpriteRenderer = nullptr;
    engine::SceneObject* m_BombCentre = nullptr;
    engine::SceneObject* m_Sparks = nullptr;
    engine::SceneObject* m_ExtraSparks = nullptr;
    engine::SceneObject* m_CounterParent = nullptr;

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;

private:
    void ExplosionStep();
    void ThrownStep(bool visible);
    void CarriedStep();
    void Shake(float strength);
    bool InChain() const;

    STATE m_State = STATE::GROUND;
    float m_ThrownFuseTimer = 0.0f;
    float m_HiddenFuseTimer = 0.0f;
    int m_ExplodeTimer = 0;
    int m_BombPhase = 1;
    bool m_HasStartedExploding = false;
    engine::Vec3 m_SparkStartPos;
    std::vector<engine::Handle<engine::SceneObject>> m_ForceExplodeWalls;
    int visibleTimer = 0;
    float m_FlashTime = 0.0f;
    int m_FlashPhase = 1;
    float m_FlashIntensity = 0.0f;
    int m_LastDigit = 0;
    int m_DigitsShown = 0;
};

// One countdown digit: it fades in as it rises, holds, rises on and fades out.
class BombText : public engine::Component {
public:
    static constexpr int m_HoldTime = 10;
    void SetText(int value, engine::Color colour);
    int Timer() const { return m_Timer; }

    TextComponent_old* m_Text = nullptr;

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    void SetAlpha(float alpha);
    float FirstAlpha() const;
    int m_Timer = 0;
    float m_Rise = 0.0f;
    engine::Vec3 m_StartPos;
};
