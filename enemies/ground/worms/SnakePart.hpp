#pragma once
// One segment of a snake that crawls through dirt an editor tile (16 units) at a time. The segments
// of a snake are chained head to tail; every settled segment marks its tile SNAKE_BODY so the snake
// never crosses itself. A cut snake regrows a head at its rear end; a blocked head turns into a tail.
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/util/Int2.hpp"

class Animated;
class Level;
class TileGrid;
namespace engine {
class SpriteRenderer;
}

class SnakePart : public engine::Component {
public:
    static constexpr std::string_view kHeadTemplate = "SnakeHead";
    static constexpr std::string_view kBodyTemplate = "SnakeBody";
    // Body segments carrying a small (10) or a large (100) gem.
    static constexpr std::string_view kGemBodyTemplate = "SnakeBodyGem";
    static constexpr std::string_view kLargeGemBodyTemplate = "SnakeBodyGemLarge";
    static constexpr std::string_view kAnimations[] = {
        "head up", "head down", "head side", "head diagonal up", "head diagonal down", "body up 1", "body up 2",
        "body side 1", "body side 2", "body turn", "tail up", "tail down", "tail side", "tail diagonal up",
        "tail diagonal down", "tail appear up", "tail appear down", "tail appear side", "head up to tail",
        "head down to tail", "head side to tail", "tail up to head", "tail down to head", "tail side to head", "dead"};

    enum class TYPE : int { HEAD = 0, BODY = 1 };
    enum class DIRECTION : int { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3 };
    static constexpr int WAITING = 0;
    static constexpr int MOVING = 1;
    static constexpr int kHeadlessSteps = 50;
    static constexpr int kPauseSteps = 30;
    static constexpr int kOutsideValue = 1000;

    static constexpr std::string_view kTrailAnimation = "anim";
    static constexpr float kTrailFps = 16.0f;
    // The frame the straight animation picks up from after a turn.
    static constexpr int kAfterTurnFrame = 3;

    Enemy* m_Enemy = nullptr;
    engine::SceneObject* m_DeadlyHeadCollider = nullptr;
    Animated* m_LegsAnim = nullptr;
    engine::SpriteRenderer* m_CenterSprite = nullptr;
    std::vector<engine::SpritePtr> m_CenterSprites;   // side, vertical, turning body
    std::vector<engine::SpritePtr> m_GemSprites;      // [2] small gem, [3] large gem
    std::vector<engine::SpritePtr> m_DirtTrailSprites;
    TYPE m_Type = TYPE::BODY;
    engine::Handle<SnakePart> m_PreviousPart;
    engine::Handle<SnakePart> m_NextPart;
    Int2 m_GridPos;
    DIRECTION m_Direction = DIRECTION::RIGHT;
    DIRECTION m_LastDirection = DIRECTION::RIGHT;
    DIRECTION m_NextHeadDirection = DIRECTION::RIGHT;
    float m_Speed = 2.5f;
    float m_CurrentSpeed = 2.5f;
    int m_CreateNewHeadTimer = 0;
    int m_GemType = 0;
    int m_TurnHeadIntoTailTimer = 0;
    int m_HasBeenHitTimer = 0;
    bool m_FollowPlayer = true;
    int m_WaitingTime = 15;
    int m_AI_RecalculatePathValue = 1;
    int m_AI_UsePathValue = 1;
    int m_AnimCycle = 0;
    bool m_FirstMove = true;
    int m_State = WAITING;
    int m_StateTimer = 0;

    // Event handlers.
    void PhysicsUpdate();
    void OnTakeHit() {}
    void OnDeath(Enemy::DeathData* death);
    void WillTurnHeadIntoTail();
    void SetRotation(DIRECTION direction);
    static DIRECTION OppositeDirection(DIRECTION direction);

    // Chain walks, along m_NextPart.
    SnakePart* GetTail();
    int CountNextParts() const;
    SnakePart* FirstOfChain();

    // Grid tests and moves, public for tests.
    bool TileIsSuitable(int x, int y) const;
    bool DirectionIsSuitable(DIRECTION direction) const;
    bool IsPartFullyOnDirt() const;
    int PathValue(int x, int y) const;
    void HeadChooseDirection();
    void FindFollowDirection();
    bool HasReachedTile() const;
    void SetTileContent(bool set);
    void RepositionOnTile();
    Int2 GetTilePosition() const;
    void TurnHeadIntoTail();
    void CreateNewHead(bool fast);
    void AllPartsDepthSorting();
    // The dirt block under the segment shows the trail of its move.
    void AddDirtTrail();
    void AddDirtTrailAll();
    void SetSortingOrder(int order);
    int m_SortingOrder = 0;

    static void RegisterTemplate();

protected:
    void OnStart() override;

private:
    Level* CurrentLevel() const;
    TileGrid* Grid() const;
    engine::Vec2 LevelOrigin() const;
    engine::Vec2 LocalPosition() const;
    void MoveBy(float dx, float dy);
    void Move();
    void AllPartsMove();
    void AllPartsSetTileContent(bool set);
    void AllPartsRepositionOnTile();
    void AllPartsFindFollowDirection();
    void AllPartsSetBodyPartAnimation();
    void AllPartsGetTimerFromHead();
    void LinkChain();
    void OnStartMoving();
    void OnReachedTile();
    bool WithinWindow() const;
    void HeadStep();
    void BodyStep();
    void Play(std::string_view name, bool mirrored);
    bool Playing(std::string_view part) const;
    void SetHeadAnimation(bool forceStraight, bool regrow);
    void SetTailAnimation(bool forceStraight, bool fromHead);
    void SetBodyPartAnimation(int index, bool forceStraight);
    void SetCenterSpriteFromAnimation();
    void ShowLegs(bool shown);
    void HideLegsAndCentre();
    void FromTurnFrame();
    void DieQuietly();

    bool m_Started = false;
    bool m_Linked = false;
    bool m_ReportedHeadless = false;
};
