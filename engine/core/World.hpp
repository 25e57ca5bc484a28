#pragma once
// The world: scenes, the frame loop, time and the engine systems (physics, render, audio, input).
//
// Frame order:
//   begin frame (systems) -> fixed steps, each: fixed updates -> physics -> contact callbacks
//   -> routines waiting for the fixed step -> updates -> routines (next frame, seconds, until,
//   custom) -> late updates -> late systems (audio) -> render -> end-of-frame routines
//   -> deferred destruction -> scene unloads -> pending scene loads.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {

class Routine;

struct TimeConfig {
    double fixedDeltaSeconds = 0.02;   // 50 fixed steps per second
    int maxFixedStepsPerFrame = 8;     // avoids the spiral of death after a long frame
    double maxFrameSeconds = 1.0 / 3.0;
    int targetFrameRate = 60;
    int vSyncCount = 1;
};

// Read-only view of the current world's clock.
namespace Time {
double DeltaTime();            // scaled; the fixed step length inside fixed steps
double UnscaledDeltaTime();
// The scaled frame time averaged over the last frames (an exponential average; the first frame
// takes its own time), so one long or short frame does not jolt what moves by it. The same for
// every phase of a frame, fixed steps included.
double SmoothDeltaTime();
double FixedDeltaTime();
void SetFixedDeltaTime(double seconds);
double TimeScale();
void SetTimeScale(double scale);
double GameTime();             // scaled time since start
double UnscaledTime();
double FixedTime();
double RealtimeSinceStartup(); // wall clock in a window run, the summed frame times headless
uint64_t FrameCount();
uint64_t FixedStepCount();
bool InFixedStep();
int TargetFrameRate();
void SetTargetFrameRate(int fps);
int VSyncCount();
void SetVSyncCount(int count);
} // namespace Time

class Scene {
public:
    explicit Scene(std::string name) : m_Name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return m_Name; }
    bool IsLoaded() const { return m_Loaded; }
    std::vector<SceneObject*> RootObjects() const;
    // Makes a new, empty root object in this scene.
    SceneObject& CreateObject(std::string name);
    // Depth-first look-up by exact name over every root.
    SceneObject* Find(std::string_view name) const;

private:
    friend class World;
    friend class SceneObject;
    friend struct SceneObjectAccess;
    std::string m_Name;
    bool m_Loaded = false;
    std::vector<std::unique_ptr<SceneObject>> m_Roots;   // with empty slots, as SceneObject's children
    int m_RootHoles = 0;
};

enum class LoadSceneMode { SINGLE, ADDITIVE };

// Progress of an asynchronous scene load.
class SceneLoad {
public:
    float Progress() const { return m_Progress; }   // stops at 0.9 while activation is held
    bool IsDone() const { return m_Done; }
    bool AllowSceneActivation() const { return m_AllowActivation; }
    void SetAllowSceneActivation(bool allow) { m_AllowActivation = allow; }
    Scene* GetScene() const { return m_Scene; }
    std::function<void(Scene&)> completed;

private:
    friend class World;
    std::string m_Name;
    LoadSceneMode m_Mode = LoadSceneMode::ADDITIVE;
    float m_Progress = 0.0f;
    bool m_Done = false;
    bool m_AllowActivation = true;
    int m_FramesSinceStart = 0;
    Scene* m_Scene = nullptr;
};

// An engine module that takes part in the frame (physics, renderer, audio, input).
class IWorldSystem {
public:
    virtual ~IWorldSystem() = default;
    virtual void OnBeginFrame() {}
    virtual void OnPhysicsStep(double /*dt*/) {}
    virtual void OnAfterPhysics() {}        // contact callbacks
    virtual void OnLateFrame() {}           // after late updates (audio)
    virtual void OnRender() {}
    virtual void OnObjectDeactivated(SceneObject& /*obj*/) {}
    virtual void OnObjectDestroyed(SceneObject& /*obj*/) {}
    virtual void OnComponentDestroyed(Component& /*c*/) {}
};

using SceneBuilder = std::function<void(Scene&)>;

