/*
 * Keeps ready-made scene objects per entry and variant and lends them out by switching them on.
 * GetSharedInstance makes the single pool on demand, and Init gathers the theme's definitions into
 * object_prefs and builds a POOL in objNames for each variant that applies. Create then finds a
 * free slot, refills a destroyed one, or grows the pool; Remove switches the object off, which is
 * what marks it free. ResetPoolForSceneChange swaps theme-specific pools, takes lent objects back
 * and destroys those that growth added. The variant counts in objTotals serve CreateRandom.
 */
#include "foundation/assets/ObjectPool.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/MemoryManagement.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"

namespace {
using ASSET_ID = TemporaryAssetLoader::ASSET_ID;
// Read in this order, ahead of the theme's own catalogue. FindPref takes the first match, so a
// shared definition wins over a theme definition of the same name.
constexpr ASSET_ID kSharedCatalogues[] = {ASSET_ID::BUNDLE_SHARED, ASSET_ID::BUNDLE_DLC_1_SHARED,
                                          ASSET_ID::BUNDLE_DLC_2_SHARED};

ObjectPool::ReferenceCleaner& Cleaner()
{
    static ObjectPool::ReferenceCleaner c;
    return c;
}

bool IsGone(const engine::Handle<engine::SceneObject>& h) { return !h || h->IsDestroyed(); }

engine::Vec3 ScaleFor(bool flippedX) { return engine::Vec3{flippedX ? -1.0f : 1.0f, 1.0f, 1.0f}; }
} // namespace

void ObjectPool::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& values) {
        ObjectPool& pool = root.AddComponent<ObjectPool>();
        pool.DEBUG_EMPTY_POOL = values["debugEmptyPool"].AsBool(false);
    });
}

// A cleaner with no check function counts as absent, so the next pool's Init replaces it with the
// default.
void ObjectPool::SetReferenceCleaner(ReferenceCleaner cleaner) { Cleaner() = std::move(cleaner); }

ObjectPool* ObjectPool::GetSharedInstance() { return GetSharedInstance(StageLink::Theme()); }

ObjectPool* ObjectPool::GetSharedInstance(ThemeId theme)
{
    // The theme matters only when the pool is made here; an existing pool is returned as it is,
    // whatever theme it was built for.
    if (ObjectPool* pool = s_Instance.Get()) return pool;
    AssetCatalogue* catalogue = AssetCatalogue::Instance();
    // Callers ask every step; without a catalogue one error says it, and a new catalogue re-arms it.
    static bool s_ReportedNoCatalogue = false;
    if (!catalogue) {
        if (!s_ReportedNoCatalogue)
            engine::Log::Error("OBJECT POOL: no asset catalogue to make \"Object Pool\" from; no pool");
        s_ReportedNoCatalogue = true;
        return nullptr;
    }
    s_ReportedNoCatalogue = false;
    engine::SceneObject* obj = nullptr;
    try {
        obj = engine::Templates::TryInstantiate(catalogue->GetObject(kTemplateName));
    } catch (const engine::EngineError& e) {
        engine::Log::Error(std::string("OBJECT POOL: ") + e.what() + "; no pool");
        return nullptr;
    }
    ObjectPool* pool = obj ? obj->GetComponent<ObjectPool>() : nullptr;
    if (!pool) {
        engine::Log::Error("OBJECT POOL: template \"Object Pool\" gave no ObjectPool component; no pool");
        if (obj) engine::Destroy(obj);
        return nullptr;
    }
    // Init must come before s_Instance is set, because it returns at once when an instance exists;
    // the other order would leave the pool empty.
    pool->Init(theme);
    s_Instance = pool;
    engine::World::Get().DontDestroyOnLoad(*obj);
    return pool;
}

void ObjectPool::OnDestroy()
{
    if (s_Instance.Raw() == this) s_Instance.Reset();
}

void ObjectPool::Init(ThemeId theme)
{
    if (s_Instance) return;
    // Scene changes clear the references pooled objects hold through the memory-management
    // components, unless something else has plugged in its own cleaner.
    if (!Cleaner().hasReferencesThatShouldBeRemoved) {
        SetReferenceCleaner({[](engine::SceneObject& obj) {
                                 return MemoryManagement::MemoryManagementExtensions::HasReferencesThatShouldBeRemoved(obj);
                             },
                             [](engine::SceneObject& obj) {
                                 MemoryManagement::MemoryManagementExtensions::RemoveReferencesUsedByObject(obj);
                             }});
    }
    UpdateForTheme(theme);
    const int32_t tag = static_cast<int32_t>(theme);
    // The loop runs over a copy, so a change to object_prefs while new objects wake cannot
    // invalidate it. A negative tagIndex means every theme; otherwise only the matching theme's
    // entries are built.
    for (const OBJECT_PREF& pref : std::vector<OBJECT_PREF>(object_prefs)) {
        if (pref.tagIndex < 0 || pref.tagIndex == tag) AddPrefToPool(pref);
    }
    m_LastTagFilter = tag;
}

