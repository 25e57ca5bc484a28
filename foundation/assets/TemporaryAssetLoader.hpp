#pragma once
// Content loaded by address only while the stage flow needs it: overworld and cutscene scenes,
// fly-bys, credits, extra cutscene objects and the theme catalogues of every bundle.
//
// Each identifier has one load handle at a time. LoadAssetAsync reads the file in the engine's
// background loader; the loader's first rendered frame after the read builds the asset, so a
// handle turns done only on the main thread. GetAsset waits for the read at once. Every LoadAssetAsync is one
// user of the asset and is paired with one UnloadAsset: the asset is released when its last user
// lets go (GetAsset only reads and never becomes a user). Released assets that a caller still
// holds stay valid for that caller; the next request loads the asset again.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Object.hpp"

class TemporaryAssetLoader : public engine::Component {
public:
    // Fixed numbers: catalogue ids are computed by adding to them.
    enum class ASSET_ID : int32_t {
        OVERWORLD, OVERWORLD_CREDITS_CUTSCENE, SNOW_GLOBE_CANVAS, SNOW_GLOBE_OBJECTS, CUT_SNOW_1, CUT_SNOW_2,
        SCRAP_ZIROVE_INTRO, VAULT_ENTRANCE, ZORID_OZAVUV_END, RIDUR_FLYBY_DK, RIDUR_FLYBY_ML, RIDUR_FLYBY_HIVE,
        RIDUR_FLYBY_WATER, RIDUR_FLYBY_SMELT, RIDUR_FLYBY_MUSHROOM, CREDITS_PRE, CREDITS_POST,
        BREAK_COG_MACHINE_SUCCEED, ENCHANTRESS_INTRO, ZORID_OZAVUV_END_TRUE, ZORID_OZAVUV_END_TRUE_FAIL,
        PROTECT_SKELETON_KEY_SUCCEED, ENCHANTRESS_END, CREDITS_FLYBY_SPORE, CREDITS_FLYBY_TINKER,
        CREDITS_FLYBY_MOLE, CREDITS_FLYBY_HIVE, CREDITS_FLYBY_SCRAP, CREDITS_FLYBY_RIDUR,
        ADDITIONAL_OBJECT_DELVAR, ADDITIONAL_OBJECT_RAVADA_VUZAZI, ADDITIONAL_OBJECT_AMULET,
        ADDITIONAL_OBJECT_ENCHANTRESS, ADDITIONAL_OBJECT_THE_END_TEXT,
        BUNDLE_SHARED, BUNDLE_MUSHROOM, BUNDLE_SMELT, BUNDLE_FOUNTAIN, BUNDLE_HIVE, BUNDLE_MAGIC_LANDFILL,
        BUNDLE_DK_CASTLE, BUNDLE_CRYSTAL_CORE,
        BUNDLE_DLC_1_OVERWORLD, BUNDLE_DLC_1_SHARED, BUNDLE_DLC_1_MUSHROOM, BUNDLE_DLC_1_SMELT,
        BUNDLE_DLC_1_FOUNTAIN, BUNDLE_DLC_1_HIVE, BUNDLE_DLC_1_MAGIC_LANDFILL, BUNDLE_DLC_1_DK_CASTLE,
        BUNDLE_DLC_1_CRYSTAL_CORE,
        BUNDLE_DLC_2_OVERWORLD, BUNDLE_DLC_2_SHARED, BUNDLE_DLC_2_MUSHROOM, BUNDLE_DLC_2_SMELT,
        BUNDLE_DLC_2_FOUNTAIN, BUNDLE_DLC_2_HIVE, BUNDLE_DLC_2_MAGIC_LANDFILL, BUNDLE_DLC_2_DK_CASTLE,
        BUNDLE_DLC_2_CRYSTAL_CORE,
        BUNDLE_DLC_3_OVERWORLD, BUNDLE_DLC_3_SHARED, BUNDLE_DLC_3_MUSHROOM, BUNDLE_DLC_3_SMELT,
        BUNDLE_DLC_3_FOUNTAIN, BUNDLE_DLC_3_HIVE, BUNDLE_DLC_3_MAGIC_LANDFILL, BUNDLE_DLC_3_DK_CASTLE,
        BUNDLE_DLC_3_CRYSTAL_CORE,
        RIDUR_FLYBY_SMELT_AMBUSH,
    };
    static constexpr int kAssetIdCount = 70;
    // The member's name ("BUNDLE_SHARED"); "?" outside the enumeration.
    static std::string_view AssetIdName(ASSET_ID id);
    static std::optional<ASSET_ID> AssetIdFromName(std::string_view name);

