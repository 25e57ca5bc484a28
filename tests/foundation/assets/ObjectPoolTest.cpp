/*
 * Exercises the object pool against three small catalogues written as JSON, one shared and two
 * themed. The fixture registers the templates, writes the catalogues and lets GetSharedInstance
 * build the pool; tests then request instances and inspect the pool's own maps. An instance goes
 * from idle (switched off) to handed out (switched on) and back, through Remove, by name or by a
 * scene reset. Destroy takes effect at the end of a frame, so tests run one before checking that
 * something is gone.
 */
#include <map>

#include "CatalogueFixture.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "foundation/assets/MemoryManagement.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/TrackPooledObjects.hpp"

using namespace catalogue_test;
using engine::Vec3;

namespace {
// Totals count per variant: "spark" with total 1 and two variants gives two pools, "spark0" and
// "spark1", of one instance each. "death puff" may grow past its 2 and "spark" may not, and
// several tests below depend on these sizes.
const char* kShared = R"({
  "version": 1, "name": "BUNDLE_SHARED", "themeSpecific": false,
  "categories": [{"id": "Objects", "templates": ["Object Pool"]}, {"id": "Enemies", "templates": []}],
  "pooledObjects": [
    {"name": "death puff", "total": 2, "expandPool": true, "variants": ["t death puff"]},
    {"name": "spark", "total": 1, "expandPool": false, "variants": ["t spark 0", "t spark 1"]},
    {"name": "sparkle", "total": 1, "expandPool": true, "variants": ["t sparkle 0", "t sparkle 1", "t sparkle 2"]}
  ]})";
const char* kMushroom = R"({
  "version": 1, "name": "BUNDLE_MUSHROOM", "themeSpecific": true, "theme": "MUSHROOM",
  "categories": [{"id": "Objects", "templates": []}, {"id": "Enemies", "templates": []}],
  "pooledObjects": [{"name": "dirt particle", "total": 2, "expandPool": true, "variants": ["t dirt mushroom"]}]})";
// "dirt particle" is in both themes with a different template, total and growth rule, so after a
// theme switch a test can tell whose pool it is looking at. "honey drip" is in this theme alone,
// so its presence shows that the hive entries were built.
const char* kHive = R"({
  "version": 1, "name": "BUNDLE_HIVE", "themeSpecific": true, "theme": "HIVE",
  "categories": [{"id": "Objects", "templates": []}, {"id": "Enemies", "templates": []}],
  "pooledObjects": [
    {"name": "dirt particle", "total": 1, "expandPool": false, "variants": ["t dirt hive"]},
    {"name": "honey drip", "total": 2, "expandPool": false, "variants": ["t honey"]}
  ]})";

class ObjectPoolTest : public CatalogueFixture {
protected:
    ObjectPool* pool = nullptr;

    void SetUp() override
    {
        for (const char* t : {"t death puff", "t spark 0", "t spark 1", "t sparkle 0", "t sparkle 1", "t sparkle 2",
                              "t dirt mushroom", "t dirt hive", "t honey"}) {
            RegisterPlain(t);
        }
        ObjectPool::RegisterTemplate();
        WriteCatalogue(ASSET_ID::BUNDLE_SHARED, kShared);
        WriteEmptyDownloadableCatalogues();
        WriteCatalogue(ASSET_ID::BUNDLE_MUSHROOM, kMushroom);
        WriteCatalogue(ASSET_ID::BUNDLE_HIVE, kHive);
        InitialiseAssetCatalogue();
        // The first request builds the pool and makes instances from the templates, so it has to
        // come after the registrations and the catalogue. Tests that destroy the pool must fetch
        // it again, because this raw pointer goes stale.
        pool = ObjectPool::GetSharedInstance();
        ASSERT_NE(pool, nullptr);
    }

    // Lists instances in slot order whether handed out or idle, so front() and back() are the
    // first and last live ones. The name must be a full key such as "spark0": a bare "spark" makes
    // at() throw.
    std::vector<engine::SceneObject*> Live(const std::string& poolName)
    {
        std::vector<engine::SceneObject*> out;
        for (auto& h : pool->objNames.at(poolName).objs) {
            if (h && !h->IsDestroyed()) out.push_back(h.Get());
        }
        return out;
    }
};
} // namespace

