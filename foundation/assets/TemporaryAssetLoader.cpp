/*
 * Reads a table of asset ids and addresses, then loads assets on request in two steps: a
 * background read of the file's text, and a build by the asset type's reader on the thread that
 * finishes the load. LoadAsync and Get both go through Load, which creates the handle and queues
 * it in m_Pending; OnUpdate, or a Get that waits, then hands it to Finish, which runs the reader.
 * One wrapper per id keeps the address, the current handle and the user count, and UnloadAsset
 * drops the handle with the last user. The static entry points work on the loader in s_Instance,
 * so one must be awake before they are used.
 */
#include "foundation/assets/TemporaryAssetLoader.hpp"

#include <algorithm>
#include <array>

#include "engine/assets/Assets.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/World.hpp"

namespace {
using ASSET_ID = TemporaryAssetLoader::ASSET_ID;

// Position is the enum value, so the order must match ASSET_ID exactly: BUNDLE_SHARED is value 34
// and must be entry 34. Too many names fail to compile, but too few leave empty names at the end,
// and a swapped pair makes table entries load under the wrong id.
constexpr std::array<std::string_view, TemporaryAssetLoader::kAssetIdCount> kAssetIdNames = {
    "OVERWORLD", "OVERWORLD_CREDITS_CUTSCENE", "SNOW_GLOBE_CANVAS", "SNOW_GLOBE_OBJECTS", "CUT_SNOW_1", "CUT_SNOW_2",
    "SCRAP_ZIROVE_INTRO", "VAULT_ENTRANCE", "ZORID_OZAVUV_END", "RIDUR_FLYBY_DK", "RIDUR_FLYBY_ML",
    "RIDUR_FLYBY_HIVE", "RIDUR_FLYBY_WATER", "RIDUR_FLYBY_SMELT", "RIDUR_FLYBY_MUSHROOM", "CREDITS_PRE",
    "CREDITS_POST", "BREAK_COG_MACHINE_SUCCEED", "ENCHANTRESS_INTRO", "ZORID_OZAVUV_END_TRUE",
    "ZORID_OZAVUV_END_TRUE_FAIL", "PROTECT_SKELETON_KEY_SUCCEED", "ENCHANTRESS_END", "CREDITS_FLYBY_SPORE",
    "CREDITS_FLYBY_TINKER", "CREDITS_FLYBY_MOLE", "CREDITS_FLYBY_HIVE", "CREDITS_FLYBY_SCRAP", "CREDITS_FLYBY_RIDUR",
    "ADDITIONAL_OBJECT_DELVAR", "ADDITIONAL_OBJECT_RAVADA_VUZAZI", "ADDITIONAL_OBJECT_AMULET",
    "ADDITIONAL_OBJECT_ENCHANTRESS", "ADDITIONAL_OBJECT_THE_END_TEXT",
    "BUNDLE_SHARED", "BUNDLE_MUSHROOM", "BUNDLE_SMELT", "BUNDLE_FOUNTAIN", "BUNDLE_HIVE", "BUNDLE_MAGIC_LANDFILL",
    "BUNDLE_DK_CASTLE", "BUNDLE_CRYSTAL_CORE",
    "BUNDLE_DLC_1_OVERWORLD", "BUNDLE_DLC_1_SHARED", "BUNDLE_DLC_1_MUSHROOM", "BUNDLE_DLC_1_SMELT",
    "BUNDLE_DLC_1_FOUNTAIN", "BUNDLE_DLC_1_HIVE", "BUNDLE_DLC_1_MAGIC_LANDFILL", "BUNDLE_DLC_1_DK_CASTLE",
    "BUNDLE_DLC_1_CRYSTAL_CORE",
    "BUNDLE_DLC_2_OVERWORLD", "BUNDLE_DLC_2_SHARED", "BUNDLE_DLC_2_MUSHROOM", "BUNDLE_DLC_2_SMELT",
    "BUNDLE_DLC_2_FOUNTAIN", "BUNDLE_DLC_2_HIVE", "BUNDLE_DLC_2_MAGIC_LANDFILL", "BUNDLE_DLC_2_DK_CASTLE",
    "BUNDLE_DLC_2_CRYSTAL_CORE",
    "BUNDLE_DLC_3_OVERWORLD", "BUNDLE_DLC_3_SHARED", "BUNDLE_DLC_3_MUSHROOM", "BUNDLE_DLC_3_SMELT",
    "BUNDLE_DLC_3_FOUNTAIN", "BUNDLE_DLC_3_HIVE", "BUNDLE_DLC_3_MAGIC_LANDFILL", "BUNDLE_DLC_3_DK_CASTLE",
    "BUNDLE_DLC_3_CRYSTAL_CORE",
    "RIDUR_FLYBY_SMELT_AMBUSH",
};

constexpr std::string_view kGreen = "#72b36f";
constexpr std::string_view kRed = "#d1605a";
// Newest table version this reader knows. A table without a version counts as 1, and a higher one
// only draws a warning.
constexpr int kAssetTableVersion = 1;

std::string NameOf(ASSET_ID id) { return std::string(TemporaryAssetLoader::AssetIdName(id)); }

// The static calls can come when no loader exists; this logs which request was lost and answers
// nullptr, so the caller can back out. The what text carries its own article, as in "a load".
TemporaryAssetLoader* RequireInstance(ASSET_ID id, std::string_view what)
{
    TemporaryAssetLoader* loader = TemporaryAssetLoader::Instance();
    if (!loader) {
        engine::Log::Error("temporary asset loader: " + std::string(what) + " of " + NameOf(id) +
                           " asked with no loader in the scene; treated as a failed load");
    }
    return loader;
}
} // namespace