void ObjectPool::UpdateForTheme(ThemeId theme)
{
    const int32_t id = static_cast<int32_t>(theme);
    if (id == m_LastThemeUpdatedFor) return;
    m_LastThemeUpdatedFor = id;
    FlushAllObjectPrefs();
    for (ASSET_ID cat : kSharedCatalogues) {
        if (auto c = TemporaryAssetLoader::GetAsset<ThemeCatalogue>(cat)) PopulateObjectPrefsFromThemeCatalogue(*c);
    }
    if (auto c = TemporaryAssetLoader::GetAsset<ThemeCatalogue>(ThemeCatalogue::GetAssetIDFromThemeID(theme))) {
        PopulateObjectPrefsFromThemeCatalogue(*c);
    }
}

void ObjectPool::PopulateObjectPrefsFromThemeCatalogue(const ThemeCatalogue& themeCatalogue)
{
    const auto& prefs = themeCatalogue.GetAllObjectPrefs();
    object_prefs.insert(object_prefs.end(), prefs.begin(), prefs.end());
}

void ObjectPool::AddPrefToPool(const OBJECT_PREF& pref) { AddPrefToPool(pref, true); }

// Builds one pool for each variant, keyed by name plus number: an entry "Coin" with two variants
// gives "Coin0" and "Coin1", and objTotals maps "Coin" to 2. Pools that exist are left alone, with
// an error unless EnsurePrefInPool had built the entry earlier, since a catalogue may later define
// the same name. wakeStock chooses whether the stock is instantiated active or inactive.
void ObjectPool::AddPrefToPool(const OBJECT_PREF& pref, bool wakeStock)
{
    engine::SceneObject& self = GetObject();
    const bool ensured = FindEnsuredPref(pref.name) != nullptr;
    for (size_t v = 0; v < pref.obj_pref.size(); ++v) {
        const std::string key = pref.name + std::to_string(v);
        if (objNames.find(key) != objNames.end()) {
            if (!ensured) engine::Log::Error("OBJECT POOL.AddPrefToPool(): pool '" + key + "' is already built; kept as it is");
            continue;
        }
        // With DEBUG_EMPTY_POOL no stock is made, so the pool must be allowed to grow or Create
        // could never hand anything out.
        POOL pool{key, pref.name, pref.expandPool || DEBUG_EMPTY_POOL, {}};
        if (!DEBUG_EMPTY_POOL) {
            for (int i = 0; i < pref.total; ++i) {
                engine::SceneObject* obj =
                    wakeStock ? engine::Templates::TryInstantiate(pref.obj_pref[v], self.Position(), &self)
                              : engine::Templates::TryInstantiateInactive(pref.obj_pref[v], self.Position(), &self);
                if (!obj) break;   // a missing template was logged; the pool stays short
                obj->SetName(key);
                obj->SetActive(false);
                pool.objs.emplace_back(obj);
            }
        }
        objNames.emplace(key, std::move(pool));
    }
    if (!objTotals.emplace(pref.name, static_cast<int>(pref.obj_pref.size())).second && !ensured) {
        engine::Log::Error("OBJECT POOL.AddPrefToPool(): entry '" + pref.name + "' already has a variant count");
    }
}

void ObjectPool::EnsurePrefInPool(const OBJECT_PREF& pref)
{
    if (pref.obj_pref.empty() || HasPool(pref.name)) return;
    AddPrefToPool(pref, false);
    // Recorded after the build, so this first build still reports a clash, while later ones for
    // the same name stay quiet.
    m_EnsuredPrefs.push_back(pref);
}

