/*
 * Checks cell dirt: how a hero is pulled into a cell, how neighbouring cells connect, how a
 * tadpole electrifies its group, and what disappears when a cell is destroyed. The fixture places
 * a template and runs its setup at once; tests then set the level timer where timing matters and
 * step the fixed clock so that links, contents and destruction settle. Digging, collecting and
 * sounds are watched through callbacks, which must be installed before the call they observe.
 * Tests that reuse one spot for several cases remove the cell before building the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../SpriteColoursSupport.hpp"
#include "HazardTestSupport.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/TerrainDig.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/hazards/CellDirtBlock.hpp"
#include "terrain/hazards/CellDirtHero.hpp"
#include "terrain/hazards/HazardSupport.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "foundation/links/LinkLedger.hpp"

namespace {

using Cell = CellDirtBlock;

// A hero that only stands where a cell puts it.
class StillCellHero final : public ICellDirtHero {
public:
    engine::Vec2 HeroPosition() const override { return position; }
    void SetHeroPosition(engine::Vec2 p) override { position = p; }
    // The constant answers below keep the hero from striking, holding a direction or leaving by
    // itself. Its state changes only through the setters, TakeInsideHit and EndHurtInside.
    bool FacingRight() const override { return true; }
    bool StrikesDown() const override { return false; }
    bool InsideCellState() const override { return inside; }
    bool HurtInsideState() const override { return hurt; }
    // Invincibility is the hurt flag itself: it starts with the first TakeInsideHit and lasts
    // until EndHurtInside. A second zap in between therefore meets an invincible hero.
    bool Invincible() const override { return hurt; }
    int InvincibleTimer() const override { return 0; }
    bool HoldingUp() const override { return false; }
    bool HoldingDown() const override { return false; }
    Held HeldDirection() const override { return Held::NONE; }
    CellDirtBlock* Cell() const override { return cell; }
    void SetCell(CellDirtBlock* c) override { cell = c; }
    void AddCellHit(CellDirtBlock&) override {}
    bool ExitScheduled() const override { return false; }
    void SetInsideCellState(bool in) override { inside = in; }
    void StopMoving() override {}
    void SetVelocity(engine::Vec2) override {}
    void ChangeAttackToAirAttack() override {}
    void ResetDigBuffer() override {}
    void EndHurtInside() override { hurt = false; }
    bool LightningRingReady() const override { return false; }
    void LightningRingTakesHit() override {}
    // Adds up the damage without looking at Invincible, so a caller that ignored invincibility
    // would show up as a larger total in lost.
    void TakeInsideHit(int halfPips) override
    {
        hurt = true;
        lost += halfPips;
    }

    engine::Vec2 position{};
    bool inside = false;
    bool hurt = false;
    int lost = 0;
    // Not owned: the cell sets and clears it through SetCell, and the object may be destroyed
    // before the hero is.
    CellDirtBlock* cell = nullptr;
};

class CellDirtTest : public HazardTest {
protected:
    // The templates have to be registered before At can place one by its name.
    CellDirtTest() : HazardTest(20, 12) { TerrainTemplates::RegisterAll(); }
    // A cell whose centre is the corner of editor tiles (2x, 2y) and (2x + 1, 2y + 1).
    Cell& At(int x, int y, std::string_view templateName = Cell::kTemplateName, int group = 1)
    {
        engine::SceneObject& o = Place(templateName, 0, 0);
        // Cells stand 32 units apart and y grows downwards in level coordinates but upwards in the
        // world. At(2, 1) lands at (80, -48), which with grid cells 8 units wide is grid cell (10,
        // 6).
        o.SetLocalPosition(engine::Vec3{32.0f * x + 16.0f, -32.0f * y - 16.0f, 0.0f});
        Cell& c = *o.GetComponent<Cell>();
        // The group is set before Setup runs, so the cell never passes through setup with another
        // group.
        c.m_TimerSet = group;
        // Setup is called by hand with editor tile (2x, 2y), so At(2, 1) passes (4, 2). The dirt
        // around the cell exists as soon as At returns, without a step.
        c.Setup(&level, Data(std::string(templateName), 2 * x, 2 * y));
        return c;
    }
    // The true argument includes inactive children, because a tadpole is switched off when it is
    // killed or its cell is entered and tests still look at it afterwards. The cell must come from
    // a template that has a tadpole, since the result is dereferenced unchecked.
    static CellTadpole& TadpoleOf(Cell& c) { return *c.GetObject().GetComponentInChildren<CellTadpole>(true); }
    // The cell dirt cells of the 4 x 4 grid cells around grid cell (x, y), rows top to bottom.
    std::string DirtAround(int x, int y) const
    {
        // Builds a picture to compare as text: 'c' is cell dirt, '.' no tile, '?' a tile of
        // another set, and '/' ends a row. Around (10, 6) it reads columns 8 to 11 and rows 4 to
        // 7, exactly the sixteen cells of At(2, 1).
        std::string rows;
        for (int j = y - 2; j <= y + 1; ++j) {
            for (int i = x - 2; i <= x + 1; ++i) {
                const DiggableTile* t = level.terrain.m_Front->GetDiggableTile(i, j, false);
                rows += !t ? '.' : t->SetId() == DiggableTileSet::CELLS ? 'c' : '?';
            }
            rows += '/';
        }
        return rows;
    }
};

TEST_F(CellDirtTest, StrikesPullTheHeroInFromAboveOrFromTheFront)
{
    struct Case {
        const char* what;
        engine::Vec2 hero;   // from the cell's centre
        bool facesRight;
        bool down;
        bool pulls;
        Cell::ENTER_SIDE side;
    };
    // The limits are tested from both sides: a downward strike must be more than 10 above the
    // centre, where exactly 10 fails, and 17 aside still pulls while 18 does not. A sideways
    // strike needs the hero to face the cell and be near enough.
    const Case cases[] = {
        {"down, 11 above, 17 aside", {17.0f, 11.0f}, true, true, true, Cell::ENTER_SIDE::NONE},
        {"down, exactly 10 above", {0.0f, 10.0f}, true, true, false, Cell::ENTER_SIDE::NONE},
        {"down, 18 aside", {18.0f, 20.0f}, true, true, false, Cell::ENTER_SIDE::NONE},
        {"side, facing it from the left", {-30.0f, 0.0f}, true, false, true, Cell::ENTER_SIDE::LEFT},
        {"side, facing it from the right", {30.0f, 5.0f}, false, false, true, Cell::ENTER_SIDE::RIGHT},
        {"side, behind the hero's back", {30.0f, 0.0f}, true, false, false, Cell::ENTER_SIDE::NONE},
        {"side, too far", {-50.0f, 0.0f}, true, false, false, Cell::ENTER_SIDE::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cell& cell = At(2, 1);
        const engine::Vec2 centre = cell.GetObject().Position2D();
        EXPECT_EQ(cell.TakeHeroStrike({centre.x + c.hero.x, centre.y + c.hero.y}, c.facesRight, c.down), c.pulls);
        // The entry side is compared only after a successful pull; for the refused cases the
        // table's NONE is just a filler.
        if (c.pulls) {
            EXPECT_EQ(cell.EnterSide(), c.side);
        }
        // Removes the cell and lets the step complete the destruction, so that the next case does
        // not find two cells at the same spot.
        engine::Destroy(&cell.GetObject());
        StepFixed(1);
    }
}

TEST_F(CellDirtTest, TwoCellsHitEnterTheOneNearestBelowTheHero)
{
    Cell& upper = At(2, 1);
    Cell& lower = At(2, 2);
    // The centres are at y -48 and -80, so the midpoint is at -64. The point 3 below it, -67, is
    // 13 from the lower centre and 19 from the upper.
    const engine::Vec2 between = (upper.GetObject().Position2D() + lower.GetObject().Position2D()) * 0.5f;
    // Halfway between the centres: the point 3 below the hero is nearer the lower cell.
    EXPECT_EQ(Cell::ChooseCellToEnter({&upper, &lower}, between), &lower);
    // Raised by 4 the hero is at -60 and the measured point at -63: 15 from the upper cell and 17
    // from the lower, so the choice flips.
    EXPECT_EQ(Cell::ChooseCellToEnter({&upper, &lower}, between + engine::Vec2{0.0f, 4.0f}), &upper);
}

TEST_F(CellDirtTest, PassagesOpenTheSidesTheyCrossAndPicturesFollowTheMask)
{
    Cell& a = At(2, 1);
    Cell& b = At(3, 1);
    // The neighbour links are read only after a step has run with both cells in place.
    StepFixed(1);
    EXPECT_EQ(a.GetNextCell(Cell::DIRECTION::RIGHT), &b);
    EXPECT_EQ(b.m_CellLeft.Get(), &a);
    // Entering from a neighbour opens both sides of the shared wall: the left of the entered cell
    // and the right of the one left behind.
    b.EnterFrom(&a);
    EXPECT_EQ(b.ConnectValue(), Cell::CONNECT_LEFT);
    EXPECT_EQ(a.ConnectValue(), Cell::CONNECT_RIGHT);
    // There is no picture for a lone right opening; the left one is drawn flipped.
    EXPECT_EQ(a.m_Anim->GetCurrentAnimation(), "left");
    EXPECT_TRUE(a.m_SpriteRenderer->FlipX()) << "right side open, left closed";
    EXPECT_FALSE(b.m_SpriteRenderer->FlipX());
    // Adds two sides to the right one already open, so three bits are set and the mask becomes 7.
    // The picture is refreshed by a separate call before it is read.
    a.AddLogicConnection(Cell::CONNECT_UP | Cell::CONNECT_DOWN);
    a.UpdateCellAnimation();
    EXPECT_EQ(a.ConnectValue(), 7u);
    EXPECT_EQ(a.m_Anim->GetCurrentAnimation(), "up down left");
    EXPECT_TRUE(a.m_SpriteRenderer->FlipX());
    // Placed apart from the first two cells, so no neighbour can add to its mask.
    Cell& c = At(5, 2);
    c.EnterFrom(nullptr);   // struck from above
    EXPECT_EQ(c.ConnectValue(), Cell::CONNECT_UP);
    EXPECT_TRUE(c.m_LipUp->ActiveSelf());
}

TEST_F(CellDirtTest, TadpoleElectrifiesOnlyItsOwnGroupOnItsRhythm)
{
    // Three group-1 cells stand in a row, with the group-2 cell directly below the middle one. The
    // charge has to pass through near to reach far, and it touches other without entering it.
    Cell& tadpoleCell = At(2, 1, Cell::kTadpoleTemplateName, 1);
    Cell& near = At(3, 1, Cell::kNucleusTemplateName, 1);
    Cell& far = At(4, 1, Cell::kNucleusTemplateName, 1);
    Cell& other = At(3, 2, Cell::kNucleusTemplateName, 2);
    StepFixed(1);
    TadpoleOf(tadpoleCell).Electrify();
    EXPECT_TRUE(near.IsElectrocuted());
    EXPECT_TRUE(far.IsElectrocuted());
    EXPECT_FALSE(other.IsElectrocuted()) << "a group-2 cell stops group 1's electricity";

    // Has no direct neighbour among the cells above, so only its own timer can wake it.
    Cell& slow = At(6, 3, Cell::kTadpoleTemplateName, 2);
    // Keeps the first step off level step 0, on which a tadpole would already wake.
    level.timer = 1;
    StepFixed(1);
    CellTadpole& t = TadpoleOf(slow);
    std::vector<int> wakes;
    for (int timer = 1; timer <= 500; ++timer) {
        // The timer is set before the step because the tadpole reads it during the step.
        level.timer = timer;
        StepFixed(1);
        if (t.m_Anim->GetCurrentAnimation() == "wake") {
            wakes.push_back(timer);
            // Back to idle by hand, so that the same wake is not recorded again on the next step.
            // What remains are the starts, here at the multiples of 250.
            t.m_Anim->PlayAnimation("idle", true);
        }
    }
    EXPECT_EQ(wakes, (std::vector<int>{250, 500}));
}

TEST_F(CellDirtTest, DestroyedNucleusSwitchesItsGroupOffAndTadpolesReSync)
{
    Cell& tadpoleCell = At(2, 1, Cell::kTadpoleTemplateName);
    // This nucleus is the only bridge between the tadpole and the second one, so destroying it
    // splits the group.
    Cell& first = At(3, 1, Cell::kNucleusTemplateName);
    Cell& second = At(4, 1, Cell::kNucleusTemplateName);
    StepFixed(1);
    CellTadpole& t = TadpoleOf(tadpoleCell);
    t.Electrify();
    ASSERT_TRUE(second.IsElectrocuted());
    first.DestroyCellAndDirt();
    // Checked before any step: the whole group goes dark inside the destroying call, not on the
    // next update.
    EXPECT_FALSE(second.IsElectrocuted());
    EXPECT_TRUE(t.IsReSyncing());
    // Three steps are enough for the tadpole to finish its re-sync. The second nucleus must still
    // be dark then, as no path leads to it any more.
    StepFixed(3);
    EXPECT_FALSE(t.IsReSyncing());
    EXPECT_FALSE(second.IsElectrocuted()) << "cut off from the tadpole";
    EXPECT_EQ(level.terrain.m_Front->GetGenericTile(8, 4), nullptr) << "its cell is free";
}

TEST_F(CellDirtTest, EnteringTheTadpolesCellLeavesANucleus)
{
    Cell& cell = At(2, 1, Cell::kTadpoleTemplateName);
    StepFixed(1);
    // A null origin means that no neighbouring cell was left, so this is an entry from outside.
    cell.EnterFrom(nullptr);
    EXPECT_EQ(cell.m_Content, Cell::CONTENT::NUCLEUS);
    EXPECT_TRUE(cell.m_Nucleus->ActiveSelf());
    // The tadpole's object is only switched off, not destroyed, which is why it can still be found
    // and asked here.
    EXPECT_FALSE(TadpoleOf(cell).GetObject().ActiveSelf());
}

TEST_F(CellDirtTest, AKilledTadpoleThrowsItsRemainsAndIsHeardOnlyOnScreen)
{
    std::vector<std::string> sounds;
    // The lambda captures nothing; the list reaches it through the untyped pointer given as the
    // second argument and is cast back inside.
    Hazards::SetSoundObserver([](std::string_view name, void* self) {
        static_cast<std::vector<std::string>*>(self)->emplace_back(name);
    }, &sounds);
    bool onScreen = false;
    // Captures the flag by reference, so changing onScreen later changes the answer without
    // installing the service again.
    GroundObjectLinks::Services().isOnScreen = [&onScreen](engine::Vec3, engine::Vec2) { return onScreen; };
    Cell& cell = At(2, 1, Cell::kTadpoleTemplateName);
    // Avoids level step 0, where the tadpole would wake by itself and disturb the list of sounds.
    level.timer = 1;
    StepFixed(1);
    CellTadpole& t = TadpoleOf(cell);
    t.Electrify();
    EXPECT_TRUE(sounds.empty()) << "off screen it zaps unheard";
    onScreen = true;
    t.Electrify();
    EXPECT_EQ(sounds, (std::vector<std::string>{"tadvolt_electrocute"}));

    // The remains are inspected without a step in between, so the velocities are still those of
    // the throw, before movement or gravity can change them.
    t.Kill();
    int thrown = 0;
    for (engine::SceneObject* remains : t.m_DeathParticles) {
        ASSERT_NE(remains, nullptr);
        // The tadpole holds several possible remains and throws one of them; the others stay
        // inactive and are passed over.
        if (!remains->ActiveSelf()) continue;
        ++thrown;
        EXPECT_EQ(remains->Parent(), &level.terrain.LevelObject()) << "it leaves the cell";
        const engine::Rigidbody* body = remains->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->Velocity().y, 220.0f);
        EXPECT_LE(std::abs(body->Velocity().x), 120.0f);
    }
    EXPECT_EQ(thrown, 1);
    EXPECT_FALSE(t.GetObject().ActiveSelf());
    // The observer points at a list local to this test, so it has to be removed before that list
    // is gone.
    Hazards::SetSoundObserver(nullptr, nullptr);
}

TEST_F(CellDirtTest, ElectrifiedCellsFlickerTheirPaletteAndWakingOnesFlash)
{
    // Gives the test a stage clock separate from the level timer, so it can show which of the two
    // drives each flicker. It is local and must be uninstalled before the test returns.
    StepStage stage;
    StageLink::Install(&stage);
    Cell& tadpoleCell = At(2, 1, Cell::kTadpoleTemplateName);
    Cell& nucleus = At(3, 1, Cell::kNucleusTemplateName);
    // A gap separates it from the nucleus, so it belongs to no electrified group and must never
    // change its palette.
    Cell& plain = At(5, 1);
    EXPECT_EQ(nucleus.m_Recolour->CurrentSubstitutionSet(), -1);
    EXPECT_EQ(nucleus.m_SpriteRenderer->SharedMaterial()->ShaderName(), engine::Shaders::kRecolour);
    StepFixed(1);   // level step 0: the tadpole wakes its group
    ASSERT_EQ(nucleus.m_InsideAnim->GetCurrentAnimation(), "wake");
    struct Case {
        int stageStep;
        int levelStep;
        int wantSet;
    };
    // Waking: the wake set for 4 of every 8 stage steps, whatever the level step.
    const Case waking[] = {{0, 0, Cell::kWakeSet}, {3, 5, Cell::kWakeSet}, {4, 0, -1}, {7, 0, -1}, {8, 4, Cell::kWakeSet}};
    for (const Case& c : waking) {
        SCOPED_TRACE(testing::Message() << "waking at stage step " << c.stageStep);
        stage.step = c.stageStep;
        level.timer = c.levelStep;
        StepFixed(1);
        EXPECT_EQ(nucleus.m_Recolour->CurrentSubstitutionSet(), c.wantSet);
        EXPECT_EQ(plain.m_Recolour->CurrentSubstitutionSet(), -1);
    }
    // Electrified: sets 0 and 1 in turn every 4 level steps.
    TadpoleOf(tadpoleCell).Electrify();
    // The set is the level step divided by 4, modulo 2: step 7 gives 1, step 11 gives 2 and so set
    // 0, step 17 gives 4 and again set 0. The stage step changes as well but has no influence.
    const Case electrified[] = {{1, 4, 1}, {2, 7, 1}, {3, 8, 0}, {4, 11, 0}, {5, 12, 1}, {6, 17, 0}};
    for (const Case& c : electrified) {
        SCOPED_TRACE(testing::Message() << "electrified at level step " << c.levelStep);
        stage.step = c.stageStep;
        level.timer = c.levelStep;
        StepFixed(1);
        for (Cell* cell : {&tadpoleCell, &nucleus}) EXPECT_EQ(cell->m_Recolour->CurrentSubstitutionSet(), c.wantSet);
    }
    // The set reaches the picture's own material: set 0 here, whose first target is a cold blue.
    const engine::Material& drawn = *nucleus.m_SpriteRenderer->GetMaterial();
    EXPECT_EQ(drawn.GetInt(RecolourSprite::COLOR_ARRAY_SIZE), 4);
    EXPECT_EQ(spritecolours::ToRgb(drawn.GetColorArray(RecolourSprite::COLOR_ARRAY_2)[0]), (spritecolours::Rgb{0x8E, 0x74, 0x68}));
    // Switched off: no substitution from the next step on.
    nucleus.SpreadElectrifyState(false, &nucleus);
    // Step 20 would show set 1 in an electrified cell (20 / 4 = 5, which is odd), so the -1 below
    // can only come from switching off.
    level.timer = 20;
    StepFixed(1);
    EXPECT_EQ(nucleus.m_Recolour->CurrentSubstitutionSet(), -1);
    // A size of 0 in the material leaves the shader nothing to replace, so the off state reaches
    // the drawn picture and not just the component.
    EXPECT_EQ(nucleus.m_SpriteRenderer->GetMaterial()->GetInt(RecolourSprite::COLOR_ARRAY_SIZE), 0);
    StageLink::Uninstall(&stage);
}

// The palette only shows where it names the colours the cell's pictures are drawn in.
TEST_F(CellDirtTest, ThePaletteSetsCoverEveryColourOfTheCellPictures)
{
    Cell& cell = At(2, 1);
    const std::vector<RecolourSprite::SubstitutionSet>& sets = cell.m_Recolour->m_SubstitutionSets;
    ASSERT_EQ(sets.size(), 3u);
    for (const RecolourSprite::SubstitutionSet& set : sets) {
        // Collected anew for each set, since a colour missing from one set would show unrecoloured
        // while that set is active, even if the others cover it.
        std::set<spritecolours::Rgb> from;
        for (const RecolourSprite::ColorSwap& swap : set.colorSwaps) {
            from.insert(spritecolours::ToRgb(swap.Color1()));
            // A swap onto the same colour would count as covered but change nothing on screen.
            EXPECT_NE(spritecolours::ToRgb(swap.Color1()), spritecolours::ToRgb(swap.Color2()));
        }
        // Twelve pictures serve all sixteen masks: the four that open right but not left are drawn
        // as flipped left ones and bring no colours of their own.
        for (const std::string_view mask : {"single", "up", "down", "up down", "left", "left up", "left down", "up down left",
                                            "left right", "left right up", "left right down", "all"}) {
            const engine::AnimationClipPtr clip = engine::AnimationLibrary::Find("cell dirt " + std::string(mask));
            ASSERT_NE(clip, nullptr) << mask;
            for (const engine::SpritePtr& frame : clip->frames) {
                for (const spritecolours::Rgb& c : spritecolours::ColoursOf(*frame)) {
                    EXPECT_TRUE(from.count(c)) << mask << " draws (" << std::get<0>(c) << "," << std::get<1>(c) << ","
                                               << std::get<2>(c) << "), which no set replaces";
                }
            }
        }
    }
}

TEST_F(CellDirtTest, ACellStandsInSixteenCellsOfItsOwnDirtBuiltAsFourStoredBlocks)
{
    struct Case {
        const char* what;
        bool mirrored;
        Int2 corner;   // grid cell of the first dirt cell
    };
    // Mirroring moves the first dirt cell from column 8 to column 10, the other block column of
    // the same 4 x 4 area. The area itself stays where it is.
    const Case cases[] = {{"unmirrored", false, {8, 4}}, {"mirrored", true, {10, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the cell is built, because setup lays the dirt and picks the corner. The two
        // lists are emptied so that the counts below cover this case alone.
        level.terrain.m_Mirrored = c.mirrored;
        level.storedTiles.clear();
        level.terrain.m_Initial.clear();
        Cell& cell = At(2, 1);   // grid cell (10, 6)
        EXPECT_EQ(DirtAround(10, 6), "cccc/cccc/cccc/cccc/");
        EXPECT_EQ(level.terrain.m_Front->GetGenericTile(10, 6), &cell.GetObject());
        EXPECT_EQ(level.terrain.m_Initial.size(), 16u) << "every cell gets its borders at start";
        ASSERT_NE(cell.DirtCornerTile(), nullptr);
        EXPECT_EQ(Int2(cell.DirtCornerTile()->xT, cell.DirtCornerTile()->yT), c.corner);
        // One record per block, the corner block first; the level's build draws the blocks from them.
        ASSERT_EQ(level.storedTiles.size(), 4u);
        // Blocks are 2 x 2 grid cells, so grid corner (8, 4) is stored as block (4, 2), and the
        // mirrored (10, 4) as (5, 2).
        EXPECT_EQ(level.storedTiles[0].xT, c.corner.x / 2);
        EXPECT_EQ(level.storedTiles[0].yT, c.corner.y / 2);
        std::set<std::pair<int, int>> blocks;
        for (const FakeGroundLevel::StoredTile& t : level.storedTiles) {
            EXPECT_EQ(t.layer, "");
            EXPECT_EQ(t.name, "Tile_dig_cells_16");
            EXPECT_EQ(t.rotation, 0);
            EXPECT_FALSE(t.flippedX);
            blocks.insert({t.xT, t.yT});
        }
        // Compared as a set, because beyond the corner block the order of the records is not what
        // matters here.
        EXPECT_EQ(blocks, (std::set<std::pair<int, int>>{{4, 2}, {5, 2}, {4, 3}, {5, 3}}));
        // Only the first cell of each block joins the grid's own list.
        int listed = 0;
        for (const DiggableTile* t : level.terrain.m_Front->m_DiggableTiles) listed += t && t->SetId() == DiggableTileSet::CELLS;
        EXPECT_EQ(listed, 4);
        cell.DestroyCellAndDirt();
        StepFixed(1);
        // Emptied so that the next case counts only its own four entries.
        level.terrain.m_Front->m_DiggableTiles.clear();
    }
}

TEST_F(CellDirtTest, OnlyADigWhoseMaskHoldsCellsTakesCellDirt)
{
    Cell& cell = At(2, 1);
    const engine::Vec2 centre = cell.GetObject().Position2D();
    // The mask names every set except cell dirt, so the dig hits the right place and is refused
    // for the kind of tile alone.
    TerrainDig::Dig(level.terrain, DigShape::Box(centre, {15.0f, 15.0f}), TerrainDig::kAnySet & ~DiggableTileSet::CELLS);
    EXPECT_EQ(DirtAround(10, 6), "cccc/cccc/cccc/cccc/") << "a shovel's mask leaves it alone";
    cell.DestroyCellAndDirt();
    EXPECT_EQ(DirtAround(10, 6), "..../..../..../..../");
}

TEST_F(CellDirtTest, DestroyingACellTakesItsDirtItsGridCellAndWhatLayInIt)
{
    struct Dug {
        engine::Vec2 centre;
        engine::Vec2 size;
        uint32_t mask;
        int puffs;
    };
    std::vector<Dug> digs;
    // Records the arguments and then still digs, because the checks further down expect the dirt
    // to be really gone.
    HazardLinks::Services().digBox = [&digs](ITerrainLevel& l, engine::Vec2 c, engine::Vec2 size, uint32_t mask, int puffs) {
        digs.push_back({c, size, mask, puffs});
        HazardServices::DigBoxWithoutPuffs(l, c, size, mask, puffs);
    };
    engine::SceneObject& gem = world.CreateObject("gem");
    engine::SpriteRenderer& gemSprite = gem.AddComponent<engine::SpriteRenderer>();
    gemSprite.SetSortingLayerName("Collectibles");
    Cell& cell = At(2, 1);
    const DiggableTile* corner = cell.DirtCornerTile();
    gem.SetPosition(engine::Vec3{corner->WorldCenter().x, corner->WorldCenter().y, 0.0f});
    // Content is reported for the corner tile only, recognised by its address. The callback has to
    // be in place before the step in which the cell looks for what lies in it.
    HazardLinks::Services().contentIn = [&gem, corner](const DiggableTile& t) {
        return &t == corner ? HazardCellContent{&gem, true} : HazardCellContent{};
    };
    StepFixed(1);
    ASSERT_EQ(cell.ExtraContent(), &gem);
    // Handles turn false once their object is destroyed, so they can be asked after the step where
    // a plain reference could not.
    engine::Handle<engine::SceneObject> content(&gem);
    engine::Handle<Cell> handle(&cell);

    cell.DestroyCellAndDirt();
    ASSERT_EQ(digs.size(), 1u);
    EXPECT_EQ(digs[0].centre, cell.GetObject().Position2D());
    EXPECT_EQ(digs[0].size, (engine::Vec2{30.0f, 30.0f}));
    EXPECT_EQ(digs[0].mask, static_cast<uint32_t>(DiggableTileSet::CELLS));
    EXPECT_EQ(digs[0].puffs, 3);
    EXPECT_EQ(DirtAround(10, 6), "..../..../..../..../");
    EXPECT_EQ(level.terrain.m_Front->GetGenericTile(10, 6), nullptr) << "free at once, not only when the object goes";
    StepFixed(1);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(content) << "the pickup in the cell goes with it";
}

TEST_F(CellDirtTest, OnlyTheCellBombsBlastAndTheDrillDestroyACellWithoutAHero)
{
    using Source = GroundHit::Source;
    struct Case {
        const char* what;
        Source source;
        const char* explosionId;
        bool destroys;
    };
    // The first and third rows are both explosions and differ only in their id, which shows that
    // the id decides and not the source alone.
    const Case cases[] = {
        {"the cell bomb", Source::EXPLOSION, "bombcell", true},
        {"the persistent drill", Source::PERSISTENT_DRILL, "", true},
        {"another blast", Source::EXPLOSION, "explosion trigger", false},
        {"a claw", Source::CLAW, "", false},
        {"anything else", Source::OTHER, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cell& cell = At(2, 1);
        engine::Handle<Cell> handle(&cell);
        GroundHit hit;
        hit.source = c.source;
        hit.explosionId = c.explosionId;
        cell.OnHit(hit);
        StepFixed(1);
        EXPECT_EQ(!handle, c.destroys);
        EXPECT_EQ(DirtAround(10, 6), c.destroys ? "..../..../..../..../" : "cccc/cccc/cccc/cccc/");
        // A cell that survived is taken away with its dirt, so that the next case starts on empty
        // ground.
        if (Cell* left = handle.Get()) left->DestroyCellAndDirt();
        StepFixed(1);
    }
}

TEST_F(CellDirtTest, APickupInTheCornerDirtLiesInTheCellAndIsCollectedOnEntry)
{
    struct Case {
        const char* what;
        bool mirrored;
        bool pickup;
        float shiftX;
    };
    // The shift changes sign when mirrored because the corner then lies in the other block column.
    // A loose throwable is moved just the same, but it keeps its sorting and is not collected.
    const Case cases[] = {
        {"a pickup", false, true, 8.0f},
        {"a pickup, mirrored", true, true, -8.0f},
        {"a loose throwable", false, false, 8.0f},
    };
    for (const Case& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.what);
        level.terrain.m_Mirrored = c.mirrored;
        engine::SceneObject& thing = world.CreateObject("thing");
        engine::SpriteRenderer& sprite = thing.AddComponent<engine::SpriteRenderer>();
        sprite.SetSortingLayerName("Collectibles");
        sprite.SetSortingOrder(5);
        Cell& cell = At(2, 1);
        const DiggableTile* corner = cell.DirtCornerTile();
        const engine::Vec2 at = corner->WorldCenter();
        thing.SetPosition(engine::Vec3{at.x, at.y, 0.0f});
        // Refers to objects of this loop pass, so the callback must not be used once the pass is
        // over; the reset at the top of the next pass clears it.
        HazardLinks::Services().contentIn = [&thing, corner, &c](const DiggableTile& t) {
            return &t == corner ? HazardCellContent{&thing, c.pickup} : HazardCellContent{};
        };
        std::vector<engine::SceneObject*> collected;
        HazardLinks::Services().collectPickup = [&collected](engine::SceneObject& o) { collected.push_back(&o); };
        StepFixed(1);
        EXPECT_EQ(cell.ExtraContent(), &thing);
        EXPECT_FLOAT_EQ(thing.Position().x, at.x + c.shiftX) << "toward the cell's centre";
        EXPECT_FLOAT_EQ(thing.Position().y, at.y - 8.0f);
        EXPECT_EQ(sprite.SortingLayerName(), c.pickup ? "Default" : "Collectibles");
        EXPECT_EQ(sprite.SortingOrder(), c.pickup ? 1 : 5);

        StillCellHero& hero = world.CreateObject("hero").AddComponent<StillCellHero>();
        cell.MovePlayerToCell(hero, nullptr);
        EXPECT_EQ(collected, c.pickup ? std::vector<engine::SceneObject*>{&thing} : std::vector<engine::SceneObject*>{});
        // The hero leaves and enters again to show that the second entry finds nothing more to
        // collect.
        cell.MovePlayerOutOfCell(hero, Cell::DIRECTION::UP);
        cell.MovePlayerToCell(hero, nullptr);
        EXPECT_EQ(collected.size(), c.pickup ? 1u : 0u) << "collected once";
        cell.MovePlayerOutOfCell(hero, Cell::DIRECTION::UP);
        cell.DestroyCellAndDirt();
        engine::Destroy(&hero.GetObject());
        StepFixed(1);
    }
}

TEST_F(CellDirtTest, AZapInsideFlashesTheScreenFor90Steps)
{
    std::vector<int> zaps;
    GroundObjectLinks::Services().zapScreen = [&zaps](int frames) { zaps.push_back(frames); };
    Cell& cell = At(2, 1);
    StepFixed(1);
    StillCellHero& hero = world.CreateObject("hero").AddComponent<StillCellHero>();
    cell.MovePlayerToCell(hero, nullptr);
    // Takes no hero as an argument: it hurts the one moved into the cell just before.
    cell.HurtPlayerInside();
    EXPECT_EQ(hero.lost, 2);
    EXPECT_EQ(zaps, std::vector<int>{90});
    // The first zap left the hero hurt and nothing ended it, so this call meets an invincible hero
    // and no second flash is requested.
    cell.HurtPlayerInside();
    EXPECT_EQ(zaps.size(), 1u) << "no zap while the hero is invincible";
}

} // namespace
