#pragma once
// Timed explosives. A bomb burns through "start" (its fuse), "almost" (a warning) and "explode",
// then blasts everyone within 40 and digs; the bomb curse's bombs burn longer, spare dirt and
// pickups and carry the chain on. A bomb cell arms when a hero comes within 40, flashes, and blasts
// within 30, on screen or not.
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "levelgen/dressing/Ambush.hpp"
#include "terrain/ObjectImporter.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;
class FallsThroughWallsOnOverlap;
class Level;
class Player;

class Bomb : public engine::Component, public IAmbushBomb {
public:
    static constexpr std::string_view kTypeName = "Bomb";
    static constexpr std::string_view kTemplateName = "Bomb";
    static constexpr std::string_view kStart = "start";
    static constexpr std::string_view kAlmost = "almost";
    static constexpr std::string_view kExplode = "explode";
    static constexpr std::string_view kVortexSpawn = "vortex spawn";
    static constexpr int kDefaultStartTimer = 65;
    static constexpr int kCurseStartTimer = 90;
    static constexpr int kAlmostSteps = 20;
    static constexpr float kBlastRadius = 40.0f;
    static constexpr int kBlastDamage = 3;
    static constexpr int kBlastDigTime = 3;

    static void RegisterTemplate();
    // The cursed hero's chain bomb at a point, continuing the chain from chainNumber; nullptr (logged
    // by the templates) when the bomb template cannot be made.
    static Bomb* SpawnCurseBomb(Player* hero, engine::Vec3 at, int chainNumber);

    // A pooled trail spark of a random variant within spread of a point, mirrored half the time.
    // Three run draws: the variant, then the point and the mirror (the mirror first when mirrorFirst).
    static void SpawnVortexTrail(engine::Vec3 at, float spread, bool mirrorFirst = false);

    void Init(const ObjectImporter::INIT_DATA& data);
    // IAmbushBomb
    bool InsideWall() const override { return false; }
    void AppearForAmbush() override;
    void OnVortexSpawn();
    void OnBombCurseSpawn(Player* hero, int chainNumber);
    void FallThroughWalls();
    void Explode();
    void OnDeactivate();
    void OnReactivate();
    void OnDestroyMeEvent() { OnDeactivate(); }

    int ChainExplodeCount() const { return chainExplodeCount; }
    void SetChainExplodeCount(int count) { chainExplodeCount = count < 0 ? 0 : count; }
    bool IsDeactivated() const { return m_Deactivated; }
    bool IsFromVortex() const { return m_SpawnFromVortexTimer >= 0; }

    // Links, set by the template.
    Level* m_Level = nullptr;
    Animated* m_Anim = nullptr;
    engine::SpriteRenderer* m_SpriteRenderer = nullptr;
    FallsThroughWallsOnOverlap* m_FallsThroughWallsOnOverlap = nullptr;

    std::string m_ExplosionID;
    int m_StartTimer = kDefaultStartTimer;
    bool m_VortexTrail = false;
    bool IsChainExplode = false;
    Player* ChainFromPlayer = nullptr;

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& c) override;

private:
    engine::Routine FlashRoutine();
    void SetFlash(float intensity) const;

    int chainExplodeCount = 0;
    std::string m_DefaultSortingLayer;
    int m_DefaultSortingOrder = 0;
    bool m_VortexHasResetLayer = false;
    int m_SpawnFromVortexTimer = -1;
    Animated* m_TelegraphObjectAnim = nullptr;
    engine::Handle<engine::SceneObject> m_Telegraph;
    bool m_Deactivated = false;
    engine::RoutineHandle DoFlashEffectRoutine;
};

class BombCell : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "BombCell";
    static constexpr std::string_view kTemplateName = "BombCell";
    static constexpr std::string_view kBlastId = "bombcell";
    static constexpr float kArmDistance = 40.0f;
    static constexpr float kBlastRadius = 30.0f;
    static constexpr int kTintSteps = 8;

    static void RegisterTemplate();

    bool IsActivated() const { return m_Activated; }
    int TintTimer() const { return m_TintTimer; }

    engine::SpriteRenderer* m_Rend = nullptr;
    Animated* m_Anim = nullptr;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void OnStartEnd();
    void OnExplodeEnd();
    void SetFlash(float intensity) const;

    bool m_Activated = false;
    int m_TintTimer = 0;
};
