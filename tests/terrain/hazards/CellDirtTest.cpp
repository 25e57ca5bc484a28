#include <gtest/gtest.h>

#include <vector>

#include "../SpriteColoursSupport.hpp"
#include "HazardTestSupport.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/RecolourSprite.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/hazards/CellDirtBlock.hpp"

namespace {

using Cell = CellDirtBlock;

class CellDirtTest : public HazardTest {
protected:
    CellDirtTest() : HazardTest(20, 12) {}
    // A cell whose centre is the corner of editor tiles (2x, 2y) and (2x + 1, 2y + 1).
    Cell& At(int x, int y, std::string_view templateName = Cell::kTemplateName, int group = 1)
    {
        engine::SceneObject& o = Place(templateName, 0, 0);
        o.SetLocalPosition(engine::Vec3{32.0f * x + 16.0f, -32.0f * y - 16.0f, 0.0f});
        Cell& c = *o.GetComponent<Cell>();
        c.m_TimerSet = group;
        c.Setup(&level, Data(std::string(templateName), 2 * x, 2 * y));
        return c;
    }
    static CellTadpole& TadpoleOf(Cell& c) { return *c.GetObject().GetComponentInChildren<CellTadpole>(true); }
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
        if (c.pulls) {
            EXPECT_EQ(cell.EnterSide(), c.side);
        }
        engine::Destroy(&cell.GetObject());
        StepFixed(1);
    }
}

TEST_F(CellDirtTest, TwoCellsHitEnterTheOneNearestBelowTheHero)
{
    Cell& upper = At(2, 1);
    Cell& lower = At(2, 2);
    const engine::Vec2 between = (upper.GetObject().Position2D() + lower.GetObject().Position2D()) * 0.5f;
    // Halfway between the centres: the point 3 below the hero is nearer the lower cell.
    EXPECT_EQ(Cell::ChooseCellToEnter({&upper, &lower}, between), &lower);
    EXPECT_EQ(Cell::ChooseCellToEnter({&upper, &lower}, between + engine::Vec2{0.0f, 4.0f}), &upper);
}

TEST_F(CellDirtTest, PassagesOpenTheSidesTheyCrossAndPicturesFollowTheMask)
{
    Cell& a = At(2, 1);
    Cell& b = At(3, 1);
    StepFixed(1);
    EXPECT_EQ(a.GetNextCell(Cell::DIRECTION::RIGHT), &b);
    EXPECT_EQ(b.m_CellLeft.Get(), &a);
    b.EnterFrom(&a);
    EXPECT_EQ(b.ConnectValue(), Cell::CONNECT_LEFT);
    EXPECT_EQ(a.ConnectValue(), Cell::CONNECT_RIGHT);
    EXPECT_EQ(a.m_Anim->GetCurrentAnimation(), "left");
    EXPECT_TRUE(a.m_SpriteRenderer->FlipX()) << "right side open, left closed";
    EXPECT_FALSE(b.m_SpriteRenderer->FlipX());
    a.AddLogicConnection(Cell::CONNECT_UP | Cell::CONNECT_DOWN);
    a.UpdateCellAnimation();
    EXPECT_EQ(a.ConnectValue(), 7u);
    EXPECT_EQ(a.m_Anim->GetCurrentAnimation(), "up down left");
    EXPECT_TRUE(a.m_SpriteRenderer->FlipX());
    Cell& c = At(5, 2);
    c.EnterFrom(nullptr);   // struck from above
    EXPECT_EQ(c.ConnectValue(), Cell::CONNECT_UP);
    EXPECT_TRUE(c.m_LipUp->ActiveSelf());
}

