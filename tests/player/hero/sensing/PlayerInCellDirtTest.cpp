/*
 * Plays the hero's stay inside cell dirt from the swing that brings him in, through pushes, shocks
 * and changes of figure, to the ways he comes out again. The fixture builds a room with known
 * cells, and its helpers press inputs and step the world until the hero is inside or a press has
 * been taken. While he is inside, hero and cell point at each other, his body is kinematic and he
 * is drawn as the cell's figure; on leaving, all of this has to be undone together. The tests
 * check both sides of that link, along with the sides opened on the cells and the sounds played.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "player/hero/HeroDigTestSupport.hpp"
#include "player/hero/HeroGearTestSupport.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/links/IDigDestructible.hpp"
#include "player/hero/sensing/PlayerInCellDirt.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/CellDirtBlock.hpp"
#include "terrain/hazards/HazardSupport.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

using digtest::HeroDigTest;

namespace {

using Cell = CellDirtBlock;

// The hittable the enemy framework gives objects in the ground, as the dig sees it: a dig into the
// object arrives as a hit from the hero with the dig's object.
class HitReceiverStandIn : public engine::Component, public IDigDestructible {
public:
    GroundObjectServices::HitReceiver receiver;
    bool DirtBehaviour() const override { return true; }
    bool Boppable() const override { return false; }
    void SetPlayer(Player*) override {}
    void TriggerEventForDirtBehaviour(Player* player, engine::SceneObject* digObject) override
    {
        // Rebuilds the dig as a ground hit. Without a player it does not count as the hero's and
        // carries no hero position.
        GroundHit hit;
        hit.byHero = player != nullptr;
        hit.fromDigging = true;
        hit.hitObject = digObject;
        if (player) hit.heroPosition = player->Position();
        if (receiver) receiver(hit);
    }
};

// The cell dirt room: the hero on a wall floor (top y -112) left of two neighbouring cells A
// (centre 112, -96) and B (144, -96), open air above them and to A's left; a tadpole cell
// (208, -96) under a nucleus cell.
class PlayerInCellDirtTest : public HeroDigTest {
protected:
    PlayerInCellDirtTest()
    {
        // The receiver hook and the sound observer are in place before the room is built, so they
        // already serve whatever its objects attach or play while it is set up.
        GroundObjectLinks::Services().attachHitReceiver = [](engine::SceneObject& object, GroundObjectServices::HitReceiver r) {
            object.AddComponent<HitReceiverStandIn>().receiver = std::move(r);
        };
        Hazards::SetSoundObserver(
            [](std::string_view name, void* context) {
                static_cast<PlayerInCellDirtTest*>(context)->cellSounds.emplace_back(name);
            },
            this);
        BuildRoom("cell_dirt_room.xml");
    }
    ~PlayerInCellDirtTest() override
    {
        // The observer holds a pointer to this fixture, so it has to be removed before the fixture
        // is gone.
        Hazards::SetSoundObserver(nullptr, nullptr);
        GroundObjectLinks::Reset();
    }

    // Finds a cell by its centre, allowing half a unit on both axes, and returns null when none is
    // there. A() and B() dereference the result, so they may be called only while their cell
    // exists.
    Cell* CellAt(float x, float y) const
    {
        for (Cell* c : room->level->GetObject().GetComponentsInChildren<Cell>(true)) {
            const engine::Vec2 p = c->GetObject().Position2D();
            if (std::abs(p.x - x) < 0.5f && std::abs(p.y - y) < 0.5f) return c;
        }
        return nullptr;
    }
    Cell& A() const { return *CellAt(112.0f, -96.0f); }
    Cell& B() const { return *CellAt(144.0f, -96.0f); }
    PlayerInCellDirt& InCell() const { return *hero->GetObject().GetComponent<PlayerInCellDirt>(); }
    bool Inside() const { return hero->IsState(Player::INSIDE_CELL); }

    void Swing()
    {
        // The button is held for exactly one step, which makes it a single press.
        Hold("attack");
        StepFixed();
        Release("attack");
    }
    // Swings and steps until the hero is inside; the swing's step count then, or -1.
    int SwingIn(int maxSteps = 20)
    {
        Swing();
        for (int i = 0; i < maxSteps; ++i) {
            if (Inside()) return hero->StateTimer(Player::DIG);
            StepFixed();
        }
        return Inside() ? hero->StateTimer(Player::DIG) : -1;
    }
    // Inside A, the swing that brought him in over.
    void EnterA()
    {
        MakeHero(72.0f, -110.0f);
        ASSERT_GE(SwingIn(), 0) << "the swing pulls the hero into A";
        // These steps carry the entry past its dig, up to the wobble that follows it.
        StepFixed(12);
    }
    // A dig press inside with a direction held ("" for none); steps until the press is taken.
    void Press(const char* direction)
    {
        // The direction goes down one step before the dig and is let go one step after it, so it
        // is held throughout the press.
        if (*direction) Hold(direction);
        StepFixed();
        Swing();
        StepFixed();
        if (*direction) Release(direction);
    }
    int CellSoundCount(std::string_view name) const
    {
        int n = 0;
        for (const std::string& s : cellSounds) n += s == name;
        return n;
    }

    std::vector<std::string> cellSounds;
};

// The hero may come from the side he faces or from above while striking down. With his back to the
// cell the same swing leaves him outside and the cell unchanged in its link to him.
TEST_F(PlayerInCellDirtTest, ASwingFromInFrontOrAbovePullsTheHeroInTwoStepsAfterItsHit)
{
    struct Case {
        const char* what;
        engine::Vec2 heroAt;
        bool facesRight;
        bool down;           // held: the swing strikes down
        float cellX;         // of the cell struck, at y -96
        uint32_t openedBit;  // none: he stays out
    };
    const Case cases[] = {
        {"facing the cell", {72.0f, -110.0f}, true, false, 112.0f, Cell::CONNECT_LEFT},
        {"with his back to it", {72.0f, -110.0f}, false, false, 112.0f, 0u},
        {"striking down from its top", {144.0f, -78.0f}, true, true, 144.0f, Cell::CONNECT_UP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player& p = MakeHero(c.heroAt.x, c.heroAt.y);
        p.FlipImmediate(c.facesRight);
        Cell& cell = *CellAt(c.cellX, -96.0f);
        // Openings stay on a cell after the hero has gone, and cell A is struck in two cases. The
        // result is therefore compared with the value before plus the one new side.
        const uint32_t before = cell.ConnectValue();
        if (c.down) {
            Hold("down");
            StepFixed();
        }
        const int enteredAt = SwingIn();
        if (c.down) Release("down");
        EXPECT_EQ(enteredAt >= 0, c.openedBit != 0u);
        if (enteredAt >= 0) {
            // Read after the step, whose end counts the swing on once more.
            EXPECT_EQ(enteredAt - 1, p.m_CurrentAttack.hitTime + PlayerInCellDirt::kEnterAfterHitFrames);
            EXPECT_EQ(InCell().Cell(), &cell);
            EXPECT_EQ(cell.PlayerInside(), &InCell());
            EXPECT_FLOAT_EQ(p.Position().x, c.cellX);
            EXPECT_FLOAT_EQ(p.Position().y, -96.0f);
            EXPECT_FALSE(p.SpriteRenderer()->IsEnabled()) << "the hero is drawn as the cell's figure";
            EXPECT_TRUE(cell.m_SpriteRenderQZ->GetObject().ActiveSelf());
            EXPECT_EQ(p.Body()->Type(), engine::BodyType::KINEMATIC);
            EXPECT_FALSE(p.Colliders()->ActiveSelf());
            EXPECT_EQ(cell.ConnectValue(), before | c.openedBit) << "opened on the side he came from";
            EXPECT_TRUE((c.openedBit == Cell::CONNECT_UP ? cell.m_LipUp : cell.m_LipLeft)->ActiveSelf());
            EXPECT_EQ(CellSoundCount("cell_dirt_enter"), 1);
            // A dynamic body would begin to fall in these steps; the kinematic one keeps him at
            // the cell's centre.
            StepFixed(5);
            EXPECT_FLOAT_EQ(p.Position().y, -96.0f) << "held in the cell";
        } else {
            EXPECT_EQ(InCell().Cell(), nullptr);
            EXPECT_EQ(cell.PlayerInside(), nullptr);
        }
        // The step lets the destruction take effect before the next hero is made. The sounds are
        // cleared because the entry sound is expected exactly once per case.
        engine::Destroy(&p.GetObject());
        StepFixed();
        cellSounds.clear();
    }
}

// The cells stand in dirt of their own, built as blocks by the room; the hero's swings and
// pushes go through the cells and leave that dirt alone.
TEST_F(PlayerInCellDirtTest, TheHerosSwingsAndPushesLeaveTheCellsOwnDirt)
{
    const TileGrid& grid = *room->level->m_TileGrid;
    // A and B side by side: grid cells 12 ... 19, rows 10 ... 13.
    auto cellDirt = [&grid](bool built) {
        int n = 0;
        for (int y = 10; y <= 13; ++y) {
            for (int x = 12; x <= 19; ++x) {
                const DiggableTile* t = grid.GetDiggableTile(x, y, false);
                n += t && t->SetId() == DiggableTileSet::CELLS && (!built || t->m_BigTile);
            }
        }
        return n;
    };
    EXPECT_EQ(cellDirt(false), 32);
    EXPECT_EQ(cellDirt(true), 32) << "every block drawn from its stored record";
    // Both ways of touching the dirt are tried, the swing from outside and the push through the
    // wall between A and B, before the tiles are counted again.
    EnterA();
    Press("right");
    ASSERT_EQ(InCell().Cell(), &B());
    EXPECT_EQ(cellDirt(false), 32);
}

// The passage is opened from both ends: A gains its right side beside the left one he came in by,
// and B gains only its left.
TEST_F(PlayerInCellDirtTest, PushingIntoANeighbourMovesTheHeroAndOpensBothSides)
{
    EnterA();
    Press("right");
    Cell& a = A();
    Cell& b = B();
    EXPECT_EQ(InCell().Cell(), &b);
    EXPECT_EQ(b.PlayerInside(), &InCell());
    EXPECT_EQ(a.PlayerInside(), nullptr);
    EXPECT_FLOAT_EQ(hero->Position().x, 144.0f);
    EXPECT_EQ(a.ConnectValue(), Cell::CONNECT_LEFT | Cell::CONNECT_RIGHT);
    EXPECT_EQ(b.ConnectValue(), Cell::CONNECT_LEFT);
    EXPECT_FALSE(a.m_SpriteRenderQZ->GetObject().ActiveSelf()) << "the figure moved on";
    // One side animation serves both directions. Not being mirrored is what makes it point right
    // here.
    EXPECT_EQ(b.m_QZ_Anim->GetCurrentAnimation(), "side dig");
    EXPECT_FALSE(b.m_SpriteRenderQZ->FlipX());
    EXPECT_TRUE(Inside());
}

// A push leads out only where there is open air. Against ground, or with no direction held, he
// stays in, no side opens and the cell throbs once.
TEST_F(PlayerInCellDirtTest, PushesOutOfACellExitIntoTheOpenAndThrobAtGround)
{
    struct Case {
        const char* what;
        const char* held;
        bool exits;
        engine::Vec2 offset;   // from A's centre, where he is put
        uint32_t openedBit;
        const char* exitAnimation;
    };
    const Case cases[] = {
        {"up into the open", "up", true, {0.0f, 40.0f}, Cell::CONNECT_UP, "up exit"},
        {"left into the open", "left", true, {-29.0f, 0.0f}, Cell::CONNECT_LEFT, "side exit"},
        {"down into the floor's dirt", "down", false, {}, 0u, ""},
        {"no direction with down-to-dig-down on", "", false, {}, 0u, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnterA();
        const uint32_t before = A().ConnectValue();
        // Sounds are not cleared between the cases, so the throb is measured against the count
        // from before the press.
        const int wobbles = CellSoundCount("cell_dirt_wobble");
        if (*c.held) Hold(c.held);
        StepFixed();
        Swing();
        int scheduledAt = -1;
        int leftAt = -1;
        std::string exitPlayed;
        // Notes the step on which the exit was scheduled and the one on which he was out, since
        // the delay between them is what is checked. Twenty steps also bound the cases in which he
        // never leaves.
        for (int step = 0; step < 20 && leftAt < 0; ++step) {
            StepFixed();
            if (scheduledAt < 0 && InCell().ExitScheduled()) scheduledAt = step;
            // The exit animation is noted while he is still inside, because the figure is hidden
            // once he has left.
            if (Inside() && A().m_QZ_Anim->GetCurrentAnimation().find("exit") != std::string::npos) {
                exitPlayed = A().m_QZ_Anim->GetCurrentAnimation();
            }
            if (!Inside()) leftAt = step;
        }
        if (*c.held) Release(c.held);
        EXPECT_EQ(leftAt >= 0, c.exits);
        if (c.exits) {
            ASSERT_GE(scheduledAt, 0);
            EXPECT_EQ(leftAt - scheduledAt, PlayerInCellDirt::kExitFrames + 1) << "out after more than 6 steps";
            EXPECT_EQ(exitPlayed, c.exitAnimation);
            EXPECT_NEAR(hero->Position().x, 112.0f + c.offset.x, 0.01f);
            EXPECT_NEAR(hero->Position().y, -96.0f + c.offset.y, 3.0f);
            EXPECT_EQ(A().ConnectValue(), before | c.openedBit);
            EXPECT_EQ(A().PlayerInside(), nullptr);
            EXPECT_EQ(InCell().Cell(), nullptr);
            EXPECT_EQ(hero->Body()->Type(), engine::BodyType::DYNAMIC);
            EXPECT_TRUE(hero->SpriteRenderer()->IsEnabled());
            EXPECT_FALSE(A().m_SpriteRenderQZ->GetObject().ActiveSelf());
            // Going up he is set 40 above the centre and thrown upwards as well. Going left he is
            // set 29 aside, at x 83, and must have no upward speed.
            if (c.offset.y > 0.0f) {
                EXPECT_GT(hero->Velocity().y, 60.0f) << "leaving upwards he is thrown up";
            } else {
                EXPECT_LE(hero->Velocity().y, 0.0f);
            }
        } else {
            EXPECT_TRUE(Inside());
            EXPECT_EQ(A().ConnectValue(), before);
            EXPECT_EQ(CellSoundCount("cell_dirt_wobble"), wobbles + 1) << "the cell throbs once";
        }
        engine::Destroy(&hero->GetObject());
        StepFixed();
    }
}

TEST_F(PlayerInCellDirtTest, AnElectrifiedCellHurtsTheHeroInsideOnceUntilTheHurtEnds)
{
    EnterA();
    Cell& a = A();
    // The cell itself is passed as the source, so the shock starts in A without a tadpole.
    a.SpreadElectrifyState(true, &a);
    StepFixed();
    EXPECT_EQ(StageController::Health(), StageController::kStartHealth - 2);
    EXPECT_TRUE(hero->IsState(Player::INSIDE_CELL_HURT));
    EXPECT_TRUE(hero->IsInvincible());
    EXPECT_EQ(CellSoundCount("player_hurt"), 1);
    int hurtFor = 0;
    // The bound of 100 steps turns a hurt that never ends into a failed count instead of an
    // endless loop.
    while (hero->IsState(Player::INSIDE_CELL_HURT) && hurtFor < 100) {
        StepFixed();
        ++hurtFor;
    }
    EXPECT_EQ(hurtFor, PlayerInCellDirt::kHurtInsideFrames + 1);
    EXPECT_TRUE(hero->IsInvincible());
    // The count of invincible steps starts when the hurt ends, so it still has its full value
    // here.
    EXPECT_EQ(hero->m_InvincibleTimer, PlayerInCellDirt::kInvincibleAfterHurtFrames);
    // Invincible and no longer hurt, the figure flashes: shown two steps in four.
    std::string shown;
    for (int i = 0; i < 8; ++i) {
        StepFixed();
        shown += a.m_SpriteRenderQZ->IsEnabled() ? '#' : '.';
    }
    // The phase in which the flashing starts is left open: all four shifts of the pattern of two
    // shown and two hidden are accepted.
    EXPECT_TRUE(shown == "..##..##" || shown == ".##..##." || shown == "##..##.." || shown == "#..##..#") << shown;
    EXPECT_TRUE(Inside());
    EXPECT_EQ(StageController::Health(), StageController::kStartHealth - 2) << "one zap while the hurt lasts";
}

// The ring works only when it is both worn and ready. It then takes the hit in place of the hero:
// no health is lost and no hurt state begins, but he is still made invincible.
TEST_F(PlayerInCellDirtTest, AReadyLightningRingSwallowsTheZapInside)
{
    struct Case {
        const char* what;
        bool ring;
        bool ready;
        bool hurt;
    };
    const Case cases[] = {
        {"ring worn and ready", true, true, false},
        {"ring worn, not ready", true, false, true},
        {"ready but not worn", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        geartest::GearScope scope;
        scope.gear.ringReady = c.ready;
        // Health is carried over between the cases, and a zap in an earlier one would upset the
        // comparison.
        StageController::SetHealth(StageController::kStartHealth);
        EnterA();
        hero->BUFF_LIGHTNING_RING = c.ring;
        Cell& a = A();
        a.SpreadElectrifyState(true, &a);
        StepFixed();
        EXPECT_EQ(hero->IsState(Player::INSIDE_CELL_HURT), c.hurt);
        EXPECT_EQ(StageController::Health(), StageController::kStartHealth - (c.hurt ? 2 : 0));
        EXPECT_TRUE(hero->IsInvincible());
        EXPECT_EQ(scope.gear.ringHits.size(), c.hurt ? 0u : 1u);
        // Checked only where the ring took the hit, since a hurt hero gets this time when his hurt
        // ends, not when it begins.
        if (!c.hurt) { EXPECT_EQ(hero->m_InvincibleTimer, PlayerInCellDirt::kInvincibleAfterHurtFrames); }
        // The room is kept for all the cases, so the cell has to be dark before the next hero goes
        // in.
        a.SpreadElectrifyState(false, &a);
        engine::Destroy(&hero->GetObject());
        StepFixed();
    }
}

TEST_F(PlayerInCellDirtTest, AHeroKilledInsideIsReleasedAsTheCellIsDestroyed)
{
    EnterA();
    // A zap takes 2, so this is just enough for the first one to kill.
    StageController::SetHealth(2);
    // The cell is destroyed during the test. The handle then reads as null, where a plain
    // reference would dangle.
    engine::Handle<Cell> a(&A());
    a->SpreadElectrifyState(true, a.Get());
    StepFixed();
    EXPECT_EQ(StageController::Health(), 0);
    EXPECT_TRUE(InCell().m_WillDie);
    // The death's hit pause holds the game a while: count the hurt's own steps.
    int hurtLasted = 0;
    for (int i = 0; i < 400 && Inside(); ++i) {
        // The hurt's own timer does not advance in the pause, so its highest value gives the real
        // length, whereas counting loop rounds would include the pause.
        hurtLasted = std::max(hurtLasted, hero->StateTimer(Player::INSIDE_CELL_HURT));
        StepFixed();
    }
    EXPECT_EQ(hurtLasted, PlayerInCellDirt::kHurtInsideFrames + 1) << "he stays inside while the hurt lasts";
    EXPECT_FALSE(a) << "the cell goes with its dirt";
    EXPECT_FALSE(Inside());
    EXPECT_EQ(InCell().Cell(), nullptr);
    EXPECT_NEAR(hero->Position().x, 112.0f, 0.01f);
    EXPECT_EQ(hero->Body()->Type(), engine::BodyType::DYNAMIC);
    // Death comes some time after the release, so the state is awaited, for at most 400 steps.
    for (int i = 0; i < 400 && !hero->IsState(Player::DEAD); ++i) StepFixed();
    EXPECT_TRUE(hero->IsState(Player::DEAD));
}

// The tadpole keeps its group of cells electrified. Going in kills it, turns its cell into a
// nucleus and darkens the group, but the shock that was present at the moment of entry still
// hurts.
TEST_F(PlayerInCellDirtTest, EnteringTheTadpolesCellKillsItAndLeavesANucleus)
{
    Cell& tadpoleCell = *CellAt(208.0f, -96.0f);
    Cell& nucleus = *CellAt(208.0f, -64.0f);
    CellTadpole* tadpole = tadpoleCell.GetObject().GetComponentInChildren<CellTadpole>(true);
    ASSERT_NE(tadpole, nullptr);
    MakeHero(168.0f, -110.0f);
    // Electrified before the swing, so that he enters a live cell. The nucleus above being lit as
    // well shows that the shock spreads through the group.
    tadpoleCell.SpreadElectrifyState(true, &tadpoleCell);
    ASSERT_TRUE(nucleus.IsElectrocuted());
    ASSERT_GE(SwingIn(), 0);
    EXPECT_EQ(tadpoleCell.m_Content, Cell::CONTENT::NUCLEUS);
    EXPECT_FALSE(tadpole->GetObject().ActiveSelf());
    EXPECT_FALSE(nucleus.IsElectrocuted()) << "the group goes dark";
    EXPECT_EQ(StageController::Health(), StageController::kStartHealth - 2) << "entering while it is electrified hurts";
    EXPECT_TRUE(hero->IsState(Player::INSIDE_CELL_HURT));
}

// Without a dig press, holding a direction changes only the figure's animation. Left is the side
// push mirrored; the other directions use it plain or have one of their own.
TEST_F(PlayerInCellDirtTest, TheFigureWobblesAfterEnteringThenPushesTheWayHeld)
{
    struct Case {
        const char* held;
        const char* animation;
        bool mirrored;
    };
    const Case cases[] = {
        {"", "idle", false},
        {"down", "down push", false},
        {"up", "up push", false},
        {"left", "side push", true},
        {"right", "side push", false},
    };
    EnterA();
    Animated& figure = *A().m_QZ_Anim;
    EXPECT_EQ(figure.GetCurrentAnimation(), "wobble") << "the entry ends in one wobble";
    EXPECT_EQ(A().PlayerMovingTimer(), 0);
    // The wobble has to play out before the held directions show. The limit of 60 steps keeps a
    // wobble that never ends from hanging the test.
    for (int i = 0; i < 60 && figure.GetCurrentAnimation() == "wobble"; ++i) StepFixed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        if (*c.held) Hold(c.held);
        StepFixed(2);
        EXPECT_EQ(figure.GetCurrentAnimation(), c.animation);
        EXPECT_EQ(A().m_SpriteRenderQZ->FlipX(), c.mirrored);
        if (*c.held) Release(c.held);
        // One step with nothing held keeps a direction from running on into the next case.
        StepFixed();
    }
    EXPECT_TRUE(Inside()) << "holding a way without a dig press moves nothing";
}

TEST_F(PlayerInCellDirtTest, AFreshHurtInsideTakesThePushesAwayFor25Steps)
{
    EnterA();
    Cell& a = A();
    a.SpreadElectrifyState(true, &a);
    StepFixed();
    ASSERT_TRUE(hero->IsState(Player::INSIDE_CELL_HURT));
    // The cell goes dark, so no second shock can renew the stun while its length is being
    // measured.
    a.SpreadElectrifyState(false, &a);
    // Ten steps, and the few that the press itself takes, remain well within the 25. Waiting the
    // whole no-control time afterwards puts the second press beyond it for certain.
    StepFixed(10);
    Press("left");
    EXPECT_FALSE(InCell().ExitScheduled()) << "stunned";
    StepFixed(PlayerInCellDirt::kHurtNoControlFrames);
    Press("left");
    EXPECT_TRUE(InCell().ExitScheduled());
}

// Here the cell is destroyed outright, without the hero pushing out or dying. He must still get
// back his dynamic body, his sprite and his colliders, or he would remain hidden and held in the
// air.
TEST_F(PlayerInCellDirtTest, ACellThatGoesWithoutLettingHimOutStillReleasesTheHero)
{
    EnterA();
    engine::Destroy(&A().GetObject());
    StepFixed(2);
    EXPECT_FALSE(Inside());
    EXPECT_EQ(hero->Body()->Type(), engine::BodyType::DYNAMIC);
    EXPECT_TRUE(hero->SpriteRenderer()->IsEnabled());
    EXPECT_TRUE(hero->Colliders()->ActiveSelf());
}

} // namespace

// Going into a cell and coming out of one both forget the jump made before: out of a cell the hero
// may still take the late jump of a fall.
TEST_F(PlayerInCellDirtTest, EnteringAndLeavingACellForgetTheJumpBefore)
{
    EnterA();
    ASSERT_TRUE(Inside());
    hero->m_HasJumpedBeforeAir = true;
    // Called directly, so that the flag is tested apart from the swing and the exit. He is inside
    // already, and even so entering again must clear the flag.
    InCell().SetInsideCellState(true);
    EXPECT_FALSE(hero->m_HasJumpedBeforeAir) << "entering";
    hero->m_HasJumpedBeforeAir = true;
    InCell().SetInsideCellState(false);
    EXPECT_FALSE(hero->m_HasJumpedBeforeAir) << "leaving";
}
