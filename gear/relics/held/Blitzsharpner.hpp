#pragma once
// The blitzsharpener: the hero's horizontal strike with a power level of 1 to 5. A strike that hits
// anything raises the level for the next one, a miss drops it back to 1. The level is the strike's
// damage and is kept on the held relic, so it survives dropping and picking the relic up again.
// Lives on a child of the hero, inactive between strikes.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;
class DoDamage;
class Enemy;
class Player;
class RelicCollectible;

class Blitzsharpner : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "blitzsharpener";
    static constexpr std::string_view kAttackName = "blitzsharper attack";
    static constexpr std::string_view kHeroAnimation = "blitzsharper";
    static constexpr std::string_view kOverlayAnimation = "overlay";
    static constexpr std::string_view kSound = "player_blitzsharpener";
    static constexpr std::string_view kFeat = "BLITZSHARPNER";
    static constexpr float kSoundVolume = 0.7f;
    static constexpr int kMinLevel = 1;
    static constexpr int kMaxLevel = 5;
    static constexpr engine::Vec2 kDigSize{74.0f, 16.0f};
    static constexpr float kDigAhead = 37.0f;
    static constexpr int kDigDustPuffs = 3;
    static constexpr float kHitPositionRise = 30.0f;
    static constexpr float kLetterRise = 20.0f;
    // Hero animation frames that drive the strike.
    static constexpr int kAttackOnFrame = 10;
    static constexpr int kBodyFreeFrame = 12;
    static constexpr int kAttackOffFrame = 18;
    static constexpr int kOverlayOffFrame = 19;

    Blitzsharpner();
    ~Blitzsharpner() override;

    // The hero's strike, made (and bound to his animation) on first use.
    static Blitzsharpner& Ensure(Player& hero);
    // The strike somewhere under the hero, active or not (asked every step, so it reads a short
    // list of live strikes rather than the hero's whole hierarchy).
    static Blitzsharpner* Of(const Player& hero);

    // The level on the held relic (1 without one); writes are clamped to 1..5 and need a relic.
    int GetMultiplier() const;
    void SetMultiplier(int level);

    void StartBlitzsharpner();
    void EnableBlitzsharperAttack();
    void DisableBlitzsharperAttack();
    void OnHitEnemy(Enemy* enemy);
    void UpdateMultiplier();
    void StopOverlay();
    void StopBlitzsharpner();

    // 1 once the strike hit something. Rising from 0 shakes the camera and flashes the overlay.
    int BlitzsharperHitEnemies() const { return blitzsharperHitEnemies; }
    void SetBlitzsharperHitEnemies(int hits);
    int SavedMultiplier() const { return m_SavedMultiplier; }
    const std::vector<engine::Vec3>& EnemyPositions() const { return m_EnemyPositions; }
    bool FlashRunning() const { return m_FlashStep >= 0; }
    // The letter the gold text shows for a level.
    static char LevelLetter(int level);

    // The pictures of one level: the hero's strike and the overlay over him.
    struct LevelSprites {
        std::vector<engine::SpritePtr> playerSprites;
        std::vector<engine::SpritePtr> overlaySprites;
    };
    // Per level 1..5, from the clips "blitzsharper N" and "blitzsharpener overlay N".
    std::array<LevelSprites, 5> m_LevelSprites;

    Animated* m_OverlayAnim = nullptr;
    engine::SpriteRenderer* m_OverlaySprite = nullptr;
    engine::SceneObject* m_AttackObj = nullptr;
    DoDamage* m_AttackDamage = nullptr;
    Player* m_Player = nullptr;

protected:
    void OnFixedUpdate() override;

private:
    RelicCollectible* HeldRelic() const;
    void StepFlash();
    void ShowOverlay(float alpha, float intensity, bool shown);
    // The hero's strike (and with overlay the overlay too) takes the pictures of a level.
    void UseLevelSprites(int level, bool overlay);

    std::vector<engine::Vec3> m_EnemyPositions;
    int blitzsharperHitEnemies = 0;
    bool m_HasUpdatedMultiplier = false;
    int m_FlashStep = -1;
    int m_SavedMultiplier = 1;
};
