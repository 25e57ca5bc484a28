// The genie's cage, its locks and zudozedas on a headless cage room: keys sent to their locks once the
// camera has settled, the lock-break chain and the opening near the centre with its three events, the
// food giver's choices, and the zudozedas' escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bosses/genie_superskeleton/genie/CagePixieLinks.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossLampManager.hpp"
#include "bosses/genie_superskeleton/genie/cage/GenieBossCage.hpp"
#include "bosses/genie_superskeleton/genie/cage/GenieBossCageZudozeda.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/Inventory.hpp"
#include "items/follow/ItemFollow.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {

using namespace Enemies::Genie_Boss;
using Z = GenieBossCageZudozeda;
using FoodType = Z::GiveFoodData::Type;

// The fixture builds one cage room and one other room, with a stage controller, camera, hero and
// inventory. Tests steer it through stage->m_CurrentLevel, which decides whether the hero counts
// as inside, and through StepFixed, which advances the fixed steps that the expected numbers are
// counted in.
class GenieBossCageTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // A fixed seed repeats the same random draws in each run, so the seeds dealt to the
        // zudozedas do not vary.
        engine::Random::InitState(11);
        // Both sets of templates must be registered before MakeCage and CarryKey, which create
        // their objects by template name.
        GenieBossCage::RegisterTemplates();
        ItemFollow::RegisterTemplates();
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        camera = &cam.AddComponent<CameraController>();
        engine::SceneObject& heroObject = world.CreateObject("Hero");
        heroObject.SetActive(false);
        hero = &heroObject.AddComponent<Player>();
        stage->m_Player = hero;
        inventory = &world.CreateObject("Inventory").AddComponent<Inventory>();
        // The follow limit is raised to its cap because tests carry up to three keys at once, and
        // CarryKey expects each pick-up to succeed.
        inventory->SetMaxFollowItems(Inventory::kMaxFollowItemsCap);
        engine::SceneObject& roomObject = world.CreateObject("genie_boss_5_alt");
        // The room starts one room width to the right of -2500: 33 tiles of 16 units are 528, so
        // its top-left corner is at x = -1972.
        roomObject.SetPosition(engine::Vec3{-2500.0f + 528.0f, -704.0f, 0.0f});
        room = &roomObject.AddComponent<Level>();
        room->m_LevelName = "genie_boss_5_alt";
        room->m_Width = 33;
        room->m_Height = 22;
        other = &world.CreateObject("genie_boss_2_alt").AddComponent<Level>();
        stage->levels = {other, room};
        stage->m_CurrentLevel = room;
        HeroAtCentre(0.0f, 0.0f);
    }
    void TearDown() override
    {
        // Health and the four events are static and outlive the test. The handlers capture locals
        // of the test body by reference, so one left registered would write to dead variables when
        // a later test raises the event.
        StageController::SetHealth(StageController::kStartHealth);
        GenieBossCage::OnOpenEvent.Clear();
        GenieBossCage::OnPixiesEscape.Clear();
        GenieBossCage::OnCageOpenFlash.Clear();
        Z::OnEscapedEvent.Clear();
    }
    engine::Vec3 Centre() const
    {
        const engine::Vec3 p = room->GetObject().Position();
        // Half of 33 tiles of 16 units is 33 * 8 = 264, and half of 22 is 176. The position is the
        // top-left corner and y falls downwards, so the centre here is (-1708, -880).
        return {p.x + 33.0f * 8.0f, p.y - 22.0f * 8.0f, 0.0f};
    }
    void HeroAtCentre(float dx, float dy) { hero->GetObject().SetPosition(Centre() + engine::Vec3{dx, dy, 0.0f}); }
    // The cage as the arena makes it, with extra locks when asked (eight: one per outer room).
    GenieBossCage& MakeCage(int locks = 6)
    {
        engine::SceneObject* o = engine::Templates::TryInstantiate(GenieBossCage::kTemplate, Centre());
        EXPECT_NE(o, nullptr);
        GenieBossCage* cage = o->GetComponent<GenieBossCage>();
        // The lock count is settled before Init, so the cage starts with its final set. A removed
        // lock's object is destroyed while the list still holds the pointer, and then the entry is
        // popped so that no stale pointer stays behind.
        while (static_cast<int>(cage->m_Locks.size()) > locks) {
            engine::Destroy(&cage->m_Locks.back()->GetObject());
            cage->m_Locks.pop_back();
        }
        while (static_cast<int>(cage->m_Locks.size()) < locks) {
            engine::SceneObject& l = engine::Templates::Instantiate(GenieBossCage::kLockTemplate, {}, o);
            cage->m_Locks.push_back(l.GetComponent<GenieBossLock>());
        }
        cage->Init(room);
        return *cage;
    }
    ItemFollow& CarryKey(int number)
    {
        engine::SceneObject* o = Inventory::SpawnKey("key_genie_cage", hero->GetObject().Position(), false);
        EXPECT_NE(o, nullptr);
        ItemFollow* key = o->GetComponent<ItemFollow>();
        key->GenieRoomID = number;
        // The timer is set one past the pick-up-again time, so the freshly spawned key can be
        // picked up at once instead of after a wait.
        key->m_NotAttachedTimer = ItemFollow::m_PickupAgainTime + 1;
        EXPECT_TRUE(inventory->PickUpFollowItem(*key));
        return *key;
    }
    std::vector<Z*> Zudozedas() { return world.FindComponents<Z>(true); }
    // Returns null when no zudozeda gives food, so callers assert on the result before using it.
    Z* Giver()
    {
        for (Z* z : Zudozedas()) {
            if (z->givesFoodToPlayer) return z;
        }
        return nullptr;
    }

    StageController* stage = nullptr;
    CameraController* camera = nullptr;
    Player* hero = nullptr;
    Inventory* inventory = nullptr;
    Level* room = nullptr;
    Level* other = nullptr;
};