std::string_view TemporaryAssetLoader::AssetIdName(ASSET_ID id)
{
    // Ids may be computed by arithmetic, so the value is range-checked before it indexes the
    // table.
    const int i = static_cast<int>(id);
    if (i < 0 || i >= kAssetIdCount) return "?";
    return kAssetIdNames[static_cast<size_t>(i)];
}

// Exact, case-sensitive search; the index found is the enum value. Names not in the table give
// nullopt.
std::optional<TemporaryAssetLoader::ASSET_ID> TemporaryAssetLoader::AssetIdFromName(std::string_view name)
{
    for (size_t i = 0; i < kAssetIdNames.size(); ++i) {
        if (kAssetIdNames[i] == name) return static_cast<ASSET_ID>(i);
    }
    return std::nullopt;
}

// Result casts from a void pointer, which checks nothing itself, so the type recorded when the
// load started must equal the one asked for. Without a result (unfinished, failed or released) it
// answers false and logs nothing, since Finish has already reported a failure.
bool TemporaryAssetLoader::LoadHandle::CheckResultType(std::type_index wanted) const
{
    if (!m_Result) return false;
    if (wanted != m_Type) {
        engine::Log::Error("temporary asset loader: asset " + m_Name + " was loaded as another type than requested");
        return false;
    }
    return true;
}

void TemporaryAssetLoader::OnAwake()
{
    // A second loader removes its own object and returns before reading the table, so the first
    // one keeps its assets and user counts.
    if (s_Instance && s_Instance != this) {
        engine::Destroy(&GetObject());
        return;
    }
    s_Instance = this;
    // Only an object without a parent is marked to survive scene changes; a child lives as long as
    // its parent does.
    if (!GetObject().Parent()) engine::World::Get().DontDestroyOnLoad(GetObject());
    LoadAssetTable(engine::Paths::DataPath() / kAssetTablePath);
}

void TemporaryAssetLoader::OnDestroy()
{
    // A rejected duplicate is destroyed too, and it must not clear the pointer to the loader in
    // use.
    if (s_Instance == this) s_Instance = nullptr;
}

void TemporaryAssetLoader::OnUpdate()
{
    // The background part of every load started before this frame completes here.
    std::vector<std::shared_ptr<LoadHandle>> pending = std::move(m_Pending);
    // The loop walks a local list because Finish runs reader code, which may start new loads and
    // push to m_Pending; those wait for a later frame.
    m_Pending.clear();
    for (auto& h : pending) {
        // A reader run earlier in this loop may have released this handle, or finished it through
        // Get, while the local list still holds it.
        if (!h->m_Valid || h->m_Done) continue;
        if (h->m_ReadDone && !h->m_ReadDone()) {
            m_Pending.push_back(h);   // still reading in the background
            continue;
        }
        Finish(*h);
    }
}

