// The move master's grave: three hits dig it open (each saved through the hub), an open grave
// ignores hits, a minigame ignores them too, and the hand rises once, the first time it is open.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "save/SaveManager.hpp"
#include "story/movemaster/VaruzuVevoruGrave.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"

namespace {

class VaruzuVevoruGraveTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::Initialize();
        // Spawn instantiates the grave by its template name, so the template has to be registered
        // first.
        VaruzuVevoruGraveTemplates::RegisterTemplates();
        saved = VaruzuVevoruGraveLinks::Get();
        // Plays the hub: it records the call and writes the new state to the save. On the third
        // hit it also marks the hand as seen, which is what a later visit reads.
        VaruzuVevoruGraveLinks::Get().setVaruzuVevoruGrave = [this](int state, bool save) {
            calls.emplace_back(state, save);
            SaveManager::SetInt(VaruzuVevoruGrave::kGraveKey, state);
            if (state == VaruzuVevoruGrave::kUncoveredState) SaveManager::SetInt(VaruzuVevoruGrave::kHandKey, 1);
        };
        bubbleLinks = InfoBubbleLinks::Get();
    }
    void TearDown() override
    {
        VaruzuVevoruGraveLinks::Get() = saved;
        InfoBubbleLinks::Get() = bubbleLinks;
    }
    // The fixed step lets the new object run once before a test looks at it. The scene owns the
    // object, so the reference is only borrowed.
    VaruzuVevoruGrave& Spawn()
    {
        engine::SceneObject& o = engine::Templates::Instantiate(VaruzuVevoruGrave::kTemplate);
        StepFixed();
        return *o.GetComponent<VaruzuVevoruGrave>();
    }
    // A handle whose object is gone counts as hidden, so a false result does not prove that the
    // object still exists.
    static bool Shown(const engine::Handle<engine::SceneObject>& o) { return o.Get() && o.Get()->ActiveSelf(); }

    VaruzuVevoruGraveLinks::Hooks saved;
    InfoBubbleLinks::Hooks bubbleLinks;
    std::vector<std::pair<int, bool>> calls;
};

TEST_F(VaruzuVevoruGraveTest, ThreeHitsUncoverItAndAFourthDoesNothing)
{
    struct Step {
        int state;
        bool flowers, grave, bubble;
    };
    // The bubble stays hidden at 3 while the hand is out.
    const std::vector<Step> steps = {{1, false, true, false}, {2, false, true, false}, {3, false, true, false}, {3, false, true, false}};
    // Spawned from an empty save, so it starts at state 0 with the flowers showing and the grave
    // hidden.
    VaruzuVevoruGrave& grave = Spawn();
    EXPECT_EQ(grave.UncoverState(), 0);
    EXPECT_TRUE(Shown(grave.m_Flowers));
    EXPECT_FALSE(Shown(grave.m_Grave));
    // The last two rows are equal: the fourth hit must leave the state, the objects and the bubble
    // as the third left them.
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("hit " + std::to_string(i + 1));
        grave.OnHit();
        EXPECT_EQ(grave.UncoverState(), steps[i].state);
        EXPECT_EQ(Shown(grave.m_Flowers), steps[i].flowers);
        EXPECT_EQ(Shown(grave.m_Grave), steps[i].grave);
        EXPECT_EQ(grave.m_InfoBubble.Get()->GetObject().ActiveSelf(), steps[i].bubble);
    }
    // Four hits but three calls, each asking for a save, so the open grave does not even report
    // the fourth.
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {3, true}}));
    EXPECT_TRUE(grave.HandShown());
    EXPECT_EQ(grave.m_GraveAnim->GetCurrentAnimation(), "three");
}

TEST_F(VaruzuVevoruGraveTest, AMinigameLeavesTheGraveAlone)
{
    // Set before the grave is spawned; TearDown puts the shared bubble hooks back.
    InfoBubbleLinks::Get().minigameRunning = [] { return true; };
    VaruzuVevoruGrave& grave = Spawn();
    grave.OnHit();
    // A single hit would normally move the state to 1 and call the hub once.
    EXPECT_EQ(grave.UncoverState(), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(VaruzuVevoruGraveTest, TheHandRisesOnlyTheFirstTimeTheGraveIsOpen)
{
    struct Case {
        const char* name;
        int handSaved;
        bool handRises;
        bool bubble;
    };
    const std::vector<Case> cases = {
        {"first visit to the open grave", 0, true, false},
        {"a later visit", 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys are written before Spawn, because the new grave takes its state from the save.
        SaveManager::SetInt(VaruzuVevoruGrave::kGraveKey, 3);
        SaveManager::SetInt(VaruzuVevoruGrave::kHandKey, c.handSaved);
        VaruzuVevoruGrave& grave = Spawn();
        EXPECT_EQ(grave.UncoverState(), 3);
        EXPECT_EQ(grave.HandShown(), c.handRises);
        // Hand and bubble exclude each other: with 0 saved the hand rises and the bubble stays
        // hidden, and with 1 saved it is the other way round.
        EXPECT_EQ(grave.m_InfoBubble.Get()->GetObject().ActiveSelf(), c.bubble);
        EXPECT_FALSE(Shown(grave.m_Flowers));
    }
}

} // namespace