TEST_F(GenieBossCageTest, KeysStartForTheirLocksThirtyStepsAfterThePanAndAKeyWithoutALockIsSkipped)
{
    GenieBossCage& cage = MakeCage();
    ItemFollow& first = CarryKey(1);
    ItemFollow& third = CarryKey(3);
    // The cage has six locks, so 9 has no entry in m_Locks. It must be reported and left without a
    // target while keys 1 and 3 still go out.
    ItemFollow& stray = CarryKey(9);   // a console key numbered past the locks
    for (int i = 0; i < 40; ++i) {
        camera->m_Panning = true;   // the camera's own step would end a pan it did not start
        StepFixed();
    }
    EXPECT_EQ(cage.InsideRoomTimer(), 0) << "held at 0 while the camera pans";
    EXPECT_EQ(first.TargetKeyhole(), nullptr);
    camera->m_Panning = false;
    engine::LogCapture log;
    // Splitting the wait into 29 steps and 1 pins the exact step. A single wait of 30 would also
    // pass if the keys left early.
    StepFixed(29);
    EXPECT_EQ(first.TargetKeyhole(), nullptr) << "not before the 30th step";
    StepFixed(1);
    // Key numbers start at 1 and lock indexes at 0, so key 1 goes to m_Locks[0] and key 3 to
    // m_Locks[2].
    EXPECT_EQ(first.TargetKeyhole(), static_cast<IKeyhole*>(cage.m_Locks[0]));
    EXPECT_EQ(third.TargetKeyhole(), static_cast<IKeyhole*>(cage.m_Locks[2]));
    EXPECT_EQ(stray.TargetKeyhole(), nullptr);
    // A lock's count drops as soon as a key is assigned to it: this reads 0 in the very step in
    // which the key got its target. Lock 1 has no key and still needs one.
    EXPECT_EQ(cage.m_Locks[0]->KeysRequiredLeft(), 0);
    EXPECT_EQ(cage.m_Locks[1]->KeysRequiredLeft(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "key 9 has no lock"));
    // Outside the cage room nothing counts.
    stage->m_CurrentLevel = other;
    // Leaving the room freezes the timer at its value. It neither runs on nor goes back to 0.
    const int held = cage.InsideRoomTimer();
    StepFixed(5);
    EXPECT_EQ(cage.InsideRoomTimer(), held);
}

