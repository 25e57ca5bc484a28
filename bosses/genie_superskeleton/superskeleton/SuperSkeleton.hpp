#pragma once
// The super skeleton: a large skeleton with a lantern that lies as a bone pile, rises when the hero
// comes near, jumps at him (throwing flames from the second tier, slamming from the third and
// sending out a bullet hell from the fourth), and crumbles back after every third
// jump. Its role comes from the room and the quest at set-up: the quest fight with a boss bar, a
// weaker recoloured skeleton, or the dimmed figure of the maze's start room that never fights. The
// states are nested classes keyed by their full type name (bodies in SuperSkeletonStates.hpp).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/framework/BossParts.hpp"
#include "bosses/genie_superskeleton/shared/EnemyBodyShape.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonAnimation.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonRules.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Value.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "foundation/util/OverlappingRequest.hpp"
#include "player/hero/Vazovi.hpp"
#include "story/dialogue/CharacterDialogue.hpp"
#include "story/quests/QuestId.hpp"

class GroundDetection;
class LocalPool;
class Level;
class Player;
class Shake;

namespace Enemies::Super_Skeleton {

class SuperSkeleton : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "SuperSkeleton";
    static constexpr std::string_view kCellTemplate = "Super_skeleton";
    static constexpr std::string_view kDisableInputKey = "super skeleton defeat";
    static constexpr std::string_view kBulletTemplate = "super skeleton bullet";
    static constexpr std::string_view kMetaPatternTemplate = "super skeleton ultimate";
    static constexpr std::string_view kUltimateFilterTemplate = "super skeleton ultimate filter";

    static constexpr std::string_view BODY_SHAPE_DEFAULT = "default";
    static constexpr std::string_view BODY_SHAPE_DEFAULT_HARMLESS = "default harmless";
    static constexpr std::string_view BODY_SHAPE_DIALOGUE = "dialogue";
    static constexpr std::string_view BODY_SHAPE_JUMP = "jump";
    static constexpr std::string_view BODY_SHAPE_JUMP_CROUCH = "jump crouch";
    static constexpr std::string_view BODY_SHAPE_JUMP_HARMLESS = "jump harmless";
    static constexpr std::string_view BODY_SHAPE_LANTERN_SLAM_TEL = "lantern slam tel";
    static constexpr std::string_view BODY_SHAPE_LANTERN_SLAM_END = "lantern slam end";
    static constexpr std::string_view BODY_SHAPE_BONE_PILE = "bone pile";
    static constexpr std::string_view BODY_SHAPE_PASS_THROUGH = "pass through";
    // Every shape the template must carry, by name.
    static const std::vector<std::string_view>& BodyShapeNames();
    static constexpr float kGravityScale = 82.0f;

    class SuperSkeletonState;
    class Idle;
    class JumpPrep;
    class Jump;
    class Fall;
    class Land;
    class Crumble;
    class BonePile;
    class RiseTele;
    class Rise;
    class TalkToPlayer;
    class JumpOffscreen;
    class Laugh;
    class DefeatRecoil;
    class Die;
    class SuperSlamJumpTele;
    class SuperSlamJump;
    class SuperSlamFallTele;
    class SuperSlamFall;
    class SuperSlamLand;
    class ThrowProjectilesTele;
    class ThrowProjectiles;
    class BulletHellTel;
    class BulletHell;

    // Raised once per defeat.
    static engine::Event<>& OnDefeatEvent();
    // The skeleton a level holds, if any.
    static SuperSkeleton* FindIn(const Level& level);
    // The lantern moves' objects still alive: flames, shock waves and bullet origins.
    static bool IsAnyMoveStillActive();

    // Entry points bound in the template.
    void OnInit(Level* level);
    void OnPhysicsUpdate();
    void OnHit(Enemy::TakeHitData* data);
    void OnDeath(Enemy::DeathData* data);
    void OnReset();
    void OnDeactivate();
    void OnReactivate();
    void OnRevealedInPathOfTheDead() { isRevealedInPathOfTheDead = true; }
    void OnStartDialogueLine(const std::string& term);

    // Services for the states.
    void SetBodyShape(std::string_view name);
    void ShowHealthBar();
    void HideHealthBar();
    void OnBopped();
    bool ShouldEvadeBop() const;
    void EvadedBop();
    void SpawnLandingDust(const std::vector<engine::SceneObject*>& points);
    void FlashBackground();
    // A harness sets the fight's health after the set-up; the bar follows when it is up.
    void SetHealth(float health);

    static void RiseSFX();
    static void CrumbleSFX();
    static void JumpSFX();
    static void LandSFX();
    static void LaughSFX();
    static void DefeatSFX();
    static void ProjectileThrowTelSFX();
    static void ProjectileThrowSFX();
    static void ProjectileImpactSFX();
    static void SlamTelSFX();
    static void SlamImpactSFX();
    static void SlamSpawnSFX();
    static void UltTelSFX();
    static void UltTelEndSFX();
    static void UltOriginTelSFX();
    static void UltSpawnSFX();
    static void UltDisappearSFX();

