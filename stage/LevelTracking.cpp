/*
 * Follows a moving object from level to level by comparing its position with the levels'
 * rectangles. ForceUpdate finds a first level by searching the stage; from then on the fixed step
 * runs Track, which tests the borders of the current level and hands over to the next or previous
 * one in the chain. With m_CheckAnyLevel set, a crossing searches the whole stage list instead.
 * When a crossing finds no new level, the current one is kept.
 */
#include "stage/LevelTracking.hpp"

#include <vector>

#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kTile = 16.0f;

struct Box {
    float left, right, bottom, top;
};

// A level's position is its top-left corner and y grows upward: at (0, 0), 10 by 8 tiles gives
// left 0, right 160, bottom -128, top 0.
Box BoxOf(const Level& level)
{
    const engine::Vec2 p = level.LevelPosition();
    return {p.x, p.x + static_cast<float>(level.m_Width) * kTile, p.y - static_cast<float>(level.m_Height) * kTile, p.y};
}

// Inclusive left and bottom, exclusive right and top.
bool HalfOpen(const Box& b, engine::Vec2 p, float t)
{
    // With t 0, two touching levels do not both claim a shared edge: at y -128 the upper one holds
    // the point and the lower one does not.
    return p.x >= b.left - t && p.x < b.right + t && p.y >= b.bottom - t && p.y < b.top + t;
}

bool Strict(const Box& b, engine::Vec2 p, float t)
{
    return p.x > b.left - t && p.x < b.right + t && p.y > b.bottom - t && p.y < b.top + t;
}

const std::vector<Level*>* StageLevels()
{
    StageController* stage = StageController::Instance();
    return stage ? &stage->levels : nullptr;
}

// While a current level exists only levels of its group count (maze rooms against the rest).
bool InCurrentGroup(const Level& level)
{
    StageController* stage = StageController::Instance();
    return !stage || !stage->m_CurrentLevel || stage->m_CurrentLevel->m_GroupID == level.m_GroupID;
}
} // namespace

Level* TrackCurrentLevel::GetLevelAtPosition(engine::Vec2 position) { return LevelAtPosition(position, 0.0f); }

Level* TrackCurrentLevel::LevelAtPosition(engine::Vec2 position, float tolerance)
{
    const std::vector<Level*>* levels = StageLevels();
    if (!levels) return nullptr;
    for (Level* level : *levels) {
        if (level && InCurrentGroup(*level) && HalfOpen(BoxOf(*level), position, tolerance)) return level;
    }
    return nullptr;
}

bool TrackCurrentLevel::IsInsideLevel(engine::Vec2 position, const Level& level)
{
    return Strict(BoxOf(level), position, 0.0f);
}

std::function<bool(const engine::SceneObject&)>& TrackCurrentLevel::CarriesBomb()
{
    static std::function<bool(const engine::SceneObject&)> carriesBomb;
    return carriesBomb;
}

void TrackCurrentLevel::ForceUpdate() { m_CurrentLevel = LevelAtPosition(GetObject().Position2D(), kTolerance); }

void TrackCurrentLevel::OnStart() { ForceUpdate(); }

void TrackCurrentLevel::OnFixedUpdate()
{
    // An object that starts outside the levels, or lost its level through RemoveReferences,
    // searches again on each step until one holds it.
    if (!m_CurrentLevel) ForceUpdate();
    if (m_CurrentLevel) Track();
}

void TrackCurrentLevel::Track()
{
    Level& level = *m_CurrentLevel;
    const engine::Vec2 p = GetObject().Position2D();
    const Box b = BoxOf(level);
    // Bottom and top come first, so in a corner they decide and the sides are not looked at.
    if (p.y < b.bottom + level.DECAL_DOWN) {
        MoveToNextLevel(level, p);
    } else if (p.y > b.top - level.DECAL_UP) {
        MoveToPreviousLevel(level, p);
    } else if (p.x > b.right - level.DECAL_RIGHT) {
        if (level.HasRightExit()) {
            MoveToNextLevel(level, p);
        } else {
            MoveToPreviousLevel(level, p);
        }
    } else if (p.x < b.left + level.DECAL_LEFT) {
        if (level.HasLeftExit()) {
            MoveToNextLevel(level, p);
        } else {
            MoveToPreviousLevel(level, p);
        }
    }
}

void TrackCurrentLevel::SetLevel(Level* level)
{
    // A bomb is reset and deactivated with the level it lies in, so it follows into that level's list.
    const bool bomb = m_SpecialBombBehaviour && !m_CheckAnyLevel && CarriesBomb() && CarriesBomb()(GetObject());
    // Removing and adding form a pair around the change: with a null level the bomb goes back into
    // the list it came from.
    if (bomb && m_CurrentLevel) m_CurrentLevel->RemoveResetObject(GetObject());
    if (level) {
        m_CurrentLevel = level;
        if (m_Reparent) GetObject().SetParent(&level->GetObject());
    }
    if (bomb && m_CurrentLevel) m_CurrentLevel->AddResetObject(GetObject());
}

void TrackCurrentLevel::MoveToNextLevel(Level& level, engine::Vec2 position)
{
    if (m_CheckAnyLevel) {
        SearchAllLevels(position);
        return;
    }
    Level* found = nullptr;
    for (Level* next : level.m_NextLevels) {
        if (next && Strict(BoxOf(*next), position, kTolerance)) {
            found = next;
            break;
        }
    }
    // Null when the object is past the border but not yet inside a next level's rectangle widened
    // by 16 units; SetLevel then keeps the current one.
    SetLevel(found);
}

void TrackCurrentLevel::MoveToPreviousLevel(Level& level, engine::Vec2 position)
{
    if (m_CheckAnyLevel) {
        SearchAllLevels(position);
        return;
    }
    SetLevel(level.m_PreviousLevel);
}

void TrackCurrentLevel::SearchAllLevels(engine::Vec2 position)
{
    const std::vector<Level*>* levels = StageLevels();
    if (!levels) return;
    for (Level* level : *levels) {
        if (level && InCurrentGroup(*level) && Strict(BoxOf(*level), position, kTolerance)) {
            m_CurrentLevel = level;
            if (m_Reparent) GetObject().SetParent(&level->GetObject());
            return;
        }
    }
}
