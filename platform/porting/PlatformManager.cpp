/*
 * Starts a component that outlives scene loads and passes the engine's lifecycle moments on to a
 * replaceable back end and the profile, save, achievement and input managers. Settings are parsed
 * from a JSON file and cached, and the three boot functions return early unless these settings
 * list the running platform. Boot creates the managers first and the component after them; its
 * start moment then applies the matching settings entry, which sets vertical sync and, if asked
 * for, dynamic resolution. One static pointer holds the back end and is filled on demand. Tasks
 * and activities are separate plain data.
 */
#include "platform/porting/PlatformManager.hpp"

#include <nlohmann/json.hpp>

#include <set>

#include "engine/app/DisplayService.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "platform/porting/Achievements.hpp"
#include "platform/porting/DynamicResolution.hpp"
#include "platform/porting/InputManager.hpp"
#include "platform/porting/SaveDataManager.hpp"
#include "platform/porting/UserProfiles.hpp"

namespace Tessmark::Porting::Platform {
namespace {
using Achievements::AchievementsManager;
using Input::InputManager;
using SaveData::SaveDataManager;
using UserProfiles::UserProfilesManager;

// PortingRuntimeSettings_SO::Instance hands out a pointer into this optional, so such a pointer is
// valid only until ResetForTests empties it.
std::optional<PortingRuntimeSettings_SO> s_Settings;
std::set<std::string> s_Reported;   // files whose fault was logged already

// Back-end errors are dropped; a developer run says so.
template <class F>
void Quietly(const char* where, F&& fn)
{
    // The exception ends here, so the statements after a Quietly call, such as the managers' own
    // turn, still run when the back end throws.
    try {
        fn();
    } catch (const std::exception& e) {
        engine::Log::Debug(std::string("porting: the platform back end's ") + where + " failed: " + e.what());
    } catch (...) {
        engine::Log::Debug(std::string("porting: the platform back end's ") + where + " failed");
    }
}

// The four managers in their boot order.
template <class F>
void EachManager(F&& fn)
{
    // The casts give the three unrelated classes one type, so a plain lambda can take them. Input
    // is left out: callers run InputManager themselves after this.
    fn(static_cast<Utilities::ILifecycleEvents&>(UserProfilesManager::Instance()));
    fn(static_cast<Utilities::ILifecycleEvents&>(SaveDataManager::Instance()));
    fn(static_cast<Utilities::ILifecycleEvents&>(AchievementsManager::Instance()));
}

Utilities::GamObjectSettings ReadElement(const nlohmann::json& j)
{
    Utilities::GamObjectSettings s;
    // Anything but an object leaves the element at its defaults. A field of the wrong type throws
    // instead, and the catch in Parse then refuses the whole file.
    if (!j.is_object()) return s;
    s.add = j.value("add", false);
    s.position = static_cast<Utilities::UIPosition>(j.value("position", 0));
    // An offset counts only as a list of exactly two; [4] or [1, 2, 3] leaves the default in place
    // without an error.
    if (j.contains("offset") && j["offset"].is_array() && j["offset"].size() == 2)
        s.offset = {j["offset"][0].get<float>(), j["offset"][1].get<float>()};
    s.onlyInDebug = j.value("onlyInDebug", false);
    return s;
}
} // namespace

std::string PortVersion::ToString() const
{
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// The result is built in a local and returned only when complete, so one bad platform entry
// rejects the file as a whole. The error is worded as the end of a sentence, because Instance puts
// the file name in front of it.
std::optional<PortingRuntimeSettings_SO> PortingRuntimeSettings_SO::Parse(const std::string& text, std::string& error)
{
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        if (!j.is_object() || !j.contains("platforms") || !j["platforms"].is_array()) {
            error = "has no \"platforms\" list";
            return std::nullopt;
        }
        PortingRuntimeSettings_SO s;
        s.AdvancedUserSettings = j.value("AdvancedUserSettings", true);
        s.persistentFPSCounter = ReadElement(j.value("persistentFPSCounter", nlohmann::json::object()));
        s.persistentResolutionInfo = ReadElement(j.value("persistentResolutionInfo", nlohmann::json::object()));
        s.persistentSavingIcon = ReadElement(j.value("persistentSavingIcon", nlohmann::json::object()));
        s.showDebug = j.value("showDebug", true);
        for (const nlohmann::json& p : j["platforms"]) {
            PlatformSettings ps;
            const std::string name = p.value("platform", "");
            const auto platform = engine::Platform::FromName(name);
            if (!platform) {
                error = "names an unknown platform \"" + name + "\"";
                return std::nullopt;
            }
            ps.platform = *platform;
            // The fallback is the value the struct already holds, so the defaults for absent rates
            // are kept in PlatformSettings alone.
            ps.targetFPSSeriesS = p.value("targetFPSSeriesS", ps.targetFPSSeriesS);
            ps.targetFPSSeriesX = p.value("targetFPSSeriesX", ps.targetFPSSeriesX);
            ps.targetFPSOneS = p.value("targetFPSOneS", ps.targetFPSOneS);
            ps.targetFPSOneX = p.value("targetFPSOneX", ps.targetFPSOneX);
            ps.targetFPS = p.value("targetFPS", ps.targetFPS);
            ps.dynamicResolution = p.value("dynamicResolution", false);
            if (p.contains("minMaxDynamicRes")) {
                const auto& mm = p["minMaxDynamicRes"];
                // Unlike the offset above, a list that is too short is an error here: for [0.5]
                // the call at(1) throws and the file is refused. Elements after the second are
                // ignored.
                ps.minMaxDynamicRes = {mm.at(0).get<float>(), mm.at(1).get<float>()};
            }
            if (p.contains("resolution")) {
                const auto& r = p["resolution"];
                ps.resolution = {r.value("width", 0), r.value("height", 0), r.value("refreshRate", 0)};
            }
            s.platforms.push_back(ps);
        }
        if (j.contains("portVersion")) {
            const auto& v = j["portVersion"];
            s.portVersion = {v.value("major", 0), v.value("minor", 0), v.value("patch", 0)};
        }
        s.increaseOnlyOnSuccessfulBuild = j.value("increaseOnlyOnSuccessfulBuild", false);
        s.dummy = j.value("dummy", false);
        s.increaseOnBuild = j.value("increaseOnBuild", false);
        s.dirName = j.value("dirName", "");
        s.noSpaceMessagePS5 = static_cast<SaveDataMessagePS5>(j.value("noSpaceMessagePS5", 0));
        return s;
    } catch (const std::exception& e) {
        error = std::string("is not readable: ") + e.what();
        return std::nullopt;
    }
}

PortingRuntimeSettings_SO* PortingRuntimeSettings_SO::Instance()
{
    if (s_Settings) return &*s_Settings;
    const std::filesystem::path file = engine::Resources::File(kResourceName, kDefaultFile);
    // This text stands if the file can't be read; Parse overwrites it when there is text but the
    // text is bad.
    std::string error = "is missing";
    if (const std::optional<std::string> text = engine::Files::ReadText(file)) {
        // A failed parse leaves s_Settings empty, so the next call reads the file again and a
        // corrected file is picked up without a restart.
        s_Settings = Parse(*text, error);
        if (s_Settings) return &*s_Settings;
    }
    // Looked up again on the next request, but said once.
    if (s_Reported.insert(file.string()).second)
        engine::Log::Warning("porting: settings '" + file.string() + "' " + error + "; the porting library stays off");
    return nullptr;
}

void PortingRuntimeSettings_SO::ResetForTests()
{
    s_Settings.reset();
    s_Reported.clear();
}

void PortingRuntimeSettings_SO::InitRuntimeSettings()
{
    const engine::RuntimePlatform running = engine::Platform::Running();
    for (const PlatformSettings& entry : platforms) {
        if (entry.platform != running) continue;
        const int target = PlatformManager::VSyncInit(entry);
        // The component needs the manager's object to sit on, so without an Instance only the
        // vertical sync is set.
        if (entry.dynamicResolution && PlatformManager::Instance) {
            auto& dr = PlatformManager::Instance->GetObject().AddComponent<DynamicResolution>();
            PlatformManager::dynamicResInstance = &dr;
            DynamicResolution::SetTargetFramerate(target, entry.minMaxDynamicRes.x, entry.minMaxDynamicRes.y);
        }
        return;   // the first entry wins
    }
}

void Task::Clear()
{
    task.activityState = ActivityState::none;
    SetAllSubtasks(ActivityState::none);
}

void Task::SetAllSubtasks(ActivityState state)
{
    if (!subtasks) return;
    for (auto& [id, node] : *subtasks) node.activityState = state;
}

bool Task::UpateTaskState(ActivityState state)
{
    // Completion spreads down to the subtasks, while other states stay on the task itself. A task
    // completed and then set back to available therefore keeps its subtasks completed.
    if (state == ActivityState::completed) SetAllSubtasks(ActivityState::completed);
    task.activityState = state;
    return true;
}

// Looks for the key of the pair, not the objectID inside the node. The first match is changed;
// false means there is no subtask list or no such key.
bool Task::TryUpdateSubtaskState(const std::string& objectID, ActivityState state)
{
    if (!subtasks) return false;
    for (auto& [id, node] : *subtasks) {
        if (id == objectID) {
            node.activityState = state;
            return true;
        }
    }
    return false;
}

ActivityDefinition::ActivityDefinition(std::string id, size_t capacity) : activityID(std::move(id))
{
    // Reserving changes the capacity and not the size: the lists start empty, and filling them up
    // to this many ids needs no new allocation.
    availableActivities.reserve(capacity);
    completedActivities.reserve(capacity);
    nonAvailableActivities.reserve(capacity);
}

// Compares top-level task keys only. The id of a subtask, or an unknown one, changes nothing and
// gives no sign of it.
void ActivityDefinition::UpdateState(const std::string& objectID, ActivityState state)
{
    for (auto& [id, t] : tasks) {
        if (id == objectID) {
            t.UpateTaskState(state);
            return;
        }
    }
}

// Appends without clearing, which is why the three Fill methods clear their list first. A task's
// subtasks come before the task, and they are tested on their own state whatever the task's is.
// With task T and subtask A available and subtask B completed, the available list gets A, then T.
void ActivityDefinition::FillList(std::vector<std::string>& list, ActivityState state) const
{
    for (const auto& [id, t] : tasks) {
        if (t.subtasks) {
            for (const auto& [subId, node] : *t.subtasks) {
                if (node.activityState == state) list.push_back(node.objectID);
            }
        }
        if (t.task.activityState == state) list.push_back(t.task.objectID);
    }
}

// The list is a snapshot: a later UpdateState doesn't show in it until this is called again.
// Clearing keeps the reserved capacity.
void ActivityDefinition::FillAvailable()
{
    availableActivities.clear();
    FillList(availableActivities, ActivityState::available);
}
void ActivityDefinition::FillUnavailable()
{
    nonAvailableActivities.clear();
    FillList(nonAvailableActivities, ActivityState::nonAvailable);
}
void ActivityDefinition::FillCompleted()
{
    completedActivities.clear();
    FillList(completedActivities, ActivityState::completed);
}

namespace Gamecore {
void ShowGamerTag::OnEnable()
{
    GetObject().SetActive(false);
    // With setup the gamer-tag refresh would start here; there is no gamer tag off the console.
}
void ShowGamerTag::OnStart() { StartRoutine(HideAtEndOfFrame()); }
engine::Routine ShowGamerTag::HideAtEndOfFrame()
{
    // The hiding happens after this wait, at the end of the frame. Each of the three pointers may
    // be null and is then passed over.
    co_await Utilities::RoutineYielders::waitForEndOfFrame;
    if (_gamerTagText) _gamerTagText->GetObject().SetActive(false);
    if (_gamerTagTextPro) _gamerTagTextPro->GetObject().SetActive(false);
    if (img) img->GetObject().SetActive(false);
}
} // namespace Gamecore

std::string ManagerObjectName() { return "(Singleton) " + Utilities::DottedTypeName<PlatformManager>(); }

// The routine needs a live component to run on, so without an Instance nothing is started, yet the
// rate is still answered. The answer comes at once, while the routine goes on over the following
// frames.
int PlatformManager::PlatformBase::SetVsync(const PlatformSettings& settings)
{
    if (PlatformManager::Instance) PlatformManager::Instance->StartRoutine(VSyncWorkaround_C(settings.targetFPS));
    return settings.targetFPS;
}

// Gate for the three boot moments. No usable settings counts the same as an unlisted platform.
bool PlatformManager::CheckRuntimePlatform()
{
    const PortingRuntimeSettings_SO* settings = PortingRuntimeSettings_SO::Instance();
    if (!settings) return false;
    const engine::RuntimePlatform running = engine::Platform::Running();
    for (const PlatformSettings& p : settings->platforms) {
        if (p.platform == running) return true;
    }
    return false;
}

void PlatformManager::BeforeSplashScreen()
{
    if (!CheckRuntimePlatform()) return;
    EnsureImplementation();
    // The instances must exist before EachManager and the input call below reach for them.
    UserProfilesManager::CreateInstance();
    SaveDataManager::CreateInstance();
    AchievementsManager::CreateInstance();
    InputManager::CreateInstance();
    Quietly("BeforeSplashScreen", [] { s_Impl->BeforeSplashScreen(); });
    // SaveDataManager makes its own back end in this moment; a save request that comes earlier
    // finds none and is dropped as failed.
    EachManager([](Utilities::ILifecycleEvents& m) { m.BeforeSplashScreen(); });
    InputManager::Instance().BeforeSplashScreen();
}

void PlatformManager::BeforeFirstSceneLoaded()
{
    if (!CheckRuntimePlatform()) return;
    // The pointer needs no test here: CheckRuntimePlatform returned true, which it does only with
    // settings in the cache.
    Utilities::Debug::showDebugs = PortingRuntimeSettings_SO::Instance()->showDebug;
    CreateInstance();
    Quietly("BeforeFirstSceneLoaded", [] { s_Impl->BeforeFirstSceneLoaded(); });
    EachManager([](Utilities::ILifecycleEvents& m) { m.BeforeFirstSceneLoaded(); });
    InputManager::Instance().BeforeFirstSceneLoaded();
}

void PlatformManager::AfterFirstSceneLoaded()
{
    if (!CheckRuntimePlatform()) return;
    EnsureImplementation();
    Quietly("AfterFirstSceneLoaded", [] { s_Impl->AfterFirstSceneLoaded(); });
    EachManager([](Utilities::ILifecycleEvents& m) { m.AfterFirstSceneLoaded(); });
    InputManager::Instance().AfterFirstSceneLoaded();
}

// Can be called repeatedly. A known Instance is kept and other managers are destroyed; failing
// that, one found in the world is adopted; failing that, a new object is made. AddComponent runs
// OnAwake, which calls back into this function and takes the first branch, because OnAwake has set
// Instance by then.
void PlatformManager::CreateInstance()
{
    engine::World& world = engine::World::Get();
    if (Instance) {
        for (PlatformManager* other : world.FindComponents<PlatformManager>(true)) {
            if (other != Instance) engine::Destroy(&other->GetObject());
        }
        return;
    }
    if (PlatformManager* found = world.FindComponent<PlatformManager>(true)) {
        Instance = found;
        world.DontDestroyOnLoad(found->GetObject().Root());
        return;
    }
    engine::SceneObject& obj = world.CreateObject(ManagerObjectName());
    PlatformManager& made = obj.AddComponent<PlatformManager>();   // its creation moment adopts it
    Instance = &made;
    world.DontDestroyOnLoad(obj);
    EnsureImplementation();
    engine::Log::Info("porting: made " + obj.Name());
}

int PlatformManager::VSyncInit(const PlatformSettings& settings)
{
    EnsureImplementation();
    return s_Impl->SetVsync(settings);
}

// The rate is taken by value because the routine outlives the call that starts it; a reference to
// the caller's settings could dangle after the first wait.
engine::Routine PlatformManager::VSyncWorkaround_C(int targetFPS)
{
    engine::Time::SetVSyncCount(0);
    // Lets a frame pass with the count at 0. Without the wait, the next line would overwrite the 0
    // before a frame had seen it.
    co_await engine::NextFrame{};
    engine::Time::SetVSyncCount(1);
    co_await engine::NextFrame{};
    // The engine's screen has no refresh-rate choice: the size is set again in full screen, and the
    // target rate becomes the frame rate asked for.
    engine::IDisplayService& display = engine::Display::Current();
    display.SetResolution(display.CurrentSize(), engine::FullScreenMode::EXCLUSIVE_FULLSCREEN);
    engine::Time::SetTargetFrameRate(targetFPS);
    // Nothing is left to set, so these two waits only delay the routine's end for code that waits
    // on it.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
}

// The generic back end inherits an empty StartUserEngagement, so with it the callback is not
// called.
void PlatformManager::OnStartUserEngagement(std::function<void()> callback)
{
    EnsureImplementation();
    s_Impl->StartUserEngagement(std::move(callback));
}

void PlatformManager::ResetForTests()
{
    // Forgets the pointers without destroying the manager's object; a caller that wants the object
    // gone must destroy it too.
    Instance = nullptr;
    dynamicResInstance = nullptr;
    s_Impl.reset();
    PortingRuntimeSettings_SO::ResetForTests();
}

void PlatformManager::OnAwake()
{
    if (!Instance) Instance = this;   // a manager placed in a scene, or the one CreateInstance is making
    // Instance is set by now, so this call only removes rival managers. With Instance still null
    // it would search the world or make another object.
    CreateInstance();
    EnsureImplementation();
    Quietly("OnCreated", [] { s_Impl->OnCreated(); });
    EachManager([](Utilities::ILifecycleEvents& m) { m.OnCreated(); });
    InputManager::Instance().OnCreated();
}

// Writes one callback per use: the left name is the engine's moment, the right one the library's.
// OnUpdate, for example, calls OnFrame on the back end, then on the managers, then on input, and
// "OnFrame" is also the name logged if the back end throws.
#define BM_FORWARD(moment, op)                                                 \
    void PlatformManager::moment()                                             \
    {                                                                          \
        EnsureImplementation();                                                \
        Quietly(#op, [] { s_Impl->op(); });                                    \
        EachManager([](Utilities::ILifecycleEvents& m) { m.op(); });           \
        InputManager::Instance().op();                                         \
    }
BM_FORWARD(OnEnable, OnEnabled)
BM_FORWARD(OnFixedUpdate, OnFixedStep)
BM_FORWARD(OnUpdate, OnFrame)
BM_FORWARD(OnLateUpdate, OnLateFrame)
#undef BM_FORWARD

void PlatformManager::OnStart()
{
    EnsureImplementation();
    Quietly("OnStarted", [] { s_Impl->OnStarted(); });
    EachManager([](Utilities::ILifecycleEvents& m) { m.OnStarted(); });
    InputManager::Instance().OnStarted();
    // Comes last, after the back end and managers have started. Instance is set too, so the
    // vertical-sync routine and the dynamic resolution component have an object to live on.
    if (PortingRuntimeSettings_SO* settings = PortingRuntimeSettings_SO::Instance()) settings->InitRuntimeSettings();
}

// Shut down in the order save data, achievements, user profiles, input, then the back end.
void PlatformManager::OnDisable()
{
    // Called one by one because EachManager would run user profiles first, and this order needs
    // them after save data and achievements.
    SaveDataManager::Instance().OnDisabled();
    AchievementsManager::Instance().OnDisabled();
    UserProfilesManager::Instance().OnDisabled();
    InputManager::Instance().OnDisabled();
    EnsureImplementation();
    Quietly("OnDisabled", [] { s_Impl->OnDisabled(); });
}

void PlatformManager::OnDestroy()
{
    SaveDataManager::Instance().OnDestroyed();
    AchievementsManager::Instance().OnDestroyed();
    UserProfilesManager::Instance().OnDestroyed();
    InputManager::Instance().OnDestroyed();
    EnsureImplementation();
    Quietly("OnDestroyed", [] { s_Impl->OnDestroyed(); });
    // A rival manager being destroyed must leave the pointer to the adopted one alone.
    if (Instance == this) Instance = nullptr;
}

namespace {
// The library joins the engine's start-up moments.
const bool s_Joined = [] {
    // Runs as part of static initialisation, so no code has to call it, but this object file must
    // be linked into the program. It only hands over function pointers; no settings are read until
    // the engine calls them.
    engine::StartupHooks::Add({&PlatformManager::BeforeSplashScreen, &PlatformManager::BeforeFirstSceneLoaded,
                               &PlatformManager::AfterFirstSceneLoaded});
    return true;
}();
} // namespace

} // namespace Tessmark::Porting::Platform
