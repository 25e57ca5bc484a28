/*
 * Runs save, load, existence and delete requests one at a time and reports each result through a
 * handler on the file object or through an awaitable task. A request is queued, moved into the
 * single current slot and executed by the back end, which marks the start, does the disk work,
 * calls the handler and then finishes the operation, and that starts the next one. The generic
 * back end does this synchronously, so handlers must be set before the request is made. File
 * objects are held by pointer and must outlive their requests.
 */
#include "platform/porting/SaveDataManager.hpp"

#include <fstream>
#include <system_error>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"

namespace Tessmark::Porting::SaveData {
namespace {
constexpr const char* kFallbackDirName = "PortingSaves";

// The generic back end asks for this once, in its constructor, while FullPath asks on each call. A
// later change of the settings would thus reach FullPath but not the back end's dataPath.
std::string DirName()
{
    const Platform::PortingRuntimeSettings_SO* settings = Platform::PortingRuntimeSettings_SO::Instance();
    return settings && !settings->dirName.empty() ? settings->dirName : kFallbackDirName;
}

SaveDataManager& Manager() { return SaveDataManager::Instance(); }

// Calls a copy: a one-shot handler clears its own field while it runs.
template <class F, class V>
void Report(const F& callback, const V& value)
{
    if (!callback) return;
    const F copy = callback;
    copy(value);
}
} // namespace

std::string File_Base::FullPath() const { return DirName() + Path(); }

// Takes the name without its last extension: "slot1.sav" gives "slot1".
std::string File_Base::DirNamePS5() const { return std::filesystem::path(fileName).stem().string(); }

void SaveDataOperation::Execute()
{
    SaveDataManager::SaveDataImpl* impl = Manager().CurrentPlatformImpl();
    if (!impl) {
        engine::Log::Error("porting save: a request for '" + file->fileName + "' came before the save back end exists");
        SaveDataOperation self = *this;   // this one is the manager's current, ended below
        // This empties the current slot and so destroys the object this method is running on; from
        // here on only the copy may be used. Freeing the slot before Drop also lets a handler's
        // new request start at once.
        Manager().EndCurrentUnreported();
        self.Drop();
        return;
    }
    switch (currentOperation) {
    case OperationType::Write: impl->Save(*this); break;
    case OperationType::Read: impl->Load(*this); break;
    case OperationType::Exists: impl->Exists(*this); break;
    case OperationType::Delete: impl->Delete(*this); break;
    case OperationType::Mount:
    case OperationType::UnMount: break;
    }
}

void SaveDataOperation::Drop()
{
    // An awaitable request clears its handler first, since that handler would otherwise fire for a
    // later request on the same file, and then fails its task. A plain request has no onDropped,
    // so its handler is called with a failure result and stays set.
    if (onDropped) {
        // The awaitable form's one-shot handler goes with it.
        switch (currentOperation) {
        case OperationType::Read: file->OnLoadedData = nullptr; break;
        case OperationType::Write: file->OnSave = nullptr; break;
        case OperationType::Exists: file->OnExists = nullptr; break;
        case OperationType::Delete: file->OnDelete = nullptr; break;
        default: break;
        }
        onDropped();
        return;
    }
    switch (currentOperation) {
    case OperationType::Read:
        // An empty optional means failure. An empty file is a different case: Load reports it as
        // present data of zero bytes.
        Report(file->OnLoadedData, std::optional<Bytes>());
        break;
    case OperationType::Write:
        Report(file->OnSave, false);
        break;
    case OperationType::Exists:
        Report(file->OnExists, false);
        break;
    case OperationType::Delete:
        Report(file->OnDelete, false);
        break;
    default: break;
    }
}

// With nothing in progress the request runs before this returns. Made from inside a handler, it
// waits in the queue, because the current slot is still taken until the handler's operation
// finishes.
void SaveDataManager::Request(UserProfiles::User* user, File_Base& file, OperationType type, std::function<void()> onDropped)
{
    // The first file object registered under a name stays; a second one with the same name is not
    // recorded here, though its request still runs.
    m_FilesInGame.try_emplace(file.fileName, &file);
    SaveDataOperation op(user, &file, type);
    op.onDropped = std::move(onDropped);
    m_Queue.push_back(std::move(op));
    ProcessQueueOperation();
}

void SaveDataManager::Load(UserProfiles::User* user, File_Base& file) { Request(user, file, OperationType::Read); }
void SaveDataManager::Save(UserProfiles::User* user, File_Base& file) { Request(user, file, OperationType::Write); }
void SaveDataManager::Exists(UserProfiles::User* user, File_Base& file) { Request(user, file, OperationType::Exists); }
void SaveDataManager::Delete(UserProfiles::User* user, File_Base& file) { Request(user, file, OperationType::Delete); }

namespace {
// Puts a one-shot handler into the chosen field, replacing what was there, and returns a task that
// the handler completes. The field is a member pointer, so one function serves OnSave, OnExists
// and OnDelete.
SaveTask<bool> BoolTask(File_Base& file, std::function<void(bool)> File_Base::*field)
{
    SaveTask<bool> task;
    File_Base* f = &file;
    f->*field = [task, f, field](bool ok) {
        // This assignment destroys the handler stored in the field. The captures used on the next
        // line survive because Report runs a copy.
        f->*field = nullptr;   // one report only
        task.Complete(ok);
    };
    return task;
}
} // namespace

SaveTask<bool> SaveDataManager::SaveAsync(UserProfiles::User* user, File_Base& file)
{
    // The handler must be in place before Request, which may finish the whole save before it
    // returns; the task handed back can therefore be complete already.
    SaveTask<bool> task = BoolTask(file, &File_Base::OnSave);
    Request(user, file, OperationType::Write, [task] { task.Fail(); });
    return task;
}
SaveTask<bool> SaveDataManager::ExistsAsync(UserProfiles::User* user, File_Base& file)
{
    SaveTask<bool> task = BoolTask(file, &File_Base::OnExists);
    Request(user, file, OperationType::Exists, [task] { task.Fail(); });
    return task;
}
SaveTask<bool> SaveDataManager::DeleteAsync(UserProfiles::User* user, File_Base& file)
{
    SaveTask<bool> task = BoolTask(file, &File_Base::OnDelete);
    Request(user, file, OperationType::Delete, [task] { task.Fail(); });
    return task;
}

void SaveDataManager::ProcessQueueOperation()
{
    // A filled slot means an operation is in progress; OnFinishOperation calls here again once
    // it's done.
    if (m_Current || m_Queue.empty()) return;
    m_Current.emplace(std::move(m_Queue.front()));
    m_Queue.pop_front();
    // The operation may finish inside this call and the slot may then hold the next one or
    // nothing, so m_Current must not be relied on afterwards.
    m_Current->Execute();
}

void SaveDataManager::BeginOperation(SaveDataOperation& op)
{
    // Usually op is the current operation itself. One handed straight to a back end is copied into
    // the slot, so that finishing it works the same way.
    if (!m_Current || &*m_Current != &op) m_Current.emplace(op);
    switch (op.currentOperation) {
    case OperationType::Write: isSaving = true; break;
    case OperationType::Read: isLoading = true; break;
    case OperationType::Exists: isSearchingExistence = true; break;
    case OperationType::Delete: isDeleting = true; break;
    default: break;
    }
}

void SaveDataManager::OnFinishOperation(SaveDataOperation& op)
{
    switch (op.currentOperation) {
    case OperationType::Write: isSaving = false; break;
    case OperationType::Read:
        // Records that a load ran, not that it succeeded; the result isn't known here.
        op.file->loadedAtLeastOnce = true;
        isLoading = false;
        break;
    case OperationType::Exists:
        op.file->existenceAtLeastOnce = true;
        isSearchingExistence = false;
        break;
    case OperationType::Delete:
        op.file->loadedAtLeastOnce = false;
        op.file->existenceAtLeastOnce = false;
        isDeleting = false;
        break;
    default: break;
    }
    // The op argument usually refers to the object in this slot, so everything needed from it is
    // read above and it must not be touched below.
    m_Current.reset();
    if (!m_Queue.empty()) ProcessQueueOperation();
}

// Frees the slot without calling a handler; the caller has to report the outcome itself, as
// Execute does through Drop.
void SaveDataManager::EndCurrentUnreported()
{
    m_Current.reset();
    isLoading = isSaving = isSearchingExistence = isDeleting = false;
    if (!m_Queue.empty()) ProcessQueueOperation();
}

void SaveDataManager::ClearQueueOperation()
{
    // Dropped requests complete as failed: a waiting caller must not wait for ever.
    std::deque<SaveDataOperation> dropped;
    // Handlers called by Drop may make new requests. Those go into the now empty m_Queue and not
    // into the list being walked, whose iterators they could invalidate.
    dropped.swap(m_Queue);
    for (SaveDataOperation& op : dropped) op.Drop();
    m_Current.reset();
    isLoading = isSaving = isSearchingExistence = isDeleting = false;
}

void SaveDataManager::BeforeSplashScreen()
{
    // Until this has run there is no back end: the forwarded moments below do nothing and Execute
    // drops requests.
    m_Impl = GetPlatformImplementation();
    Utilities::Guard("SaveData.BeforeSplashScreen", [&] { m_Impl->BeforeSplashScreen(); });
}

#define BM_FORWARD(name)                                                              \
    void SaveDataManager::name()                                                      \
    {                                                                                 \
        if (m_Impl) Utilities::Guard("SaveData." #name, [&] { m_Impl->name(); });     \
    }
BM_PORTING_LATER_LIFECYCLE(BM_FORWARD)
#undef BM_FORWARD

// The generic back end.
SaveDataManager::SaveDataStandaloneImpl::SaveDataStandaloneImpl() : dataPath(engine::Paths::PersistentDataPath() / DirName()) {}

// Keeps files directly inside dataPath. "slot1.sav" passes; "a/b.sav" and ".." are refused, and so
// is "a..b", because two dots count anywhere in the name.
bool SaveDataManager::SaveDataStandaloneImpl::IsRefusedName(const std::string& name)
{
    return name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
           name.find("..") != std::string::npos;
}

namespace {
bool Refused(const File_Base& file)
{
    if (!SaveDataManager::SaveDataStandaloneImpl::IsRefusedName(file.fileName)) return false;
    engine::Log::Error("porting save: refused the file name '" + file.fileName + "' (empty, a folder separator or \"..\")");
    return true;
}
} // namespace

void SaveDataManager::SaveDataStandaloneImpl::Save(SaveDataOperation& op)
{
    SaveDataManager& m = Manager();
    m.BeginOperation(op);
    // Bound to the file and not to the operation, so it stays usable even if the handler empties
    // the current slot.
    File_Base& file = *op.file;
    lastWritePieces.clear();
    bool ok = false;
    // Empty data is not written: the request reports false and an earlier save stays as it is.
    if (!Refused(file) && !file.dataToSave.empty()) {
        // Into a temporary file renamed over the old one: a failed write never cuts the last save.
        std::error_code ec;
        std::filesystem::create_directories(dataPath, ec);
        const std::filesystem::path target = dataPath / file.fileName;
        // In the same folder as the target, so the rename needs no copy across file systems.
        const std::filesystem::path temp = dataPath / (file.fileName + ".tmp");
        if (!ec) {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            ok = static_cast<bool>(out);
            // Writes piece by piece and stops at the first failure. If kPieceSize were 4, ten
            // bytes would go out as 4, 4 and 2.
            for (size_t at = 0; ok && at < file.dataToSave.size(); at += kPieceSize) {
                const size_t n = std::min(kPieceSize, file.dataToSave.size() - at);
                out.write(reinterpret_cast<const char*>(file.dataToSave.data() + at), static_cast<std::streamsize>(n));
                ok = static_cast<bool>(out);
                if (ok) lastWritePieces.push_back(n);
            }
            // Closing flushes bytes still in the buffer, so a full disk may show only now. The
            // check therefore follows the close and comes before the rename.
            out.close();
            ok = ok && !out.fail();
            if (ok) {
                std::filesystem::rename(temp, target, ec);
                ok = !ec;
            }
            if (!ok) std::filesystem::remove(temp, ec);
        }
        if (!ok) engine::Log::Error("porting save: '" + target.string() + "' could not be written");
    }
    // Reported while the operation is still current, so isSaving is true inside the handler and
    // requests made there are queued until the finish below.
    Report(file.OnSave, ok);
    // The handler may have called ClearQueueOperation, which destroys the operation op refers to.
    // The slot is looked up afresh for that reason, and an empty one needs no finish.
    if (m.currentSaveDataOperation()) m.OnFinishOperation(*m.currentSaveDataOperation());
}

void SaveDataManager::SaveDataStandaloneImpl::Load(SaveDataOperation& op)
{
    SaveDataManager& m = Manager();
    m.BeginOperation(op);
    File_Base& file = *op.file;
    lastReadPieces.clear();
    std::optional<Bytes> data;
    std::error_code ec;
    const std::filesystem::path path = dataPath / file.fileName;
    if (!Refused(file) && std::filesystem::is_regular_file(path, ec)) {
        const auto size = std::filesystem::file_size(path, ec);
        std::ifstream in(path, std::ios::binary);
        // On error file_size returns the largest value of its type, so ec must be tested before
        // the buffer is sized from it.
        if (!ec && in) {
            Bytes buffer(static_cast<size_t>(size));
            bool ok = true;
            for (size_t at = 0; ok && at < buffer.size(); at += kPieceSize) {
                const size_t n = std::min(kPieceSize, buffer.size() - at);
                in.read(reinterpret_cast<char*>(buffer.data() + at), static_cast<std::streamsize>(n));
                // A piece shorter than asked for ends the loop and data stays empty: the handler
                // gets the whole file or nothing.
                ok = in.gcount() == static_cast<std::streamsize>(n);
                if (ok) lastReadPieces.push_back(n);
            }
            if (ok) data = std::move(buffer);
        }
    }
    Report(file.OnLoadedData, data);
    if (m.currentSaveDataOperation()) m.OnFinishOperation(*m.currentSaveDataOperation());
}

void SaveDataManager::SaveDataStandaloneImpl::Exists(SaveDataOperation& op)
{
    SaveDataManager& m = Manager();
    m.BeginOperation(op);
    std::error_code ec;
    // A folder of that name counts as not found, and so does a failed lookup.
    const bool found = !Refused(*op.file) && std::filesystem::is_regular_file(dataPath / op.file->fileName, ec);
    Report(op.file->OnExists, found);
    if (m.currentSaveDataOperation()) m.OnFinishOperation(*m.currentSaveDataOperation());
}

void SaveDataManager::SaveDataStandaloneImpl::Delete(SaveDataOperation& op)
{
    SaveDataManager& m = Manager();
    m.BeginOperation(op);
    std::error_code ec;
    bool deleted = false;
    if (!Refused(*op.file)) {
        const std::filesystem::path path = dataPath / op.file->fileName;
        // A file that wasn't there reports false, so true means that this call removed it.
        deleted = std::filesystem::is_regular_file(path, ec) && std::filesystem::remove(path, ec) && !ec;
    }
    Report(op.file->OnDelete, deleted);
    if (m.currentSaveDataOperation()) m.OnFinishOperation(*m.currentSaveDataOperation());
}

} // namespace Tessmark::Porting::SaveData
