// The stage's enemy registry and its stage-wide questions: which enemies exist and where, which
// hero is nearest or ahead, whether a point is on screen, and the kill sweeps.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "stage/links/SecondPlayerLink.hpp"
#include "stage/StageController.hpp"
#include "stage/doors/Door.hpp"
#include "terrain/TileGrid.hpp"

namespace {
constexpr float kLevelTile = 16.0f;           // editor tiles of a level's rectangle
constexpr float kKillAllNoLevelLimit = 1000.0f;

// The null test comes first, and the component is asked before its object, so each step relies on
// the one before it.
bool IsGone(IStageEnemy* enemy)
{
    return !enemy || enemy->EnemyComponent().IsDestroyed() || enemy->EnemyComponent().GetObject().IsDestroyed();
}

bool ActiveInHierarchy(IStageEnemy& enemy) { return enemy.EnemyComponent().GetObject().ActiveInHierarchy(); }
} // namespace

// Prunes destroyed enemies on each call, walking from the back so that an erase does not shift
// entries still to be visited. The result refers to the live list: adding or removing enemies
// while looping over it invalidates the loop.
const std::vector<IStageEnemy*>& StageController::EnemyList()
{
    for (size_t i = m_EnemyList.size(); i-- > 0;) {
        if (IsGone(m_EnemyList[i])) m_EnemyList.erase(m_EnemyList.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return m_EnemyList;
}

void StageController::AddEnemyToList(IStageEnemy& enemy)
{
    // Adding the same enemy twice has no effect, so the sweeps meet each one once.
    if (std::find(m_EnemyList.begin(), m_EnemyList.end(), &enemy) == m_EnemyList.end()) m_EnemyList.push_back(&enemy);
}

void StageController::RemoveEnemyFromList(IStageEnemy& enemy)
{
    // Leaves both lists together, so the fairies' list does not keep an enemy that the stage has
    // dropped.
    std::erase(m_EnemyList, &enemy);
    std::erase(enemiesAttackedByFairies, &enemy);
}

// Works in two passes: it first picks targets as handles, then kills them. With upToLevel at
// progression 5, enemies of levels 5 and below are picked and those of level 6 are left. Enemies
// with no level of their own are picked in either case, and a null upToLevel lifts the level
// filter.
void StageController::KillAllEnemies(Level* upToLevel)
{
    const float limit = upToLevel ? static_cast<float>(upToLevel->m_ProgressionValue) : kKillAllNoLevelLimit;
    std::vector<engine::Handle<engine::Component>> picked;
    for (IStageEnemy* enemy : EnemyList()) {
        if (enemy->IsImmuneToKillAll()) continue;
        const Level* own = enemy->OwnLevel();
        if (upToLevel && own && static_cast<float>(own->m_ProgressionValue) > limit) continue;
        picked.emplace_back(&enemy->EnemyComponent());
    }
    // A kill can take other enemies with it, so each is looked at again through its handle.
    for (const engine::Handle<engine::Component>& handle : picked) {
        // The handle gives null once its component is gone, and the cast of null is null too, so
        // one test covers an enemy lost to an earlier kill.
        engine::Component* component = handle.Get();
        IStageEnemy* enemy = dynamic_cast<IStageEnemy*>(component);
        if (!enemy || component->IsDestroyed()) continue;
        engine::SceneObject& object = component->GetObject();
        if (object.Name().find(kQueenBeeName) != std::string::npos || !object.ActiveInHierarchy()) continue;
        // Enemies beyond the margin are removed without a hit; those in view take the sweep's
        // damage, with their death knockback set to zero.
        if (IsObjectOffscreen(object, kKillAllOffscreenMargin)) {
            enemy->RemoveSafely();
        } else {
            enemy->SetKnockbackValueOnDeath(0.0f);
            enemy->TakeSweepHit(kSweepDamage, false);
        }
    }
}

engine::Routine StageController::KillAllEnemiesWithDelayCor(float delaySeconds, Level* upToLevel)
{
    // The level is a raw pointer held across the wait, so it must outlive the delay.
    co_await engine::WaitSeconds(delaySeconds);
    KillAllEnemies(upToLevel);
}

void StageController::KillOnscreenEnemies(float padding, int bossDamage, bool useOriginAndRadius, engine::Vec3 origin,
                                          float radius, bool ignoreBosses, bool isFromPlayer)
{
    std::vector<engine::Handle<engine::Component>> picked;
    // Copied into handles before any hit lands, for the same reason as in KillAllEnemies. Passing
    // true brings in enemies that belong to no level.
    for (IStageEnemy* enemy : GetEnemiesOnScreen(padding, true)) picked.emplace_back(&enemy->EnemyComponent());
    for (const engine::Handle<engine::Component>& handle : picked) {
        engine::Component* component = handle.Get();
        IStageEnemy* enemy = dynamic_cast<IStageEnemy*>(component);
        if (!enemy || component->IsDestroyed() || !ActiveInHierarchy(*enemy)) continue;
        if (enemy->IsHidden() || enemy->IsImmuneToKillAll() || (ignoreBosses && enemy->IsBoss())) continue;
        if (useOriginAndRadius) {
            const engine::Vec3 p = component->GetObject().Position();
            // The radius is measured to the enemy's centre, not to its object's position. An enemy
            // exactly on the radius is still hit.
            const engine::Vec3 centre{p.x + enemy->CenterOffset().x, p.y + enemy->CenterOffset().y, p.z};
            const engine::Vec3 d = centre - origin;
            if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > radius) continue;
        }
        enemy->SetKnockbackValueOnDeath(0.0f);
        // A negative bossDamage means bosses take the ordinary sweep damage; 0 is a real value and
        // gives them a hit of zero. Other enemies ignore the parameter.
        const float damage = enemy->IsBoss() && bossDamage >= 0 ? static_cast<float>(bossDamage) : kSweepDamage;
        enemy->TakeSweepHit(damage, isFromPlayer);
    }
}

std::vector<IStageEnemy*> StageController::GetEnemiesOnScreen(float padding, bool includeEnemiesNotChildOfLevel)
{
    std::vector<IStageEnemy*> out;
    for (IStageEnemy* enemy : EnemyList()) {
        if (!enemy->OwnLevel() && !includeEnemiesNotChildOfLevel) continue;
        if (!IsObjectOffscreen(enemy->EnemyComponent().GetObject(), padding)) out.push_back(enemy);
    }
    return out;
}

// An enemy with a level of its own is matched by the level it is in now, whatever its position.
// One without is tested against the level's rectangle, and only if the caller asks for such
// enemies. A null level gives an empty list.
std::vector<IStageEnemy*> StageController::GetEnemiesInLevel(const Level* level, bool includeEnemiesNotChildOfLevel)
{
    std::vector<IStageEnemy*> out;
    if (!level) return out;
    const engine::Vec3 corner = level->GetObject().Position();
    for (IStageEnemy* enemy : EnemyList()) {
        if (enemy->OwnLevel()) {
            if (enemy->CurrentLevel() == level) out.push_back(enemy);
            continue;
        }
        if (!includeEnemiesNotChildOfLevel) continue;
        const engine::Vec3 p = enemy->EnemyComponent().GetObject().Position();
        // The level's position is its top left corner and y grows upwards. With the corner at
        // (100, 0) and a size of 20 by 10 tiles, x must lie between 100 and 420 and y between -160
        // and 0. The edges themselves are outside, so a levelless enemy exactly on a shared border
        // is in neither level.
        if (p.x > corner.x && p.x < corner.x + level->LevelWidth() * kLevelTile &&
            p.y > corner.y - level->LevelHeight() * kLevelTile && p.y < corner.y) {
            out.push_back(enemy);
        }
    }
    return out;
}

// Collects from the previous vertical neighbour, then the level itself, then the next one.
// Sideways neighbours are not looked at, and without a front grid only the level itself counts.
std::vector<IStageEnemy*> StageController::GetEnemiesInAdjacentLevels(const Level* level,
                                                                      bool includeEnemiesNotChildOfLevel)
{
    std::vector<IStageEnemy*> out;
    if (!level) return out;
    const TileGrid* grid = level->FrontGrid();
    auto add = [&](const Level* l) {
        for (IStageEnemy* e : GetEnemiesInLevel(l, includeEnemiesNotChildOfLevel)) out.push_back(e);
    };
    if (grid && grid->m_PreviousVerticalGrid) add(grid->m_PreviousVerticalGrid->GetLevel());
    add(level);
    if (grid && grid->m_NextVerticalGrid) add(grid->m_NextVerticalGrid->GetLevel());
    return out;
}

const std::vector<IStageEnemy*>& StageController::GetEnemiesBeingAttackedByFairies()
{
    // Drops destroyed enemies before handing out the list, as EnemyList does for its own.
    std::erase_if(enemiesAttackedByFairies, IsGone);
    return enemiesAttackedByFairies;
}

void StageController::AddEnemyBeingAttackedByFairy(IStageEnemy* enemy)
{
    if (!enemy) return;
    if (std::find(enemiesAttackedByFairies.begin(), enemiesAttackedByFairies.end(), enemy) == enemiesAttackedByFairies.end()) {
        enemiesAttackedByFairies.push_back(enemy);
    }
}

void StageController::RemoveEnemyBeingAttackedByFairy(IStageEnemy* enemy)
{
    if (enemy) std::erase(enemiesAttackedByFairies, enemy);
}

bool StageController::OnGemSpawnCappedEnemySpawnGems(const std::string& id, int cap)
{
    // A new id starts at 0 and is raised before the test: with a cap of 3 the first three calls
    // answer true and the fourth false. Asking is also counting, so call it once per kill.
    return ++m_GemSpawnCappedEnemyKillCounts[id] <= cap;
}

bool StageController::IsAmbushActive() const
{
    const Level* level = m_CurrentLevel;
    if (!level || level->m_AmbushDoors.empty()) return false;
    // A maze start with a single ambush door does not count as an ambush.
    if (level->m_SpecialType == SpecialRoomType::MAZE_START && level->m_AmbushDoors.size() == 1) return false;
    // Shut, closing or opening: only a door standing open lets the room go.
    const engine::SceneObject* first = level->m_AmbushDoors.front().Get();
    // The first door speaks for all of them. If it is gone or has no Door component, the room is
    // not held shut.
    const Door* door = first ? first->GetComponent<Door>() : nullptr;
    return door && !door->IsOpen();
}

// WIDTH and HEIGHT act as half extents around the camera. With the camera at x 100, WIDTH 50 and a
// margin of 10, x 160 is still on screen and 161 is off. A positive margin thus widens the view
// and a negative one narrows it. Without a camera nothing is off screen.
bool StageController::IsPointOffscreen(engine::Vec3 p, float margin) const
{
    if (!m_Camera) return false;
    const engine::Vec3 c = m_Camera->GetObject().Position();
    const float w = m_Camera->WIDTH;
    const float h = m_Camera->HEIGHT;
    return p.x + margin < c.x - w || p.x - margin > c.x + w || p.y - margin > c.y + h || p.y + margin < c.y - h;
}

bool StageController::IsObjectOffscreen(const engine::SceneObject& object, float margin) const
{
    return IsPointOffscreen(object.Position(), margin);
}

bool StageController::IsEnemyLeftAboveView(float y, float distance) const
{
    // Strictly above: with the camera at y 0, HEIGHT 100 and a distance of 50, y 150 is not yet
    // left behind and 151 is. Without a camera the answer is false.
    return m_Camera && y - m_Camera->GetObject().Position().y > m_Camera->HEIGHT + distance;
}

Player* StageController::GetNearestPlayer(float x, float y) const
{
    float ignored = 0.0f;
    return GetNearestPlayer(x, y, ignored);
}

// Heroes are read through their links (the stage cannot see the hero's class); the first link is
// the hero's, the second the second player's.
Player* StageController::GetNearestPlayer(float x, float y, float& sqrDist) const
{
    auto distance = [&](const IHeroLink* link) {
        const engine::Vec2 at = link->Position();
        return (at.x - x) * (at.x - x) + (at.y - y) * (at.y - y);
    };
    // A hero counts only when both the player pointer and the link are set, since the distance is
    // read through the link.
    const bool one = m_Player && m_HeroLinks[0];
    const bool two = m_Player2 && m_HeroLinks[1];
    sqrDist = 0.0f;
    if (one && two) {
        const float d1 = distance(m_HeroLinks[0]);
        const float d2 = distance(m_HeroLinks[1]);
        // The distance stays squared: an offset of (3, 4) gives 25. Compare it with squared
        // ranges. A tie goes to the second player.
        sqrDist = d1 < d2 ? d1 : d2;
        return d1 < d2 ? m_Player : m_Player2;
    }
    if (one) {
        sqrDist = distance(m_HeroLinks[0]);
        return m_Player;
    }
    if (two) {
        sqrDist = distance(m_HeroLinks[1]);
        return m_Player2;
    }
    // With no hero, sqrDist is 0, which looks like a very near one, so callers must test the
    // pointer first.
    return nullptr;
}

// Ahead depends on where the level is entered. From the top, the lower hero leads, though one in a
// camera panning move goes first; from the left, the hero with the larger x; otherwise, or with no
// level, the one with the smaller x. A lone hero leads by default, and with no links the answer is
// null.
IHeroLink* StageController::GetPlayerAhead() const
{
    IHeroLink* one = m_HeroLinks[0];
    IHeroLink* two = m_HeroLinks[1];
    if (!two) return one;
    if (!one) return two;
    const engine::Vec2 a = one->Position();
    const engine::Vec2 b = two->Position();
    const Level* level = m_CurrentLevel;
    if (level && level->HasTopEntrance()) {
        if (one->IsCameraPanningMovement()) return one;
        if (two->IsCameraPanningMovement()) return two;
        return a.y < b.y ? one : two;
    }
    if (level && level->HasLeftEntrance()) return a.x > b.x ? one : two;
    return a.x < b.x ? one : two;
}

void StageController::AddPlayer2()
{
    if (m_Player2) return;
    SecondPlayerLink::Hooks& hooks = SecondPlayerLink::Get();
    // The hook creates the player. If it is unset or returns null, an error is logged and
    // TwoPlayersActive is left as it was.
    m_Player2 = hooks.add ? hooks.add(*this) : nullptr;
    if (!m_Player2) {
        engine::Log::Error("stage: no second player could be added");
        return;
    }
    TwoPlayersActive = true;
}

void StageController::RemovePlayer2()
{
    if (m_Player2) {
        // The hook runs while m_Player2 is still set, because it is handed the player by
        // reference.
        if (SecondPlayerLink::Hooks& hooks = SecondPlayerLink::Get(); hooks.remove) hooks.remove(*this, *m_Player2);
    }
    m_Player2 = nullptr;
    // Cleared with the player, because GetPlayerAhead looks at the links alone and would go on
    // choosing the second hero.
    m_HeroLinks[1] = nullptr;
    TwoPlayersActive = false;
}