TEST_F(ObjectPoolTest, BuildsSharedAndThemePoolsAndHandsOutVariants)
{
    std::vector<std::string> names;
    for (const auto& [k, p] : pool->objNames) names.push_back(k);
    // Keys are the entry name followed by the variant number, in sorted order. "honey drip0" is
    // absent because the pool was built for the mushroom theme.
    EXPECT_EQ(names, (std::vector<std::string>{"death puff0", "dirt particle0", "spark0", "spark1", "sparkle0",
                                               "sparkle1", "sparkle2"}));
    // objTotals goes by the bare entry name and sums the variants: 1 instance times 2 variants.
    EXPECT_EQ(pool->objTotals.at("spark"), 2);
    EXPECT_EQ(pool->LastTagFilter(), 0);
    for (engine::SceneObject* o : Live("death puff0")) {
        EXPECT_FALSE(o->ActiveSelf());
        EXPECT_EQ(o->Parent(), &pool->GetObject());
        EXPECT_EQ(o->Name(), "death puff0");
    }

    engine::SceneObject* s = pool->Create("spark", 1, Vec3{1, 2, 0});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->TemplateName(), "t spark 1");
    EXPECT_EQ(s->Name(), "spark1");
    EXPECT_TRUE(s->ActiveSelf());

    // Exhausted and not expandable: none, no growth.
    EXPECT_NE(pool->Create("spark", 0, Vec3{}), nullptr);
    EXPECT_EQ(pool->Create("spark", 0, Vec3{}), nullptr);
    EXPECT_EQ(pool->objNames.at("spark0").objs.size(), 1u);
}

TEST_F(ObjectPoolTest, GrowsWithAddedCopiesAndPlacesRelativeToParent)
{
    engine::SceneObject* a = pool->Create("death puff", 0, Vec3{10, 20, 0});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Parent(), &pool->GetObject());
    EXPECT_EQ(a->Position(), Vec3(10, 20, 0));

    engine::SceneObject& parent = world.CreateObject("holder");
    parent.SetPosition(Vec3{100, 0, 0});
    // Takes the second and last idle instance. With a parent the position is local, so the
    // parent's x of 100 leaves LocalPosition at 10, and the final argument mirrors the instance
    // through an x scale of -1.
    engine::SceneObject* b = pool->Create("death puff", 0, Vec3{10, 20, 0}, &parent, true);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Parent(), &parent);
    EXPECT_EQ(b->LocalPosition(), Vec3(10, 20, 0));
    EXPECT_EQ(b->LocalScale(), Vec3(-1, 1, 1));

    // Both stocked instances are out, so the pool grows from 2 to 3 and marks the copy with
    // "(added)".
    engine::SceneObject* c = pool->Create("death puff", 0, Vec3{5, 5, 0});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name(), "death puff0(added)");
    EXPECT_EQ(c->TemplateName(), "t death puff");
    EXPECT_EQ(c->Position(), Vec3(5, 5, 0));
    EXPECT_EQ(pool->objNames.at("death puff0").objs.size(), 3u);

    // A freed instance is handed out again before anything grows.
    pool->Remove(*a);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(pool->Create("death puff", 0, Vec3{}), a);
}

TEST_F(ObjectPoolTest, UnknownNameOrVariantLogsAndAnswersNone)
{
    engine::LogCapture log;
    EXPECT_EQ(pool->Create("nope", 0, Vec3{}), nullptr);
    // Create reports the combined key of name and variant; CreateRandom, which is given no
    // variant, reports the bare name.
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "'nope0'"));
    EXPECT_EQ(pool->Create("spark", 2, Vec3{}), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "'spark2'"));
    EXPECT_EQ(pool->CreateRandom("nope", Vec3{}), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "'nope'"));
}

// A name the pool lacks is asked for over and over in play (every hit, every step): one error per
// name tells the story, a line per request floods the log.
TEST_F(ObjectPoolTest, UnknownNameIsLoggedOncePerName)
{
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pool->Create("nope", 0, Vec3{}), nullptr);
        EXPECT_EQ(pool->Create("spark", 2, Vec3{}), nullptr);
        EXPECT_EQ(pool->CreateRandom("nope", Vec3{}), nullptr);
    }
    EXPECT_EQ(log.Count("'nope0'"), 1);
    EXPECT_EQ(log.Count("'spark2'"), 1);
    EXPECT_EQ(log.Count("no pooled entry named 'nope'"), 1);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 3);
}