TEST_F(GenieBossCageTest, OpenLocksBreakEveryEightStepsAndTheCageOpensAt114OnlyWithTheHeroNearTheCentre)
{
    struct Case {
        const char* what;
        float heroDx, heroDy;
        bool opens;
    };
    // The hero must be within 168 units sideways and 96 vertically of the centre, edges included.
    // The second row stands exactly on the corner, and the last two are one unit outside on one
    // axis each.
    const Case cases[] = {
        {"at the centre", 0.0f, 0.0f, true},
        {"at the box's corner", 168.0f, -96.0f, true},
        {"too far sideways", 169.0f, 0.0f, false},
        {"too far down", 0.0f, -97.0f, false},
    };
    for (const Case& k : cases) {
        GenieBossCage& cage = MakeCage(8);
        HeroAtCentre(k.heroDx, k.heroDy);
        int opened = 0;
        // The handler captures this iteration's counter, so its token is removed at the end of the
        // loop body. Otherwise the next case's opening would call a handler whose counter is gone.
        const engine::EventToken token = GenieBossCage::OnOpenEvent.Add([&] { ++opened; });
        // The bound i + 1 < size leaves the last lock shut, to show that seven open locks out of
        // eight do not start the chain.
        for (size_t i = 0; i + 1 < cage.m_Locks.size(); ++i) cage.m_Locks[i]->OpenWithKey();
        EXPECT_FALSE(cage.ShouldBreakAllLocks()) << k.what << ": one lock still shut";
        cage.m_Locks.back()->OpenWithKey();
        EXPECT_TRUE(cage.ShouldBreakAllLocks()) << k.what;
        std::vector<int> breaks;
        for (int step = 0; step < 160; ++step) {
            StepFixed();
            for (size_t i = 0; i < cage.m_Locks.size(); ++i) {
                // Comparing breaks.size() with i records each lock once, at the first step that
                // shows its break animation, and in list order. A lock breaking ahead of its turn
                // would be noted late and fail the 8 * i check.
                if (cage.m_Locks[i]->m_Anim->GetCurrentAnimation() == "break" && breaks.size() == i) {
                    breaks.push_back(step);
                }
            }
            if (opened) {
                // Steps count from 0, so with eight locks the breaks start at steps 0, 8, up to
                // 56, and the open event follows at 114. The loop's 160 steps leave room to notice
                // an opening that should not happen.
                EXPECT_EQ(step, 114) << k.what;
                break;
            }
        }
        if (!k.opens) {
            EXPECT_TRUE(breaks.empty()) << k.what << ": the locks wait for the hero";
            EXPECT_FALSE(cage.IsOpen()) << k.what;
            // Nothing is unlocked again here: moving the hero into the box is enough for the next
            // step to start the chain, since the request outlasts the wait.
            HeroAtCentre(0.0f, 0.0f);
            StepFixed();
            EXPECT_TRUE(cage.IsBreakingLocks()) << k.what << ": the request was kept";
        } else {
            ASSERT_EQ(breaks.size(), 8u) << k.what;
            for (int i = 0; i < 8; ++i) EXPECT_EQ(breaks[i], 8 * i) << k.what << " lock " << i;
            EXPECT_TRUE(cage.IsOpen()) << k.what;
            EXPECT_EQ(opened, 1) << k.what;
        }
        GenieBossCage::OnOpenEvent.Remove(token);
        // The step after Destroy lets the old cage go before the next case builds another at the
        // same place.
        engine::Destroy(&cage.GetObject());
        StepFixed();
    }
    // Two locks fewer bring the opening forward by two intervals of 8 steps, from 114 to 98.
    EXPECT_EQ(GenieBossCage::OpenRequestStep(8), 114);
    EXPECT_EQ(GenieBossCage::OpenRequestStep(6), 98);
}