class World {
public:
    explicit World(TimeConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code talks to (set by the constructor; the last one made wins).
    static World* Current();
    static World& Get();
    void MakeCurrent();

    // Systems are owned by the world and run in the order added. One added during a frame (a
    // module made on first use) joins from the next phase of the frame.
    template <class T, class... Args>
    T& AddSystem(Args&&... args)
    {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        m_Systems.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSystem() const
    {
        for (const auto& s : m_Systems) {
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        }
        return nullptr;
    }

    // Runs one frame of the given length (seconds, unscaled).
    void RunFrame(double frameSeconds);
    // Asks the loop to end (the window loop and --steps honour it).
    void RequestQuit() { m_QuitRequested = true; }
    bool QuitRequested() const { return m_QuitRequested; }
    Event<>& Quitting() { return m_Quitting; }
    // Focus notices from the window (saving on focus loss listens here).
    Event<bool>& FocusChanged() { return m_FocusChanged; }

    // Scenes.
    static void RegisterScene(std::string name, SceneBuilder builder);
    static bool HasSceneBuilder(std::string_view name);
    Scene& ActiveScene();
    void SetActiveScene(Scene& scene);
    Scene* FindScene(std::string_view name) const;
    std::vector<Scene*> LoadedScenes() const;
    // Creates an empty loaded scene now (tests and code-built scenes).
    Scene& CreateScene(std::string name);
    // Replaces every loaded scene (but the kept-objects scene) at the end of this frame.
    void LoadScene(std::string name);
    std::shared_ptr<SceneLoad> LoadSceneAsync(std::string name, LoadSceneMode mode = LoadSceneMode::ADDITIVE);
    // Unloads at the end of this frame, like Destroy: until then the scene and its objects stay
    // loaded and running, so a component may unload its own scene and go on.
    void UnloadScene(Scene& scene);
    // Moves every root of source into destination and unloads source.
    void MergeScenes(Scene& source, Scene& destination);
    // Keeps a root object (and its subtree) across scene loads.
    void DontDestroyOnLoad(SceneObject& object);
    Scene& PersistentScene() { return *m_Persistent; }
    Event<Scene&, LoadSceneMode>& SceneLoaded() { return m_SceneLoaded; }
    // First object with the name in any loaded scene.
    SceneObject* Find(std::string_view name) const;
    template <class T>
    T* FindComponent(bool includeInactive = false) const
    {
        for (Scene* s : LoadedScenes()) {
            for (SceneObject* root : s->RootObjects()) {
                if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const
    {
        std::vector<T*> out;
        for (Scene* s : LoadedScenes()) {
            for (SceneObject* root : s->RootObjects()) {
                auto part = root->GetComponentsInChildren<T>(includeInactive);
                out.insert(out.end(), part.begin(), part.end());
            }
        }
        return out;
    }

    // Objects. A new root goes into the active scene; with a parent it becomes its last child.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);

    TimeConfig& Config() { return m_Config; }

    // Internals used by objects, components and routines.
    struct TimeState {
        double deltaTime = 0.0;
        double unscaledDeltaTime = 0.0;
        double smoothDeltaTime = 0.0;
        double timeScale = 1.0;
        double gameTime = 0.0;
        double unscaledTime = 0.0;
        double fixedTime = 0.0;
        double realtime = 0.0;
        uint64_t frameCount = 0;
        uint64_t fixedStepCount = 0;   // fixed steps begun
        bool inFixedStep = false;
        bool inFixedRoutinePhase = false;
        bool inEndOfFramePhase = false;
        double accumulator = 0.0;
    };
    const TimeState& TimeNow() const { return m_Time; }
    TimeState& MutableTime() { return m_Time; }
    // Wall-clock source for real time; headless worlds leave it unset and sum frame times.
    void SetRealTimeSource(std::function<double()> source) { m_RealTimeSource = std::move(source); }

    struct Impl;
    Impl& Internal() { return *m_Impl; }
    // Runs the OnStart of components enabled since the last start pass (before physics notices).
    void RunPendingStarts();
    // Runs the destruction of an object and its subtree now (disable, destroy notices, delete).
    void DestroyObjectNow(SceneObject& object);
    void NotifyDeactivated(SceneObject& object);

private:
    friend class SceneObject;
    friend class Component;
    friend void Destroy(SceneObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(SceneObject*);

    void FixedStep();
    // By index over the systems there when the phase began, since a call may add systems. An
    // exception is logged with the system's type and the call's name, and the others go on.
    template <class F>
    void ForEachSystem(const char* what, F&& fn)
    {
        const size_t count = m_Systems.size();
        for (size_t i = 0; i < count; ++i) {
            IWorldSystem& s = *m_Systems[i];
            try {
                fn(s);
            } catch (const std::exception& e) {
                LogSystemError(s, what, e.what());
            } catch (...) {
                LogSystemError(s, what, nullptr);
            }
        }
    }
    static void LogSystemError(IWorldSystem& s, const char* what, const char* message);
    void ProcessDestroys();
    void ProcessSceneUnloads();
    void ProcessSceneLoads();
    void UnloadSceneNow(Scene& scene);
    void UnloadAllButPersistent();
    Scene& BuildScene(const std::string& name, bool makeActive);

    TimeConfig m_Config;
    TimeState m_Time;
    std::function<double()> m_RealTimeSource;
    double m_RealStart = 0.0;
    std::vector<std::unique_ptr<IWorldSystem>> m_Systems;
    std::vector<std::unique_ptr<Scene>> m_Scenes;
    std::unique_ptr<Scene> m_Persistent;
    Scene* m_Active = nullptr;
    std::string m_PendingSingleLoad;
    std::vector<Scene*> m_PendingUnloads;
    std::vector<std::shared_ptr<SceneLoad>> m_AsyncLoads;
    Event<Scene&, LoadSceneMode> m_SceneLoaded;
    Event<> m_Quitting;
    Event<bool> m_FocusChanged;
    bool m_QuitRequested = false;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace engine
