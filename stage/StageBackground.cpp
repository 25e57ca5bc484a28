// The stage's parallax elements: the generator made from the theme's template, the world columns
// laid once the stage is generated, and each room's pinned elements when the room starts.
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/background/BackgroundElementGenerator.hpp"
#include "stage/StageController.hpp"
#include "stage/StageLevelContext.hpp"
#include "stage/session/GameSessionController.hpp"

// Replaces the current generator. A missing catalogue, a theme outside the tile-set list or an
// empty template name leaves the handle empty, and the two populate methods below then do nothing.
void StageController::CreateBackgroundElementGenerator()
{
    if (BackgroundElementGenerator* old = m_BackgroundElementGenerator.Get()) engine::Destroy(&old->GetObject());
    m_BackgroundElementGenerator.Reset();
    const AssetCatalogue* catalogue = AssetCatalogue::Instance();
    const auto theme = static_cast<size_t>(Theme);
    if (!catalogue || theme >= catalogue->m_ThemeTileSets.size()) return;
    const std::string& name = catalogue->m_ThemeTileSets[theme].backgroundElements;
    if (name.empty()) return;   // a theme without parallax elements
    engine::SceneObject* object = engine::Templates::TryInstantiate(name, engine::Vec3{}, &GetObject());
    BackgroundElementGenerator* generator = object ? object->GetComponent<BackgroundElementGenerator>() : nullptr;
    if (!generator) {
        engine::Log::Error("stage: background elements template '" + name + "' made no generator; no parallax elements");
        // The object already hangs under the stage, so one without a generator is removed rather
        // than left as a stray child.
        if (object) engine::Destroy(object);
        return;
    }
    generator->m_Theme = Theme;
    // Looks the hero up at each call, so a hero made or replaced later is followed; with no hero
    // the height is 0.
    generator->m_HeroY = [] {
        const engine::SceneObject* hero = GameSessionController::player1.Get();
        return hero ? hero->Position().y : 0.0f;
    };
    generator->CreateLists();
    // Filled last, so the handle never points to a generator whose CreateLists has not run.
    m_BackgroundElementGenerator = generator;
}

void StageController::PopulateWorldBackground()
{
    BackgroundElementGenerator* generator = m_BackgroundElementGenerator.Get();
    if (!generator || GameSessionController::DataCollectSettings.runningSimulation) return;
    generator->PopulateWorld(levels);
    for (auto& [location, elements] : generator->m_AreaList) {
        // Appends by location id: elements already listed for an area stay.
        auto& shown = m_BackgroundAreaList[location];
        shown.insert(shown.end(), elements.begin(), elements.end());
    }
    // Of the areas filled above, this switches on just the first level's.
    if (!levels.empty() && levels.front()) ActivateBackgroundElementsInArea(true, levels.front()->m_LocationId);
}

void StageLevelContext::PopulateBackground(Level& level)
{
    if (BackgroundElementGenerator* generator = m_Stage.m_BackgroundElementGenerator.Get()) generator->PopulateLevel(level);
}
