/*
 * Joins a front room and a side room by a pair of warp doors, then drives the doors step by step
 * with a fake hero and checks the effect on both. A test places the hero, calls Step on one door,
 * and reads the door's timers and the state the hero recorded. A warp passes from one door's
 * m_WarpInTimer to the other's m_WarpOutTimer, so the second door has to be stepped to see the
 * arrival finish. The trap door and lantern field tests borrow the same rooms and hero. DoorLinks
 * and LevelGenerator::RunInfo are shared between tests, so a test that changes them clears them at
 * its end.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/links/HeroLink.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "stage/doors/DoorLinks.hpp"
#include "stage/doors/LanternElectricField.hpp"
#include "stage/doors/TrapDoor.hpp"
#include "stage/doors/WarpDoor.hpp"
#include "stage/portals/PortalFixture.hpp"

namespace {

// The stage's hero as the stage and the doors see it: a link the stage lists and its door answers.
class StageHero : public engine::Component, public IHeroLink, public FakePortalHero {
public:
    engine::Vec2 Position() const override { return {position.x, position.y}; }
    engine::Vec2 Velocity() const override { return {}; }
    int UniqueState() const override { return 0; }
    std::string_view AnimationName() const override { return "idle"; }
    HorDirection HorizontalInput() const override { return HorDirection::NONE; }
    bool IsInputLocked() const override { return !locks.empty(); }
    void SetCameraPanningMovement(bool, float, CameraPanningDirection) override {}
    bool IsCameraPanningMovement() const override { return false; }
    float SlowMovingFactor() const override { return 1.0f; }
    void RepositionPlayerAtLevelEdge(ILevelLink&, CameraPanningDirection, float) override {}

    bool IsReadyForWarpDoor() const override { return ready; }
    bool HasLookingGlass() const override { return lookingGlass; }
    bool IsSpriteShown() const override { return spriteShown; }
    void SetSpriteShown(bool shown) override { spriteShown = shown; }
    // Locks are kept by name in the order they are set. A second lock under the same name adds a
    // second entry, so a test that compares the whole list also notices a door that locks twice.
    // Unlocking erases every entry of that name and leaves other names alone.
    void SetInputLock(std::string_view name, bool locked) override
    {
        if (locked) {
            locks.push_back(std::string(name));
        } else {
            std::erase(locks, std::string(name));
        }
    }
    void SetParked(bool p) override { parked = p; }
    void SetInsideWarpDoor(bool inside) override { insideDoor = inside; }
    // Only the radius is kept, so tests can check how many digs were asked for and how large they
    // were, but not where.
    void DigSquare(engine::Vec3, float radius, engine::SceneObject*) override { squareDigs.push_back(radius); }
    // Goes into the same list that the DoorLinks hooks write to in the aura test, which lets one
    // comparison check the order across the hero and the hooks.
    void HideFlameJumpAura() override { calls.push_back("aura hidden"); }
    engine::SceneObject* HeroObject() override { return &GetObject(); }

    bool ready = true;
    bool lookingGlass = false;
    bool spriteShown = true;
    bool parked = false;
    bool insideDoor = false;
    std::vector<std::string> locks;
    std::vector<float> squareDigs;
    std::vector<std::string> calls;   // what the spin and the return ask of the hero and the links
};

// The world owns the objects, and the pointers here only borrow them. Both rooms are 20 by 10
// tiles, and the side room lies 400 below the front one, so the two doors never share a position.
class WarpDoorTest : public PortalTest {
protected:
    WarpDoorTest()
    {
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        hero = &world.CreateObject("hero").AddComponent<StageHero>();
        // The stage has to know the hero before a door is stepped or touched: ProcessContact and
        // ContactEnter are not handed the hero, yet their results depend on where it stands.
        stage->m_HeroLinks[0] = hero;
        front = &Room(20, 10, {0.0f, 0.0f}, "Level front(0)");
        side = &Room(20, 10, {0.0f, -400.0f}, "Level side(0)");
        side->m_IsSideRoom = true;
        // Must come before the front door is made. Door() runs Init, and a door made in a room
        // without this exit type adds no exit and is not stored in m_WarpDoor.
        front->m_SideRoomInfo.exitType = SideExitType::WARP_DOOR;   // its side room is behind a warp door
        frontDoor = &Door(*front, {64.0f, -96.0f}, false);
        sideDoor = &Door(*side, {200.0f, -496.0f}, true);
        // Comes last because both doors must already exist for the rooms to pair them.
        side->CoupleWarpDoorWith(*front);
    }
    // Runs before the base fixture is torn down, so the stage does not keep a pointer to a hero
    // that is about to go.
    ~WarpDoorTest() override { stage->m_HeroLinks[0] = nullptr; }

    // Makes a door from its template as a child of the level, places it in world coordinates, then
    // initialises it. Whatever the test wants in level.m_SideRoomInfo has to be filled in before
    // this call. The template must exist, since the result is used without a null check.
    WarpDoor& Door(Level& level, engine::Vec2 at, bool back)
    {
        engine::SceneObject* object = engine::Templates::TryInstantiate(std::string(WarpDoor::kTemplateName), {}, &level.GetObject());
        object->SetPosition(engine::Vec3{at.x, at.y, 0.0f});
        WarpDoor& door = *object->GetComponent<WarpDoor>();
        door.Init(level, back);
        return door;
    }
    // The spot in front of a door where the hero is taken.
    static engine::Vec3 Spot(const WarpDoor& door, float dx = 0.0f)
    {
        const engine::Vec3 p = door.GetObject().Position();
        return engine::Vec3{p.x + 1.0f + dx, p.y + 31.0f, 0.0f};
    }
    // Steps this one door only. The partner's timers stand still unless a test steps the partner
    // too.
    void Steps(WarpDoor& door, int n)
    {
        for (int i = 0; i < n; ++i) door.Step(hero);
    }
    std::string Playing(WarpDoor& door) { return door.m_Anim.Get()->GetCurrentAnimation(); }

    StageController* stage = nullptr;
    StageHero* hero = nullptr;
    Level* front = nullptr;
    Level* side = nullptr;
    WarpDoor* frontDoor = nullptr;
    WarpDoor* sideDoor = nullptr;
};

TEST_F(WarpDoorTest, TheDoorsOfAPairLeadToEachOther)
{
    EXPECT_EQ(frontDoor->OtherDoor(), sideDoor);
    EXPECT_EQ(sideDoor->OtherDoor(), frontDoor);
    EXPECT_TRUE(sideDoor->FlipX());   // right half of its room
    // The front door stands at x 64 of a room 320 wide, in the left half, and is mirrored as well.
    // That is why the entry tests turn the hero to the left.
    EXPECT_TRUE(frontDoor->FlipX());
    EXPECT_EQ(Playing(*sideDoor), WarpDoor::kClosed);
    EXPECT_EQ(Playing(*frontDoor), WarpDoor::kEmpty);
}

// The front door of a warp room puts its exit last in its room's list, which the stage generator walks
// to make the side room; the back door in the side room adds none.
TEST_F(WarpDoorTest, TheFrontDoorAppendsItsWarpExitAndTheBackDoorNone)
{
    ASSERT_FALSE(front->m_Exits.empty());
    EXPECT_EQ(front->m_Exits.back()->m_Geometry, RoomExit::GEOMETRY::WARP);
    EXPECT_EQ(front->m_Exits.back()->m_ExitType, RoomExit::EXIT_TYPE::SIDE_ROOM);
    EXPECT_EQ(front->m_WarpDoor, frontDoor);
    EXPECT_TRUE(std::none_of(side->m_Exits.begin(), side->m_Exits.end(),
                             [](const auto& e) { return e->m_Geometry == RoomExit::GEOMETRY::WARP; }));
    // A door in a room planned without a warp room is no exit.
    Level& plain = Room(20, 10, {0.0f, -800.0f}, "Level plain(0)");
    Door(plain, {64.0f, -896.0f}, false);
    EXPECT_TRUE(plain.m_Exits.empty());
    EXPECT_EQ(plain.m_WarpDoor, nullptr);
}

// The timer reads one more than the number of steps spent on the spot: 1 step gives 2, 18 steps
// give 19, and the 19th reaches 20 and starts the spin. Another 44 reach 64, where the entry timer
// falls to 0 and the partner starts at 1. From there 69 steps of the partner reach 70.
TEST_F(WarpDoorTest, TheEntryCountsTwentyThenSpinsAndWarpsAtSixtyFourAndTheArrivalSeventy)
{
    hero->facingLeft = true;   // the door is mirrored
    hero->position = Spot(*frontDoor, 20.0f);
    Steps(*frontDoor, 1);      // stepped away once: the door may take the hero
    hero->position = Spot(*frontDoor);
    Steps(*frontDoor, 1);      // taken: the countdown starts at 1 and counts in the same step
    EXPECT_EQ(frontDoor->m_WarpInTimer, 2);
    // Taking the hero uncovers both doors of the pair at once, well before the spin.
    EXPECT_TRUE(frontDoor->m_Uncovered);
    EXPECT_TRUE(sideDoor->m_Uncovered);
    Steps(*frontDoor, 17);
    EXPECT_EQ(frontDoor->m_WarpInTimer, 19);
    EXPECT_TRUE(hero->spriteShown);
    Steps(*frontDoor, 1);      // 20: the test holds again, the spin starts
    EXPECT_FALSE(hero->spriteShown);
    EXPECT_EQ(hero->locks, std::vector<std::string>{std::string(WarpDoor::kInputLock)});
    EXPECT_TRUE(hero->parked);
    EXPECT_TRUE(hero->insideDoor);
    Steps(*frontDoor, 43);
    EXPECT_EQ(frontDoor->m_WarpInTimer, 63);
    EXPECT_EQ(sideDoor->m_WarpOutTimer, 0);
    Steps(*frontDoor, 1);      // 64: carried to the other door
    EXPECT_EQ(frontDoor->m_WarpInTimer, 0);
    EXPECT_EQ(sideDoor->m_WarpOutTimer, 1);
    EXPECT_NEAR(hero->position.x, sideDoor->GetObject().Position().x, 1e-3f);
    // The hero arrives 32 above the door's origin and level with it in x, which is close to Spot()
    // but not equal to it.
    EXPECT_NEAR(hero->position.y, sideDoor->GetObject().Position().y + 32.0f, 1e-3f);
    Steps(*sideDoor, 68);
    EXPECT_EQ(sideDoor->m_WarpOutTimer, 69);
    Steps(*sideDoor, 1);       // 70: the arrival door opens
    EXPECT_EQ(sideDoor->m_WarpOutTimer, 0);
    EXPECT_EQ(Playing(*sideDoor), WarpDoor::kWarpOut);
    // Ends the arrival by hand. The input lock, the hidden sprite and the parked state last past
    // step 70 and are undone only by this call.
    sideDoor->EndOfSetBack();
    EXPECT_TRUE(hero->locks.empty());
    EXPECT_TRUE(hero->spriteShown);
    EXPECT_FALSE(hero->parked);
    EXPECT_FALSE(hero->insideDoor);
}

// The spin hides the flame aura, refreshes the item display, puts the companions away and colours
// the door's figure for the armour; the arrival door colours its figure as it opens, and the
// return refreshes the display and brings the companions back.
TEST_F(WarpDoorTest, TheSpinAndTheReturnReachTheAuraTheDisplayTheCompanionsAndTheArmour)
{
    // The hooks are shared by every door, and the lambdas below hold references into this fixture.
    // They must be reset before the test ends, or a later test's door would call into a hero that
    // no longer exists.
    DoorLinks::Hooks& links = DoorLinks::Get();
    std::vector<std::string>& calls = hero->calls;
    links.refreshItemDisplay = [&calls] { calls.push_back("display"); };
    links.switchCompanions = [&calls, this](engine::SceneObject& object, bool on) {
        EXPECT_EQ(&object, &hero->GetObject());
        calls.push_back(on ? "companions back" : "companions away");
    };
    links.recolourForArmour = [&calls, this](engine::SceneObject& door) {
        // Tells the doors apart by address. An object that is neither door is recorded as "colour
        // ?", which makes the comparison fail instead of passing unnoticed.
        calls.push_back(&door == &frontDoor->GetObject() ? "colour front" : &door == &sideDoor->GetObject() ? "colour side" : "colour ?");
    };
    hero->facingLeft = true;
    hero->position = Spot(*frontDoor, 20.0f);
    Steps(*frontDoor, 1);
    hero->position = Spot(*frontDoor);
    Steps(*frontDoor, 18);
    EXPECT_TRUE(calls.empty()) << "nothing before the spin";
    Steps(*frontDoor, 1);   // 20: the spin
    EXPECT_EQ(calls, (std::vector<std::string>{"aura hidden", "display", "companions away", "colour front"}));
    calls.clear();
    Steps(*frontDoor, 44);   // 64: carried
    Steps(*sideDoor, 69);    // 70: the arrival door opens
    EXPECT_EQ(calls, std::vector<std::string>{"colour side"});
    calls.clear();
    sideDoor->EndOfSetBack();
    EXPECT_EQ(calls, (std::vector<std::string>{"display", "companions back"}));
    DoorLinks::Reset();
}

// Ten steps on the spot bring the timer to 11 and nine more bring it to 20, where the conditions
// are tested again. The hero is no longer ready, so the timer drops to 0. The empty lock list
// shows that the spin never began.
TEST_F(WarpDoorTest, AnEntryIsCancelledWhenTheTestFailsAtTwenty)
{
    hero->facingLeft = true;
    hero->position = Spot(*frontDoor, 20.0f);
    Steps(*frontDoor, 1);
    hero->position = Spot(*frontDoor);
    Steps(*frontDoor, 10);
    hero->ready = false;   // starts an attack
    hero->spriteShown = false;
    Steps(*frontDoor, 9);
    EXPECT_EQ(frontDoor->m_WarpInTimer, 0);
    EXPECT_TRUE(hero->locks.empty());
}

TEST_F(WarpDoorTest, AnArrivedHeroMustStepFiveAwayBeforeItIsTakenBack)
{
    // Puts the door in its just-arrived state without stepping through the arrival. Clearing the
    // timer and playing the empty animation stand in for the 70 counts and the opening.
    sideDoor->WarpOut(*hero);
    sideDoor->m_WarpOutTimer = 0;
    sideDoor->m_Anim.Get()->PlayAnimation(WarpDoor::kEmpty, true);
    hero->facingLeft = true;
    struct Move {
        float dx;
        bool taken;
    };
    // Standing on the spot, then 5 away (not yet away), 6 away, and back on the spot.
    const Move moves[] = {{0.0f, false}, {5.0f, false}, {0.0f, false}, {6.0f, false}, {0.0f, true}};
    for (const Move& m : moves) {
        SCOPED_TRACE(m.dx);
        hero->position = Spot(*sideDoor, m.dx);
        Steps(*sideDoor, 1);
        EXPECT_EQ(sideDoor->m_WarpInTimer > 0, m.taken);
    }
}

TEST_F(WarpDoorTest, AHeroFacingAwayIsNeverTaken)
{
    hero->facingLeft = false;   // the mirrored door wants it facing left
    hero->position = Spot(*frontDoor, 20.0f);
    Steps(*frontDoor, 1);
    hero->position = Spot(*frontDoor);
    // 500 steps is far beyond the 20 that start a spin, so a countdown that had begun would have
    // shown in the hidden sprite.
    Steps(*frontDoor, 500);
    EXPECT_EQ(frontDoor->m_WarpInTimer, 0);
    EXPECT_TRUE(hero->spriteShown);
}

// A planned warp room's door without its partner is a fault, named once; a buried door in a room the
// stage planned no warp room for leads nowhere, quietly. Neither takes the hero.
TEST_F(WarpDoorTest, ADoorWithoutAPartnerNeverSpins)
{
    // The two rooms differ only in the exit type, which must be set before Door() runs. Both doors
    // are left without a partner.
    for (const bool planned : {true, false}) {
        SCOPED_TRACE(planned ? "planned" : "not planned");
        Level& lone = Room(20, 10, {0.0f, -900.0f}, "Level lone(0)");
        if (planned) lone.m_SideRoomInfo.exitType = SideExitType::WARP_DOOR;
        WarpDoor& door = Door(lone, {64.0f, -996.0f}, false);
        hero->position = Spot(door, 20.0f);
        door.Step(hero);
        hero->position = Spot(door);
        // Capturing starts once the hero stands on the spot. A count of 1 after 100 steps shows
        // that the message is not repeated on every step.
        engine::LogCapture log;
        for (int i = 0; i < 100; ++i) door.Step(hero);
        EXPECT_EQ(door.m_WarpInTimer, 0);
        EXPECT_TRUE(hero->spriteShown);
        EXPECT_EQ(log.Count("has no paired door"), planned ? 1 : 0);
    }
}

TEST_F(WarpDoorTest, AShovelStrikeCloseByUncoversTheDoorAndABopDoesNot)
{
    const int attack = engine::Layers::NameToLayer("Player Attack");
    ASSERT_GE(attack, 0);
    // The reach is measured around a point 32 above the door's origin. The hero's distance from it
    // decides the outcome: 37.9 uncovers the door and 38.0 does not.
    const engine::Vec3 point{frontDoor->GetObject().Position().x, frontDoor->GetObject().Position().y + 32.0f, 0.0f};
    struct Case {
        const char* name;
        const char* collider;
        float heroDistance;
        bool uncovers;
    };
    const Case cases[] = {
        {"a bop", "bop attack", 10.0f, false},
        {"a strike within reach", "shovel attack", 37.9f, true},
        {"a strike from too far", "shovel attack", 38.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case leaves the door uncovered, so it is buried again before each case.
        // Otherwise the third would start with the answer already true.
        frontDoor->m_Uncovered = false;
        hero->squareDigs.clear();
        hero->position = engine::Vec3{point.x + c.heroDistance, point.y, 0.0f};
        engine::SceneObject& hit = world.CreateObject(c.collider);
        hit.SetLayer(attack);
        engine::BoxCollider& box = hit.AddComponent<engine::BoxCollider>();
        frontDoor->ProcessContact(box);
        // Read straight after the contact, before any fixed step, because the uncovering happens
        // inside ProcessContact. The digs are checked four fixed steps later, when two of radius
        // 30 must have reached the hero.
        EXPECT_EQ(frontDoor->m_Uncovered, c.uncovers);
        StepFixed(4);
        const std::vector<float> expected = c.uncovers ? std::vector<float>{30.0f, 30.0f} : std::vector<float>{};
        EXPECT_EQ(hero->squareDigs, expected);
        engine::Destroy(&hit);
    }
}

TEST_F(WarpDoorTest, DiggingOutADoorToTheGeniesGemFindsTheSecretMark)
{
    Level& genie = Room(20, 10, {0.0f, -1200.0f}, "Level genie(0)");
    // Both fields must be set before the door is made, because the mark's visibility is settled by
    // the time Door() returns. The assertion below makes sure there is a visible mark to lose.
    genie.m_SideRoomInfo.verticalChunkHasWarpDoor = true;
    genie.m_SideRoomInfo.warpDoorRoomElement = KeyElement::GENIE_GIANT_GEM;
    WarpDoor& door = Door(genie, {64.0f, -1296.0f}, false);
    ASSERT_TRUE(door.m_Genie_X_Mark.Get()->ActiveSelf());
    // Run-wide state: cleared first so the test cannot pass on a leftover value, and cleared again
    // at the end for the tests that follow.
    LevelGenerator::RunInfo.hasFoundGenieSecretXMark = false;
    const engine::Vec3 point{door.GetObject().Position().x, door.GetObject().Position().y + 32.0f, 0.0f};
    hero->position = point;
    engine::SceneObject& hit = world.CreateObject("shovel attack");
    hit.SetLayer(engine::Layers::NameToLayer("Player Attack"));
    door.ProcessContact(hit.AddComponent<engine::BoxCollider>());
    StepFixed(4);
    EXPECT_FALSE(door.m_Genie_X_Mark.Get()->ActiveSelf());
    EXPECT_TRUE(LevelGenerator::RunInfo.hasFoundGenieSecretXMark);
    LevelGenerator::RunInfo.hasFoundGenieSecretXMark = false;
}

TEST_F(WarpDoorTest, ALookingGlassMakesABuriedDoorTwinkleAtLeastEveryTwentyTwoSteps)
{
    hero->lookingGlass = true;
    // 100 to the side keeps the hero off the spot, so the door twinkles instead of starting to
    // take the hero.
    hero->position = Spot(*frontDoor, 100.0f);
    for (int seed = 1; seed <= 5; ++seed) {
        engine::Random::InitState(seed);
        frontDoor->m_TwinkleTimer = 0;
        int sinceLast = 0;
        int longest = 0;
        for (int i = 0; i < 200; ++i) {
            const int before = frontDoor->m_TwinkleTimer;
            frontDoor->Step(hero);
            ++sinceLast;
            // The timer goes up by one on an ordinary step, so any smaller value means it was
            // restarted by a twinkle. Going from 7 to 8 is not below 8 and passes by, while going
            // from 7 to 0 is caught. Each gap must then lie between 14 and 22 steps.
            if (frontDoor->m_TwinkleTimer < before + 1) {
                longest = std::max(longest, sinceLast);
                EXPECT_GE(sinceLast, 14);
                sinceLast = 0;
            }
        }
        EXPECT_LE(longest, 22) << seed;
        // A door that never twinkled would leave longest at 0 and pass the upper limit, so this
        // line is what requires a twinkle.
        EXPECT_GT(longest, 0) << seed;
    }
    frontDoor->m_Uncovered = true;
    frontDoor->m_TwinkleTimer = 0;
    Steps(*frontDoor, 30);
    EXPECT_EQ(frontDoor->m_TwinkleTimer, 0);   // an uncovered door does not twinkle
}

TEST_F(WarpDoorTest, AGenieOpenedTrapDoorStaysOpen)
{
    engine::SceneObject* object = engine::Templates::TryInstantiate(std::string(TrapDoor::kTemplateName), {}, &front->GetObject());
    TrapDoor& door = *object->GetComponent<TrapDoor>();
    engine::SceneObject* hidden = engine::Templates::TryInstantiate(std::string(TrapDoor::kTemplateName), {}, &front->GetObject());
    // An inactive door must be opened too, so the level-wide opening may not skip inactive
    // objects.
    hidden->SetActive(false);
    // This collider stays where it is throughout. Only the hero moves between the two contacts, so
    // the door judges the side by the hero's position and not by what touched it.
    engine::BoxCollider& any = world.CreateObject("anything").AddComponent<engine::BoxCollider>();
    // Coming from the locked side (right of the blocker, with the locked side right) keeps it shut.
    door.m_LockedSidePoint = engine::Vec3{16.0f, 0.0f, 0.0f};
    hero->position = engine::Vec3{object->Position().x + 10.0f, 0.0f, 0.0f};
    door.ContactEnter(any);
    EXPECT_FALSE(door.m_IsOpen);
    hero->position = engine::Vec3{object->Position().x - 10.0f, 0.0f, 0.0f};
    door.ContactEnter(any);
    EXPECT_TRUE(door.m_IsOpen);
    // An ordinary opening ends when the contact does. The same call after OpenTrapDoorsInLevel
    // must leave the door open.
    door.ContactExit(any);
    EXPECT_FALSE(door.m_IsOpen);
    TrapDoor::OpenTrapDoorsInLevel(*front);
    EXPECT_TRUE(door.m_IsOpen);
    EXPECT_TRUE(hidden->GetComponent<TrapDoor>()->m_IsOpen);
    door.ContactExit(any);
    EXPECT_TRUE(door.m_IsOpen);
}

// The middle of the room is x 160. A field at 250 goes when the hero is right of it, and one at 60
// when the hero is left of it. At exactly 160 neither side counts, so only the shock removes it.
TEST_F(WarpDoorTest, ALanternFieldAtTheMiddleGoesOnlyByShock)
{
    struct Case {
        const char* name;
        float localX;   // the room is 320 wide
        float heroX;
        bool goesByPosition;
    };
    const Case cases[] = {
        {"right half, hero right of it", 250.0f, 260.0f, true},
        {"right half, hero left of it", 250.0f, 100.0f, false},
        {"left half, hero left of it", 60.0f, 20.0f, true},
        {"the middle, hero right", 160.0f, 300.0f, false},
        {"the middle, hero left", 160.0f, 10.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject* object = engine::Templates::TryInstantiate(std::string(LanternElectricField::kTemplateName), {}, &front->GetObject());
        object->SetLocalPosition(engine::Vec3{c.localX, -64.0f, 10.0f});
        LanternElectricField& field = *object->GetComponent<LanternElectricField>();
        // The field has to know its level before it is stepped, since the room's width decides
        // which half it is in. The assertion after this step checks that it does.
        StepFixed(1);
        ASSERT_EQ(field.m_Level, front);
        hero->position = engine::Vec3{c.heroX, -64.0f, 0.0f};
        field.Step(hero);
        EXPECT_EQ(field.m_Anim.Get()->GetCurrentAnimation() == LanternElectricField::kDisappear, c.goesByPosition);
        field.OnElectrocutePlayer();
        EXPECT_EQ(field.m_Anim.Get()->GetCurrentAnimation(), LanternElectricField::kDisappear);
        engine::Destroy(object);
        StepFixed(1);
    }
}

}   // namespace
