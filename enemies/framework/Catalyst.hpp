#pragma once
// The charged form of stones and coal lumps while the hero owns the pop rock: it flashes, smokes
// and sparks once thrown, and instead of shattering goes off in four small blasts and one big
// fiery one, all harmful to enemies only. The component is enabled only while charged.
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"
#include "levelgen/dressing/Stones.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;
class Explosion;
class ITerrainLevel;
class Projectile;

class Catalyst : public engine::Component, public ILevelCatalyst {
public:
    static constexpr std::string_view kTypeName = "Catalyst";
    static constexpr int kWobbleUntil = 12;
    static constexpr int kFirstSmallBlast = 6;
    static constexpr int kSmallBlastGap = 5;
    static constexpr int kLastSmallBlast = 24;
    static constexpr int kBigBlast = 25;
    static constexpr float kSmallRadius = 30.0f;
    static constexpr float kBigRadius = 44.0f;
    static constexpr int kBlastDamage = 3;
    static constexpr int kFireSpreadTiles = 7;

    // Until the fire blob exists a big blast spreads no fire; said once.
    static void NoFireBlobYet(ITerrainLevel& level, engine::Vec3 from, int size, bool circle);
    // The fire blob's spread from a point over size x size tiles of a level, started on a circle.
    static inline Hook<void(ITerrainLevel& level, engine::Vec3 from, int size, bool circle)> s_LaunchFireSpread{
        "Catalyst.s_LaunchFireSpread", LinkOwner::kEnemies, &Catalyst::NoFireBlobYet};
    // Lets the missing fire spread be said again (tests).
    static void ForgetReported();

    // ILevelCatalyst
    void TurnIntoCatalyst() override;
    void RevertToNormal() override;
    void InitInsideDirt(std::string_view layer, int order);
    void InitOutsideDirt(std::string_view layer, int order);
    void Explode();
    Explosion* CreateExplosiontrigger(float range, bool spreadFire);

    bool IsExploding() const { return m_ExplodeTimer > 0; }
    int ExplodeTimer() const { return m_ExplodeTimer; }

    Animated* m_FlashAnim = nullptr;
    Animated* m_FlameAnim = nullptr;
    Animated* m_SparkAnim = nullptr;
    engine::SpriteRenderer* m_FlashRend = nullptr;
    engine::SpriteRenderer* m_FlameRend = nullptr;
    engine::SpriteRenderer* m_SparkRend = nullptr;
    Projectile* m_Projectile = nullptr;
    std::string m_ExplosionAnticipateObj;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void ShowOverlays(bool on) const;
    void OnFlash() const;
    void SmallBlast() const;
    void BigBlast();

    int m_ExplodeTimer = 0;
    engine::Vec3 m_ExplodePosition{};
};
