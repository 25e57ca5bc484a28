// The aqua mole's defeat: the room's own sequence template, the sea going with the lightning, and
// the ending's three bounces and the fish that carry the display off.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bosses/aquamole/AquaMoleParts.hpp"
#include "bosses/aquamole/AquaMoleZirove.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace {

// Runs real defeat sequences step by step in a small boss room and watches the display, the sea
// parts and the control's phase. SetUp builds the level and the room, Make hangs a sequence on
// them, and StepsUntilPhaseLeaves moves it from phase to phase. The current sequence, its flash
// event, the sea list and the time scale are static state shared between tests, so the fixture and
// the cases put back what they touch.
class AquaMoleDefeatTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        // Make and the sea case create their objects by template name, so the templates have to be
        // registered first.
        BossDeathControl::RegisterTemplate();
        AquaMoleZirove::RegisterTemplates();
        AquaMoleSea::Sea.clear();
        engine::SceneObject& levelObject = world.CreateObject("boss level");
        level = &levelObject.AddComponent<Level>();
        level->m_Width = 32;
        level->m_Height = 10;
        engine::SceneObject& bossObject = world.CreateObject("boss", &levelObject);
        room = &bossObject.AddComponent<BossRoomEvents>();
        room->m_Level = level;
    }
    void TearDown() override
    {
        AquaMoleSea::Sea.clear();
        // The time scale is global; a change made during a sequence would otherwise reach later
        // tests.
        engine::Time::SetTimeScale(1.0);
    }

    // Creates the sequence under the level and links it with the room both ways, marking the room
    // as entered and defeated. The player's fall and the gem collecting are switched off. All of
    // this is set before the caller's first step.
    BossDeathControl& Make(std::string_view templateName)
    {
        engine::SceneObject* object = engine::Templates::TryInstantiate(templateName, {}, &level->GetObject());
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

    int StepsUntilPhaseLeaves(const BossDeathControl& c, int phase, int limit = 2000)
    {
        // The Instance check comes first, so the phase is read only while c is still the current
        // sequence. A phase that has already passed returns 0 at once, and the limit keeps a stuck
        // one from hanging the test.
        int n = 0;
        while (BossDeathControl::Instance == &c && c.Phase() == phase && n < limit) {
            StepFixed();
            ++n;
        }
        return n;
    }

    Level* level = nullptr;
    BossRoomEvents* room = nullptr;
};

} // namespace

TEST_F(AquaMoleDefeatTest, TheBossNamesItsOwnSequenceWithItsBranchAndEndingClips)
{
    EXPECT_EQ(engine::Templates::Values(AquaMoleZirove::kTemplate)["deathPrefab"].AsString(""),
              std::string(AquaMoleZirove::kDefeatTemplate));
    BossDeathControl& c = Make(AquaMoleZirove::kDefeatTemplate);
    EXPECT_EQ(c.m_BossAnimation, BossDeathControl::BossAnimation::AquaMoleZirove);
    const Animated* display = c.m_DisplayTransform.Get()->GetComponent<Animated>();
    ASSERT_NE(display, nullptr);
    for (const char* clip : {"idle", "fall", "drop", "hitground"}) {
        SCOPED_TRACE(clip);
        // Asserted before GetAnimation's result is used; the frame count then tells a filled clip
        // from an empty one.
        ASSERT_TRUE(display->HasAnimation(clip));
        EXPECT_GT(display->GetAnimation(clip)->FrameCount(), 0) << "the clip has its own frames";
    }
}