TEST_F(ObjectPoolTest, CreateRandomDrawsOnceAndSpreadsOverVariants)
{
    // A fixed seed makes the tallies repeatable. With 300 draws over 3 variants the even share is
    // 100 each, and the bounds accept 71 to 129.
    engine::Random::InitState(1234);
    std::map<std::string, int> counts;
    engine::RandomDrawRecorder rec;
    for (int i = 0; i < 300; ++i) {
        engine::SceneObject* o = pool->CreateRandom("sparkle", Vec3{});
        ASSERT_NE(o, nullptr);
        ++counts[o->TemplateName()];
        pool->Remove(*o);
    }
    EXPECT_EQ(rec.Count(), 300);
    ASSERT_EQ(counts.size(), 3u);
    for (const auto& [name, n] : counts) {
        SCOPED_TRACE(name);
        EXPECT_GT(n, 70);
        EXPECT_LT(n, 130);
    }
}

TEST_F(ObjectPoolTest, DestroyedInstancesAreLoggedAndRecreatedInTheirSlot)
{
    engine::SceneObject* first = Live("death puff0").front();
    // The destruction is complete only after the frame has run, and Create must then find the
    // first slot's object gone.
    engine::Destroy(first);
    RunFrame(0.02);

    engine::LogCapture log;
    engine::SceneObject* made = pool->Create("death puff", 0, Vec3{3, 4, 0});
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(log.Contains("OBJECT POOL.Create(): Object with name 'death puff0' has been destroyed. Recreating one."));
    // The replacement sits in the old slot under the plain name, without "(added)": a lost
    // instance is replaced and the pool does not get longer.
    EXPECT_EQ(pool->objNames.at("death puff0").objs.front().Get(), made);
    EXPECT_EQ(made->Name(), "death puff0");
    EXPECT_EQ(made->Parent(), &pool->GetObject());
    EXPECT_EQ(made->Position(), Vec3(3, 4, 0));

    Destroy(Live("death puff0").back());
    RunFrame(0.02);
    pool->ResetPoolForSceneChange(ThemeId::MUSHROOM, true, true);
    EXPECT_TRUE(log.Contains("OBJECT POOL.ResetPoolForSceneChange(): some objects have been destroyed"));
    EXPECT_EQ(pool->objNames.at("death puff0").objs.size(), 2u);   // the slot stays for Create
}

TEST_F(ObjectPoolTest, TunnelThemeSwitchSwapsThemePoolsKeepsSharedAndDropsAddedCopies)
{
    // Plain pointers are enough for the shared instances, which must survive. Handles follow the
    // ones that must die, because a handle can still be asked after its object is gone.
    std::vector<engine::SceneObject*> sharedBefore = Live("death puff0");
    engine::Handle<engine::SceneObject> mushroomDirt(Live("dirt particle0").front());
    // Two requests use up the stock of 2, so the third one gives the grown copy.
    pool->Create("death puff", 0, Vec3{});
    pool->Create("death puff", 0, Vec3{});
    engine::Handle<engine::SceneObject> added(pool->Create("death puff", 0, Vec3{}));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Name(), "death puff0(added)");

    // The tunnel starts the next theme's catalogue and waits for it.
    const ASSET_ID next = ThemeCatalogue::GetAssetIDFromThemeID(ThemeId::HIVE);
    ASSERT_NE(TemporaryAssetLoader::LoadAssetAsync<ThemeCatalogue>(next), nullptr);
    // WaitAll finishes the background read and the next frame lets the loader build the asset. The
    // limit of 100 frames turns a load that never ends into a failed assertion instead of a hang
    // in this loop.
    for (int frame = 0; frame < 100 && !TemporaryAssetLoader::IsAssetLoaded(next); ++frame) {
        engine::Assets::WaitAll();
        RunFrame(0.02);
    }
    ASSERT_TRUE(TemporaryAssetLoader::IsAssetLoaded(next));
    // Then, in this order:
    AssetCatalogue::Instance()->UpdateForTheme(ThemeId::HIVE);
    // The old theme's pools must go before the new ones are built, because "dirt particle0" is a
    // key in both themes and would still be taken by the mushroom's instances.
    pool->ResetPoolForSceneChange(ThemeId::HIVE, false, false);
    EXPECT_EQ(pool->objNames.count("dirt particle0"), 0u);   // old theme's pool gone
    pool->UpdateForTheme(ThemeId::HIVE);
    pool->ResetPoolForSceneChange(ThemeId::HIVE, true, true);
    // Completes the destructions asked for above, which the handle checks below rely on.
    RunFrame(0.02);

    EXPECT_EQ(pool->LastTagFilter(), static_cast<int>(ThemeId::HIVE));
    EXPECT_FALSE(added);            // grown copy destroyed
    EXPECT_FALSE(mushroomDirt);     // old theme's instances destroyed
    EXPECT_EQ(Live("death puff0"), sharedBefore);   // shared instances kept, all taken back
    for (engine::SceneObject* o : sharedBefore) EXPECT_FALSE(o->ActiveSelf());
    ASSERT_EQ(Live("dirt particle0").size(), 1u);
    EXPECT_EQ(Live("dirt particle0").front()->TemplateName(), "t dirt hive");
    EXPECT_EQ(Live("honey drip0").size(), 2u);
    EXPECT_EQ(pool->objTotals.at("dirt particle"), 1);

    // A later stage of the same theme only takes the instances back.
    engine::SceneObject* honey = pool->Create("honey drip", 0, Vec3{});
    pool->ResetPoolForSceneChange(ThemeId::HIVE, true, true);
    EXPECT_FALSE(honey->ActiveSelf());
    EXPECT_EQ(Live("honey drip0").size(), 2u);
}

