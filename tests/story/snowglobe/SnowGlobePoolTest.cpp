// The shipped shared pool hands out the globe's snow flakes, the spawn orb's trail and splashes and
// the tower's debris; flakes fall only while the snow is on, and the tower's debris flies behind
// the level of its theme; the sequence's end takes back the pooled leftovers it tracked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/CatalogueFixture.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/snowglobe/SnowGlobe.hpp"
#include "story/snowglobe/SnowGlobeEnemySpawn.hpp"
#include "story/snowglobe/SnowGlobeInstall.hpp"
#include "story/snowglobe/SnowGlobeParticle.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"
#include "story/tower/FallingTowerOfDusk.hpp"

namespace snow_globe_pool_test {

using catalogue_test::ASSET_ID;

// Drives the shared object pool, filled from the shipped catalogues, through the routes the snow
// globe uses it by: direct Create calls, an orb's arrival, the player's snow and its clean-up at
// the end, and the tower's debris. SetUp registers templates, adds catalogues, initialises them
// and only then fetches the pool, and it leaves a camera whose controller is switched off. Tests
// look into pool->objNames, where the key is an entry's name followed by the variant index, to
// find objects that the code under test made without returning them. StageController::Theme is
// shared by the whole program, so it is saved first and put back in TearDown.
class SnowGlobePoolTest : public catalogue_test::CatalogueFixture {
protected:
    void SetUp() override
    {
        // Saved before the first step that can fail: when an ASSERT ends SetUp early, the test
        // body is skipped but TearDown still runs and writes m_Theme back.
        m_Theme = StageController::Theme;
        SnowGlobeInstall::RegisterTemplates();
        PlaceholderEffects::RegisterMissing();
        ObjectPool::RegisterTemplate();
        StageLink::Theme() = ThemeId::HIVE;
        const auto dir = engine::Paths::DataPath() / "catalogues";
        loader.AddAsset(ASSET_ID::BUNDLE_SHARED, dir / "bundle_shared.json");
        loader.AddAsset(ASSET_ID::BUNDLE_DLC_1_SHARED, dir / "bundle_dlc_1_shared.json");
        loader.AddAsset(ASSET_ID::BUNDLE_DLC_2_SHARED, dir / "bundle_dlc_2_shared.json");
        loader.AddAsset(ASSET_ID::BUNDLE_HIVE, dir / "bundle_hive.json");
        InitialiseAssetCatalogue();
        pool = ObjectPool::GetSharedInstance();
        ASSERT_NE(pool, nullptr);
        engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.AddComponent<engine::Camera>();
        camera = &cameraObject.AddComponent<CameraController>();
        // With the controller disabled and its extents set by hand, the view stays put, which the
        // debris test needs when it compares heights with GetScreenTop.
        camera->SetEnabled(false);
        camera->WIDTH = 160.0f;
        camera->HEIGHT = 90.0f;
    }
    void TearDown() override { StageController::Theme = m_Theme; }
    // Counts the flakes in use by walking the pool's own lists, one per variant, since the player
    // hands no flakes back to the test.
    int LiveFlakes() const
    {
        int n = 0;
        for (int v = 0; v < SnowGlobeParticle::kVariants; ++v) {
            auto it = pool->objNames.find(std::string(SnowGlobeParticle::kPoolName) + std::to_string(v));
            // A variant without a list contributes nothing; find is used because operator[] would
            // add an empty list to the pool.
            if (it == pool->objNames.end()) continue;
            // The conditions are tested left to right, so an empty handle is never followed.
            // Objects put away stay in the list but are inactive, and each live one adds 1 through
            // the bool.
            for (const auto& h : it->second.objs) n += h && !h->IsDestroyed() && h->ActiveSelf();
        }
        return n;
    }

