#pragma once
// The shared object pool built from a written shared catalogue, so a test can count the pooled
// effects a system hands out: either plain stand-in templates (one variant each, growing on demand)
// or the catalogue's own pooled entries as JSON.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"

namespace pooltest {

class PoolScope {
public:
    PoolScope(engine::World& world, const std::filesystem::path& dir, const std::vector<std::string>& names)
    {
        std::string entries;
        for (const std::string& name : names) {
            engine::Templates::Register("t " + name, [](engine::SceneObject&, const engine::Value&) {});
            if (!entries.empty()) entries += ",";
            entries += R"({"name": ")" + name + R"(", "total": 1, "expandPool": true, "variants": ["t )" + name + R"("]})";
        }
        Build(world, dir, entries);
    }
    // The comma-separated entries of the catalogue's "pooledObjects" list, as written.
    struct Entries {
        std::string json;
    };
    PoolScope(const Entries& entries, engine::World& world, const std::filesystem::path& dir) { Build(world, dir, entries.json); }
    ~PoolScope()
    {
        AssetCatalogue::ClearInstance();
        std::error_code ignored;
        if (!m_Dir.empty()) std::filesystem::remove_all(m_Dir, ignored);
    }
    PoolScope(const PoolScope&) = delete;
    PoolScope& operator=(const PoolScope&) = delete;

    // Instances of the entry handed out and still live.
    int Live(const std::string& name, int variant = 0) const
    {
        if (!pool) return 0;
        auto it = pool->objNames.find(name + std::to_string(variant));
        if (it == pool->objNames.end()) return 0;
        int n = 0;
        for (const auto& h : it->second.objs) n += h && !h->IsDestroyed() && h->ActiveSelf();
        return n;
    }

    ObjectPool* pool = nullptr;

private:
    void Build(engine::World& world, const std::filesystem::path& parent, const std::string& entries)
    {
        // A folder of this program's own: test programs run side by side, and one writing the same
        // catalogue file as another would hand it the other's pool.
        static int s_Count = 0;
        m_Dir = parent / ("bm_pool_" + std::to_string(::getpid()) + "_" + std::to_string(++s_Count));
        std::filesystem::create_directories(m_Dir);
        const std::filesystem::path& dir = m_Dir;
        AssetCatalogue::ClearInstance();
        ObjectPool::RegisterTemplate();
        auto& loader = world.CreateObject("Temporary Asset Loader").AddComponent<TemporaryAssetLoader>();
        using ID = TemporaryAssetLoader::ASSET_ID;
        auto write = [&](ID id, const std::string& json) {
            const std::filesystem::path p = dir / (std::string(TemporaryAssetLoader::AssetIdName(id)) + ".json");
            std::ofstream(p) << json;
            loader.AddAsset(id, p);
        };
        auto empty = [](const char* name) {
            return std::string(R"({"version":1,"name":")") + name +
                   R"(","themeSpecific":false,"categories":[{"id":"Objects","templates":[]},{"id":"Enemies","templates":[]}]})";
        };
        write(ID::BUNDLE_SHARED, R"({"version": 1, "name": "BUNDLE_SHARED", "themeSpecific": false,
            "categories": [{"id": "Objects", "templates": ["Object Pool"]}, {"id": "Enemies", "templates": []}],
            "pooledObjects": [)" + entries + "]}");
        write(ID::BUNDLE_DLC_1_SHARED, empty("BUNDLE_DLC_1_SHARED"));
        write(ID::BUNDLE_DLC_2_SHARED, empty("BUNDLE_DLC_2_SHARED"));
        auto catalogue = std::make_shared<AssetCatalogue>();
        catalogue->Initialise();
        pool = ObjectPool::GetSharedInstance();
    }
    std::filesystem::path m_Dir;
};

} // namespace pooltest
