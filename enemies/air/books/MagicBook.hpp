#pragma once
// The common part of every magic book of the landfill: a floating book that bobs about where it
// was placed, carries a standing hero like a small platform, may carry a pile of loose pages, and
// owns every look the books share (bounce, shudders, flashes, fading, vanishing) and the death with
// its gems. The falling book and the snaptrap say what a book does; a book circle may drive it
// around a ring through the circle hooks.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Value.hpp"
#include "foundation/anim/AnimationCurve.hpp"
#include "levelgen/CellObjectHooks.hpp"
#include "terrain/ObjectImporter.hpp"

namespace engine {
class Collider;
class Rigidbody;
class SpriteRenderer;
} // namespace engine
class Animated;
class Level;
class MovingProperty;
class Shake;

class MagicBook : public engine::Component, public IMagicBookOnTile {
public:
    enum class EDITION : int { NORMAL = 0, BOOK_OF_DEATH = 1, BOOK_OF_TREASURE = 2, BOOK_OF_CHEESE = 3, BOOK_OF_FIRE = 4 };
    enum class PILE_TYPE : int { BLUE = 0, YELLOW = 1, TREASURE = 2 };

    static constexpr float hoverSpeed = 100.0f;
    static constexpr float hoverFrequency = 2.0f;
    static constexpr int hitTime = 9;
    static constexpr int kHoverRecordSteps = 2;
    static constexpr float kVisibleMargin = 32.0f;
    static constexpr std::string_view kGoldSparkle = "gold sparkle";
    static constexpr std::string_view kDeathPuff = "death puff";
    static constexpr std::string_view kBookPuff = "book puff";
    static constexpr std::string_view kDefeatSound = "book defeat";

    // Set by the template.
    engine::SceneObject* book = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    Animated* anim = nullptr;
    MovingProperty* movingProperty = nullptr;
    engine::Collider* bookCollider = nullptr;
    engine::Collider* hitbox = nullptr;
    engine::Collider* boppableCollider = nullptr;
    bool wobblesOnPlayerLand = true;
    engine::SceneObject* pagePilePivot = nullptr;
    Animated* pagePile = nullptr;
    engine::SpriteRenderer* pagePileRenderer = nullptr;
    AnimationCurve wobbleCurve_up;
    AnimationCurve wobbleCurve_down;
    AnimationCurve bounceTelegraphCurve_down;
    Shake* spriteShake = nullptr;
    engine::SpriteRenderer* bookOfCheeseTail = nullptr;
    Animated* bookOfFireParticles = nullptr;
    engine::Rigidbody* debris = nullptr;
    engine::SceneObject* bookSummon = nullptr;
    EDITION edition = EDITION::NORMAL;

    // Placement and state.
    Level* curLevel = nullptr;
    engine::Vec3 startPosition;
    engine::Vec3 lastBookPosition;
    float bounceTelegraphDist_down = 4.0f;
    float bounceDist_down = 13.0f;
    float bounceDist_up = 11.0f;
    float hoverOffset = 0.0f;
    int playerNotOnPlatformTimer = 0;
    bool isBouncing = false;
    bool isHorizontalShuddering = false;
    engine::RoutineHandle bounceCor, verticalShudderCor, fadeCor, horizontalShudderCor, disappearCor;
    engine::RoutineHandle flashTelegraphCor, flashWhiteCor;
    bool spawnSpecialEditionObject = false;
    bool hasPagePile = false;
    PILE_TYPE pileType = PILE_TYPE::BLUE;
    int hitTimer = -1;
    bool isDead = false;
    int xT = 0;
    int yT = 0;
    engine::Handle<engine::SceneObject> TargetNode;
    bool IsMovingOnCircle = false;
    engine::Handle<engine::SceneObject> CurrentSpawnedObject;

    MagicBook();
    ~MagicBook() override;

    void Init(const ObjectImporter::INIT_DATA& data);
    virtual void Initialise(bool idle);
    // The handler of the derived book's current state, run by the fixed step; none for nothing.
    virtual std::function<void()> ChooseAction() = 0;
    virtual void Reset();
    virtual void Deactivate();
    virtual void Reactivate();

    void OnPlayerLand();
    void StartHitEffect() { hitTimer = 0; }
    void EndHitEffect();
    void AddPagePile(PILE_TYPE type);
    void SetPagePileActive(bool active);
    void PlayTreasurePagePileAnim(int n);
    void SetPagePileYOffset(int y);
    void ResetPagePileYOffset() { SetPagePileYOffset(0); }

    engine::Routine Bounce(AnimationCurve curve, float distance);
    void StopBounce();
    engine::Routine VerticalShudder(AnimationCurve curve, float distance);
    void StopVerticalShudder();
    engine::Routine HorizontalShudder(int duration, bool disappear);
    void StopHorizontalShudder();
    engine::Routine Disappear(bool interruptedByPause, bool disableBookAfter, std::function<void()> callback);
    void StopDisappear();
    engine::Routine FadeIn();
    void StopFadeIn();
    engine::Routine FlashTelegraph();
    void StopFlashTelegraph();
    engine::Routine FlashWhite();
    void StopFlashWhite();
    // Starts a routine under this book and gives back its handle.
    engine::RoutineHandle Run(engine::Routine routine) { return StartRoutine(std::move(routine)); }

    void SetTintColor(engine::Color colour);
    void SetTintIntensity(float intensity);
    void SetTailOffset(int n);
    void Hover();
    engine::Vec3 NextHoverPos() const;
    bool IsDying();
    bool IsVisibleAt(engine::Vec3 p) const;
    void Die();

    // Circle hooks.
    void ResetOnCircle(engine::Vec3 snapPosition);
    void DeactivateOnCircle();
    void ReactivateOnCircle();
    bool MovesOnCircle() const { return m_MovesOnCircle; }
    void SetMovesOnCircle(bool on);
    bool IsPaused() const { return m_IsPaused; }
    void SetPaused(bool paused);

    bool PlayerOnBook() const { return playerNotOnPlatformTimer < 0; }
    bool HoverCentreRecorded() const { return m_HoverCentreRecorded; }
    // Gems thrown by the death so far (tests and the run read it).
    int DeathGemsThrown() const { return m_DeathGemsThrown; }

    // IMagicBookOnTile
    bool IsOnEditorTile(int x, int y) const override { return xT == x && yT == y; }
    void AddPagePileFromMarker(bool yellow) override { AddPagePile(yellow ? PILE_TYPE::YELLOW : PILE_TYPE::BLUE); }

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

    bool m_MovesOnCircle = false;
    bool m_IsPaused = false;

private:
    engine::Routine RecordHoverCentre();
    engine::Routine DeathRoutine();
    void DeathEnd();
    void ThrowGem(int value, engine::Vec2 velocity, bool gravity);
    void StopAllEffects();
    void LeaveLevel();
    void TreasureSparkles();
    engine::Vec3 BookWorldPosition() const;
    void SnapTo(engine::Vec3 snapPosition);

    bool m_HoverCentreRecorded = false;
    bool m_LeftLevel = false;
    int m_DeathGemsThrown = 0;
    engine::Handle<engine::Component> m_LevelAlive;
};