TEST_F(GenieBossCageTest, OpeningRaisesItsEventsAtOnceAtFrameTenAndAtFrameTwelveAndLetsTheZudozedasOut)
{
    GenieBossCage& cage = MakeCage();
    ASSERT_EQ(Zudozedas().size(), 20u);
    std::vector<std::string> order;
    // Each handler notes the animation or frame at the moment it is called, so the list checks
    // both the order of the events and the point of the animation at which each is raised.
    GenieBossCage::OnOpenEvent.Add([&] { order.push_back("open before " + cage.m_Animated->GetCurrentAnimation()); });
    GenieBossCage::OnPixiesEscape.Add([&] { order.push_back("escape@" + std::to_string(cage.m_Animated->CurrentFrameUnwrapped())); });
    GenieBossCage::OnCageOpenFlash.Add([&] { order.push_back("flash@" + std::to_string(cage.m_Animated->CurrentFrameUnwrapped())); });
    cage.DebugOpen();
    // The step limit turns a missing event into a failed size check instead of an endless loop.
    for (int i = 0; i < 400 && order.size() < 3; ++i) StepFixed();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], "open before idle") << "raised as the opening starts";
    EXPECT_EQ(order[1], "escape@10");
    EXPECT_EQ(order[2], "flash@12");
    EXPECT_TRUE(cage.m_OpenSparkles->ActiveSelf());
    for (Z* z : Zudozedas()) {
        // On escape a zudozeda leaves the "Doors" layer for "Default", and its order becomes 20
        // minus its sorting seed. A seed of 5 gives 15, so higher seeds are drawn further back.
        EXPECT_EQ(z->State(), Z::STATE::ESCAPE) << z->index;
        EXPECT_EQ(z->SortingLayer(), "Default") << z->index;
        EXPECT_EQ(z->SortingOrder(), 20 - z->sortingSeed) << z->index;
    }
    // The first zudozeda calls the genie 50 steps into its flight off screen and is removed after.
    int escaped = 0;
    Z::OnEscapedEvent.Add([&] { ++escaped; });
    for (int i = 0; i < 300 && !Zudozedas().empty(); ++i) StepFixed();
    // All twenty fly off, yet the event must be raised once, not once for each zudozeda.
    EXPECT_EQ(escaped, 1);
    EXPECT_TRUE(Zudozedas().empty());
}

TEST_F(GenieBossCageTest, LocksMissingFromTheTemplateDoNotKeepTheCageShut)
{
    // The cage is judged by the locks it has, not by a fixed number: with three present, opening
    // those three is enough.
    GenieBossCage& cage = MakeCage(3);
    for (GenieBossLock* lock : cage.m_Locks) lock->OpenWithKey();
    EXPECT_TRUE(cage.ShouldBreakAllLocks());
    // The request step counts from 0, so reaching it takes one call more than its value. The
    // second extra step is slack.
    StepFixed(GenieBossCage::OpenRequestStep(3) + 2);
    EXPECT_TRUE(cage.IsOpen());
}

TEST_F(GenieBossCageTest, TheZudozedasAreNumberedSortedAndTintedByTheirSeeds)
{
    MakeCage();
    std::vector<Z*> all = Zudozedas();
    ASSERT_EQ(all.size(), 20u);
    std::vector<int> orders;
    for (Z* z : all) {
        // Index 0 is the concierge, 1 the bartender and 2 the food giver, which keeps the ordinary
        // PIXIE character. These three get the special sorting orders checked below.
        switch (z->index) {
        case 0: EXPECT_EQ(z->characterID, CharacterCatalogue::CHARACTER_ID::CONCIERGE); break;
        case 1: EXPECT_EQ(z->characterID, CharacterCatalogue::CHARACTER_ID::BARTENDER); break;
        default: EXPECT_EQ(z->characterID, CharacterCatalogue::CHARACTER_ID::PIXIE); break;
        }
        EXPECT_EQ(z->givesFoodToPlayer, z->index == 2);
        EXPECT_EQ(z->SortingLayer(), "Doors");
        orders.push_back(z->SortingOrder());
        EXPECT_FLOAT_EQ(z->TintIntensity(), z->HasLighterTint() ? 0.3f : 0.8f) << z->index;
        EXPECT_EQ(z->HasLighterTint(), z->sortingSeed <= 10) << z->index;
    }
    // After sorting, the seventeen ordinary orders come first because their top value, 44, is
    // below 46. Positions 17 to 19 therefore hold the special ones, whichever order they were
    // found in.
    std::sort(orders.begin(), orders.end());
    // Seventeen ordinary zudozedas between 25 and 44, the three special ones at 46, 47 and 48.
    EXPECT_EQ(orders[17], 46);
    EXPECT_EQ(orders[18], 47);
    EXPECT_EQ(orders[19], 48);
    for (int i = 0; i < 17; ++i) {
        EXPECT_GE(orders[i], 25);
        EXPECT_LE(orders[i], 44);
    }
    struct Tint {
        bool lighter, inside;
        float intensity;
    };
    // The same two tint groups are dimmer with the second flag off: 0.2 instead of 0.3 for the
    // lighter group and 0.6 instead of 0.8 for the other.
    for (const Tint& t : {Tint{true, true, 0.3f}, Tint{false, true, 0.8f}, Tint{true, false, 0.2f}, Tint{false, false, 0.6f}}) {
        EXPECT_FLOAT_EQ(Z::DefaultTintIntensity(t.lighter, t.inside), t.intensity);
    }
}

