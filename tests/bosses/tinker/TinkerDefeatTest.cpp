// The tinker's defeat: its own sequence template with its look and ending clips, and the ending's
// order on the display (bounces, the landed heap played out, the walk, the drop out of the view).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/tinker/TinkerZirove.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace {

// The same name must be in the boss template's "deathPrefab" value and in the template registry.
// The first test compares it with the former, and Make looks it up in the latter.
constexpr std::string_view kSequence = "Tinker defeat sequence";

// Sets up a level with a boss room and makes the defeat sequence under it, in the state that
// follows a won fight. No fight is played.
class TinkerDefeatTest : public savetest::SaveTest {
protected:
    // The templates are registered first, since Make finds the sequence by name. The room gets its
    // level by hand.
    void SetUp() override
    {
        BossDeathControl::RegisterTemplate();
        TinkerZirove::RegisterTemplates();
        engine::SceneObject& levelObject = world.CreateObject("boss level");
        level = &levelObject.AddComponent<Level>();
        level->m_Width = 33;
        level->m_Height = 24;
        engine::SceneObject& bossObject = world.CreateObject("boss", &levelObject);
        room = &bossObject.AddComponent<BossRoomEvents>();
        room->m_Level = level;
    }
    // The time scale is global, so it goes back to 1 here and one test's slowdown can't reach the
    // next.
    void TearDown() override { engine::Time::SetTimeScale(1.0); }

    // Makes the sequence under the level and sets it up before any step runs. The player's fall
    // and the gem collect are switched off, and the room is marked as entered and defeated with
    // this object as its death object.
    BossDeathControl& Make()
    {
        engine::SceneObject* object = engine::Templates::TryInstantiate(kSequence, {}, &level->GetObject());
        EXPECT_NE(object, nullptr);
        BossDeathControl* control = object->GetComponent<BossDeathControl>();
        control->m_UsePlayerFall = false;
        control->m_UseGemCollect = false;
        control->m_Room = room;
        room->m_DeathObject = object;
        room->m_Defeated = true;
        room->m_Entered = true;
        return *control;
    }

    // Steps until the phase changes, the sequence is no longer the current instance, or the limit
    // is reached. The instance is compared first, so the phase of a destroyed sequence isn't read.
    // Running into the limit reports nothing, so callers must check the phase themselves.
    void StepsUntilPhaseLeaves(const BossDeathControl& c, int phase, int limit = 2000)
    {
        for (int n = 0; BossDeathControl::Instance == &c && c.Phase() == phase && n < limit; ++n) StepFixed();
    }

    Level* level = nullptr;
    BossRoomEvents* room = nullptr;
};

} // namespace

TEST_F(TinkerDefeatTest, TheBossNamesItsOwnSequenceWithItsLookAndEndingClips)
{
    // The name is read from the template's values, so no boss has to be created for it.
    EXPECT_EQ(engine::Templates::Values(TinkerZirove::kTemplate)["deathPrefab"].AsString(""), std::string(kSequence));
    BossDeathControl& c = Make();
    EXPECT_EQ(c.m_BossAnimation, BossDeathControl::BossAnimation::TinkerZirove);
    const Animated* display = c.m_DisplayTransform.Get()->GetComponent<Animated>();
    ASSERT_NE(display, nullptr);
    struct Case {
        const char* clip;
        const char* library;
    };
    const Case cases[] = {{"idle", "tinker zirove idle"},
                          {"fall", "tinker zirove defeat fall"},
                          {"landed", "tinker zirove defeat landed"},
                          {"walk", "tinker zirove defeat walk"},
                          {"drop", "tinker zirove defeat drop"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.clip);
        ASSERT_TRUE(display->HasAnimation(k.clip));
        const engine::AnimationClipPtr clip = engine::AnimationLibrary::Find(k.library);
        ASSERT_NE(clip, nullptr) << "authored in data/animations";
        ASSERT_GT(display->GetAnimation(k.clip)->FrameCount(), 0);
        // The frames are compared with the library clip of the same case, so a clip wired to the
        // wrong name fails even when it has frames.
        EXPECT_EQ(display->GetAnimation(k.clip)->sprites, clip->frames) << "the tinker's own frames, not a stand-in's";
    }
    EXPECT_FALSE(display->GetAnimation("landed")->loop) << "the ending waits for the heap to play out";
}