    // Builds an asset of one type from its file's text (nullopt: unreadable); answers nullptr
    // (after logging why) on failure. Asset types provide
    //   static std::shared_ptr<T> FromFileText(const std::optional<std::string>&, const std::filesystem::path&).
    using AssetReader =
        std::function<std::shared_ptr<const void>(const std::optional<std::string>&, const std::filesystem::path&)>;

    // One load of one asset: valid until released, done once the load has finished (with or
    // without a result).
    class LoadHandle {
    public:
        bool IsValid() const { return m_Valid; }
        bool IsDone() const { return m_Done; }
        bool Succeeded() const { return m_Done && m_Result != nullptr; }
        float PercentComplete() const { return m_Done ? 1.0f : (m_ReadProgress ? m_ReadProgress() * 0.99f : 0.0f); }
        // The result as T; nullptr when not done, failed, or of another type (logged).
        template <class T>
        std::shared_ptr<const T> Result() const
        {
            if (!CheckResultType(std::type_index(typeid(T)))) return nullptr;
            return std::static_pointer_cast<const T>(m_Result);
        }

    private:
        friend class TemporaryAssetLoader;
        bool CheckResultType(std::type_index wanted) const;
        std::string m_Name;
        std::filesystem::path m_Path;
        std::type_index m_Type = std::type_index(typeid(void));
        AssetReader m_Reader;
        // The background file read (engine asset loader), reached through closures.
        std::function<bool()> m_ReadDone;
        std::function<float()> m_ReadProgress;
        std::function<std::optional<std::string>()> m_WaitForText;
        std::shared_ptr<const void> m_Result;
        bool m_Valid = true;
        bool m_Done = false;
    };

    // One identifier and its address (a path under the data folder, or an absolute path).
    struct TempAssetWrapper {
        ASSET_ID id = ASSET_ID::OVERWORLD;
        std::filesystem::path reference;
        std::shared_ptr<LoadHandle> handle;
        int users = 0;
    };

    // The authored id -> address table of the game, read when the loader is created.
    static constexpr std::string_view kAssetTablePath = "catalogues/temporary_assets.json";

    // The loader in use; nullptr when none exists.
    static TemporaryAssetLoader* Instance() { return s_Instance; }

    // Reads an address table (version 1: {"version":1,"assets":[{"id":"BUNDLE_SHARED","address":"..."}]}).
    // Bad entries are logged and skipped; answers false when the file cannot be read at all.
    bool LoadAssetTable(const std::filesystem::path& file);
    void AddAsset(ASSET_ID id, std::filesystem::path reference);

    static TempAssetWrapper* GetAssetByID(ASSET_ID id);
    static bool IsAssetLoaded(ASSET_ID id);
    static int UserCount(ASSET_ID id);

    template <class T>
    static std::shared_ptr<LoadHandle> LoadAssetAsync(ASSET_ID id, bool log = false)
    {
        return LoadAsync(id, log, std::type_index(typeid(T)), &ReadAs<T>);
    }
    // Blocks until the asset is loaded; nullptr when it cannot be loaded (logged).
    template <class T>
    static std::shared_ptr<const T> GetAsset(ASSET_ID id, bool log = false)
    {
        std::shared_ptr<LoadHandle> h = Get(id, log, std::type_index(typeid(T)), &ReadAs<T>);
        return h ? h->Result<T>() : nullptr;
    }
    static void UnloadAsset(ASSET_ID id);

    // Writes a coloured debug line when debug is set.
    static void Log(std::string_view text, bool green);

    bool debug = false;

protected:
    void OnAwake() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    template <class T>
    static std::shared_ptr<const void> ReadAs(const std::optional<std::string>& text, const std::filesystem::path& path)
    {
        return T::FromFileText(text, path);
    }
    static std::shared_ptr<LoadHandle> LoadAsync(ASSET_ID id, bool log, std::type_index type, AssetReader reader);
    static std::shared_ptr<LoadHandle> Get(ASSET_ID id, bool log, std::type_index type, AssetReader reader);
    // The wrapper's Load: starts a load unless one is valid.
    void Load(TempAssetWrapper& wrapper, std::type_index type, AssetReader reader);
    void Finish(LoadHandle& handle);
    std::filesystem::path Resolve(const std::filesystem::path& reference) const;

    static inline TemporaryAssetLoader* s_Instance = nullptr;
    std::vector<TempAssetWrapper> m_Assets;
    std::vector<std::shared_ptr<LoadHandle>> m_Pending;
};
