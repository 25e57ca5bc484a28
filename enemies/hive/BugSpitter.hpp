#pragma once
// A spitter hole: a pipe opening in a hive wall. A spitter bug (its own enemy) peeks out while the
// hole is on screen, spits balls at the hero, giggles when one hurts him, turns angry when its
// health runs low, and hides to come out elsewhere when the hero comes close, after a few spits or
// after a hit. Killed, it pops out of the pipe and the first kill of the stage spouts gems. Holes
// share the bug slots (and so a hiding bug's health), cool-downs and the preferred next hole through
// the stage's BugSpitterManager.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/render/Material.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/SpitProjectile.hpp"
#include "foundation/links/Hook.hpp"
#include "terrain/ObjectImporter.hpp"

class Animated;
class BugSpitterManager;
class Level;
class Shake;
namespace engine {
class Collider;
}

// The block challenge of a level (the minigames fill it): until then no level holds one.
namespace BugSpitterBlockChallenge {
struct Hooks {
    // The level holds block-challenge tiles and its challenge is not running or still counting down.
    Hook<bool(const Level* level)> isInactive{"BugSpitterBlockChallenge.isInactive", LinkOwner::kMinigames};
    Hook<bool()> isRunning{"BugSpitterBlockChallenge.isRunning", LinkOwner::kMinigames};
    // Adds a listener to the running challenge's stop (its argument: the challenge was won).
    Hook<void(std::function<void(bool won)> listener)> addOnStopListener{"BugSpitterBlockChallenge.addOnStopListener",
                                                                          LinkOwner::kMinigames};
};
Hooks& Get();
} // namespace BugSpitterBlockChallenge

class BugSpitter : public engine::Component, public ISpitterBug {
public:
    static constexpr std::string_view kTemplate = "Hive_spitter_hole";
    static constexpr std::string_view kSpitterTemplate = "Hive_spitter";
    static constexpr std::string_view ANIM_APPEAR = "appear";
    static constexpr std::string_view ANIM_PEEK = "peek";
    static constexpr std::string_view ANIM_UNPEEK = "unpeek";
    static constexpr std::string_view ANIM_GIGGLE = "giggle";
    static constexpr std::string_view ANIM_STAY = "stay";
    static constexpr std::string_view ANIM_ANGRY = "angry";
    static constexpr std::string_view ANIM_ANTICIPATE = "anticipate";
    static constexpr std::string_view ANIM_ANTICIPATE_BIG = "anticipate unhittable";
    static constexpr std::string_view ANIM_SPIT = "spit";
    static constexpr std::string_view ANIM_HURT = "hurt";
    static constexpr std::string_view ANIM_DISAPPEAR = "disappear";
    static constexpr std::string_view ANIM_DEATH = "death";
    static constexpr std::string_view kGemCapId = "hive spitter";
    static constexpr std::string_view kPinkPuff = "pink puff";
    static constexpr int kRemoveTime = 120;
    static constexpr int kNormalSpitPercent = 95;
    static constexpr float kAngryHealth = 2.0f;
    static constexpr float kAngryFlashSeconds = 0.1f;
    static constexpr float kAngryIntensity = 0.3f;
    static constexpr float kRelocateAfterSpitHitSeconds = 0.3f;
    static constexpr int kSpoutGems = 10;
    static constexpr int kSpoutBigGem = 50;
    static constexpr float kSpoutGapSeconds = 0.1f;
    static constexpr float kSpoutBigGemAfterSeconds = 0.3f;
    static constexpr float kTopMargin = 16.0f;

    // Authored.
    float m_HideDistance = 40.0f;
    engine::Color m_AngryColor{1.0f, 0.3f, 0.6f, 1.0f};
    std::string m_SpitterPrefab{kSpitterTemplate};
    std::string m_Projectile_prefab{SpitProjectile::kSpitBallTemplate};
    std::string m_UnhittableProjectile_prefab{SpitProjectile::kSpikeBallTemplate};
    engine::SceneObject* m_SpitAnchor = nullptr;
    Animated* m_PipeAnim = nullptr;

    // State.
    engine::Collider* m_Col = nullptr;
    Shake* m_Shake = nullptr;
    int m_SpitTimer = 0;
    ObjectImporter::INIT_DATA m_LevelData;
    int m_TimesSpit = 0;
    int m_RemoveTimer = 0;
    bool m_HitBySpit = false;
    bool m_Deactivated = false;
    engine::RoutineHandle m_AngryColorLoopCor;
    bool m_PlayerHasGotGemsFromThisHole = false;
    bool m_DovoviMiniGameHasBeenAdded = false;
    engine::Handle<Enemy> m_Spitter;
    engine::Handle<BugSpitterManager> m_Manager;
    int m_BugIndex = -1;

    static void RegisterTemplates();

    // Set-up by the chunk importer.
    void Init(const ObjectImporter::INIT_DATA& data);
    // The same for a hole made in code (tests, test rooms).
    void Init(Level* level);
    void OnReset() { RemoveSpitter(); }
    void OnActivate() { m_Deactivated = false; }
    void OnDeActivate() { m_Deactivated = true; }
    // Census answer: adds this hole's live spitter unless it is the one left out.
    void OnGetHolesWithSpitterEvent(const BugSpitter* ignore);

    // Screen tests against the camera.
    bool OnScreen() const;
    bool AboveScreenBottom() const;
    bool AboveScreenTop() const;
    bool IsOnScreenHorizontally() const;
    static bool IsHorizontalLevel();
    bool PlayerTooCloseToHole() const;
    bool PlayerTooClose() const;
    bool DovoviMinigameIsInactive() const;

    // ISpitterBug: a returned ball reached the hole or its spitter.
    int BugIndex() const override { return m_BugIndex; }
    void OnHitBySpit() override;
    void StopAfterDovoviMiniGame(bool won);

    void CreateSpitter();
    void RemoveSpitter();
    void Step();
    void SpitterUpdate();
    void TakeHit(Enemy::TakeHitData* hit);
    void OnDeath(Enemy::DeathData* death);
    void OnSpitterFreeze();
    void OnSpitterEndFreeze();
    Enemy* Spitter() const { return m_Spitter.Get(); }
    bool HasLiveSpitter() const;
    bool IsAngry() const { return IsRunning(m_AngryColorLoopCor); }
    // Gems spouted by this hole (tests): the values in order.
    const std::vector<int>& SpoutedGems() const { return m_SpoutedGems; }

protected:
    void OnFixedUpdate() override { Step(); }
    void OnDestroy() override;

private:
    // Registers with the stage's manager; false when the stage has none (yet).
    bool JoinManager(bool late);
    void BeginAngryIfDue();
    void StopAngry();
    engine::Routine AngryColorLoop();
    engine::Routine SpoutGems();
    void Spit(bool hittable);
    void OnUnpeekEnd();
    void OnDeathFrame();
    void BindSpitter(Enemy& spitter);
    bool HidingOrGone() const;
    bool OtherEmptyHoleNotTooClose() const;
    void SpawnGem(int value, engine::Vec2 velocity, bool gravity);
    std::vector<int> m_SpoutedGems;
    bool m_SaidNoFreeSlot = false;
    bool m_SaidNoManager = false;
};
