#pragma once
// The porting library's save service: one queue of read, write, exists and delete requests with
// callbacks or awaitable tasks, carried out by a platform back end. The generic back end keeps each
// file as plain bytes under the user folder / the settings' dirName, synchronously inside the request.
#include <any>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.hpp"
#include "platform/porting/PlatformManager.hpp"
#include "platform/porting/UserProfiles.hpp"
#include "platform/porting/Utilities.hpp"

namespace Tessmark::Porting::SaveData {

using Bytes = std::vector<uint8_t>;

enum class OperationType { Mount = 0, Write = 1, Read = 2, Exists = 3, Delete = 4, UnMount = 5 };

// A task completed by the save service; awaitable inside an engine routine.
template <class T>
class SaveTask {
public:
    struct State {
        bool completed = false;
        bool failed = false;   // dropped from the queue before it ran
        T result{};
    };
    SaveTask() : m_State(std::make_shared<State>()) {}
    bool IsCompleted() const { return m_State->completed; }
    bool IsFailed() const { return m_State->failed; }
    const T& Result() const { return m_State->result; }
    void Complete(T value) const
    {
        if (m_State->completed) return;
        m_State->result = std::move(value);
        m_State->completed = true;
    }
    void Fail() const
    {
        if (m_State->completed) return;
        m_State->failed = true;
        m_State->completed = true;
    }
    bool await_ready() const noexcept { return m_State->completed; }
    void await_suspend(engine::Routine::CoHandle h) const
    {
        auto state = m_State;
        engine::WaitUntil([state] { return state->completed; }).await_suspend(h);
    }
    const T& await_resume() const { return m_State->result; }

private:
    std::shared_ptr<State> m_State;
};

class File_Base {
public:
    using LoadedCallback = std::function<void(const std::optional<Bytes>&)>;
    File_Base(std::string fileName, std::string subDirectory, LoadedCallback onLoadedData)
        : fileName(std::move(fileName)), subDirectory(std::move(subDirectory)), OnLoadedData(std::move(onLoadedData)) {}
    File_Base(bool /*isPS5*/, std::string fileName, std::string subDirectory, LoadedCallback onLoadedData, std::string iconName,
              std::string saveTitle, std::string subTitle, std::string details)
        : fileName(std::move(fileName)), subDirectory(std::move(subDirectory)), OnLoadedData(std::move(onLoadedData)),
          iconNamePS5(std::move(iconName)), saveTitlePS5(std::move(saveTitle)), subtitlePS5(std::move(subTitle)),
          detailsPS5(std::move(details)) {}

    std::string fileName;
    std::string subDirectory;
    Bytes dataToSave;
    std::any rawData;
    OperationType currentOperationType = OperationType::Mount;
    LoadedCallback OnLoadedData;
    std::function<void(bool)> OnDelete;
    std::function<void(bool)> OnSave;
    std::function<void(bool)> OnExists;
    std::function<void()> OnSaveDataNotFound;
    bool loadedAtLeastOnce = false;
    bool existenceAtLeastOnce = false;
    std::string iconNamePS5;
    std::string saveTitlePS5 = "Autosave - Burrowmere";
    std::string subtitlePS5 = "Burrowmere Save";
    std::string detailsPS5 = "ui-key-savedata-details";

    std::string Path() const { return subDirectory.empty() ? "/" + fileName : "/" + subDirectory + "/" + fileName; }
    std::string FullPath() const;
    std::string IconPathPS5() const { return "/app0/Media/StreamingAssets/" + iconNamePS5; }
    std::string DirNamePS5() const;
    template <class T>
    void SetRawData(std::shared_ptr<T> data) { rawData = std::move(data); }
    template <class T>
    std::shared_ptr<T> GetRawData() const { return ExtensionMethods::CastTo<T>(rawData); }
};

class SaveDataOperation {
public:
    SaveDataOperation(UserProfiles::User* user, File_Base* file, OperationType type) : file(file), user(user), currentOperation(type) {}
    void Execute();
    // Completes this request as failed: its task, or else its file's callback of its kind.
    void Drop();
    File_Base* file;
    UserProfiles::User* user;
    OperationType currentOperation;
    std::function<void()> onDropped;   // set by the awaitable forms
};

class PS5AutoSaveProcess {};

class SaveDataManager : public Utilities::Singleton<SaveDataManager>, public Utilities::ILifecycleEvents {
public:
    class SaveDataImpl : public Utilities::LifecycleDefaults {
    public:
        virtual void Load(SaveDataOperation& /*op*/) {}
        virtual void Save(SaveDataOperation& /*op*/) {}
        virtual void Exists(SaveDataOperation& /*op*/) {}
        virtual void Delete(SaveDataOperation& /*op*/) {}
        virtual std::vector<Platform::StorageFile*> GetAllFiles(Platform::StorageFile::FileType /*type*/) { return {}; }
    };
    class SaveDataStandaloneImpl : public SaveDataImpl {
    public:
        SaveDataStandaloneImpl();
        void Load(SaveDataOperation& op) override;
        void Save(SaveDataOperation& op) override;
        void Exists(SaveDataOperation& op) override;
        void Delete(SaveDataOperation& op) override;
        std::filesystem::path dataPath;
        // The sizes of the pieces the latest write and read moved, in order.
        std::vector<size_t> lastWritePieces;
        std::vector<size_t> lastReadPieces;
        static constexpr size_t kPieceSize = 1000;
        // A name the back end refuses: empty, a separator, or "..".
        static bool IsRefusedName(const std::string& name);
    };