TEST_F(ObjectPoolTest, ReturnByNameAndTrackedSequencesTakeBackEveryVariant)
{
    engine::SceneObject* a = pool->Create("spark", 0, Vec3{});
    engine::SceneObject* b = pool->Create("spark", 1, Vec3{});
    engine::SceneObject* puff = pool->Create("death puff", 0, Vec3{});
    // Tracking keeps entry names, not instances: adding "spark" twice stores it once, and
    // RemoveAll takes back spark0 and spark1 alike while "death puff" stays out. The name remains
    // stored after RemoveAll, so the size is still 1.
    TrackPooledObjects tracked;
    tracked.Add("spark");
    tracked.Add("spark");
    EXPECT_EQ(tracked.ParticlesInUse.size(), 1u);
    tracked.RemoveAll();
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_TRUE(puff->ActiveSelf());
    EXPECT_EQ(tracked.ParticlesInUse.size(), 1u);
}

TEST_F(ObjectPoolTest, PoolDestroyedAfterFadeIsRebuiltOnNextRequest)
{
    engine::SceneObject* parentless = pool->Create("death puff", 0, Vec3{});
    pool->OnBeforeDestroy();
    EXPECT_FALSE(parentless->ActiveSelf());
    engine::Handle<ObjectPool> oldPool(pool);
    engine::Destroy(&pool->GetObject());
    EXPECT_EQ(ObjectPool::GetSharedInstance(), pool);   // destruction takes effect at the end of the frame
    RunFrame(0.02);
    // Liveness, not addresses: the allocator may hand the freed memory to the new pool.
    EXPECT_FALSE(oldPool);

    // Set before the request because the rebuild reads it: the new pool holds "honey drip0"
    // although this test makes no call to UpdateForTheme.
    StageLink::Theme() = ThemeId::HIVE;
    ObjectPool* fresh = ObjectPool::GetSharedInstance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(engine::Handle<ObjectPool>(fresh));
    EXPECT_FALSE(engine::Handle<ObjectPool>(fresh) == oldPool);
    EXPECT_EQ(fresh->LastTagFilter(), static_cast<int>(ThemeId::HIVE));
    EXPECT_EQ(fresh->objNames.count("honey drip0"), 1u);
    EXPECT_EQ(fresh->objNames.count("death puff0"), 1u);
}