const ObjectPool::OBJECT_PREF* ObjectPool::FindEnsuredPref(std::string_view name) const
{
    for (const OBJECT_PREF& p : m_EnsuredPrefs) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

bool ObjectPool::HasPool(std::string_view name, int index) const
{
    return objNames.find(std::string(name) + std::to_string(index)) != objNames.end();
}

engine::SceneObject* ObjectPool::CreateIfPooled(std::string_view name, int index, engine::Vec3 pos,
                                                engine::SceneObject* parent, bool flippedX)
{
    // A quiet form of Create: the pool is looked up first, so a missing entry gives nullptr
    // without the error Create would log.
    ObjectPool* pool = Instance();
    if (!pool || !pool->HasPool(name, index)) return nullptr;
    return pool->Create(name, index, pos, parent, flippedX);
}

engine::SceneObject* ObjectPool::CreateIfPooledOrFirst(std::string_view name, int index, engine::Vec3 pos,
                                                       engine::SceneObject* parent, bool& pooled)
{
    // pooled tells whether a pool was found, not whether an object came back: it stays true when
    // the pool is full and Create returns nullptr. A caller can then tell a used-up pool from an
    // entry that is not pooled.
    pooled = true;
    ObjectPool* pool = Instance();
    if (pool && pool->HasPool(name, index)) return pool->Create(name, index, pos, parent);
    if (pool && pool->HasPool(name, 0)) return pool->Create(name, 0, pos, parent);
    pooled = false;
    return nullptr;
}

const ObjectPool::OBJECT_PREF* ObjectPool::FindPref(std::string_view name) const
{
    for (const OBJECT_PREF& p : object_prefs) {
        if (p.name == name) return &p;
    }
    // An entry built on request grows from its own definition when no catalogue defines it.
    return FindEnsuredPref(name);
}

engine::SceneObject* ObjectPool::InstantiateVariant(std::string_view name, int index, engine::Vec3 pos,
                                                    engine::SceneObject* parent)
{
    const OBJECT_PREF* pref = FindPref(name);
    if (!pref || index < 0 || static_cast<size_t>(index) >= pref->obj_pref.size()) {
        engine::Log::Error("OBJECT POOL.Create(): entry '" + std::string(name) + "' variant " + std::to_string(index) +
                           " is not among the current definitions; nothing made");
        return nullptr;
    }
    // pos is relative to the parent, and only the parent's position is added: (2, 0, 0) under a
    // parent at (10, 5, 0) gives (12, 5, 0).
    const engine::Vec3 at = parent ? pos + parent->Position() : pos;
    return engine::Templates::TryInstantiate(pref->obj_pref[static_cast<size_t>(index)], at, parent);
}

void ObjectPool::FinishHandOut(engine::SceneObject& obj, engine::SceneObject* parent, bool flippedX)
{
    obj.SetActive(true);
    if (!parent) obj.SetParent(&GetObject(), true);
    // After activation: code that runs on enable sees the scale the object had before.
    obj.SetLocalScale(ScaleFor(flippedX));
}

engine::SceneObject* ObjectPool::Create(std::string_view name, int index, engine::Vec3 pos,
                                        engine::SceneObject* parent, bool flippedX)
{
    const std::string key = std::string(name) + std::to_string(index);
    auto it = objNames.find(key);
    if (it == objNames.end()) {
        if (m_ReportedMissing.insert(key).second) {
            engine::Log::Error("OBJECT POOL.Create(): no pool named '" + key + "' (entry '" + std::string(name) +
                               "', variant " + std::to_string(index) + "); nothing handed out");
        }
        return nullptr;
    }
    POOL& pool = it->second;
    for (auto& slot : pool.objs) {
        if (IsGone(slot)) {
            engine::Log::Warning("OBJECT POOL.Create(): Object with name '" + key +
                                 "' has been destroyed. Recreating one.");
            // The replacement takes over the dead slot, so even a pool that may not grow gets back
            // to full size. It bears the plain key and is therefore kept by a scene reset. If it
            // cannot be made, the search goes on to later slots.
            engine::SceneObject* obj = InstantiateVariant(name, index, pos, parent);
            if (!obj) continue;
            obj->SetName(key);
            FinishHandOut(*obj, parent, flippedX);
            slot = engine::Handle<engine::SceneObject>(obj);
            return obj;
        }
        engine::SceneObject* obj = slot.Get();
        // ActiveSelf looks at the object's own flag, so one lent out under an inactive parent
        // still counts as in use.
        if (obj->ActiveSelf()) continue;
        // With a null parent this detaches the object first, so pos is taken as a world position;
        // FinishHandOut then puts it under the pool.
        obj->SetParent(parent, true);
        obj->SetLocalPosition(pos);
        FinishHandOut(*obj, parent, flippedX);
        return obj;
    }
    if (!pool.expandPool) return nullptr;

    engine::SceneObject* obj = nullptr;
    const engine::Vec3 at = parent ? pos + parent->Position() : pos;
    // The loop has passed every slot, so a living first object is one in use, and the new object
    // is cloned from it without needing a current definition.
    if (!pool.objs.empty() && !IsGone(pool.objs.front())) {
        obj = engine::Templates::Clone(*pool.objs.front().Get(), at, parent);
    } else {
        obj = InstantiateVariant(name, index, pos, parent);   // an empty pool has no first instance to copy
    }
    if (!obj) return nullptr;
    // The suffix is how ResetPoolForSceneChange tells grown objects from the original stock.
    obj->SetName(key + std::string(kAddedSuffix));
    FinishHandOut(*obj, parent, flippedX);
    pool.objs.emplace_back(obj);
    return obj;
}

engine::SceneObject* ObjectPool::CreateRandom(std::string_view name, engine::Vec3 pos, engine::SceneObject* parent,
                                              bool flippedX)
{
    auto it = objTotals.find(name);
    if (it == objTotals.end()) {
        if (m_ReportedMissing.insert(std::string(name)).second) {
            engine::Log::Error("OBJECT POOL.CreateRandom(): no pooled entry named '" + std::string(name) +
                               "'; nothing handed out");
        }
        return nullptr;
    }
    return Create(name, engine::Random::Range(0, it->second), pos, parent, flippedX);
}

void ObjectPool::Remove(engine::SceneObject& obj)
{
    obj.SetParent(&GetObject(), true);
    obj.SetActive(false);
}

void ObjectPool::ReturnParticlesToPoolByName(const std::vector<std::string>& particlesByName)
{
    for (auto& [key, pool] : objNames) {
        if (std::find(particlesByName.begin(), particlesByName.end(), pool.rawKey) == particlesByName.end()) continue;
        for (auto& slot : pool.objs) {
            if (!IsGone(slot)) Remove(*slot.Get());
        }
    }
}

void ObjectPool::OnBeforeDestroy()
{
    for (auto& [key, pool] : objNames) {
        for (auto& slot : pool.objs) {
            if (!IsGone(slot)) Remove(*slot.Get());
        }
    }
}

void ObjectPool::RemoveKeyAndDestroyObjects(std::string_view key)
{
    for (auto it = objNames.begin(); it != objNames.end();) {
        if (it->second.rawKey != key) {
            ++it;
            continue;
        }
        for (auto& slot : it->second.objs) {
            if (!IsGone(slot)) engine::Destroy(slot.Get());
        }
        it = objNames.erase(it);
    }
    // The count and the ensured definition go too, so that a later AddPrefToPool can build the
    // entry afresh and log no clash.
    if (auto t = objTotals.find(key); t != objTotals.end()) objTotals.erase(t);
    std::erase_if(m_EnsuredPrefs, [&](const OBJECT_PREF& p) { return p.name == key; });
}

void ObjectPool::ResetPoolForSceneChange(ThemeId tagFilterTheme, bool updateLastTagFilter,
                                         bool canRemoveReferencesUsedByObjects)
{
    const int32_t tagFilter = static_cast<int32_t>(tagFilterTheme);
    // Going from tag 1 to tag 2 destroys the pools of entries in object_prefs tagged 1, builds
    // those tagged 2 and leaves negative tags alone. With an unchanged tag no pool is rebuilt.
    if (tagFilter != m_LastTagFilter) {
        for (const OBJECT_PREF& pref : std::vector<OBJECT_PREF>(object_prefs)) {
            if (pref.tagIndex < 0) continue;   // shared entries keep their pools
            if (pref.tagIndex != tagFilter) {
                RemoveKeyAndDestroyObjects(pref.name);
            } else {
                AddPrefToPool(pref);
            }
        }
    }

    // Keys are copied and looked up again, because switching objects off can run their code, which
    // may add or remove pools during the loop.
    std::vector<std::string> names;
    for (const auto& [key, pool] : objNames) names.push_back(key);
    const ReferenceCleaner& cleaner = Cleaner();
    for (const std::string& key : names) {
        auto it = objNames.find(key);
        if (it == objNames.end()) continue;
        auto& objs = it->second.objs;
        bool decided = false;
        bool clearReferences = false;
        // Runs backwards, so erasing slot i shifts only slots already visited.
        for (size_t i = objs.size(); i-- > 0;) {
            if (IsGone(objs[i])) {
                engine::Log::Warning("OBJECT POOL.ResetPoolForSceneChange(): some objects have been destroyed");
                continue;
            }
            engine::SceneObject& obj = *objs[i].Get();
            // The check runs once per pool, on the last living object, and its answer is used for
            // the whole pool; this relies on instances of one variant carrying the same
            // components.
            if (!decided) {
                decided = true;
                clearReferences = canRemoveReferencesUsedByObjects && cleaner.hasReferencesThatShouldBeRemoved &&
                                  cleaner.hasReferencesThatShouldBeRemoved(obj);
            }
            // A pool built with 5 objects that grew to 8 is back to 5 after this.
            if (obj.Name().find(kAddedSuffix) != std::string::npos) {
                engine::Destroy(&obj);
                objs.erase(objs.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            Remove(obj);
            // References are cleared after Remove, so they are still in place while the object is
            // being switched off.
            if (clearReferences && cleaner.removeReferencesUsedByObject) cleaner.removeReferencesUsedByObject(obj);
        }
    }
    // Without the update, the next reset is still compared with the older tag.
    if (updateLastTagFilter) m_LastTagFilter = tagFilter;
}
