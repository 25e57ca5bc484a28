#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"

namespace {
class PlaceholderEffectsTest : public engine::test::WorldTest {
protected:
    ~PlaceholderEffectsTest() override
    {
        // The error_code overload reports a failure instead of throwing; an exception that left
        // this destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // The fixture's address is part of the name, so two fixtures alive in one process do not share
    // a folder. The folder itself is made by the first Write.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("bm_effects_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    // Overwrites the same file on each call. The stream is a temporary that closes at the end of
    // its statement, so the text is written out before the path is returned.
    std::filesystem::path Write(const std::string& text)
    {
        std::filesystem::create_directories(dir);
        const std::filesystem::path file = dir / "effects.json";
        std::ofstream(file) << text;
        return file;
    }
};
} // namespace

// A system's own template wins; only the names still missing get the stand-in.
TEST_F(PlaceholderEffectsTest, OnlyMissingNamesGetAStandIn)
{
    // Registered before the list is read, because a name counts as present by what is registered
    // at that moment. The child "real" marks objects made by this template.
    engine::Templates::Register("test real puff", [](engine::SceneObject& root, const engine::Value&) {
        root.CreateChild("real");
    });
    // One taken name, one free name and one entry without a name, which is logged and left out of
    // the result.
    const auto file = Write(R"({"effects": [{"name": "test real puff"}, {"name": "test stand-in puff", "size": [6, 4]},
                                            {"size": [2, 2]}]})");
    engine::LogCapture log;
    const std::vector<std::string> registered = PlaceholderEffects::RegisterMissing(file);
    EXPECT_EQ(registered, std::vector<std::string>{"test stand-in puff"});
    EXPECT_TRUE(log.Contains("has no name"));
    engine::SceneObject* real = engine::Templates::TryInstantiate("test real puff", {});
    ASSERT_NE(real, nullptr);
    EXPECT_NE(real->FindChild("real"), nullptr);
    EXPECT_EQ(real->GetComponent<PlaceholderEffect>(), nullptr);
}

// The stand-in fades over its life and then switches itself off, as a pooled effect is put away;
// switched on again it lives its whole life again. A life of 0 stays.
TEST_F(PlaceholderEffectsTest, AStandInFadesAndPutsItselfAway)
{
    const auto file = Write(R"({"effects": [{"name": "test fading puff", "steps": 10, "rise": 0.5},
                                            {"name": "test lasting mark", "steps": 0}]})");
    ASSERT_EQ(PlaceholderEffects::RegisterMissing(file).size(), 2u);
    engine::SceneObject* puff = engine::Templates::TryInstantiate("test fading puff", {0.0f, 0.0f, 0.0f});
    engine::SceneObject* mark = engine::Templates::TryInstantiate("test lasting mark", {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(puff && mark);
    // Halfway through a life of 10 the alpha is 1 - 5/10 = 0.5, and the height is 5 * 0.5 = 2.5.
    StepFixed(5);
    const auto* sprite = puff->FindChild("sprite")->GetComponent<engine::SpriteRenderer>();
    EXPECT_NEAR(sprite->GetColor().a, 0.5f, 1e-5);
    EXPECT_NEAR(puff->Position().y, 2.5f, 1e-5);
    StepFixed(5);
    EXPECT_FALSE(puff->ActiveSelf());
    // Enabling must restart the count of steps. If the old count were kept, the puff would not
    // last the nine steps that follow.
    puff->SetActive(true);
    StepFixed(9);
    EXPECT_TRUE(puff->ActiveSelf());
    StepFixed(1);
    EXPECT_FALSE(puff->ActiveSelf());
    // The mark has now been stepped 70 times.
    StepFixed(50);
    EXPECT_TRUE(mark->ActiveSelf());
}

// Thrown pieces (debris, ice shards, a falling pip) get a body their callers give a velocity; it
// falls under its gravity, and plain puffs stay bodiless.
TEST_F(PlaceholderEffectsTest, AStandInWithGravityIsAThrowableBody)
{
    // The shard has both a rise and gravity, to show that gravity wins: the rise alone would put
    // it at +5 after ten steps.
    const auto file = Write(R"({"effects": [{"name": "test thrown shard", "steps": 40, "rise": 0.5, "gravity": 1},
                                            {"name": "test plain puff", "steps": 40}]})");
    ASSERT_EQ(PlaceholderEffects::RegisterMissing(file).size(), 2u);
    engine::SceneObject* shard = engine::Templates::TryInstantiate("test thrown shard", {0.0f, 0.0f, 0.0f});
    engine::SceneObject* puff = engine::Templates::TryInstantiate("test plain puff", {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(shard && puff);
    EXPECT_EQ(puff->GetComponent<engine::Rigidbody>(), nullptr);
    auto* body = shard->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // 50 units per second over ten steps of 0.02 seconds carries it about 10, so the bound of 5
    // leaves room.
    body->SetVelocity({50.0f, 0.0f});
    StepFixed(10);
    EXPECT_GT(shard->Position().x, 5.0f) << "it flies as thrown";
    EXPECT_LT(shard->Position().y, 0.0f) << "it falls, and does not rise like a puff";
    // 10 + 30 steps make up its life of 40, so a thrown piece puts itself away just as a puff
    // does.
    StepFixed(30);
    EXPECT_FALSE(shard->ActiveSelf());
}

TEST_F(PlaceholderEffectsTest, AMissingOrMalformedListIsLoggedAndRegistersNothing)
{
    // An empty file, a list of the wrong type and text that does not parse. The error must name
    // the file, so that a bad list can be found from the log.
    for (const std::string text : {"", "{\"effects\": 3}", "{not json"}) {
        SCOPED_TRACE(text);
        engine::LogCapture log;
        EXPECT_TRUE(PlaceholderEffects::RegisterMissing(Write(text)).empty());
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "effects.json"));
    }
    engine::LogCapture log;
    EXPECT_TRUE(PlaceholderEffects::RegisterMissing("/nonexistent/placeholder_effects.json").empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "placeholder_effects.json"));
}

// The shipped list reads cleanly.
TEST_F(PlaceholderEffectsTest, TheShippedListReads)
{
    engine::LogCapture log;
    // Without an argument the default list is read. The returned names are not compared, since
    // they depend on what is registered already.
    PlaceholderEffects::RegisterMissing();
    EXPECT_FALSE(log.Contains(engine::LogLevel::ERROR, "placeholder effects"));
    EXPECT_TRUE(engine::Templates::Has("dust puff small"));
}