TEST_F(ObjectPoolTest, EmptyDebugPoolMakesItsFirstInstanceFromTheTemplate)
{
    engine::SceneObject& obj = world.CreateObject("debug pool");
    ObjectPool& debugPool = obj.AddComponent<ObjectPool>();
    // With this flag set before the entry is added, "spark0" gets a key but no instances despite
    // its total of 1, so the first request has to make one.
    debugPool.DEBUG_EMPTY_POOL = true;
    debugPool.UpdateForTheme(ThemeId::MUSHROOM);
    // Index 1 is the second entry of the shared catalogue, so reordering kShared changes what is
    // tested here.
    debugPool.AddPrefToPool(debugPool.object_prefs.at(1));   // "spark", normally not expandable
    EXPECT_TRUE(debugPool.objNames.at("spark0").objs.empty());
    engine::SceneObject* made = debugPool.Create("spark", 0, Vec3{});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->TemplateName(), "t spark 0");
    EXPECT_EQ(made->Name(), "spark0(added)");
}

namespace {
// Counts how often a pooled object is told to let go of its references. The counter must be
// attached and alive before RemoveReferences runs, since it is written through directly.
struct HoldsSceneReferences : engine::Component, MemoryManagement::IRemovesReferences {
    int* cleared = nullptr;
    void RemoveReferences() override { ++*cleared; }
};
} // namespace

TEST_F(ObjectPoolTest, SceneChangeClearsReferencesOfHandedOutObjects)
{
    int cleared = 0;
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject* obj = pool->Create("death puff", 0, Vec3{});
        ASSERT_NE(obj, nullptr);
        obj->AddComponent<HoldsSceneReferences>().cleared = &cleared;
    }
    // Taking instances back without clearing leaves the references alone.
    pool->ResetPoolForSceneChange(ThemeId::MUSHROOM, false, false);
    EXPECT_EQ(cleared, 0);
    // Hands the same two instances out again, since the reset took them back; a count of 2 then
    // means one clearing for each.
    for (int i = 0; i < 2; ++i) pool->Create("death puff", 0, Vec3{});
    pool->ResetPoolForSceneChange(ThemeId::MUSHROOM, true, true);
    EXPECT_EQ(cleared, 2);
    for (engine::SceneObject* o : Live("death puff0")) EXPECT_FALSE(o->ActiveSelf());
}

// An entry built on request (a piece only another theme's catalogue pools) starts empty, grows from
// its own definition without a draw or an error, and is built once; when that theme's catalogue
// brings the entry it finds it built and says nothing, while a catalogue entry added twice is still
// reported.
TEST_F(ObjectPoolTest, AnEntryBuiltOnRequestGrowsAndMeetsItsCatalogueQuietly)
{
    const PooledObjectPref honey{"honey drip", 0, true, -1, {"t honey"}};
    engine::LogCapture log;
    {
        engine::RandomDrawRecorder draws;
        pool->EnsurePrefInPool(honey);
        EXPECT_EQ(draws.Count(), 0);
    }
    ASSERT_TRUE(pool->HasPool("honey drip"));
    EXPECT_TRUE(Live("honey drip0").empty());
    engine::SceneObject* drip = pool->Create("honey drip", 0, Vec3{});
    ASSERT_NE(drip, nullptr);
    EXPECT_EQ(drip->TemplateName(), "t honey");
    // A second call finds the key and changes nothing: the one instance is the copy that Create
    // made.
    pool->EnsurePrefInPool(honey);
    EXPECT_EQ(Live("honey drip0").size(), 1u);

    const ASSET_ID next = ThemeCatalogue::GetAssetIDFromThemeID(ThemeId::HIVE);
    ASSERT_NE(TemporaryAssetLoader::LoadAssetAsync<ThemeCatalogue>(next), nullptr);
    for (int frame = 0; frame < 100 && !TemporaryAssetLoader::IsAssetLoaded(next); ++frame) {
        engine::Assets::WaitAll();
        RunFrame(0.02);
    }
    ASSERT_TRUE(TemporaryAssetLoader::IsAssetLoaded(next));
    AssetCatalogue::Instance()->UpdateForTheme(ThemeId::HIVE);
    pool->ResetPoolForSceneChange(ThemeId::HIVE, false, false);
    pool->UpdateForTheme(ThemeId::HIVE);
    pool->ResetPoolForSceneChange(ThemeId::HIVE, true, true);
    // The capture has been running since before the entry was built, so this covers the whole
    // sequence, including the hive's own "honey drip" arriving. Filtering on the pool's prefix
    // leaves errors from other systems out of the check.
    for (const engine::LogLine& line : log.Lines()) {
        if (line.text.find("OBJECT POOL") != std::string::npos) { EXPECT_NE(line.level, engine::LogLevel::ERROR) << line.text; }
    }
    EXPECT_NE(pool->Create("honey drip", 0, Vec3{}), nullptr);

    pool->AddPrefToPool({"death puff", 1, true, -1, {"t death puff"}});
    EXPECT_TRUE(log.Contains("is already built"));
}

