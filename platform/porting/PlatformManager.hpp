#pragma once
// Boots the porting library from the engine's three start-up moments, only when the runtime
// settings list the running platform, and forwards every lifecycle moment to the platform back end
// and the four managers. Only the generic back end exists; console back ends plug in here.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Platform.hpp"
#include "platform/porting/Utilities.hpp"

namespace engine {
class TextLabel;
class UiImage;
} // namespace engine

namespace Tessmark::Porting {
class DynamicResolution;
}

namespace Tessmark::Porting::Platform {

enum class OperationMode { Handheld = 0, Console = 1 };
enum class SaveDataMessagePS5 { Continuable = 0, NoContinuable = 1 };
enum class ActivityState { none = 0, available = 1, nonAvailable = 2, completed = 3 };
enum class ActivityOutcome { noAplicable = 0, completed = 1, failed = 2, abandoned = 3 };
enum class AvailabilityChangeMode { full = 0, delta = 1 };

struct PortVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
    std::string ToString() const;
    // Each part on its own, as the settings tool compares them; nothing at run time orders versions.
    bool operator>(const PortVersion& o) const { return major > o.major || minor > o.minor || patch > o.patch; }
    bool operator<(const PortVersion& o) const { return !(*this > o); }
};

struct ScreenResolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
};

struct PlatformSettings {
    int targetFPSSeriesS = 60;
    int targetFPSSeriesX = 60;
    int targetFPSOneS = 30;
    int targetFPSOneX = 30;
    engine::RuntimePlatform platform = engine::RuntimePlatform::LINUX_PLAYER;
    int targetFPS = 60;
    bool dynamicResolution = false;
    engine::Vec2 minMaxDynamicRes{0.75f, 1.0f};
    ScreenResolution resolution;
};

class PortingRuntimeSettings_SO {
public:
    static constexpr const char* kResourceName = "PortingRuntimeSettings";
    static constexpr const char* kDefaultFile = "porting/PortingRuntimeSettings.json";

    bool AdvancedUserSettings = true;
    Utilities::GamObjectSettings persistentFPSCounter;
    Utilities::GamObjectSettings persistentResolutionInfo;
    Utilities::GamObjectSettings persistentSavingIcon;
    bool showDebug = true;
    std::vector<PlatformSettings> platforms;
    PortVersion portVersion;
    bool increaseOnlyOnSuccessfulBuild = false;
    bool dummy = false;
    bool increaseOnBuild = false;
    std::string dirName;
    std::vector<Utilities::KeyValuePairSer<Utilities::SystemLanguage, std::string>> corruptMessagePS5;
    SaveDataMessagePS5 noSpaceMessagePS5 = SaveDataMessagePS5::Continuable;

    // The cached asset; read on first use, looked up again while it is missing. A missing or
    // unreadable file, or one without a platform list, gives none (logged once per file).
    static PortingRuntimeSettings_SO* Instance();
    // Reads settings text; nullopt and an error text for bad input.
    static std::optional<PortingRuntimeSettings_SO> Parse(const std::string& text, std::string& error);
    static void ResetForTests();

    void InitRuntimeSettings();
    void OnValidateGameCore() {}
    void InitSaveDataFile() {}
    void OnSaveBroken() {}
    void OnDataNotFound() {}
    void OnSaveBusy() {}
};

struct ActivityNode {
    std::string objectID;
    ActivityState activityState = ActivityState::none;
};

struct Task {
    ActivityNode task;
    std::optional<std::vector<std::pair<std::string, ActivityNode>>> subtasks;   // in authored order

    bool HasSubTasks() const { return subtasks && !subtasks->empty(); }
    void Clear();
    void SetAllSubtasks(ActivityState state);
    bool UpateTaskState(ActivityState state);
    bool TryUpdateSubtaskState(const std::string& objectID, ActivityState state);
};

struct ActivityDefinition {
    ActivityDefinition() = default;
    ActivityDefinition(std::string id, size_t capacity);
    std::vector<std::string> availableActivities;
    std::vector<std::string> completedActivities;
    std::vector<std::string> nonAvailableActivities;
    std::string activityID;
    std::vector<std::pair<std::string, Task>> tasks;   // in authored order