TEST_F(TinkerDefeatTest, TheEndingPlaysOutTheLandedHeapThenWalksAndDropsOutOfTheView)
{
    BossDeathControl& c = Make();
    // Walks through phases 0 to 6. A phase that has already passed costs no steps, and the
    // assertions below catch a sequence that stuck or ended early.
    for (int phase = 0; phase < 7; ++phase) StepsUntilPhaseLeaves(c, phase);
    ASSERT_EQ(BossDeathControl::Instance, &c);
    ASSERT_EQ(c.Phase(), 7);
    engine::SceneObject* display = c.m_DisplayTransform.Get();
    ASSERT_NE(display, nullptr);
    Animated* anim = display->GetComponent<Animated>();
    // The landing height is kept now as the reference for the drop at the end.
    const float landed = c.GetLandedY();

    // Clip by clip, the steps each was current for, in the order they came.
    std::vector<std::pair<std::string, int>> clips;
    int landedAtCollect = -1;
    int steps = 0;
    while (!c.m_IsBossMovementFinished && steps++ < 3000) {
        StepFixed();
        // The display may go away during a step, so its handle is checked before the animation
        // pointer is used again.
        if (!c.m_DisplayTransform.Get()) break;
        const std::string now = anim->GetCurrentAnimation();
        // A new entry starts whenever the clip changes, so a clip that came back later would be
        // listed twice and break the order check.
        if (clips.empty() || clips.back().first != now) clips.emplace_back(now, 0);
        ++clips.back().second;
        // Stores the number of clips seen when the collect is first asked for, so the matching
        // entry is one below it. -1 means it hasn't been asked for yet.
        if (landedAtCollect < 0 && c.m_ShouldStartGemCollect) landedAtCollect = static_cast<int>(clips.size());
    }
    ASSERT_TRUE(c.m_IsBossMovementFinished);
    // The shared drop to the ground is still playing as the ending starts; the ending's own clips follow.
    std::vector<std::string> order;
    for (const auto& [name, n] : clips) {
        // Everything before the first "landed" is dropped, and after it only the three ending
        // clips are kept. So fall, landed, walk, drop becomes landed, walk, drop.
        if ((name == "landed" || !order.empty()) && (name == "landed" || name == "walk" || name == "drop")) order.push_back(name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"landed", "walk", "drop"}));
    for (const auto& [name, n] : clips) {
        // Six frames at 10 a second: the jewel collect waits the heap's 0.6 s out.
        if (name == "landed") {
            // 0.6 s is 30 steps; one step less is accepted.
            EXPECT_GE(n, 29) << "landed held for its whole clip";
        } else if (name == "walk") {
            // 220 / 3 is 73.3, so the walk needs 74 steps to cover the distance.
            EXPECT_NEAR(n, 74, 2) << "220 units at 3 a step";
        }
    }
    ASSERT_GT(landedAtCollect, 0);
    EXPECT_EQ(clips[static_cast<size_t>(landedAtCollect) - 1].first, "walk") << "the collect starts as the walk does";
    EXPECT_LT(display->Position().y, landed - 99.0f) << "dropped out of the picture";
    const auto* picture = display->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(picture, nullptr);
    const engine::Color tint = const_cast<engine::SpriteRenderer*>(picture)->GetMaterial()->GetColor("_Color");
    EXPECT_FLOAT_EQ(tint.r, 0.3f);
    EXPECT_FLOAT_EQ(tint.g, 0.0f);
}
