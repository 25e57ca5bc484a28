/*
 * Checks when SceneObjectCreator builds a scene's standing objects, which of them it repeats, and
 * what it does when a template is missing. The fixture registers a stub for most rows of the
 * creator's table, and a stub only notes its name in a list. A test sets the stage and the reset
 * flag, which decide between creation at once and creation on the third frame, then adds a creator
 * to the world and counts names. Stage and flag must therefore be set before MakeCreator().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/links/SessionLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "save/DigResults.hpp"
#include "save/StatsTimer.hpp"
#include "SessionFixture.hpp"

namespace {

// Every row of the creator's table as a plain template that counts its instances.
class CreatorTest : public SessionTest {
protected:
    CreatorTest()
    {
        SoundManager::RegisterTemplate();
        SceneObjectCreator::RegisterTemplates();
        for (const SceneObjectCreator::TemplateRow& row : SceneObjectCreator::Templates()) {
            const std::string name(row.name);
            // "PlayerInput" stays unregistered: the input service is a later folder's.
            if (name == "PlayerInput" || name == "Object Pool" || name == "Stats Timer" || name == "Canvas console" || name == "Achievements" ||
                name == "Inventory Player 1" || name == "Compendium Data") {
                continue;   // the creator's own, or made by the pool's own call
            }
            // The name is captured by value because the local string ends with each turn of the
            // loop.
            engine::Templates::Register(name, [this, name](engine::SceneObject&, const engine::Value&) { made.push_back(name); });
        }
        // No catalogue: the shared pool counts as present so it is not asked for.
        SceneObjectCreator::SetExistsQuery("Object Pool", [] { return true; });
    }

    // Counts creations since the list was last cleared, not living objects: an entry stays when
    // its object is destroyed.
    int Made(const std::string& name) const { return static_cast<int>(std::count(made.begin(), made.end(), name)); }

    SceneObjectCreator& MakeCreator() { return world.CreateObject("Scene Object Creator").AddComponent<SceneObjectCreator>(); }

    std::vector<std::string> made;
};

} // namespace

TEST_F(CreatorTest, CreatesAtOnceOnARunStageAndOnTheThirdFrameInTheHubAfterAReset)
{
    struct Case {
        const char* what;
        int stage;
        bool gameReset;
        int framesBeforeCreation;   // 0: at once
    };
    // The wait needs both stage 0 and a reset; either one alone still creates at once.
    const Case cases[] = {
        {"run stage after a reset", 1, true, 0},
        {"run stage", 2, false, 0},
        {"hub without a reset", 0, false, 0},
        {"hub after a run reset (the first start too)", 0, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        made.clear();
        StageController::Stage = c.stage;
        GameSessionController::GameReset = c.gameReset;
        int callbackRuns = 0;
        // callbackRuns lives for one case only, so the creator has to drop the callback after
        // running it, or the next case would call into a dead variable.
        SceneObjectCreator::AddCreateObjectsCallback([&] { ++callbackRuns; });
        MakeCreator();
        for (int frame = 1; frame <= c.framesBeforeCreation; ++frame) {
            // Looked at before each frame: nothing exists ahead of frames 1, 2 and 3, so creation
            // falls inside the third.
            EXPECT_EQ(Made("Stage Controller"), 0) << "frame " << frame;
            RunFrame(1.0 / 60.0);
        }
        EXPECT_EQ(Made("Stage Controller"), 1);
        EXPECT_EQ(Made("Main Camera"), 1);
        EXPECT_EQ(callbackRuns, 1);
        // Enough frames for a creator that worked at once to remove itself too. The count
        // afterwards shows that these frames built nothing twice.
        for (int i = 0; i < SceneObjectCreator::OverworldDelayFrames; ++i) RunFrame(1.0 / 60.0);
        EXPECT_EQ(world.FindComponent<SceneObjectCreator>(), nullptr);   // removed itself on frame 3
        EXPECT_EQ(Made("Stage Controller"), 1);
    }
}

TEST_F(CreatorTest, ACallbackQueuedTwiceRunsTwiceAndTheListEmpties)
{
    StageController::Stage = 1;
    int runs = 0;
    const auto callback = [&] { ++runs; };
    SceneObjectCreator::AddCreateObjectsCallback(callback);
    SceneObjectCreator::AddCreateObjectsCallback(callback);
    MakeCreator();
    // No frame has run yet: on a run stage the callbacks are called while the creator is being
    // added.
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(SessionLink::HasCreateObjectsCallback());
    // The second creator finds an empty list, so runs stays at 2.
    MakeCreator();
    EXPECT_EQ(runs, 2);
}

TEST_F(CreatorTest, SingleInstancesAreMadeOnceAndSceneObjectsEveryTime)
{
    StageController::Stage = 1;
    MakeCreator();
    MakeCreator();
    EXPECT_EQ(Made("Stage Controller"), 2);
    EXPECT_EQ(Made("Canvas transition"), 2);
    EXPECT_TRUE(InertSingleton::Exists("Canvas console"));
    EXPECT_TRUE(InertSingleton::Exists("Achievements"));
    EXPECT_TRUE(InertSingleton::Exists("Inventory Player 1"));
    // Three names exist once although two creators ran, and the compendium is made by both: 3 + 2
    // = 5.
    EXPECT_EQ(world.FindComponents<InertSingleton>().size(), 5u);   // console, achievements, inventory, compendium x2
}

TEST_F(CreatorTest, AMissingTemplateIsLoggedByNameAndTheRestAreMade)
{
    StageController::Stage = 1;
    // Has to exist before the creator, since the message is logged while the creator is being
    // added.
    engine::LogCapture log;
    MakeCreator();
    EXPECT_EQ(log.Count("\"PlayerInput\" is missing"), 1);
    EXPECT_EQ(Made("Main Camera"), 1);
    EXPECT_EQ(Made("Stage Controller"), 1);
    EXPECT_TRUE(InertSingleton::Exists("Compendium Data"));
}

TEST_F(CreatorTest, ThePlayTimeTimerCarriesTheLifetimeStatisticsReadFromTheSave)
{
    SaveManager::Initialize();
    SaveManager::SetInt(DigResults::kDirtDugKey, 41);
    // With no instance beforehand, the one found below can only come from the timer's template.
    // The 41 is stored first so that it is there to be read.
    ASSERT_EQ(DigResults::Instance(), nullptr);
    engine::Templates::Instantiate("Stats Timer");
    ASSERT_NE(StatsTimer::Instance(), nullptr);
    ASSERT_NE(DigResults::Instance(), nullptr);
    EXPECT_EQ(DigResults::Instance()->TotalDirtDug(), 41);
    EXPECT_EQ(DigResults::Instance()->GetObject().Name(), DigResults::kObjectName);
}