TEST_F(AquaMoleDefeatTest, TheSeaGoesWithTheLightningOnlyInTheAquaMolesEnding)
{
    struct Case {
        std::string_view sequence;
        bool seaGoes;
    };
    // The shared default sequence is the counter-case: it flashes too, but must leave the sea
    // active and listed.
    for (const Case& k : {Case{AquaMoleZirove::kDefeatTemplate, true}, Case{BossDeathControl::kTemplate, false}}) {
        SCOPED_TRACE(std::string(k.sequence));
        AquaMoleSea::Sea.clear();
        std::vector<engine::SceneObject*> parts;
        for (int i = 0; i < 3; ++i) {
            parts.push_back(&engine::Templates::Instantiate(AquaMoleSea::kTemplate, {16.0f * static_cast<float>(i), 0.0f, 0.0f},
                                                            &level->GetObject()));
        }
        world.RunPendingStarts();
        // The flash's listeners still see the sea: it goes after them.
        int seenWithSea = -1;
        const uint64_t token = BossDeathControl::OnFlashEvent.AddListener([&] {
            seenWithSea = 0;
            for (engine::SceneObject* p : parts) seenWithSea += p->ActiveSelf() ? 1 : 0;
        });
        // Both rounds use the same room, so the first one's result must not reach the second.
        room->m_DefeatSequenceDone = false;
        BossDeathControl& c = Make(k.sequence);
        StepsUntilPhaseLeaves(c, 0);
        StepsUntilPhaseLeaves(c, 1);
        // The listener captures this round's locals by reference, so it is removed before they go
        // out of scope.
        BossDeathControl::OnFlashEvent.RemoveListener(token);
        ASSERT_GE(c.Phase(), 2);
        EXPECT_EQ(seenWithSea, 3);
        for (engine::SceneObject* p : parts) EXPECT_EQ(p->ActiveSelf(), !k.seaGoes);
        EXPECT_EQ(AquaMoleSea::Sea.empty(), k.seaGoes);
        // The next round makes its own three parts and its own sequence in the same world, so this
        // round's are removed and a step is run first.
        for (engine::SceneObject* p : parts) engine::Destroy(p);
        if (BossDeathControl::Instance) engine::Destroy(&BossDeathControl::Instance->GetObject());
        StepFixed();
    }
}

TEST_F(AquaMoleDefeatTest, TheEndingBouncesThreeTimesThenTheFishCarryTheDisplayAcross)
{
    BossDeathControl& c = Make(AquaMoleZirove::kDefeatTemplate);
    StepsUntilPhaseLeaves(c, 0);
    // If one phase sticks, the later calls return at once because the phase does not match, and
    // the asserts below report it.
    for (int phase = 1; phase < 7; ++phase) StepsUntilPhaseLeaves(c, phase);
    ASSERT_EQ(BossDeathControl::Instance, &c);
    ASSERT_EQ(c.Phase(), 7);
    engine::SceneObject* display = c.m_DisplayTransform.Get();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetComponent<Animated>()->GetCurrentAnimation(), "hitground");
    const auto* picture = display->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(display->ActiveInHierarchy());
    EXPECT_TRUE(picture->IsEnabled());
    EXPECT_NE(picture->GetSprite(), nullptr) << "the display shows the boss's own frames";
    const float landed = c.GetLandedY();
    const float startX = display->Position().x;

    // Three landings: each a step on which the display comes down to the landed height.
    int landings = 0;
    bool wasUp = false;
    int steps = 0;
    while (!c.m_ShouldStartGemCollect && steps++ < 400) {
        StepFixed();
        const bool up = display->Position().y > landed + 0.01f;
        // Counts the change from up to down, not the steps on the ground: up, up, down, down is
        // one landing. The 0.01 margin keeps rounding from passing as a bounce.
        if (wasUp && !up) ++landings;
        wasUp = up;
    }
    ASSERT_TRUE(c.m_ShouldStartGemCollect);
    EXPECT_EQ(landings, 3);
    EXPECT_FLOAT_EQ(display->Position().y, landed);
    // The gem collecting may start before the boss's movement is over; the carry still follows.
    EXPECT_FALSE(c.m_IsBossMovementFinished);

    // The carry: the display leaves the ground only once the line has come near, keeps an upright
    // squish (never mirrored) and is taken along with the line toward its far end.
    float lowestXScale = 1.0f;
    bool picked = false;
    int stepsOnTheGround = 0;
    steps = 0;
    while (!c.m_IsBossMovementFinished && steps++ < 2000) {
        StepFixed();
        // Leaves the loop before display is read again once the control's reference is empty.
        if (!c.m_DisplayTransform.Get()) break;
        picked = picked || display->Position().y > landed + 0.01f;
        if (!picked) ++stepsOnTheGround;
        lowestXScale = std::min(lowestXScale, display->LocalScale().x);
    }
    ASSERT_TRUE(c.m_IsBossMovementFinished);
    EXPECT_TRUE(picked);
    // By the sums in AquaMoleRules, the line starts 320 right of the centre of a 512-wide room and
    // picks up within 80 of the display. From a display left of centre that is over 240 to cover,
    // or more than 120 steps at 2 each.
    EXPECT_GT(stepsOnTheGround, 50) << "the line starts beyond the far edge and comes over at 2 a step";
    // The squish swings the scale by at most 0.3 around 1, so it stays near 0.7 or above; a
    // mirrored display would be negative.
    EXPECT_GT(lowestXScale, 0.5f);
    // Left of the room's centre: the line comes from the right and takes the display off to the left.
    ASSERT_LT(startX, level->GetObject().Position().x + 256.0f);
    EXPECT_LT(display->Position().x - startX, -250.0f) << "carried toward the line's end";
}