    static std::unique_ptr<SaveDataImpl> GetPlatformImplementation() { return std::make_unique<SaveDataStandaloneImpl>(); }
    SaveDataImpl* CurrentPlatformImpl() const { return m_Impl.get(); }
    void SetImplementation(std::unique_ptr<SaveDataImpl> impl) { m_Impl = std::move(impl); }

    void Load(UserProfiles::User* user, File_Base& file);
    void Save(UserProfiles::User* user, File_Base& file);
    void Exists(UserProfiles::User* user, File_Base& file);
    void Delete(UserProfiles::User* user, File_Base& file);
    // Bytes as they are, a string as UTF-8 text, anything else read as JSON from that text.
    template <class T>
    SaveTask<T> LoadAsync(UserProfiles::User* user, File_Base& file);
    SaveTask<bool> SaveAsync(UserProfiles::User* user, File_Base& file);
    SaveTask<bool> ExistsAsync(UserProfiles::User* user, File_Base& file);
    SaveTask<bool> DeleteAsync(UserProfiles::User* user, File_Base& file);

    void ProcessQueueOperation();
    void OnFinishOperation(SaveDataOperation& op);
    // Drops every queued request, completing each with a failure, and ends the current one unreported.
    void ClearQueueOperation();
    bool IsBusy() const { return isLoading || isSaving || isSearchingExistence || isDeleting; }
    SaveDataOperation* currentSaveDataOperation() { return m_Current ? &*m_Current : nullptr; }
    size_t QueuedCount() const { return m_Queue.size(); }
    const std::map<std::string, File_Base*>& FilesInGame() const { return m_FilesInGame; }

    bool isLoading = false;
    bool isSaving = false;
    bool isSearchingExistence = false;
    bool isDeleting = false;
    static inline engine::Event<> OnSaveBusy;
    static inline engine::Event<> OnSaveBroken;
    static inline engine::Event<> OnSaveNoSpace;
    static inline engine::Event<> OnFinishLoad;
    static inline engine::Event<bool> OnSaveDataInitialized;
    static inline bool IsReady = false;

    void BeforeSplashScreen() override;
    void BeforeFirstSceneLoaded() override;
    void OnCreated() override;
    void AfterFirstSceneLoaded() override;
    void OnEnabled() override;
    void OnStarted() override;
    void OnFixedStep() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    // The back end marks its operation current and busy (the queue may have handed it over already).
    void BeginOperation(SaveDataOperation& op);
    // Ends the current operation without its report and goes on with the queue.
    void EndCurrentUnreported();

private:
    friend class Utilities::Singleton<SaveDataManager>;
    SaveDataManager() = default;
    void Request(UserProfiles::User* user, File_Base& file, OperationType type, std::function<void()> onDropped = {});

    std::unique_ptr<SaveDataImpl> m_Impl;
    std::map<std::string, File_Base*> m_FilesInGame;   // the first file object of each name
    std::deque<SaveDataOperation> m_Queue;
    std::optional<SaveDataOperation> m_Current;
};

template <class T>
SaveTask<T> SaveDataManager::LoadAsync(UserProfiles::User* user, File_Base& file)
{
    SaveTask<T> task;
    File_Base* f = &file;
    file.OnLoadedData = [task, f](const std::optional<Bytes>& bytes) {
        f->OnLoadedData = nullptr;   // one report only
        if (!bytes) {
            if (f->OnSaveDataNotFound) f->OnSaveDataNotFound();
            task.Complete(T{});
            return;
        }
        if constexpr (std::is_same_v<T, Bytes>) {
            task.Complete(*bytes);
        } else if constexpr (std::is_same_v<T, std::string>) {
            task.Complete(Utilities::DataHelper::GetStringFromByteArray(*bytes));
        } else {
            try {
                task.Complete(Utilities::DataHelper::GetObjectFromBytesJson<T>(*bytes));
            } catch (const std::exception& e) {
                engine::Log::Error("porting save: '" + f->fileName + "' is no readable JSON: " + e.what());
                task.Fail();
            }
        }
    };
    Request(user, file, OperationType::Read, [task] { task.Fail(); });
    return task;
}

} // namespace Tessmark::Porting::SaveData