TEST_F(CellDirtTest, TadpoleElectrifiesOnlyItsOwnGroupOnItsRhythm)
{
    Cell& tadpoleCell = At(2, 1, Cell::kTadpoleTemplateName, 1);
    Cell& near = At(3, 1, Cell::kNucleusTemplateName, 1);
    Cell& far = At(4, 1, Cell::kNucleusTemplateName, 1);
    Cell& other = At(3, 2, Cell::kNucleusTemplateName, 2);
    StepFixed(1);
    TadpoleOf(tadpoleCell).Electrify();
    EXPECT_TRUE(near.IsElectrocuted());
    EXPECT_TRUE(far.IsElectrocuted());
    EXPECT_FALSE(other.IsElectrocuted()) << "a group-2 cell stops group 1's electricity";

    Cell& slow = At(6, 3, Cell::kTadpoleTemplateName, 2);
    level.timer = 1;
    StepFixed(1);
    CellTadpole& t = TadpoleOf(slow);
    std::vector<int> wakes;
    for (int timer = 1; timer <= 500; ++timer) {
        level.timer = timer;
        StepFixed(1);
        if (t.m_Anim->GetCurrentAnimation() == "wake") {
            wakes.push_back(timer);
            t.m_Anim->PlayAnimation("idle", true);
        }
    }
    EXPECT_EQ(wakes, (std::vector<int>{250, 500}));
}

TEST_F(CellDirtTest, DestroyedNucleusSwitchesItsGroupOffAndTadpolesReSync)
{
    Cell& tadpoleCell = At(2, 1, Cell::kTadpoleTemplateName);
    Cell& first = At(3, 1, Cell::kNucleusTemplateName);
    Cell& second = At(4, 1, Cell::kNucleusTemplateName);
    StepFixed(1);
    CellTadpole& t = TadpoleOf(tadpoleCell);
    t.Electrify();
    ASSERT_TRUE(second.IsElectrocuted());
    first.DestroyCellAndDirt();
    EXPECT_FALSE(second.IsElectrocuted());
    EXPECT_TRUE(t.IsReSyncing());
    StepFixed(3);
    EXPECT_FALSE(t.IsReSyncing());
    EXPECT_FALSE(second.IsElectrocuted()) << "cut off from the tadpole";
    EXPECT_EQ(level.terrain.m_Front->GetGenericTile(8, 4), nullptr) << "its cell is free";
}

TEST_F(CellDirtTest, EnteringTheTadpolesCellLeavesANucleus)
{
    Cell& cell = At(2, 1, Cell::kTadpoleTemplateName);
    StepFixed(1);
    cell.EnterFrom(nullptr);
    EXPECT_EQ(cell.m_Content, Cell::CONTENT::NUCLEUS);
    EXPECT_TRUE(cell.m_Nucleus->ActiveSelf());
    EXPECT_FALSE(TadpoleOf(cell).GetObject().ActiveSelf());
}

TEST_F(CellDirtTest, ElectrifiedCellsFlickerTheirPaletteAndWakingOnesFlash)
{
    StepStage stage;
    StageLink::SetCurrent(&stage);
    Cell& tadpoleCell = At(2, 1, Cell::kTadpoleTemplateName);
    Cell& nucleus = At(3, 1, Cell::kNucleusTemplateName);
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
    level.timer = 20;
    StepFixed(1);
    EXPECT_EQ(nucleus.m_Recolour->CurrentSubstitutionSet(), -1);
    EXPECT_EQ(nucleus.m_SpriteRenderer->GetMaterial()->GetInt(RecolourSprite::COLOR_ARRAY_SIZE), 0);
    StageLink::ClearCurrent(&stage);
}

// The palette only shows where it names the colours the cell's pictures are drawn in.
TEST_F(CellDirtTest, ThePaletteSetsCoverEveryColourOfTheCellPictures)
{
    Cell& cell = At(2, 1);
    const std::vector<RecolourSprite::SubstitutionSet>& sets = cell.m_Recolour->m_SubstitutionSets;
    ASSERT_EQ(sets.size(), 3u);
    for (const RecolourSprite::SubstitutionSet& set : sets) {
        std::set<spritecolours::Rgb> from;
        for (const RecolourSprite::ColorSwap& swap : set.colorSwaps) {
            from.insert(spritecolours::ToRgb(swap.Color1()));
            EXPECT_NE(spritecolours::ToRgb(swap.Color1()), spritecolours::ToRgb(swap.Color2()));
        }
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

} // namespace
