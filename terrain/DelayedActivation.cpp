#include "terrain/DelayedActivation.hpp"

#include <algorithm>

#include "terrain/ITerrainLevel.hpp"

void DelayedActivation::Init(ITerrainLevel* level)
{
    m_Level = level;
    if (level) m_LevelObject = &level->LevelObject();
    GetObject().SetActive(false);
    if (level) level->DelayedActivationObjects().push_back(&GetObject());
}

void DelayedActivation::CheckForActivation()
{
    // Secrets still inside their wall and the enemies of an ambush not yet started will hold
    // their objects back here once they exist.
    GetObject().SetActive(true);
}

void DelayedActivation::Deactivate() { GetObject().SetActive(false); }

void DelayedActivation::OnDestroy()
{
    engine::SceneObject* levelObject = m_LevelObject.Get();
    if (!m_Level || !levelObject || levelObject->IsDestroyed()) return;
    std::erase(m_Level->DelayedActivationObjects(), &GetObject());
    m_Level = nullptr;
}