    ObjectPool* pool = nullptr;
    CameraController* camera = nullptr;
    ThemeId m_Theme = ThemeId::MUSHROOM;
};

// Asks for each variant by index and compares template names, so a missing, swapped or surplus
// variant in the shipped data fails here.
TEST_F(SnowGlobePoolTest, TheSharedPoolHandsOutEveryEntryWithEveryVariant)
{
    struct Entry {
        const char* name;
        // In index order: the position in this list is the variant number passed to Create.
        std::vector<std::string> variants;
    };
    const std::vector<Entry> entries = {
        {"snow globe sequence particle", {"snow globe sequence particle 1", "snow globe sequence particle 2"}},
        {"snow globe enemy spawn", {"snow globe enemy spawn"}},
        {"snow globe enemy spawn trail", {"snow globe enemy spawn trail"}},
        {"snow globe enemy spawn splash", {"snow globe enemy spawn splash ground", "snow globe enemy spawn splash air"}},
        {"tower of dusk debris", {"tower of dusk debris 1", "tower of dusk debris 2", "tower of dusk debris 3"}},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        for (size_t v = 0; v < e.variants.size(); ++v) {
            engine::SceneObject* object = pool->Create(e.name, static_cast<int>(v), engine::Vec3{});
            ASSERT_NE(object, nullptr) << "variant " << v;
            EXPECT_EQ(object->TemplateName(), e.variants[v]);
        }
        // Three debris variants use indices 0 to 2, so the key "tower of dusk debris3" must not
        // exist. The key is only looked up; nothing is created for it.
        EXPECT_EQ(pool->objNames.count(std::string(e.name) + std::to_string(e.variants.size())), 0u) << "one variant too many";
    }
    engine::SceneObject* flake = pool->Create(SnowGlobeParticle::kPoolName, 0, engine::Vec3{});
    EXPECT_NE(flake->GetComponent<SnowGlobeParticle>(), nullptr);
}

// A pooled spawn orb goes back to its pool on arrival (inactive, kept for the next enemy); one made
// outside the pool is destroyed as before.
TEST_F(SnowGlobePoolTest, ASpawnOrbGoesBackToItsPoolWhenItArrives)
{
    for (const bool pooled : {true, false}) {
        SCOPED_TRACE(pooled ? "pooled" : "made alone");
        // Both routes build the same template at the same place, so only the pooled flag given to
        // Spawn below may change how the orb ends.
        engine::SceneObject* object = pooled ? pool->Create("snow globe enemy spawn", 0, engine::Vec3{0.0f, -100.0f, 0.0f})
                                             : &engine::Templates::Instantiate("snow globe enemy spawn", engine::Vec3{0.0f, -100.0f, 0.0f});
        ASSERT_NE(object, nullptr);
        SnowGlobeEnemySpawn* orb = object->GetComponent<SnowGlobeEnemySpawn>();
        ASSERT_NE(orb, nullptr);
        int arrived = 0;
        // The callback holds a reference to arrived, which lives for one pass of the loop;
        // counting instead of setting a flag also shows a second call within the same step.
        orb->Spawn(engine::Vec3{0.0f, -100.0f, 0.0f}, [&arrived] { ++arrived; }, pooled);
        // A handle, because the orb made alone is destroyed on arrival and the raw pointer would
        // then dangle, while the handle reads as empty.
        const engine::Handle<engine::SceneObject> handle = engine::MakeHandle(object);
        // Stops at the step of arrival; 2000 is only a limit, so an orb that never lands fails the
        // next check instead of hanging the test.
        for (int i = 0; i < 2000 && arrived == 0; ++i) StepFixed(1);
        ASSERT_EQ(arrived, 1);
        StepFixed(1);
        if (pooled) {
            ASSERT_TRUE(handle.Get());
            EXPECT_FALSE(handle->ActiveSelf());
            // A returned orb hangs under the pool's own object again.
            EXPECT_EQ(handle->Parent(), &pool->GetObject());
        } else {
            EXPECT_FALSE(handle.Get()) << "destroyed";
        }
    }
}

// Steps are counted from the moment the snow goes on: 1 + 1 + 18 = 20 steps hold ten draws, on the
// even ones, so 10 to 20 flakes must be live.
TEST_F(SnowGlobePoolTest, FlakesComeEverySecondStepOnlyWhileTheSnowIsOn)
{
    SnowGlobeSequencePlayer& player = SnowGlobeSequencePlayer::Create();
    StepFixed(10);
    EXPECT_EQ(LiveFlakes(), 0) << "no snow before the jewel's flash turns it on";
    player.ToggleParticles(true);
    // The first step after switching on is the idle half of the pair; the first draw comes on the
    // second.
    StepFixed(1);
    EXPECT_EQ(LiveFlakes(), 0);
    StepFixed(1);
    EXPECT_GE(LiveFlakes(), 1);
    EXPECT_LE(LiveFlakes(), 2);
    StepFixed(18);   // ten draws of one or two
    EXPECT_GE(LiveFlakes(), 10);
    EXPECT_LE(LiveFlakes(), 20);
    player.ToggleParticles(false);
    // Counted after switching off and compared exactly 20 steps later, so the check needs flakes
    // to outlive that span as well as no new ones to appear.
    const int live = LiveFlakes();
    StepFixed(20);
    EXPECT_EQ(LiveFlakes(), live) << "no more once it is off";
    engine::Destroy(&player.GetObject());
}

// Plays a whole short sequence with leftovers placed in the middle of it. The order matters: one
// name is tracked too early, the sequence starts, the leftovers are made and the end sweeps them.
TEST_F(SnowGlobePoolTest, TheEndRecallsTheSequencesPooledLeftoversAndNothingElse)
{
    // Both keys are removed so the rotation starts from the beginning, where the short form comes
    // first.
    SaveManager::DeleteKey(SnowGlobeSequencePlayer::kSequenceKey);
    SaveManager::DeleteKey(SnowGlobeSequencePlayer::HAS_SEEN_SHORT_BEFORE);
    SnowGlobeInstall::InstallLinks();
    SnowGlobeSequencePlayer& player = SnowGlobeSequencePlayer::Create();
    SnowGlobeSequencePlayer::AddTrackedPooledObject("grivane fireball");   // no sequence yet: not kept
    // A short form from a fresh save with nobody to push: the globe is taken away once the intro
    // starts, so the routine runs straight on to its end.
    player.PlaySequence();
    ASSERT_TRUE(player.IsPlaying());
    // Death prevention does not have to be on when PlaySequence returns, so a few frames are
    // allowed for the routine to reach it.
    for (int i = 0; i < 10 && !player.IsPreventingPlayerDeath(); ++i) RunFrame(1.0 / 60.0);
    ASSERT_TRUE(player.IsPreventingPlayerDeath());
    if (SnowGlobe* globe = player.Objects()) engine::Destroy(&globe->GetObject());

    struct Left {
        const char* entry;
        bool trackedByAnEnemy;
        bool recalled;
    };
    const Left left[] = {
        {"gem", false, true},                // always recalled
        {"potion", false, true},             // always recalled
        {"gold text", false, true},          // always recalled
        {"anchor", true, true},              // an enemy's leftover, tracked as it was made
        {"death bag", false, false},         // nobody asked for it: it stays
        {"grivane fireball", false, false},  // asked for before the sequence began
    };
    // Leftovers that lie still until taken back (their own behaviour is not what is tested).
    for (const char* variant : {"gem 1", "potion", "gold text", "anchor", "death bag", "grivane fireball"}) {
        // Templates already registered keep their own builder; the others get an empty one. This
        // must come before the pool is asked for these entries.
        if (!engine::Templates::Has(variant)) engine::Templates::Register(variant, [](engine::SceneObject&, const engine::Value&) {});
    }
    // Filled in the order of left, so made[i] belongs to left[i] in the final loop.
    std::vector<engine::Handle<engine::SceneObject>> made;
    for (const Left& l : left) {
        engine::SceneObject* object = pool->Create(l.entry, 0, engine::Vec3{});
        ASSERT_NE(object, nullptr) << l.entry;
        made.emplace_back(object);
        // Tracking is by entry name, not by object.
        if (l.trackedByAnEnemy) SnowGlobeSequencePlayer::AddTrackedPooledObject(l.entry);
    }
    // At most 1200 frames of 1/60 second, or 20 seconds of game time.
    for (int i = 0; i < 1200 && player.IsPlaying(); ++i) RunFrame(1.0 / 60.0);
    ASSERT_FALSE(player.IsPlaying());
    for (size_t i = 0; i < std::size(left); ++i) {
        SCOPED_TRACE(left[i].entry);
        ASSERT_NE(made[i].Get(), nullptr) << "pooled objects are put away, not destroyed";
        EXPECT_EQ(made[i]->ActiveSelf(), !left[i].recalled);
    }
    engine::Destroy(&player.GetObject());
}

// The spawn call returns nothing, so each pass looks for its lump in the pool: active and still
// above the top of the screen.
TEST_F(SnowGlobePoolTest, TowerDebrisFliesBehindTheLevelOfItsTheme)
{
    FallingTowerOfDusk::RegisterTemplate();
    engine::SceneObject& object = engine::Templates::Instantiate(FallingTowerOfDusk::kTemplateName, {});
    FallingTowerOfDusk& tower = *object.GetComponent<FallingTowerOfDusk>();
    struct Case {
        ThemeId theme;
        const char* layer;
    };
    // The game has one background layer: the crystal core's lumps share it.
    const Case cases[] = {{ThemeId::DK_CASTLE, "Background"}, {ThemeId::CHRYSTAL_CORE, "Background"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.theme));
        StageController::Theme = c.theme;
        tower.SpawnTowerOfDuskDebris();
        engine::SceneObject* debris = nullptr;
        for (int v = 0; v < 3 && !debris; ++v) {
            auto it = pool->objNames.find("tower of dusk debris" + std::to_string(v));
            if (it == pool->objNames.end()) continue;
            for (const auto& h : it->second.objs) {
                // The outer loop ends at the first variant with a match; within one list the last
                // match wins.
                if (h && !h->IsDestroyed() && h->ActiveSelf() && h->Position().y > camera->GetScreenTop()) debris = h.Get();
            }
        }
        ASSERT_NE(debris, nullptr);
        EXPECT_FLOAT_EQ(debris->Position().z, 61.0f);
        const engine::Rigidbody* body = debris->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_GE(body->Velocity().y, 20.0f);
        // The vertical speed is positive, so a lump still rises after starting above the view;
        // sideways it may go either way.
        EXPECT_LE(body->Velocity().y, 100.0f);
        EXPECT_LE(std::abs(body->Velocity().x), 150.0f);
        for (engine::SpriteRenderer* r : debris->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
            EXPECT_EQ(r->SortingLayerName(), c.layer);
            EXPECT_EQ(r->SortingOrder(), 15);
        }
        // Put away so that the next theme's search, which takes only active lumps, cannot pick
        // this one up again.
        debris->SetActive(false);
    }
    engine::Destroy(&object);
}

} // namespace snow_globe_pool_test