TEST_F(GenieBossCageTest, ZudozedasZeroToNineEscapeToTheRightAndTheOthersToTheLeft)
{
    const Bounds b = Bounds::FromCenterSize({100.0f, -50.0f, 0.0f}, {180.0f, 90.0f, 0.0f});
    struct Case {
        int index, seedA, seedB;
        float x, y;
    };
    // With a count of 20, the sideways distance is 10 + 90 * seedA / 20, so seed 1 gives 14.5 and
    // seed 20 gives 100. The height is 64 below the centre plus 5 * seedB, so seed 4 gives 20. The
    // index decides only the sign of x.
    const Case cases[] = {
        {0, 1, 1, 100.0f + 14.5f, -50.0f - 64.0f + 5.0f},
        {9, 20, 4, 100.0f + 100.0f, -50.0f - 64.0f + 20.0f},
        {10, 1, 20, 100.0f - 14.5f, -50.0f - 64.0f + 100.0f},
        {19, 2, 2, 100.0f - 19.0f, -50.0f - 64.0f + 10.0f},
    };
    for (const Case& k : cases) {
        const engine::Vec3 at = Z::EscapeTarget(b, k.index, 20, k.seedA, k.seedB);
        EXPECT_FLOAT_EQ(at.x, k.x) << k.index;
        EXPECT_FLOAT_EQ(at.y, k.y) << k.index;
    }
    MakeCage();
    // Raising the event directly tests the choice of direction without playing the whole opening.
    GenieBossCage::OnPixiesEscape.Invoke();
    for (Z* z : Zudozedas()) EXPECT_EQ(z->GoingRight(), z->index < 10) << z->index;
}

TEST_F(GenieBossCageTest, TheSmallFoodFitsTheMissingHealthAndNothingIsOfferedAtFullHealth)
{
    struct Case {
        int missing;
        bool offered;
        FoodType food;
    };
    // The largest food that does not exceed the missing health is chosen, so 5 missing still gives
    // the meat that 3 gives. Zero and negative amounts give no food, and the food column of those
    // rows is not compared.
    const Case cases[] = {
        {0, false, FoodType::Apple}, {1, true, FoodType::Carrot}, {2, true, FoodType::Apple},
        {3, true, FoodType::Meat},   {5, true, FoodType::Meat},   {-2, false, FoodType::Apple},
    };
    for (const Case& k : cases) {
        const auto food = Z::ChooseSmallFood(k.missing, Z::SmallFoods());
        ASSERT_EQ(food.has_value(), k.offered) << k.missing;
        if (food) {
            EXPECT_EQ(food->type, k.food) << k.missing;
        }
    }
}

