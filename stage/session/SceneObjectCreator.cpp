/*
 * Fills a scene with its standard objects by walking a fixed table and making each row that is
 * either remade every time or not yet present. The component does this once, on awake or after a
 * frame delay, and then destroys its own object. Existence queries and creation hooks are kept by
 * template name for the program run, so they must be installed before the walk to affect it.
 * Templates must be registered by then too, because a name that resolves to none is logged and
 * skipped. Placeholder components share a list of live instances, which answers the existence
 * check for their key.
 */
#include "stage/session/SceneObjectCreator.hpp"

#include <map>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/links/SessionLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "save/StatsTimer.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
constexpr std::string_view kPlayerInput = "PlayerInput";
constexpr std::string_view kInventory = "Inventory Player 1";
constexpr std::string_view kMainCamera = "Main Camera";
constexpr std::string_view kCanvasTransition = "Canvas transition";
constexpr std::string_view kCanvasConsole = "Canvas console";
constexpr std::string_view kStageController = "Stage Controller";
constexpr std::string_view kObjectPool = "Object Pool";
constexpr std::string_view kAchievements = "Achievements";
constexpr std::string_view kStatsTimer = "Stats Timer";
constexpr std::string_view kCompendiumData = "Compendium Data";
constexpr std::string_view kCloneSuffix = "(Clone)";

// The transparent std::less<> lets find take a string_view without building a string.
std::map<std::string, std::function<bool()>, std::less<>>& ExistsQueries()
{
    static std::map<std::string, std::function<bool()>, std::less<>> queries;
    return queries;
}

std::map<std::string, std::function<void(engine::SceneObject&)>, std::less<>>& CreatedHooks()
{
    static std::map<std::string, std::function<void(engine::SceneObject&)>, std::less<>> hooks;
    return hooks;
}

// Non-owning pointers: OnAwake adds an instance and OnDestroy removes it, so no entry outlives its
// component.
std::vector<InertSingleton*>& LiveInert()
{
    static std::vector<InertSingleton*> live;
    return live;
}

// The catalogue's template of the name, else the template registered under it; empty (logged)
// when neither exists.
std::string ResolveTemplate(std::string_view name)
{
    if (const AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && catalogue->HasObject(name)) {
        const std::string& resolved = catalogue->GetObject(name);
        // A catalogue entry whose template isn't registered falls through to the plain name
        // instead of failing here.
        if (engine::Templates::Has(resolved)) return resolved;
    }
    if (engine::Templates::Has(name)) return std::string(name);
    engine::Log::Error("scene object creator: template \"" + std::string(name) + "\" is missing; not created");
    return {};
}

void RegisterInert(std::string_view name, bool persistent)
{
    const std::string key(name);
    if (engine::Templates::Has(key)) return;   // the real object is registered already
    // The key is captured by value because the lambda runs long after the caller's name may be
    // gone.
    engine::Templates::Register(key, [key, persistent](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<InertSingleton>(key);
        if (persistent) {
            if (engine::World* world = engine::World::Current()) world->DontDestroyOnLoad(root);
        }
    });
}
} // namespace

const std::vector<SceneObjectCreator::TemplateRow>& SceneObjectCreator::Templates()
{
    // The flag is the row's "always": true skips the existence check, false makes the object only
    // when it is missing. Rows are created in this order.
    static const std::vector<TemplateRow> rows = {
        {kPlayerInput, false}, {kInventory, false},   {kMainCamera, true},    {kCanvasTransition, true},
        {kCanvasConsole, false}, {kStageController, true}, {kObjectPool, false}, {kAchievements, false},
        {kStatsTimer, false},  {kCompendiumData, true},
    };
    return rows;
}

void SceneObjectCreator::SetExistsQuery(std::string_view templateName, std::function<bool()> query)
{
    ExistsQueries()[std::string(templateName)] = std::move(query);
}

void SceneObjectCreator::SetCreatedHook(std::string_view templateName, std::function<void(engine::SceneObject&)> hook)
{
    CreatedHooks()[std::string(templateName)] = std::move(hook);
}