    void UpdateState(const std::string& objectID, ActivityState state);
    void FillAvailable();
    void FillUnavailable();
    void FillCompleted();
    void Init(size_t /*capacity*/) {}
    void Clear() {}
    void StartActivity() {}
    void ResumeActivity() {}
    void ResetActivity() {}
    void StartTaskOrSubtask(const std::string& /*objectID*/) {}
    void EndActivity(ActivityOutcome /*outcome*/) {}

private:
    void FillList(std::vector<std::string>& list, ActivityState state) const;
};

class ConsoleLeaderboard : public engine::Component {};

class StorageFile {
public:
    enum class FileType { None = 0, Save = 1, CloudSave = 2, UserData = 3 };
    StorageFile(FileType type, std::string name, std::string ext)
        : fileName(std::move(name)), extension(std::move(ext)), fileType(type) {}
    virtual ~StorageFile() = default;
    virtual std::unique_ptr<std::iostream> GetFileStream(bool writeEnabled) = 0;
    virtual long long GetLastWriteTime() = 0;
    virtual void Delete() = 0;
    std::string fileName;
    std::string extension;
    FileType fileType;
};

namespace Gamecore {
// The console gamer tag; hidden here, where no gamer tag exists.
class ShowGamerTag : public engine::Component {
public:
    engine::TextLabel* _gamerTagText = nullptr;
    engine::TextLabel* _gamerTagTextPro = nullptr;
    engine::UiImage* img = nullptr;
    bool setup = false;
    void OnSystemOverlay(bool /*flag*/) {}

protected:
    void OnEnable() override;
    void OnStart() override;

private:
    engine::Routine HideAtEndOfFrame();
};
} // namespace Gamecore

class PlatformManager : public engine::Component {
public:
    class PlatformBase : public Utilities::LifecycleDefaults {
    public:
        bool isReady = false;
        bool isGettingReady = false;
        std::function<void()> ResetGameAction;
        virtual void StartUserEngagement(std::function<void()> /*callback*/) {}
        virtual void ResetGame()
        {
            if (ResetGameAction) ResetGameAction();
        }
        virtual std::string GetLanguage() { return "English"; }
        virtual std::string GetNativeLanguage(const std::string& /*language*/) { return "English"; }
        // Starts the vertical-sync routine on the manager's object; answers the target rate.
        virtual int SetVsync(const PlatformSettings& settings);
    };
    class PlatformStandaloneImpl : public PlatformBase {};

    static inline PlatformManager* Instance = nullptr;
    static inline DynamicResolution* dynamicResInstance = nullptr;
    static PlatformBase* CurrentPlatformImpl() { return s_Impl.get(); }
    // Tests put a recording back end here.
    static void SetPlatformImplementation(std::unique_ptr<PlatformBase> impl) { s_Impl = std::move(impl); }

    static inline engine::Event<bool> OnSystemOverlay;
    static inline engine::Event<OperationMode> OnOperationModeChange;
    static inline engine::Event<bool> OnRunningOnBackground;

    // The engine's boot moments.
    static void BeforeSplashScreen();
    static void BeforeFirstSceneLoaded();
    static void AfterFirstSceneLoaded();

    static bool CheckRuntimePlatform();
    static std::unique_ptr<PlatformBase> GetPlatformImplementation() { return std::make_unique<PlatformStandaloneImpl>(); }
    static void CreateInstance();
    static int VSyncInit(const PlatformSettings& settings);
    static engine::Routine VSyncWorkaround_C(int targetFPS);
    void OnStartUserEngagement(std::function<void()> callback);

    // Forgets the manager, back end and settings (tests; a program boots once).
    static void ResetForTests();

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static void EnsureImplementation()
    {
        if (!s_Impl) s_Impl = GetPlatformImplementation();
    }
    static inline std::unique_ptr<PlatformBase> s_Impl;
};

// The object name of the manager: "(Singleton) Tessmark.Porting.Platform.PlatformManager".
std::string ManagerObjectName();

} // namespace Tessmark::Porting::Platform
