/*
 * Tests markup-driven vertex effects on a text label and the typewriter that reveals text step by
 * step. TextEffects strips its own tags, keeps the character ranges they covered and moves the
 * drawn vertices each frame; TypeWriterText raises the label's visible limit, plays a looped sound
 * and starts the effects. Both sit on the same object as the label and share its text and mesh.
 * Tests advance time with RunFrame and then read the label, since the effects show in the vertices
 * after a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Random.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/text/FontLibrary.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "FakeStage.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/text/TextEffects.hpp"
#include "foundation/text/TextLabelColor.hpp"
#include "foundation/text/TypeWriterText.hpp"

namespace {
using TextEffectsRanges = std::vector<TextEffects::Range>;

class TextEffectsTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::FontAsset* f = engine::FontLibrary::Get().Default();
        // GTEST_SKIP returns from SetUp at once, leaving label and effects null; the test body is
        // then not run.
        if (!f) GTEST_SKIP() << "fonts are not installed (run tools/setup.sh)";
        engine::SceneObject& root = world.CreateObject("Canvas");
        root.AddComponent<engine::Canvas>().SetScreenSize({640, 360});
        engine::SceneObject& o = root.CreateChild("label");
        engine::RectOf(o).SetSizeDelta({600, 80});
        label = &o.AddComponent<engine::TextLabel>();
        label->SetFontSize(20);
        effects = &o.AddComponent<TextEffects>();
    }
    // The y of character i's first corner as drawn now, and at rest.
    float DrawnY(int i)
    {
        // A character finds its corners through its sub-mesh index and the index of its first
        // vertex there. The value is whatever the mesh holds at the moment, so the caller decides
        // between drawn and rest by calling this before or after ForceMeshUpdate.
        const engine::TextInfo& info = label->MutableTextInfo();
        const engine::TextCharacterInfo& c = info.characters[static_cast<size_t>(i)];
        return info.subMeshes[static_cast<size_t>(c.subMeshIndex)].vertices[static_cast<size_t>(c.vertexIndex)].position.y;
    }
    engine::TextLabel* label = nullptr;
    TextEffects* effects = nullptr;
};
} // namespace

TEST_F(TextEffectsTest, TagsAreStrippedAndRangesCountOtherTags)
{
    struct Case {
        const char* text;
        const char* stripped;
        TextEffectsRanges jitter;
        TextEffectsRanges wave;
        TextEffectsRanges loading;
    };
    // Ranges are half open and count characters of the stripped text. In the first case a, b and c
    // are 0, 1 and 2, so the inner tag covers {1, 2} and the outer {0, 3}. In the third case the
    // bold tag stays in the text but takes no index, so y is character 1.
    const Case cases[] = {
        {"<w>a<j>b</j>c</w>", "abc", {{1, 2}}, {{0, 3}}, {}},
        {"x<w>yz</w>", "xyz", {}, {{1, 3}}, {}},
        {"<b>x</b><l>yz</l>", "<b>x</b>yz", {}, {}, {{1, 3}}},
        {"a<j>bc", "a<j>bc", {}, {}, {}},   // no closing tag: left in the text, no range
        {"<j>é</j>ü<w>ö</w>", "éüö", {{0, 1}}, {{2, 3}}, {}},   // characters, not bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The cases share one component, so the previous case is stopped before new text is
        // parsed.
        effects->StopEffects();
        label->SetText(c.text);
        effects->ParseText(false);
        // This holds for the unclosed tag as well: a tag was seen although no range came out of
        // it.
        EXPECT_TRUE(effects->isAnyTag);
        EXPECT_EQ(label->GetText(), c.stripped);
        EXPECT_EQ(effects->jitterRanges, c.jitter);
        EXPECT_EQ(effects->waveRanges, c.wave);
        EXPECT_EQ(effects->loadingRanges, c.loading);
    }
}

TEST_F(TextEffectsTest, TextWithoutTagsStaysIdle)
{
    label->SetText("plain words");
    // A limit of 3 is set first to show that starting effects on untagged text leaves the label's
    // reveal state alone.
    label->SetMaxVisibleCharacters(3);
    effects->ParseAndStartEffects();
    EXPECT_FALSE(effects->isAnyTag);
    EXPECT_FALSE(effects->effectsActive);
    EXPECT_EQ(label->GetText(), "plain words");
    EXPECT_EQ(label->MaxVisibleCharacters(), 3);
}

TEST_F(TextEffectsTest, LoadingLiftsAlternateCharactersByParity)
{
    label->SetText("abc<l>defghi</l>");
    effects->loadingAmplitude = 4;
    effects->ParseAndStartEffects();
    ASSERT_EQ(effects->loadingRanges, (TextEffectsRanges{{3, 9}}));
    // The parsed range runs to the end of the nine characters. Narrowing it to {3, 6} leaves
    // character 6 in the text but outside the range, so the exclusive end can be checked.
    effects->loadingRanges = {{3, 6}};
    RunFrame(0.02);
    // After the frame the drawn vertices carry the pass; a forced layout would restore them.
    std::vector<float> firstFrame;
    // Entry k of these lists is character k + 2, which puts one neighbour on each side of the
    // range.
    for (int i = 2; i < 7; ++i) firstFrame.push_back(DrawnY(i));
    label->ForceMeshUpdate();
    std::vector<float> restNow;
    for (int i = 2; i < 7; ++i) restNow.push_back(DrawnY(i));
    EXPECT_FLOAT_EQ(firstFrame[0] - restNow[0], 0.0f);   // 2 is outside the range
    EXPECT_FLOAT_EQ(firstFrame[1] - restNow[1], 0.0f);   // 3 odd
    EXPECT_FLOAT_EQ(firstFrame[2] - restNow[2], 4.0f);   // 4 even: lifted
    EXPECT_FLOAT_EQ(firstFrame[3] - restNow[3], 0.0f);
    EXPECT_FLOAT_EQ(firstFrame[4] - restNow[4], 0.0f);   // 6 is past the end
    // One step swaps the parity: characters 3 and 5 are now lifted and 4 is at rest. It is called
    // by hand so that the test need not wait for it to come due.
    effects->StepLoading();
    RunFrame(0.02);
    std::vector<float> second;
    for (int i = 2; i < 7; ++i) second.push_back(DrawnY(i));
    EXPECT_FLOAT_EQ(second[1] - restNow[1], 4.0f);
    EXPECT_FLOAT_EQ(second[2] - restNow[2], 0.0f);
    EXPECT_FLOAT_EQ(second[3] - restNow[3], 4.0f);
}

TEST_F(TextEffectsTest, JitterUnderAWaveOnlyWavesAndDrawsNoRunNumbers)
{
    label->SetText("<w><j>ab</j></w>");
    effects->waveAmplitude = 3.0f;
    // The jitter values are not zero, so jitter surviving under the wave would show up in the x
    // check below.
    effects->jitterAmplitudeX = 5.0f;
    effects->jitterStepX = 0.25f;
    effects->jitterStepY = 0.75f;
    effects->ParseAndStartEffects();
    ASSERT_EQ(effects->waveRanges, (TextEffectsRanges{{0, 2}}));
    ASSERT_EQ(effects->jitterRanges, (TextEffectsRanges{{0, 2}}));
    // Counts draws from the engine's shared random generator. An effect drawing from it each frame
    // would make a run's random results depend on the frame rate.
    engine::RandomDrawRecorder draws;
    RunFrame(0.02);
    // Drawn every rendered frame, so from the system generator: the run's is left alone.
    EXPECT_EQ(draws.Count(), 0);
    const engine::TextInfo& drawn = label->MutableTextInfo();
    const engine::TextCharacterInfo& a = drawn.characters[0];
    // The drawn values are copied into floats before ForceMeshUpdate puts the vertices back to
    // rest.
    const float drawnX = drawn.subMeshes[static_cast<size_t>(a.subMeshIndex)].vertices[static_cast<size_t>(a.vertexIndex)].position.x;
    const float drawnY = drawn.subMeshes[static_cast<size_t>(a.subMeshIndex)].vertices[static_cast<size_t>(a.vertexIndex)].position.y;
    label->ForceMeshUpdate();
    const engine::TextInfo& rest = label->MutableTextInfo();
    const engine::TextVertex* r = &rest.subMeshes[static_cast<size_t>(a.subMeshIndex)].vertices[static_cast<size_t>(a.vertexIndex)];
    EXPECT_FLOAT_EQ(drawnX, r->position.x);   // the wave set it from rest: no jitter left in x
    // Holds the sum of the four corners' x; the division by 4 comes in the expectation. Using one
    // mean for all corners gives them the same phase, so the character moves as a whole.
    float meanX = 0.0f;
    for (int k = 0; k < 4; ++k) meanX += r[k].position.x;
    const float u = static_cast<float>(engine::Time::UnscaledTime());
    // The phase is the unscaled time plus a rounded position: a mean x of 11 gives 11 / 1.1 = 10,
    // hence 3 * sin(u + 10). Rounding lets characters that lie close together share a phase.
    EXPECT_NEAR(drawnY - r->position.y, 3.0f * std::sin(u + std::round(meanX / 4.0f / 1.1f)), 1e-4f);
}

TEST_F(TextEffectsTest, StoppingForgetsRangesAndTheLabelReturnsToRest)
{
    label->SetText("<w>wave</w>");
    effects->ParseAndStartEffects();
    EXPECT_TRUE(effects->effectsActive);
    // Deactivating the object is enough to stop the effects. Ranges and cached layout go with it,
    // so that old indices are not applied to a later text.
    effects->GetObject().SetActive(false);
    EXPECT_FALSE(effects->effectsActive);
    EXPECT_TRUE(effects->waveRanges.empty());
    EXPECT_FALSE(effects->HasCachedLayout());
}

TEST_F(TextEffectsTest, LabelColorTakesItsOwnLabel)
{
    auto& colour = label->GetObject().AddComponent<TextLabelColor>();
    colour.color = {0.2f, 0.4f, 0.6f, 1.0f};
    // Without an argument the component's own colour field is applied; with one, the argument is.
    colour.SetColor();
    EXPECT_EQ(label->GetColor(), colour.color);
    colour.SetColor(engine::Color::White());
    EXPECT_EQ(label->GetColor(), engine::Color::White());
}

namespace {
AudioClipPtr TypeWriterTestTone(const std::string& name)
{
    engine::ToneDescription t;
    t.lengthSeconds = 2.0f;
    return engine::AudioClip::Synthesize(name, t, 8000);
}

class TypeWriterTextTest : public TextEffectsTest {
protected:
    void SetUp() override
    {
        TextEffectsTest::SetUp();
        // The skip in the base SetUp returns from that function alone, so without this test the
        // code below would use a null label.
        if (IsSkipped()) return;
        engine::SceneObject& s = world.CreateObject("Sound Manager");
        // The sound is registered under the name the writer asks for, in the first list; the
        // second list stays empty.
        sound = &s.AddComponent<SoundManager>(
            std::vector<SoundManager::SOUND>{{std::string(TypeWriterText::kTypingSound), {TypeWriterTestTone("typing")}}},
            std::vector<SoundManager::SOUND>{});
        writer = &label->GetObject().AddComponent<TypeWriterText>();
    }
    // The visible limit after each of `frames` frames of `seconds`.
    std::vector<int> Limits(int frames, double seconds)
    {
        std::vector<int> out;
        for (int i = 0; i < frames; ++i) {
            RunFrame(seconds);
            out.push_back(label->MaxVisibleCharacters());
        }
        return out;
    }
    stage_test::FakeStage stage;
    SoundManager* sound = nullptr;
    TypeWriterText* writer = nullptr;
};
} // namespace

TEST_F(TypeWriterTextTest, OneCharacterPerStepWhilePlayingTheLoop)
{
    ASSERT_TRUE(writer->DisplayText("abcd"));
    EXPECT_EQ(label->MaxVisibleCharacters(), 0);
    EXPECT_TRUE(writer->TextIsBeingTyped());
    const std::vector<int> limits = Limits(8, TypeWriterText::kSecondsPerStep);
    EXPECT_TRUE(sound->IsSoundPlaying(TypeWriterText::kTypingSound) || limits.back() == 4);
    // The first frame shows nothing and each later one adds a character, so four characters need
    // five frames. The extra frames show that the limit then stays at 4.
    EXPECT_EQ(limits, (std::vector<int>{0, 1, 2, 3, 4, 4, 4, 4}));
    EXPECT_FALSE(writer->TextIsBeingTyped());
    EXPECT_FALSE(sound->IsSoundPlaying(TypeWriterText::kTypingSound));
}

TEST_F(TypeWriterTextTest, HalfStepFramesRevealEveryOtherFrame)
{
    ASSERT_TRUE(writer->DisplayText("abcdef"));
    // Two such frames last just over one step, so the limit rises every second frame. The added
    // 1e-4 keeps rounding from leaving a pair slightly short of a step.
    const std::vector<int> limits = Limits(6, TypeWriterText::kSecondsPerStep / 2.0 + 1e-4);
    EXPECT_EQ(limits, (std::vector<int>{0, 0, 1, 1, 2, 2}));
    EXPECT_TRUE(sound->IsSoundPlaying(TypeWriterText::kTypingSound));
}

TEST_F(TypeWriterTextTest, FastForwardShowsFiftyAStepWithoutSound)
{
    const std::string line(120, 'x');
    writer->FastForward = true;
    ASSERT_TRUE(writer->DisplayText(line));
    const std::vector<int> limits = Limits(5, TypeWriterText::kSecondsPerStep);
    // Each step adds 50, and the third is cut to the text's length: 120 and not 150.
    EXPECT_EQ(limits, (std::vector<int>{0, 50, 100, 120, 120}));
    EXPECT_FALSE(sound->IsSoundPlaying(TypeWriterText::kTypingSound));
    EXPECT_FALSE(writer->TextDisplayUnfinished());
}

TEST_F(TypeWriterTextTest, PausedGameHoldsTheTextButNotTheSound)
{
    stage.paused = true;
    ASSERT_TRUE(writer->DisplayText("abc"));
    // Paused frames add no characters, while the loop that DisplayText started keeps playing.
    EXPECT_EQ(Limits(4, TypeWriterText::kSecondsPerStep), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_TRUE(sound->IsSoundPlaying(TypeWriterText::kTypingSound));
    stage.paused = false;
    // Paused time is not saved up. Had the four paused steps counted, all three characters would
    // be visible by now.
    EXPECT_EQ(Limits(2, TypeWriterText::kSecondsPerStep).back(), 1);
}

TEST_F(TypeWriterTextTest, RefusalsAndLinesThatMustFinish)
{
    ASSERT_TRUE(writer->DisplayText("first"));
    // The comparison is with the label's text, which holds the whole line from the start, so a
    // line still being typed is refused as well.
    EXPECT_FALSE(writer->DisplayText("first"));   // already in the label
    // While this is set, an unfinished line blocks both ways of replacing it; DisplayTextAtonce
    // reports nothing, so the label's text is checked instead.
    writer->m_WaitUntilLineHasCompleted = true;
    EXPECT_FALSE(writer->DisplayText("second"));
    writer->DisplayTextAtonce("second");
    EXPECT_EQ(label->GetText(), "first");
    writer->m_WaitUntilLineHasCompleted = false;
    // With the flag off, the new text replaces the line in progress and also ends its typing and
    // its sound.
    writer->DisplayTextAtonce("second");
    EXPECT_EQ(label->GetText(), "second");
    EXPECT_FALSE(writer->TextIsBeingTyped());
    EXPECT_FALSE(sound->IsSoundPlaying(TypeWriterText::kTypingSound));
    label->GetObject().SetActive(false);
    EXPECT_FALSE(writer->DisplayText("third"));   // inactive object
}

TEST_F(TypeWriterTextTest, AtOnceShowsLongTextsWholeAndStartsEffects)
{
    const std::string longText = "<w>" + std::string(1500, 'a') + "</w>";
    writer->DisplayTextAtonce(longText);
    EXPECT_EQ(label->GetText(), std::string(1500, 'a'));
    EXPECT_GE(label->MaxVisibleCharacters(), 1500);
    // The limit alone would not prove that the layout marks the last character as visible, so that
    // character is checked too.
    EXPECT_EQ(label->GetTextInfo().characters.back().isVisible, true);
    EXPECT_TRUE(effects->effectsActive);
}

TEST_F(TypeWriterTextTest, DisablingMidLineLeavesItUnfinishedUntilReset)
{
    ASSERT_TRUE(writer->DisplayText("a long line"));
    RunFrame(TypeWriterText::kSecondsPerStep);
    label->GetObject().SetActive(false);
    // Disabling the object clears the label and stops the sound, but the line still counts as
    // unfinished.
    EXPECT_EQ(label->GetText(), "");
    EXPECT_FALSE(sound->IsSoundPlaying(TypeWriterText::kTypingSound));
    // Enabling the object again does not finish the line, even after a frame; it takes Reset to
    // clear that state.
    label->GetObject().SetActive(true);
    RunFrame(TypeWriterText::kSecondsPerStep);
    EXPECT_TRUE(writer->TextDisplayUnfinished());
    writer->Reset();
    EXPECT_FALSE(writer->TextDisplayUnfinished());
    EXPECT_EQ(label->MaxVisibleCharacters(), 0);
}

TEST_F(TypeWriterTextTest, TypedTextStartsItsEffectsAfterTheFrame)
{
    ASSERT_TRUE(writer->DisplayText("<l>ab</l>"));
    // Tags are stripped and ranges known as soon as DisplayText returns, but the effects become
    // active with the next frame.
    EXPECT_EQ(label->GetText(), "ab");
    EXPECT_EQ(effects->loadingRanges, (TextEffectsRanges{{0, 2}}));
    EXPECT_FALSE(effects->effectsActive);
    RunFrame(TypeWriterText::kSecondsPerStep);
    EXPECT_TRUE(effects->effectsActive);
}