TEST_F(GenieBossCageTest, TheFoodGiverOffersOnEntryWithNewKeysAndGivesTheChickensAtFourAndEightKeys)
{
    MakeCage();
    Z* giver = Giver();
    ASSERT_NE(giver, nullptr);
    // Two missing units make the apple the small food on each visit, so a chicken in the table can
    // come only from the key count.
    StageController::SetHealth(hero->MaxHealth() - 2);
    struct Visit {
        const char* what;
        int newKeys;
        bool offered;
        FoodType food;
    };
    // Three keys at a time at most; each visit leaves and comes back in.
    const Visit visits[] = {
        {"no new key", 0, false, FoodType::Apple},
        {"two keys, two half pips missing", 2, true, FoodType::Apple},
        {"the same keys again", 0, false, FoodType::Apple},
        {"two more: four counted", 2, true, FoodType::Chicken},
        {"three more: seven", 3, true, FoodType::Apple},
        {"one more: eight", 1, true, FoodType::Chicken},
        {"after both chickens", 1, true, FoodType::Apple},
    };
    int number = 1;
    for (const Visit& v : visits) {
        stage->m_CurrentLevel = other;
        inventory->DestroyAllFollowItems();
        for (int i = 0; i < v.newKeys; ++i) CarryKey(number++);
        // The earlier keys stay counted even when gone.
        StepFixed();
        // Going back to idle ends the previous visit's offer, so the state checked below comes
        // from this entry alone.
        giver->StartIdle();
        stage->m_CurrentLevel = room;
        StepFixed();
        EXPECT_EQ(giver->State() == Z::STATE::GIVE_FOOD_TO_PLAYER, v.offered) << v.what;
        if (v.offered && giver->curGiveFoodData) {
            EXPECT_EQ(giver->curGiveFoodData->type, v.food) << v.what;
        }
    }
    StageController::SetHealth(hero->MaxHealth());
    stage->m_CurrentLevel = other;
    // The new key would earn an offer, but both chickens are gone and no health is missing, so
    // nothing is left to give.
    CarryKey(number++);
    StepFixed();
    giver->StartIdle();
    stage->m_CurrentLevel = room;
    StepFixed();
    EXPECT_NE(giver->State(), Z::STATE::GIVE_FOOD_TO_PLAYER) << "full health: no small food";
}

TEST_F(GenieBossCageTest, TheOfferIsHandedOverWhenTheHeroReachesItAndDroppedWhenTheCageOpens)
{
    MakeCage();
    Z* giver = Giver();
    ASSERT_NE(giver, nullptr);
    // The offer is started directly, without the entry and key conditions that the test above
    // covers.
    giver->StartGiveFoodToPlayer(Z::Chicken());
    ASSERT_EQ(giver->State(), Z::STATE::GIVE_FOOD_TO_PLAYER);
    EXPECT_TRUE(giver->GoingRight()) << "the chicken is offered from a right-facing spot";
    EXPECT_FALSE(giver->bobbing);
    // Far from the hero it waits; the cage opening drops the food at the spawn point and joins the escape.
    HeroAtCentre(150.0f, 90.0f);
    StepFixed(3);
    EXPECT_EQ(giver->State(), Z::STATE::GIVE_FOOD_TO_PLAYER);
    // Only the open event is raised here, so the giver returns to idle. The flight itself starts
    // with OnPixiesEscape, which is a separate event.
    GenieBossCage::OnOpenEvent.Invoke();
    EXPECT_EQ(giver->State(), Z::STATE::IDLE);
    EXPECT_FALSE(giver->curGiveFoodData.has_value());
    EXPECT_TRUE(giver->bobbing);
    EXPECT_FLOAT_EQ(giver->TintIntensity(), 1.0f) << "the white flash of a dropped offer";

    giver->StartGiveFoodToPlayer(Z::SmallFoods()[0]);
    // The distance is measured from the food's spawn point. At 31 units the hero is just inside
    // the reach of 32, so a single step completes the hand-over.
    hero->GetObject().SetPosition(giver->foodSpawnPivot->Position() + engine::Vec3{31.0f, 0.0f, 0.0f});
    StepFixed();
    EXPECT_NE(giver->State(), Z::STATE::GIVE_FOOD_TO_PLAYER) << "within 32 units the food is handed over";
    EXPECT_FALSE(giver->curGiveFoodData.has_value());
}

TEST_F(GenieBossCageTest, AZudozedaWithoutItsCurvesStaysIdle)
{
    engine::Templates::Register("test_zudozeda_without_curves", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<Z>();
    });
    engine::SceneObject& o = engine::Templates::Instantiate("test_zudozeda_without_curves");
    Z& z = *o.GetComponent<Z>();
    engine::LogCapture log;
    // The empty argument stands where the curves would be. Init must log the lack and leave the
    // zudozeda idle, and the 400 steps below show that it does not start to fly later.
    z.Init(5, Bounds::FromCenterSize({}, {100.0f, 60.0f, 0.0f}), 20, 3, 4, 5, {}, room);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "has no flight curves"));
    const engine::Vec3 at = o.Position();
    StepFixed(400);
    EXPECT_EQ(z.State(), Z::STATE::IDLE);
    EXPECT_FLOAT_EQ(o.Position().x, at.x);
}