    Level* SkeletonLevel() const;
    static Player* Hero();
    static int StageStep();
    SuperSkeletonState* CurrentState() const;
    std::string CurrentStateName() const;
    bool IsPathOfTheDead() const { return currentQuestBehaviour == Quests::QuestId::PATH_OF_THE_DEAD; }
    bool HasCompletedSetup() const { return hasCompletedSetup; }
    bool IsFrozen() const { return freezeRequests.IsRequested(); }

    static void RegisterTemplates();
    // The names of BodyShapeNames that the template's values have no entry for.
    static std::vector<std::string> MissingBodyShapes(const engine::Value& values);

    // Links (the template sets them).
    Shake* shake = nullptr;
    Enemy* enemy = nullptr;
    GroundDetection* detectionGround = nullptr;
    std::vector<engine::SceneObject*> landingDustPointsFeet;
    std::vector<engine::SceneObject*> landingDustPointsFeetStrong;
    std::vector<engine::SceneObject*> landingDustPointsFull;
    // Probes asked on demand, read from the level's cells (dirt and stone share the physics layers):
    // dirt that can be dug below the feet, and stone at and below the feet.
    struct GroundProbe {
        float y = 0.0f;           // below the feet, in units
        float halfWidth = 8.0f;   // points at -halfWidth, 0 and +halfWidth
        bool diggable = false;    // dirt that can be dug (magic dirt cannot); else ground that cannot be dug
    };
    GroundProbe detectionDiggableGroundLower{-4.0f, 8.0f, true};
    GroundProbe detectionNonDiggableGround{-1.0f, 8.0f, false};
    GroundProbe detectionNonDiggableGroundLower{-4.0f, 8.0f, false};
    bool IsProbeGrounded(const GroundProbe& probe) const;
    engine::SceneObject* digPointBelow = nullptr;
    engine::SceneObject* zOffsetTransform = nullptr;
    engine::SceneObject* recolour = nullptr;
    std::vector<EnemyBodyShape> bodyStates;
    SuperSkeletonAnimation animation;
    engine::SceneObject* shockwaveSpawnPoint = nullptr;
    engine::SceneObject* bulletOriginSpawnPosition = nullptr;
    engine::SceneObject* projectileSpawnPoint = nullptr;
    std::shared_ptr<LocalPool> bulletPool;
    // The nine talks, each a run of numbered terms named after the dialogue (the template's
    // "dialogues"); one the template leaves out has no name and its talk is skipped.
    CharacterDialogue dialogueSuperSkeletonIntroSkeleton1;
    CharacterDialogue dialogueSuperSkeletonIntroSkeleton2;
    CharacterDialogue dialogueSuperSkeletonIntroSkeleton3;
    CharacterDialogue dialogueSuperSkeletonIntroSkeleton4;
    CharacterDialogue dialogueSuperSkeletonDefeatSkeleton1;
    CharacterDialogue dialogueSuperSkeletonDefeatSkeleton2;
    CharacterDialogue dialogueSuperSkeletonDefeatSkeleton3;
    CharacterDialogue dialogueSuperSkeletonDefeatSkeleton4;
    CharacterDialogue dialoguePOTDSuperSkeletonUnleash;
    static const std::vector<std::string_view>& DialogueNames();
    // The field of that name, or none.
    CharacterDialogue* DialogueNamed(std::string_view field);
    // The room's dark filter while the bullet hell is out, made on first use.
    engine::Handle<engine::SceneObject> ultimateFilterInstance;
    void SetUltimateFilter(bool on);

    // State.
    std::unique_ptr<StateMachine> stateMachine;
    int currentTier = 1;
    float delayMult = 1.0f;
    Quests::QuestId currentQuestBehaviour = Quests::QuestId::NONE;
    bool useHealthBar = false;
    bool isShowingHealthBar = false;
    bool isDefeated = false;
    bool isRevealedInPathOfTheDead = false;
    EnemyBodyShape* currentBodyShape = nullptr;
    std::vector<SuperSkeletonState*> moveStartStates;
    std::map<int, std::vector<engine::Vec3>> projectileTargetSets;
    std::vector<engine::Vec3> bulletHellStartPositions;
    const std::vector<int> waypointPrioritiesForProjectiles = {1, 2};
    const std::vector<int> waypointPrioritiesForBulletHell = {3};
    Rules::MoveMemory stateRepetitionBuffer{Rules::kMoveMemorySize};
    Rules::BopMemory bops;
    OverlappingRequest freezeRequests;
    BossParts::HeldBody heldBody;
    std::array<engine::Collider*, 5> landingDustResults{};
    bool hasCompletedSetup = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void BuildStateMachine();
    void GatherTargets();
    engine::EventToken m_RevealToken{};
    engine::EventToken m_LineToken{};
    bool m_Subscribed = false;
};

// Objects wired to react to the skeleton's defeat.
class ListenForSuperSkeletonDefeat : public engine::Component {
public:
    engine::EventList onDefeatEvent;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::EventToken m_Token{};
    bool m_Subscribed = false;
};

} // namespace Enemies::Super_Skeleton