namespace {
// A pooled object that draws on the run's generator each time it is switched on.
struct ObjectPoolTestDrawsOnEnable : engine::Component {
    // Static, because the template creates the components and the test holds none of them itself.
    // The counts outlast a test, so a user sets them to zero first.
    static inline int woken = 0;
    static inline int enabled = 0;
    void OnAwake() override { ++woken; }
    void OnEnable() override
    {
        ++enabled;
        (void)engine::Random::Range(0, 100);
    }
};
} // namespace

// A stock built on request mid-stage is made switched off: nothing in it wakes or draws until it is
// handed out, and each hand-out then makes its one draw. A catalogue's fill still wakes its stock once.
TEST_F(ObjectPoolTest, AStockBuiltOnRequestDrawsNothingUntilHandedOut)
{
    engine::Templates::Register("t draws on enable",
                                [](engine::SceneObject& root, const engine::Value&) { root.AddComponent<ObjectPoolTestDrawsOnEnable>(); });
    ObjectPoolTestDrawsOnEnable::woken = ObjectPoolTestDrawsOnEnable::enabled = 0;
    engine::RandomDrawRecorder draws;
    pool->EnsurePrefInPool({"drawing spark", 3, false, -1, {"t draws on enable"}});
    ASSERT_EQ(Live("drawing spark0").size(), 3u);
    EXPECT_EQ(draws.Count(), 0) << "the fill must leave the run's sequence alone";
    EXPECT_EQ(ObjectPoolTestDrawsOnEnable::woken, 0);
    EXPECT_EQ(ObjectPoolTestDrawsOnEnable::enabled, 0);
    for (engine::SceneObject* o : Live("drawing spark0")) EXPECT_FALSE(o->ActiveSelf());

    engine::SceneObject* first = pool->Create("drawing spark", 0, Vec3{});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(draws.Count(), 1);
    EXPECT_EQ(ObjectPoolTestDrawsOnEnable::woken, 1);
    pool->Remove(*first);
    // This must be the instance just given back and not one of the two untouched ones: one of
    // those would wake now, and the count below would be 2 instead of 1.
    EXPECT_NE(pool->Create("drawing spark", 0, Vec3{}), nullptr);
    EXPECT_EQ(draws.Count(), 2) << "one draw per hand-out";
    EXPECT_EQ(ObjectPoolTestDrawsOnEnable::woken, 1);

    draws.Clear();
    // Unlike EnsurePrefInPool, this way in does wake its stock: 1 from the hand-outs above plus 2
    // new instances gives 3.
    pool->AddPrefToPool({"woken spark", 2, false, -1, {"t draws on enable"}});
    EXPECT_EQ(ObjectPoolTestDrawsOnEnable::woken, 3) << "a catalogue's stock wakes once while the pool is made";
    for (engine::SceneObject* o : Live("woken spark0")) EXPECT_FALSE(o->ActiveSelf());
}

// Effects ask for the pool every step; a missing catalogue is said once until one appears and goes again.
TEST_F(ObjectPoolTest, MissingCatalogueIsReportedOnceUntilOneReturns)
{
    // The pool goes first, because GetSharedInstance answers with a living pool and would not come
    // to miss the catalogue.
    engine::Destroy(&pool->GetObject());
    RunFrame(0.02);
    AssetCatalogue::ClearInstance();
    engine::LogCapture log;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ObjectPool::GetSharedInstance(), nullptr);
    EXPECT_EQ(log.Count("no asset catalogue"), 1);

    InitialiseAssetCatalogue();
    // Getting a pool again rearms the report, so the next loss is logged once more. The same
    // capture is still running, hence 2 in total.
    ASSERT_NE(ObjectPool::GetSharedInstance(), nullptr);
    engine::Destroy(&ObjectPool::GetSharedInstance()->GetObject());
    RunFrame(0.02);
    AssetCatalogue::ClearInstance();
    EXPECT_EQ(ObjectPool::GetSharedInstance(), nullptr);
    EXPECT_EQ(log.Count("no asset catalogue"), 2);
}
