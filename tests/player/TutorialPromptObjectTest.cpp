/*
 * Checks when a tutorial prompt placed in a level shows itself and which hero action it reports.
 * The fixture points the prompt hooks at its own flag and counters, so the effects of a prompt can
 * be read as plain numbers. Place ties a prompt to its level through the importer's init data,
 * while the stage controller supplies the hero and the current level.
 */
#include <gtest/gtest.h>

#include "hero/HeroTestSupport.hpp"
#include "levelgen/Level.hpp"
#include "player/TutorialPromptLink.hpp"
#include "player/TutorialPromptObject.hpp"
#include "stage/StageController.hpp"

namespace {
using Type = TutorialPromptObject::TYPE;

class TutorialPromptObjectTest : public herotest::HeroTest {
protected:
    TutorialPromptObjectTest()
    {
        TutorialPromptObject::RegisterTemplates();
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        TutorialPromptLink::Hooks& hooks = TutorialPromptLink::Get();
        hooks.isPromptActive = [this] { return promptActive; };
        hooks.activatePrompt = [this] {
            // Setting the flag makes isPromptActive answer true from now on, which is how a second
            // activation would be told apart from a prompt that is already up.
            promptActive = true;
            ++activations;
        };
        hooks.onAction = [this] { ++actions; };
    }
    ~TutorialPromptObjectTest() override
    {
        // The hooks capture this fixture and outlive it, so they are cleared before it is gone.
        TutorialPromptLink::Hooks& hooks = TutorialPromptLink::Get();
        hooks.isPromptActive = nullptr;
        hooks.activatePrompt = nullptr;
        hooks.onAction = nullptr;
    }
    Level& MakeLevel(float y)
    {
        engine::SceneObject& o = world.CreateObject("level");
        o.SetPosition(engine::Vec3{0.0f, y, 0.0f});
        return o.AddComponent<Level>();
    }
    // Placed from a chunk cell of the level, at this height.
    TutorialPromptObject& Place(Type type, Level& level, float y)
    {
        const std::string_view name = type == Type::RUN   ? TutorialPromptObject::kRunTemplate
                                      : type == Type::DIG ? TutorialPromptObject::kDigTemplate
                                                          : TutorialPromptObject::kJumpTemplate;
        engine::SceneObject& o = engine::Templates::Instantiate(name, {0.0f, y, 0.0f});
        ObjectImporter::INIT_DATA data;
        data.level = &level;
        // Also registers the prompt with the level, which the first test reads back from
        // m_TutorialObject.
        o.GetComponent<ObjectImporter>()->ApplyInitData(data);
        return *o.GetComponent<TutorialPromptObject>();
    }

    StageController* stage = nullptr;
    bool promptActive = false;
    int activations = 0;
    int actions = 0;
};
} // namespace

TEST_F(TutorialPromptObjectTest, TheConditionNeedsAGroundedHeroBelowItFarEnoughIn)
{
    struct Case {
        const char* name;
        Type type;
        float heroX, objectY, levelY;
        bool met;
    };
    // The hero stands near y = 0, so an object at 50 is above him and one at -50 below. For an
    // object at 500, a level at 375 stops a dig prompt but not a jump prompt; at 390 the jump
    // prompt stops too.
    const Case cases[] = {
        {"dig", Type::DIG, 200.0f, 50.0f, 100.0f, true},
        {"jump", Type::JUMP, 200.0f, 50.0f, 100.0f, true},
        {"run never", Type::RUN, 200.0f, 50.0f, 100.0f, false},
        {"too far left", Type::DIG, 150.0f, 50.0f, 100.0f, false},
        {"hero above it", Type::DIG, 200.0f, -50.0f, 100.0f, false},
        {"dig too deep", Type::DIG, 200.0f, 500.0f, 375.0f, false},
        {"jump not yet too deep", Type::JUMP, 200.0f, 500.0f, 375.0f, true},
        {"jump too deep", Type::JUMP, 200.0f, 500.0f, 390.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero({c.heroX, 0.0f});
        stage->m_Player = &p;
        // The hero must have landed first, or the cases that expect false would pass merely
        // because he is in the air.
        Settle();
        ASSERT_TRUE(p.Ground()->m_Grounded);
        Level& level = MakeLevel(c.levelY);
        TutorialPromptObject& prompt = Place(c.type, level, c.objectY);
        EXPECT_EQ(level.m_TutorialObject.Get(), &prompt.GetObject());
        EXPECT_EQ(prompt.ActivateCondition(), c.met);
        // Removed at once, so nothing from this case is left in the world for the next. The stage
        // outlives the hero, hence the cleared pointer.
        engine::DestroyImmediate(&prompt.GetObject());
        engine::DestroyImmediate(&level.GetObject());
        engine::DestroyImmediate(&p.GetObject());
        stage->m_Player = nullptr;
    }
}

TEST_F(TutorialPromptObjectTest, InItsLevelItShowsThePromptAndReportsItsOwnActionOnly)
{
    Level& level = MakeLevel(100.0f);
    Level& other = MakeLevel(-400.0f);
    Place(Type::DIG, level, 50.0f);
    stage->m_CurrentLevel = &other;
    StepFixed(2);
    EXPECT_EQ(activations, 0);
    Player::OnDigEvent.Invoke();
    EXPECT_EQ(actions, 0) << "not its level";

    stage->m_CurrentLevel = &level;
    // Three steps but one activation: after the first, the hook reports the prompt as active.
    StepFixed(3);
    EXPECT_EQ(activations, 1) << "shown once, then active";
    Player::OnJumpEvent.Invoke();
    EXPECT_EQ(actions, 0) << "a dig lesson ignores jumps";
    Player::OnDigEvent.Invoke();
    EXPECT_EQ(actions, 1);
}
