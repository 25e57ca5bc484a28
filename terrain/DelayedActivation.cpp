#include "terrain/DelayedActivation.hpp"

#include <algorithm>

#include "terrain/ITerrainLevel.hpp"
#include "terrain/objects/IGroundLevel.hpp"
#include "terrain/objects/InsideWallSecret.hpp"

void DelayedActivation::Init(ITerrainLevel* level)
{
    m_Level = level;
    if (level) m_LevelObject = &level->LevelObject();
    GetObject().SetActive(false);
    if (level) level->DelayedActivationObjects().push_back(&GetObject());
}

void DelayedActivation::CheckForActivation()
{
    engine::SceneObject& object = GetObject();
    // A secret still inside its wall waits for the wall to break.
    if (const InsideWallSecret* secret = object.GetComponent<InsideWallSecret>(); secret && secret->m_InsideWall && !secret->m_HasSpawned) {
        return;
    }
    // The enemies of an ambush that has not started sleep on (the super skeleton excepted).
    IGroundLevel* ground = dynamic_cast<IGroundLevel*>(m_Level);
    const bool waiting = ground && ground->AmbushWaiting();
    if (waiting && s_HoldsEnemy && s_HoldsEnemy(object) && !(s_IsSuperSkeleton && s_IsSuperSkeleton(object))) return;
    object.SetActive(true);
}

void DelayedActivation::Deactivate() { GetObject().SetActive(false); }

void DelayedActivation::OnDestroy()
{
    engine::SceneObject* levelObject = m_LevelObject.Get();
    if (!m_Level || !levelObject || levelObject->IsDestroyed()) return;
    std::erase(m_Level->DelayedActivationObjects(), &GetObject());
    m_Level = nullptr;
}
