#pragma once
// The game-wide pool of ready-made scene objects (effects, debris, pickups, projectiles...),
// keyed by entry name and variant index. Instances are made in advance from the pooled entries
// of the shared and theme catalogues, handed out when inactive, grown on request (copies named
// with "(added)"), and taken back by deactivation. A stage change takes every instance back,
// destroys the grown copies and swaps the pools of theme-specific entries.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/assets/ThemeCatalogue.hpp"
#include "foundation/assets/ThemeId.hpp"

class ObjectPool : public engine::Component {
public:
    using OBJECT_PREF = PooledObjectPref;
    struct POOL {
        std::string name;      // entry name followed by the variant index ("death puff0")
        std::string rawKey;    // entry name
        bool expandPool = false;
        std::vector<engine::Handle<engine::SceneObject>> objs;   // a slot may hold a destroyed instance
    };

    static constexpr std::string_view kTemplateName = "Object Pool";
    static constexpr std::string_view kAddedSuffix = "(added)";

    // Registers the "Object Pool" template (values: "debugEmptyPool").
    static void RegisterTemplate();

    // The shared pool, built on first use (and after it was destroyed) from the catalogue's
    // "Object Pool" template for the current theme. nullptr (logged) when it cannot be built.
    static ObjectPool* GetSharedInstance();
    // As GetSharedInstance, but a pool built now is built for theme (a stage about to begin).
    static ObjectPool* GetSharedInstance(ThemeId theme);
    // The shared pool if one exists; never builds one.
    static ObjectPool* Instance() { return s_Instance.Get(); }

    // Memory-management helpers (components that hold scene references) plug in here.
    struct ReferenceCleaner {
        std::function<bool(engine::SceneObject&)> hasReferencesThatShouldBeRemoved;
        std::function<void(engine::SceneObject&)> removeReferencesUsedByObject;
    };
    static void SetReferenceCleaner(ReferenceCleaner cleaner);

    void Init(ThemeId theme);
    // Lists the definitions of the theme's four catalogues; built pools are not touched.
    void UpdateForTheme(ThemeId theme);
    void AddPrefToPool(const OBJECT_PREF& pref);
    // Builds the entry when no pool of that name exists yet (a system that can run in any theme
    // asks for a piece only some themes' catalogues pool). A catalogue bringing the same entry later
    // finds it built and keeps it without complaint. Its stock is made switched off and first wakes
    // when handed out: a pool built mid-stage never runs enabling code the stage did not ask for.
    void EnsurePrefInPool(const OBJECT_PREF& pref);
    bool HasPool(std::string_view name, int index = 0) const;

    // An instance of variant index of the entry, at pos (local to parent when given, else
    // world). nullptr when the pool is exhausted and may not grow, or (logged) when no such
    // pool is built: callers test for nullptr.
    engine::SceneObject* Create(std::string_view name, int index, engine::Vec3 pos, engine::SceneObject* parent = nullptr,
                                bool flippedX = false);
    // From the shared pool, for pieces that are only skipped when missing (effects, debris): an
    // instance of variant index of the entry, or nullptr, nothing logged, when there is no shared
    // pool or it has no such variant (or, as Create, when it is spent).
    static engine::SceneObject* CreateIfPooled(std::string_view name, int index, engine::Vec3 pos,
                                               engine::SceneObject* parent = nullptr, bool flippedX = false);
    // As CreateIfPooled, taking variant 0 when the entry lacks that variant; `pooled` tells whether
    // the pool had either, for a caller that then builds the template itself.
    static engine::SceneObject* CreateIfPooledOrFirst(std::string_view name, int index, engine::Vec3 pos,
                                                      engine::SceneObject* parent, bool& pooled);
    // Create with a variant drawn uniformly by the global generator (one draw).
    engine::SceneObject* CreateRandom(std::string_view name, engine::Vec3 pos, engine::SceneObject* parent = nullptr,
                                      bool flippedX = false);
    void Remove(engine::SceneObject& obj);
    void ReturnParticlesToPoolByName(const std::vector<std::string>& particlesByName);
    void OnBeforeDestroy();
    void ResetPoolForSceneChange(ThemeId tagFilter, bool updateLastTagFilter, bool canRemoveReferencesUsedByObjects);
    void RemoveKeyAndDestroyObjects(std::string_view key);
    void FlushAllObjectPrefs() { object_prefs.clear(); }
    void PopulateObjectPrefsFromThemeCatalogue(const ThemeCatalogue& themeCatalogue);

    int32_t LastTagFilter() const { return m_LastTagFilter; }
    int32_t LastThemeUpdatedFor() const { return m_LastThemeUpdatedFor; }

    std::vector<OBJECT_PREF> object_prefs;
    std::map<std::string, POOL, std::less<>> objNames;
    std::map<std::string, int, std::less<>> objTotals;
    bool DEBUG_EMPTY_POOL = false;   // build every pool empty and expandable

protected:
    void OnDestroy() override;

private:
    const OBJECT_PREF* FindPref(std::string_view name) const;
    const OBJECT_PREF* FindEnsuredPref(std::string_view name) const;
    // A new instance of variant index of the entry, placed as Create places a replacement.
    engine::SceneObject* InstantiateVariant(std::string_view name, int index, engine::Vec3 pos,
                                            engine::SceneObject* parent);
    void FinishHandOut(engine::SceneObject& obj, engine::SceneObject* parent, bool flippedX);
    // wakeStock: each stock instance is made live and switched off (a catalogue's fill, before a
    // stage begins); otherwise it is made switched off and first wakes when handed out.
    void AddPrefToPool(const OBJECT_PREF& pref, bool wakeStock);

    static inline engine::Handle<ObjectPool> s_Instance;
    int32_t m_LastTagFilter = -1;
    int32_t m_LastThemeUpdatedFor = -1;
    // Names asked for that the pool lacks, logged once each: callers ask again on every hit.
    std::set<std::string, std::less<>> m_ReportedMissing;
    std::vector<OBJECT_PREF> m_EnsuredPrefs;   // entries built on request, not from a catalogue
};
