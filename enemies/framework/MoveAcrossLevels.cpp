/*
 * Lets an enemy leave its level and belong to the one it moved into. Each fixed step, outside
 * ambush rooms, compares its position with the current level's edges, picks the neighbour on that
 * side and hangs the object under it. The enemy's own level stays its home: a reset returns it
 * there, and entering a level with another location id resets a living enemy and switches it off.
 */
#include "enemies/framework/MoveAcrossLevels.hpp"

#include <cmath>

#include "enemies/framework/Enemy.hpp"
#include "foundation/util/Reset.hpp"
#include "levelgen/Level.hpp"

void MoveAcrossLevels::OnAwake()
{
    if (Enemy* enemy = GetObject().GetComponent<Enemy>()) enemy->m_AcrossLevels = engine::Handle<MoveAcrossLevels>(this);
}

void MoveAcrossLevels::OnStart()
{
    if (!m_Enemy) m_Enemy = GetObject().GetComponent<Enemy>();
    if (Reset* reset = GetObject().GetComponent<Reset>()) {
        engine::Handle<MoveAcrossLevels> self(this);
        reset->m_ResetEvent.Add([self] {
            if (MoveAcrossLevels* m = self.Get()) m->ResetCurrentLevel();
        });
    }
    if (!m_CurrentLevel) m_CurrentLevel = OwnLevel();
}

// The enemy's assigned level wins; the parent is only a fallback, because moving between levels
// changes the parent.
Level* MoveAcrossLevels::OwnLevel() const
{
    if (m_Enemy && m_Enemy->m_Level) return m_Enemy->m_Level;
    return GetObject().GetComponentInParent<Level>(true);
}

void MoveAcrossLevels::ResetCurrentLevel()
{
    Level* own = OwnLevel();
    if (!own) return;
    const bool moved = own != m_CurrentLevel;
    m_CurrentLevel = own;
    if (moved) ReparentUnderCurrent();
}

void MoveAcrossLevels::OnFixedUpdate()
{
    Level* level = m_CurrentLevel;
    if (!level || level->m_IsAmbushRoom) return;
    const engine::Vec2 origin = level->LevelPosition();   // top-left corner
    const float w = kTile * static_cast<float>(level->m_Width);
    const float h = kTile * static_cast<float>(level->m_Height);
    const engine::Vec3 p = GetObject().Position();
    // With origin.y 0, h 160 and DECAL_DOWN 8 the lower edge is at -152, and one kTile further
    // down when m_CameraStopsDown is set. The else-if chain allows one move a step, testing bottom
    // and top before the sides.
    if (p.y < origin.y - h + level->DECAL_DOWN - (level->m_CameraStopsDown ? kTile : 0.0f)) {
        MoveToNextLevel(DIRECTION::DOWN);
    } else if (p.y > origin.y - level->DECAL_UP + (level->m_CameraStopsUp ? kTile : 0.0f)) {
        MoveToPreviousLevel();
    } else if (p.x > origin.x + w - level->DECAL_RIGHT + (level->m_CameraStopsRight ? kTile : 0.0f)) {
        if (level->HasRightExit()) MoveToNextLevel(DIRECTION::RIGHT);
        else MoveToPreviousLevel();
    } else if (p.x < origin.x + level->DECAL_LEFT - (level->m_CameraStopsLeft ? kTile : 0.0f)) {
        if (level->HasLeftExit()) MoveToNextLevel(DIRECTION::LEFT);
        else MoveToPreviousLevel();
    }

    const Level* own = OwnLevel();
    if (!m_CurrentLevel || !own || m_CurrentLevel->m_LocationId == own->m_LocationId) return;
    if (!m_Enemy || m_Enemy->m_Health <= 0.0f) return;
    // The reset reaches ResetCurrentLevel, bound in OnStart, so the object is put back under its
    // own level before it goes inactive.
    if (Reset* reset = GetObject().GetComponent<Reset>()) reset->DoReset();
    GetObject().SetActive(false);
}

void MoveAcrossLevels::MoveToNextLevel(DIRECTION direction)
{
    Level* current = m_CurrentLevel;
    if (!current) return;
    const engine::Vec2 at = current->LevelPosition();
    const float w = kTile * static_cast<float>(current->m_Width);
    const float h = kTile * static_cast<float>(current->m_Height);
    // Edges must meet within kMatchSlack: going right, the next level's left edge has to lie at
    // this one's right edge. With no match the current level stays.
    for (Level* next : current->m_NextLevels) {
        if (!next) continue;
        const engine::Vec2 n = next->LevelPosition();
        bool match = false;
        switch (direction) {
        case DIRECTION::RIGHT: match = std::fabs(n.x - (at.x + w)) <= kMatchSlack; break;
        case DIRECTION::LEFT: match = std::fabs(n.x + kTile * static_cast<float>(next->m_Width) - at.x) <= kMatchSlack; break;
        case DIRECTION::DOWN: match = std::fabs(n.y - (at.y - h)) <= kMatchSlack; break;
        case DIRECTION::UP: break;
        }
        if (match) {
            m_CurrentLevel = next;
            break;
        }
    }
    ReparentUnderCurrent();
}

void MoveAcrossLevels::MoveToPreviousLevel()
{
    if (!m_CurrentLevel || !m_CurrentLevel->m_PreviousLevel) return;
    m_CurrentLevel = m_CurrentLevel->m_PreviousLevel;
    ReparentUnderCurrent();
}

void MoveAcrossLevels::ReparentUnderCurrent()
{
    if (m_CurrentLevel) GetObject().SetParent(&m_CurrentLevel->GetObject(), true);
}