// A false answer means that nothing was taken from the file. Bad entries are skipped one by one
// and the answer is still true.
bool TemporaryAssetLoader::LoadAssetTable(const std::filesystem::path& file)
{
    const std::string source = file.string();
    std::optional<std::string> text = engine::Files::ReadText(file);
    if (!text) {
        engine::Log::Error("temporary asset table '" + source + "' cannot be read; no temporary assets are known");
        return false;
    }
    std::string err;
    std::optional<engine::Value> doc = engine::Value::Parse(*text, &err);
    if (!doc || !doc->IsObject()) {
        engine::Log::Error("temporary asset table '" + source + "' is malformed (" + err +
                           "); no temporary assets are known");
        return false;
    }
    const int version = (*doc)["version"].AsInt(1);
    if (version > kAssetTableVersion) {
        engine::Log::Warning("temporary asset table '" + source + "' has version " + std::to_string(version) +
                             ", newer than " + std::to_string(kAssetTableVersion) + "; reading what is known");
    }
    const engine::Value& assets = (*doc)["assets"];
    // Tracks ids of this table only: the first entry for an id wins within one file, yet it still
    // replaces an address set earlier by another table or by AddAsset.
    std::vector<ASSET_ID> seen;
    for (size_t i = 0; i < assets.Size(); ++i) {
        const engine::Value& e = assets[i];
        const std::string idName = e["id"].AsString();
        const std::string address = e["address"].AsString();
        std::optional<ASSET_ID> id = AssetIdFromName(idName);
        if (!id) {
            engine::Log::Error("temporary asset table '" + source + "': entry " + std::to_string(i) +
                               " names unknown asset id '" + idName + "'; skipped");
            continue;
        }
        // The joined path is thrown away; the call only tests whether the address stays below its
        // root. Absolute paths can come in through AddAsset, which has no such test.
        if (address.empty() || !engine::Paths::SafeJoin(".", address)) {
            engine::Log::Error("temporary asset table '" + source + "': asset " + idName + " has address '" +
                               address + "', expected a relative path under the data folder; skipped");
            continue;
        }
        if (std::find(seen.begin(), seen.end(), *id) != seen.end()) {
            engine::Log::Error("temporary asset table '" + source + "': asset " + idName +
                               " is listed twice; the first address is kept");
            continue;
        }
        seen.push_back(*id);
        AddAsset(*id, address);
    }
    return true;
}

// Changing a known address leaves the current handle and user count alone, so the new address
// takes effect at the first load after a release. Adding a new id may move the vector and
// invalidate pointers from GetAssetByID.
void TemporaryAssetLoader::AddAsset(ASSET_ID id, std::filesystem::path reference)
{
    for (TempAssetWrapper& w : m_Assets) {
        if (w.id == id) {
            w.reference = std::move(reference);
            return;
        }
    }
    m_Assets.push_back(TempAssetWrapper{id, std::move(reference), nullptr, 0});
}

// The pointer leads into m_Assets, so use it at once and don't keep it across AddAsset.
TemporaryAssetLoader::TempAssetWrapper* TemporaryAssetLoader::GetAssetByID(ASSET_ID id)
{
    if (!s_Instance) return nullptr;
    for (TempAssetWrapper& w : s_Instance->m_Assets) {
        if (w.id == id) return &w;
    }
    return nullptr;
}

// True once the load has finished, even when it produced no asset; LoadHandle::Succeeded tells the
// two apart.
bool TemporaryAssetLoader::IsAssetLoaded(ASSET_ID id)
{
    TempAssetWrapper* w = GetAssetByID(id);
    return w && w->handle && w->handle->IsValid() && w->handle->IsDone();
}

int TemporaryAssetLoader::UserCount(ASSET_ID id)
{
    TempAssetWrapper* w = GetAssetByID(id);
    return w ? w->users : 0;
}

std::filesystem::path TemporaryAssetLoader::Resolve(const std::filesystem::path& reference) const
{
    if (reference.is_absolute()) return reference;
    return engine::Paths::DataPath() / reference;
}

// Starts a read only when no valid handle exists. Otherwise the type and reader passed here are
// dropped and the first request's stay in force, so asking for the same id as another type ends in
// a null Result. A failed load also keeps its handle, so it is not tried again until UnloadAsset
// releases it.
void TemporaryAssetLoader::Load(TempAssetWrapper& w, std::type_index type, AssetReader reader)
{
    const std::string name = NameOf(w.id);
    if (w.handle && w.handle->IsValid()) {
        Log("Asset " + name + (w.handle->IsDone() ? " was already loaded." : " was already loading."), true);
        return;
    }
    Log("Asset " + name + " was not loading, starting load.", true);
    auto h = std::make_shared<LoadHandle>();
    h->m_Name = name;
    h->m_Path = Resolve(w.reference);
    h->m_Type = type;
    h->m_Reader = std::move(reader);
    const std::filesystem::path path = h->m_Path;
    // The path is captured by value because the read runs in the background, where it must not
    // touch the handle or the loader. An unreadable file becomes a null pointer, which
    // m_WaitForText turns into nullopt for the reader.
    engine::AssetHandle<void> read = engine::Assets::LoadAsync([path](std::function<void(float)>) -> std::shared_ptr<void> {
        std::optional<std::string> text = engine::Files::ReadText(path);
        return text ? std::make_shared<std::string>(std::move(*text)) : nullptr;
    });
    h->m_ReadDone = [read] { return read.IsDone(); };
    h->m_ReadProgress = [read] { return read.Progress(); };
    h->m_WaitForText = [read]() -> std::optional<std::string> {
        std::shared_ptr<const void> r = read.WaitForCompletion();
        if (!r) return std::nullopt;
        return *std::static_pointer_cast<const std::string>(r);
    };
    w.handle = h;
    m_Pending.push_back(std::move(h));
}