TEST_F(GenieBossCageTest, TheStormFadesTheOpenCagesDarkLayerAndTheChainInAndOut)
{
    GenieBossCage& cage = MakeCage();
    engine::SceneObject& chain = engine::Templates::Instantiate(GenieBossCage::kChainTemplate);
    GenieBossLampManager& sky = world.CreateObject("lamp manager").AddComponent<GenieBossLampManager>();
    sky.Init(&cage.GetObject(), &chain);
    engine::SpriteRenderer* dark = cage.m_DarkLayer->GetComponent<engine::SpriteRenderer>();
    ASSERT_EQ(sky.ChainStormSprites().size(), 7u);
    struct Case {
        const char* what;
        bool open;
    };
    // Both cases share one cage and run in this order, because the second opens it and it stays
    // open.
    for (const Case& k : {Case{"shut: the dark layer stays off", false}, Case{"open: it fades with the storm", true}}) {
        if (k.open) {
            cage.DebugOpen();
            // This is 98 + 2 steps for the six locks, with the hero already at the centre from
            // SetUp.
            StepFixed(GenieBossCage::OpenRequestStep(6) + 2);
            ASSERT_TRUE(cage.IsOpen());
        }
        sky.TurnStormy(false);
        // After 14 steps the fade is still under way and the dark layer must already be enabled if
        // the cage is open. The next 20 steps take the fade to its end.
        StepFixed(12 + 2);
        EXPECT_EQ(dark->IsEnabled(), k.open) << k.what;
        StepFixed(20);
        EXPECT_FALSE(sky.IsFading()) << k.what;
        for (engine::SpriteRenderer* r : sky.ChainStormSprites()) {
            EXPECT_TRUE(r->IsEnabled()) << k.what;
            EXPECT_FLOAT_EQ(r->GetColor().a, 1.0f) << k.what;
        }
        EXPECT_EQ(dark->IsEnabled(), k.open) << k.what;
        if (k.open) {
            EXPECT_FLOAT_EQ(dark->GetColor().a, 1.0f) << k.what;
        }
        sky.TurnNormal(false);
        StepFixed(25);
        // Fading out ends with the renderers disabled, not merely transparent.
        EXPECT_FALSE(dark->IsEnabled()) << k.what;
        for (engine::SpriteRenderer* r : sky.ChainStormSprites()) EXPECT_FALSE(r->IsEnabled()) << k.what;
    }
}

TEST_F(GenieBossCageTest, ADroppedPixieSlidesOffSlowingByAFifthEachStepAndPuffsAwayOnceItsDodgeHasPlayed)
{
    engine::SceneObject& o = world.CreateObject("dropped pixie");
    GenieBossDroppedPixie& pixie = o.AddComponent<GenieBossDroppedPixie>();
    pixie.look = &o.CreateChild("look");
    pixie.Init({10.0f, 20.0f, 0.0f}, "Default", 3, {1.0f, 0.0f, 0.0f}, 1);
    EXPECT_EQ(GenieBossDroppedPixie::GetFacingSign(), 1);
    const float dt = GenieStepSeconds();
    StepFixed();
    // The pixie moves first and slows afterwards: step one covers 450 * dt, then the speed becomes
    // 450 * 0.8 = 360, which is what step two covers.
    EXPECT_NEAR(o.Position().x, 10.0f + 450.0f * dt, 1e-3f);
    EXPECT_NEAR(pixie.curSpeed, 360.0f, 1e-3f);
    StepFixed();
    EXPECT_NEAR(o.Position().x, 10.0f + (450.0f + 360.0f) * dt, 1e-3f);
    // Once the figure says its dodge has played, the pixie is gone.
    CagePixieLinks::Hooks saved = CagePixieLinks::Get();
    CagePixieLinks::Get().animationFinished = [](engine::SceneObject&) { return true; };
    // The handle reads as null once the object is gone, whereas the reference o must not be used
    // after that.
    const engine::Handle<engine::SceneObject> handle(&o);
    StepFixed(2);
    EXPECT_EQ(handle.Get(), nullptr);
    CagePixieLinks::Get() = saved;
}

} // namespace