bool SceneObjectCreator::InstanceExists(std::string_view templateName)
{
    // An installed query has the last word: if it returns false, the checks below are not tried.
    // An empty function counts as not installed.
    if (const auto it = ExistsQueries().find(templateName); it != ExistsQueries().end() && it->second) return it->second();
    if (templateName == kObjectPool) return ObjectPool::Instance() != nullptr;
    if (templateName == kStatsTimer) return StatsTimer::Instance() != nullptr;
    if (InertSingleton::Exists(templateName)) return true;
    const engine::World* world = engine::World::Current();
    // Finds instances by their cloned name, so "Main Camera" is searched for as "Main
    // Camera(Clone)".
    return world && world->Find(std::string(templateName) + std::string(kCloneSuffix)) != nullptr;
}

void SceneObjectCreator::AddCreateObjectsCallback(std::function<void()> callback)
{
    SessionLink::AddCreateObjectsCallback(std::move(callback));
}

void SceneObjectCreator::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<SceneObjectCreator>();
    });
    // The play-time timer brings the kept lifetime statistics it feeds (StatsTimer makes them on awake).
    engine::Templates::Register(std::string(kStatsTimer), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<StatsTimer>();
    });
    RegisterInert(kCanvasConsole, true);
    RegisterInert(kAchievements, true);
    RegisterInert(kInventory, true);
    // The compendium's data belongs to its scene: it is made every time.
    RegisterInert(kCompendiumData, false);
}

void SceneObjectCreator::ResetForTests()
{
    ExistsQueries().clear();
    CreatedHooks().clear();
    SessionLink::ClearCreateObjectsCallback();
}

void SceneObjectCreator::OnAwake()
{
    // Only stage 0 with GameReset set waits for the delay; stage 3, or stage 0 with GameReset
    // cleared, creates at once.
    createOnAwake = StageController::Stage != 0 || !GameSessionController::GameReset;
    if (createOnAwake) CreateObjects();
}

void SceneObjectCreator::OnUpdate()
{
    ++timer;
    // Testing for equality makes the delayed creation happen once, and it comes before the destroy
    // below, in the same update.
    if (timer == OverworldDelayFrames && !createOnAwake) CreateObjects();
    if (timer == OverworldDelayFrames) engine::Destroy(&GetObject());
}

void SceneObjectCreator::CreateObjects()
{
    try {
        SoundManager::GetInstance();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("scene object creator: no sound service (") + e.what() + "); going on without it");
    }
    for (const TemplateRow& row : Templates()) {
        if (!row.always && InstanceExists(row.name)) continue;
        if (row.name == kObjectPool) {
            // The pool is made by its own accessor, so it needs no template and gets no creation
            // hook.
            ObjectPool::GetSharedInstance();
            continue;
        }
        const std::string resolved = ResolveTemplate(row.name);
        if (resolved.empty()) continue;
        engine::SceneObject* object = engine::Templates::TryInstantiate(resolved);
        if (!object) continue;
        // Hooks are keyed by the table's name, not by the resolved template name, which the
        // catalogue may change.
        if (const auto it = CreatedHooks().find(row.name); it != CreatedHooks().end() && it->second) it->second(*object);
    }
    // Runs after the whole table has been tried, even if some rows were skipped or failed.
    SessionLink::RunCreateObjectsCallback();
}

bool InertSingleton::Exists(std::string_view key)
{
    for (const InertSingleton* s : LiveInert()) {
        if (s->Key() == key) return true;
    }
    return false;
}

void InertSingleton::OnAwake()
{
    // The check comes before this instance joins the list, or it would find itself. A second one
    // with the same key destroys its object and is never listed, so its OnDestroy erases nothing.
    if (Exists(m_Key)) {
        engine::Destroy(&GetObject());
        return;
    }
    LiveInert().push_back(this);
}

void InertSingleton::OnDestroy() { std::erase(LiveInert(), this); }