void TemporaryAssetLoader::Finish(LoadHandle& h)
{
    // Set before the reader runs, so a reader that asks for its own asset gets an unfinished
    // result of nullptr instead of entering Finish again.
    h.m_Done = true;
    try {
        const std::optional<std::string> text =
            h.m_WaitForText ? h.m_WaitForText() : engine::Files::ReadText(h.m_Path);
        h.m_Result = h.m_Reader ? h.m_Reader(text, h.m_Path) : nullptr;
    } catch (const std::exception& e) {
        engine::Log::Error("temporary asset " + h.m_Name + " ('" + h.m_Path.string() + "') threw while loading: " +
                           e.what());
        h.m_Result = nullptr;
    }
    // The closures hold the background read and its text; dropping them frees that memory while
    // the handle lives on.
    h.m_Reader = nullptr;
    h.m_ReadDone = nullptr;
    h.m_ReadProgress = nullptr;
    h.m_WaitForText = nullptr;
    if (!h.m_Result) {
        engine::Log::Error("temporary asset " + h.m_Name + " failed to load from '" + h.m_Path.string() +
                           "'; its users get none");
    }
}

std::shared_ptr<TemporaryAssetLoader::LoadHandle> TemporaryAssetLoader::LoadAsync(ASSET_ID id, bool log,
                                                                                  std::type_index type,
                                                                                  AssetReader reader)
{
    TemporaryAssetLoader* loader = RequireInstance(id, "a load");
    if (!loader) return nullptr;
    if (log) Log("Load asset async " + NameOf(id) + " requested.", true);
    TempAssetWrapper* w = GetAssetByID(id);
    if (!w) {
        engine::Log::Error("temporary asset loader: no address is known for asset " + NameOf(id) +
                           "; treated as a failed load");
        return nullptr;
    }
    loader->Load(*w, type, std::move(reader));
    // Counted even when the load was already running or has failed, so each non-null handle
    // returned here needs its own UnloadAsset. A nullptr answer adds no user and needs none.
    ++w->users;
    return w->handle;
}

std::shared_ptr<TemporaryAssetLoader::LoadHandle> TemporaryAssetLoader::Get(ASSET_ID id, bool log,
                                                                            std::type_index type, AssetReader reader)
{
    TemporaryAssetLoader* loader = RequireInstance(id, "a request");
    if (!loader) return nullptr;
    if (log) Log("Asset " + NameOf(id) + " requested.", true);
    TempAssetWrapper* w = GetAssetByID(id);
    if (!w) {
        engine::Log::Error("temporary asset loader: no address is known for asset " + NameOf(id) +
                           "; treated as a failed load");
        return nullptr;
    }
    // A load started here adds no user: the asset stays loaded with a count of 0 until some
    // UnloadAsset releases it.
    if (!(w->handle && w->handle->IsValid())) loader->Load(*w, type, std::move(reader));
    // Wait for the load, joining one that is already under way.
    std::shared_ptr<LoadHandle> h = w->handle;
    // Finish blocks until the text has arrived. The handle is then taken off the queue, as nothing
    // is left for OnUpdate to do.
    if (!h->IsDone()) {
        loader->Finish(*h);
        std::erase(loader->m_Pending, h);
    }
    return h;
}

void TemporaryAssetLoader::UnloadAsset(ASSET_ID id)
{
    if (!RequireInstance(id, "an unload")) return;
    Log("Unload asset " + NameOf(id) + " requested.", true);
    TempAssetWrapper* w = GetAssetByID(id);
    if (!w) {
        Log("Asset " + NameOf(id) + " has no address; nothing to unload.", false);
        return;
    }
    if (!(w->handle && w->handle->IsValid())) return;
    // With three users, the first two calls lower the count to 2 and then 1 and keep the asset;
    // the third finds 1 and releases it. A count of 0, left by Get alone, releases at once.
    if (w->users > 1) {
        --w->users;
        Log("Asset " + NameOf(id) + " kept loaded for " + std::to_string(w->users) + " more user(s).", true);
        return;
    }
    w->users = 0;
    // Holders of the old handle see it turn invalid and lose its result, while a shared pointer
    // already taken from Result keeps the asset alive.
    w->handle->m_Valid = false;
    w->handle->m_Result = nullptr;
    w->handle->m_Reader = nullptr;
    w->handle->m_ReadDone = nullptr;
    w->handle->m_ReadProgress = nullptr;
    w->handle->m_WaitForText = nullptr;
    // Without this the queue would keep the released handle until the next update. A read still
    // under way is not stopped; its text is simply not used.
    std::erase(s_Instance->m_Pending, w->handle);
    w->handle = nullptr;
}

void TemporaryAssetLoader::Log(std::string_view text, bool green)
{
    if (!s_Instance || !s_Instance->debug) return;
    engine::Log::Info("<color=" + std::string(green ? kGreen : kRed) + ">" + std::string(text) + "</color>");
}
