/*
 * Drives dirt spikes through warning, out, in and rest, at three levels: a single DirtSpike, a
 * cell with a border piece, and a block of cells sharing one spiky picture. The cell's calls pass
 * down to the spikes on its pieces and to the block's picture, so the tests read the result from
 * the current animation, the collider and m_InsideIsDeadly. The single spike is the one tested
 * over time, since its collider follows some steps after the trigger.
 */
#include <gtest/gtest.h>

#include "GroundTestSupport.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/objects/DirtSpike.hpp"
#include "foundation/links/LinkLedger.hpp"

namespace {

class DirtSpikeTest : public GroundTest {
protected:
    // Builds a spike with the clips it plays and wires its animation and collider by hand. With a
    // parent it becomes a child object, which is where a cell's border piece looks for it. The
    // collider starts off, so an enabled one later is the spike's own doing.
    DirtSpike& MakeSpike(engine::SceneObject* parent = nullptr)
    {
        engine::SceneObject& object = parent ? parent->CreateChild("spikes") : world.CreateObject("spikes");
        Animated& anim = object.AddComponent<Animated>();
        for (const char* name : {"idle", "warning", "warning fast", "spike out", "spike in"}) anim.AddAnimationFromLibrary(name);
        engine::BoxCollider& collider = object.AddComponent<engine::BoxCollider>();
        collider.SetEnabled(false);
        DirtSpike& spike = object.AddComponent<DirtSpike>();
        spike.m_Anim = &anim;
        spike.m_Collider = &collider;
        return spike;
    }
};

TEST_F(DirtSpikeTest, SpikesHarmOnlyWhenTheyCameOutOnScreen)
{
    struct Case {
        const char* what;
        bool offscreen;
        bool harmful;
    };
    const Case cases[] = {{"on screen", false, true}, {"off screen", true, false}};
    for (const Case& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.what);
        GroundObjectLinks::Services().isObjectOffscreen = [&](const engine::SceneObject&, float margin) {
            // The negative margin is part of what is checked: the spike has to ask with exactly
            // -4.
            EXPECT_FLOAT_EQ(margin, -4.0f);
            return c.offscreen;
        };
        DirtSpike& spike = MakeSpike();
        StepFixed(1);
        spike.Trigger();
        // Six steps after the trigger the collider must still be off; the two that follow take it
        // past the seventh, when it may switch on.
        StepFixed(6);
        EXPECT_FALSE(spike.m_Collider->IsEnabled()) << "not yet seven steps out";
        StepFixed(2);
        EXPECT_EQ(spike.m_Collider->IsEnabled(), c.harmful);
        spike.Retract();
        StepFixed(3);
        // Holds in both cases: a spike that came out off screen was harmless and stays so.
        EXPECT_FALSE(spike.m_Collider->IsEnabled());
        EXPECT_EQ(spike.m_Anim->GetCurrentAnimation(), "spike in");
    }
}

TEST_F(DirtSpikeTest, ACellsSpikeCallsReachEveryPieceAndItsDeadlyInside)
{
    FakeGroundLevel level(world, 2, 2);
    DiggableTile& cell = level.terrain.AddDirt(0, 0, &level.dirt);
    engine::SceneObject& piece = world.CreateObject("border");
    MakeSpike(&piece);
    // The cell reaches the spike only through this list of border pieces.
    cell.m_BorderTiles.push_back({"flat top", engine::Handle<engine::SceneObject>(&piece), false});
    DirtSpike& spike = *piece.GetComponentInChildren<DirtSpike>();
    struct Step {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing and get the
        // cell as their argument.
        void (*call)(DiggableTile&);
        const char* animation;
        bool deadly;
    };
    // The order matters, as all five calls act on the same cell, each from the state the last one
    // left. The inside is deadly only from the trigger until the retract; a warning does not make
    // it so.
    const Step steps[] = {
        {"warning", [](DiggableTile& t) { t.SpikeWarning(false); }, "warning", false},
        {"fast warning", [](DiggableTile& t) { t.SpikeWarning(true); }, "warning fast", false},
        {"out", [](DiggableTile& t) { t.TriggerSpikes(); }, "spike out", true},
        {"in", [](DiggableTile& t) { t.RetractSpikes(); }, "spike in", false},
        {"rest", [](DiggableTile& t) { t.ResetSpikes(); }, "idle", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.call(cell);
        EXPECT_EQ(spike.m_Anim->GetCurrentAnimation(), s.animation);
        EXPECT_EQ(cell.m_InsideIsDeadly, s.deadly);
    }
}

TEST_F(DirtSpikeTest, TheBlocksSpikyPictureComesOutForItsWholeBlockAndGoesBackFromAnyCell)
{
    struct Case {
        const char* what;
        bool divided;
        bool firstCell;
        const char* afterOut;   // the picture's animation after the spikes came out
    };
    // An undivided block brings its picture out once, through its first cell. Another cell, or any
    // cell of a divided block, leaves the picture at idle.
    const Case cases[] = {{"whole block, first cell", false, true, "spike out"},
                          {"whole block, another cell", false, false, "idle"},
                          {"divided block", true, true, "idle"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeGroundLevel level(world, 2, 2);
        DiggableTile& first = level.terrain.AddDirt(0, 0, &level.dirt);
        DiggableTile& second = level.terrain.AddDirt(1, 0, &level.dirt);
        engine::SceneObject& blockObject = world.CreateObject("block");
        DiggableBigTile& block = blockObject.AddComponent<DiggableBigTile>();
        // Two of the four slots stay null, so calls on the block also meet empty places.
        block.m_DiggableTiles = {&first, &second, nullptr, nullptr};
        block.m_Divided = c.divided;
        engine::SceneObject& picture = blockObject.CreateChild("spiky top");
        Animated& anim = picture.AddComponent<Animated>();
        for (const char* name : {"idle", "warning", "warning fast", "spike out", "spike in"}) anim.AddAnimationFromLibrary(name);
        anim.PlayAnimation("idle", true);
        block.m_TopVariationObject = &picture;
        DiggableTile& cell = c.firstCell ? first : second;
        // Only the cell under test is linked to the block, so the calls below reach the picture
        // through that one cell.
        cell.m_BigTile = &block;
        cell.TriggerSpikes();
        EXPECT_EQ(anim.GetCurrentAnimation(), c.afterOut);
        cell.RetractSpikes();
        // Retracting has no such condition: "spike in" plays from any cell, even where the picture
        // never left idle.
        EXPECT_EQ(anim.GetCurrentAnimation(), "spike in");
        cell.ResetSpikes();
        EXPECT_EQ(anim.GetCurrentAnimation(), "idle");
        engine::Destroy(&blockObject);
        RunFrame(0.02);
    }
}

} // namespace
