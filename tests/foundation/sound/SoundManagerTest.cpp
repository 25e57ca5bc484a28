/*
 * Drives the sound service through a headless world and reads the results from its audio sources.
 * The fixture builds a service from small synthesized tables, plays sounds by key, advances fixed
 * steps of 0.02 s and then looks at clip, volume, pitch and time of a source. Effects, cutscene
 * sounds and music layers have separate sources, and effects take the first free one, so the order
 * of the play calls decides which index a test must read. The last test leaves the fixture and
 * loads the authored table through the service's template instead.
 */
#include <cmath>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/links/SettingsLink.hpp"
#include "foundation/sound/SoundManager.hpp"

using engine::AudioClip;

namespace {
// Synthesizes a clip, so the tests need no sound files. The name is what tells the variants of a
// key apart, and the length matters where a sound must outlast the steps of a test or be too short
// for a start time.
AudioClipPtr Tone(const std::string& name, float seconds = 2.0f)
{
    engine::ToneDescription t;
    t.lengthSeconds = seconds;
    return AudioClip::Synthesize(name, t, 8000);
}

class SoundManagerTest : public engine::test::WorldTest {
protected:
    // The row lengths matter: "hit" has three variants for the modulo, "short" lasts less than one
    // fixed step, and "empty" has no clip to play.
    std::vector<SoundManager::SOUND> sounds{
        {"hit", {Tone("hit_a"), Tone("hit_b"), Tone("hit_c")}},
        {"player_pickup_gem", {Tone("gem_0", 1.0f), Tone("gem_1", 1.0f)}},
        {"loop", {Tone("loop_a", 3.0f)}},
        {"short", {Tone("short_a", 0.01f)}},
        {"empty", {}},
    };
    std::vector<SoundManager::SOUND> music{
        {"bgm_a", {Tone("bgm_a", 30.0f)}}, {"bgm_b", {Tone("bgm_b", 30.0f)}},
        {"bgm_c", {Tone("bgm_c", 30.0f)}}, {"bgm_d", {Tone("bgm_d", 30.0f)}}};
    SoundManager* sm = nullptr;

    void SetUp() override
    {
        engine::SceneObject& obj = world.CreateObject("Sound Manager");
        sm = &obj.AddComponent<SoundManager>(sounds, music);
    }
    // Sources are numbered from 0 in the order they are taken, as long as the earlier sounds are
    // still playing. Fx(2) is then the third sound that was really started, not the third call.
    engine::AudioSource& Fx(int i) { return *sm->AudioSources()[static_cast<size_t>(i)]; }
    engine::AudioSource& Layer(int i) { return *sm->MusicAudioSources()[static_cast<size_t>(i)]; }
};
} // namespace

TEST_F(SoundManagerTest, VariantsByIndexModuloAndMissingKeysWarn)
{
    sm->PlaySound("hit", 0.7f, false, 8, false, 1.0f, 128, 7);
    EXPECT_EQ(Fx(0).Clip()->Name(), "hit_b");   // 7 mod 3
    engine::LogCapture log;
    sm->PlaySound("nope");
    sm->PlaySound("empty");   // rows without clips never enter the table
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "PlaySound: key nope is missing."));
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "PlaySound: key empty is missing."));
    engine::RandomDrawRecorder draws;
    sm->PlaySound("hit");
    EXPECT_EQ(draws.Count(), 1);   // a random variant is one draw in [0, 3)
}

// The second call is swallowed and takes no source, so the other variant lands on source 1 and
// source 2 stays idle. After the gap the first variant plays again on source 2.
TEST_F(SoundManagerTest, RepeatGapSuppressesTheSameVariantOnly)
{
    sm->PlaySound("hit", 0.7f, false, 8, false, 1, 128, 0);
    sm->PlaySound("hit", 0.7f, false, 8, false, 1, 128, 0);
    sm->PlaySound("hit", 0.7f, false, 8, false, 1, 128, 1);   // another variant is never suppressed
    EXPECT_TRUE(Fx(0).IsPlaying());
    EXPECT_FALSE(Fx(2).IsPlaying());
    EXPECT_EQ(Fx(1).Clip()->Name(), "hit_b");
    StepFixed(9);   // 0.18 s > 8 * 0.02
    sm->PlaySound("hit", 0.7f, false, 8, false, 1, 128, 0);
    EXPECT_TRUE(Fx(2).IsPlaying());
    sm->PlaySound("hit", 0.7f, false, 0, false, 1, 128, 0);   // gap 0 always plays
    EXPECT_TRUE(Fx(3).IsPlaying());
}

// Fills every source and asks for one more sound. A lower number is the more important one, and an
// equal one is enough to steal: 128 and 100 replace a sound of priority 128, while 150 is refused
// and leaves m_IndexSound at -1.
TEST_F(SoundManagerTest, StealingTable)
{
    struct Case {
        int newPriority;
        bool replaced;
    };
    for (Case c : {Case{128, true}, Case{100, true}, Case{150, false}}) {
        SCOPED_TRACE(c.newPriority);
        // The cases share one service, so the sources are emptied first; the loop must land on
        // source 0 again.
        sm->StopSound("hit");
        sm->StopSound("loop");
        sm->StopSound("player_pickup_gem");
        // With 200 this is the least important sound of all, so it would be the first to go if
        // looping did not protect it.
        sm->PlaySound("loop", 0.7f, true, 0, false, 1, 200, 0);   // source 0: looping, priority 200
        for (int i = 1; i < SoundManager::MAX_SOUNDS; ++i) sm->PlaySound("hit", 0.7f, false, 0, false, 1, 128, 0);
        sm->PlaySound("player_pickup_gem", 0.7f, false, 0, false, 1, c.newPriority, 0);
        EXPECT_EQ(Fx(0).Clip()->Name(), "loop_a");   // looping sounds are never stolen
        EXPECT_EQ(Fx(1).Clip()->Name(), c.replaced ? "gem_0" : "hit_a");
        EXPECT_EQ(sm->m_IndexSound, c.replaced ? 1 : -1);
    }
}

// A start past the end is moved to 0.01 s before it: 5.0 on a clip of 2 s gives 1.99. On the clip
// of 0.01 s the same margin leaves 0, not a negative time.
TEST_F(SoundManagerTest, StartTimeIsClampedToTheClip)
{
    sm->PlaySound("hit", 0.7f, false, 0, false, 1, 128, 0, SoundManager::SourceData::NONE, 5.0f);
    EXPECT_NEAR(Fx(0).Time(), 1.99, 1e-6);
    sm->PlaySound("short", 0.7f, false, 0, false, 1, 128, 0, SoundManager::SourceData::NONE, 5.0f);
    EXPECT_NEAR(Fx(1).Time(), 0.0, 1e-9);
}

// The pitch climbs from 0.9 to 1.05 in steps of 0.05, then starts over with the next variant, so
// gems 0 to 3 use gem_0 and gem 4 uses gem_1. Eight gems five frames apart span 0.7 s, less than a
// gem clip lasts, so no source is reused and gem i sits on source i.
TEST_F(SoundManagerTest, GemLadderPitchesAndSilentFrames)
{
    StepFixed(81);   // more than 80 frames since the last gem: the ladder starts again
    sm->PlayGemCollectSoundInSequence();
    std::vector<float> pitches{Fx(0).Pitch()};
    std::vector<std::string> clips{Fx(0).Clip()->Name()};
    for (int i = 0; i < 7; ++i) {
        StepFixed(5);
        sm->PlayGemCollectSoundInSequence();
        pitches.push_back(Fx(i + 1).Pitch());
        clips.push_back(Fx(i + 1).Clip()->Name());
    }
    const float expected[] = {0.9f, 0.95f, 1.0f, 1.05f, 0.9f, 0.95f, 1.0f, 1.05f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(pitches[static_cast<size_t>(i)], expected[i], 1e-5) << i;
    EXPECT_EQ(clips[3], "gem_0");
    EXPECT_EQ(clips[4], "gem_1");
    StepFixed(1);
    int counter = sm->SoundCounter();
    sm->PlayGemCollectSoundInSequence();   // one frame after a gem sound: silent, counter runs on
    EXPECT_EQ(sm->SoundCounter(), counter);
    EXPECT_EQ(sm->GemSoundIndex(), 7);
}

TEST_F(SoundManagerTest, GlobalCapsFadeIn50And25Frames)
{
    sm->PlaySound("loop", 0.7f, true, 0, false, 1, 128, 0);
    sm->PlaySound("hit", 0.7f, false, 0, false, 1, 128, 0);
    sm->GlobalFadeOutLoopSounds();
    // Stopping one step short and then taking the last one pins the length: the loop cap reaches
    // zero on step 25, not before. The sound that does not loop keeps its 0.7.
    StepFixed(24);
    EXPECT_GT(Fx(0).Volume(), 0.0f);
    StepFixed(1);
    EXPECT_FLOAT_EQ(Fx(0).Volume(), 0.0f);
    EXPECT_FLOAT_EQ(Fx(1).Volume(), 0.7f);
    // The loop cap is lifted before the global fade begins, so the two are measured apart.
    sm->ResetGlobalFadeLoopSounds();
    sm->GlobalFadeOutSounds();
    StepFixed(49);
    EXPECT_GT(sm->GlobalFadeCurVolume(), 0.0f);
    StepFixed(1);
    EXPECT_FLOAT_EQ(sm->GlobalFadeCurVolume(), 0.0f);
    sm->PlaySound("hit", 0.7f, false, 0, false, 1, 128, 2);
    EXPECT_FLOAT_EQ(Fx(2).Volume(), 0.0f);   // capped at once
    sm->GlobalFadeInSounds();
    StepFixed(50);
    // The cap lies over the sound's own level and does not overwrite it, which is why 0.7 comes
    // back.
    EXPECT_FLOAT_EQ(Fx(2).Volume(), 0.7f);
}

// Passing false lets the sound run on at volume zero and keep its source; by default the source is
// stopped and its clip dropped. The sound loops, so it cannot have ended by itself within the 60
// steps.
TEST_F(SoundManagerTest, FadeOutStopsAndFreesUnlessAskedToKeepPlaying)
{
    sm->PlaySound("loop", 1.0f, true, 0, false, 1, 128, 0);
    sm->FadeOutSound("loop", false);
    StepFixed(60);
    EXPECT_TRUE(Fx(0).IsPlaying());
    EXPECT_FLOAT_EQ(Fx(0).Volume(), 0.0f);
    sm->StopSound("loop");
    sm->PlaySound("loop", 1.0f, true, 0, false, 1, 128, 0);
    sm->FadeOutSound("loop");
    StepFixed(60);
    EXPECT_FALSE(Fx(0).IsPlaying());
    EXPECT_EQ(Fx(0).Clip(), nullptr);
}

TEST_F(SoundManagerTest, ASetLevelHoldsOverTheStepsEndsAFadeAndStaysUnderTheCaps)
{
    sm->PlaySound("loop", 1.0f, true, 0, false, 1, 128, 0);
    sm->SetSourceVolume("loop", 0.0f);
    StepFixed(10);
    EXPECT_FLOAT_EQ(Fx(0).Volume(), 0.0f) << "the step does not put the old level back";
    sm->FadeOutSound("loop", false);
    // Set right after the fade was started. The 60 steps that follow are enough for a fade to
    // reach zero, as the test before shows, so 0.85 means that it was cancelled.
    sm->SetSourceVolume("loop", 0.85f);
    StepFixed(60);
    EXPECT_TRUE(Fx(0).IsPlaying());
    EXPECT_FLOAT_EQ(Fx(0).Volume(), 0.85f) << "the fade under way ended";
    sm->GlobalFadeOutSounds();
    StepFixed(60);
    EXPECT_FLOAT_EQ(Fx(0).Volume(), 0.0f) << "the global fade still caps it";
    sm->ResetGlobalFade();
    sm->SetSourceVolume("short", 0.3f);   // not playing: nothing happens
    sm->StopSound("loop");
}

TEST_F(SoundManagerTest, CutsceneSoundsFlagAndStop)
{
    AudioClipPtr clip = Tone("cut", 5.0f);
    sm->PlayAudioClipForCutscene(clip, 0.5f, 1.0f, true, 1.0f);
    EXPECT_TRUE(sm->IsCutsceneSoundPlaying());
    EXPECT_TRUE(sm->CutsceneAudioSources()[0]->IsPlaying());
    sm->StopAllCutsceneSounds();
    EXPECT_FALSE(sm->IsCutsceneSoundPlaying());
    EXPECT_FALSE(sm->CutsceneAudioSources()[0]->IsPlaying());
}

// The return value says whether the music was started. Asking for the track already playing gives
// false and leaves its position alone; after a stop the same key starts again, here 2 s into the
// clip.
TEST_F(SoundManagerTest, SameMusicIsNotRestartedAndMissingMusicIsRefused)
{
    EXPECT_TRUE(sm->PlayMusic("bgm_a", 0.7f));
    StepFixed(10);
    double t = Layer(0).Time();
    EXPECT_FALSE(sm->PlayMusic("bgm_a", 0.7f));
    EXPECT_NEAR(Layer(0).Time(), t, 1e-9);
    sm->StopMusic();
    EXPECT_TRUE(sm->PlayMusic("bgm_a", 0.7f, 2.0f));
    EXPECT_NEAR(Layer(0).Time(), 2.0, 1e-6);
    engine::LogCapture log;
    EXPECT_FALSE(sm->PlayMusic("bgm_nope"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "bgm_nope"));
}

// The layers play together and the cross-fade shifts the volume between them. The wanted layer
// reaches the music volume of 0.5 on step 50, when the old one reaches zero.
TEST_F(SoundManagerTest, FourLayersCrossFadeIn50Frames)
{
    sm->StopMusic();
    ASSERT_TRUE(sm->PlayMusic(std::vector<std::string>{"bgm_a", "bgm_b", "bgm_c", "bgm_d"}, 0.5f));
    StepFixed(1);
    EXPECT_FLOAT_EQ(Layer(0).Volume(), 0.5f);
    EXPECT_FLOAT_EQ(Layer(2).Volume(), 0.0f);
    sm->CrossFade(2);
    StepFixed(49);
    EXPECT_LT(Layer(2).Volume(), 0.5f);
    StepFixed(1);
    EXPECT_FLOAT_EQ(Layer(2).Volume(), 0.5f);
    EXPECT_FLOAT_EQ(Layer(0).Volume(), 0.0f);
}

// No step is run here: with nothing audible to blend, the proportion is complete as soon as the
// call returns.
TEST_F(SoundManagerTest, CrossFadeAtVolumeZeroTakesTheWholeProportion)
{
    sm->PlayMusic(std::vector<std::string>{"bgm_a", "bgm_b"}, 0.0f);
    sm->CrossFade(1);
    EXPECT_FLOAT_EQ(sm->CurCrossFadeProportion(), 1.0f);
}

// The arguments are a target and a change per step, so the call can also raise the volume: 0.2 to
// 0.6 by 0.1 takes 4 steps. Going down, 0.6 by 0.02 takes 30, and one more is run before the music
// must have stopped.
TEST_F(SoundManagerTest, MusicFadesUpAndDownAndStopsWhenSilent)
{
    sm->PlayMusic("bgm_a", 0.2f);
    ASSERT_TRUE(sm->FadeOutMusic(0.6f, 0.1f));
    StepFixed(4);
    EXPECT_FLOAT_EQ(sm->MusicCurrentVolume(), 0.6f);
    EXPECT_FALSE(sm->MusicFadingOut());
    sm->FadeOutMusic(0.0f, 0.02f);
    StepFixed(31);
    EXPECT_FALSE(sm->MusicIsPlaying());
    EXPECT_FALSE(sm->FadeOutMusic());
    // With this off, music that has faded to zero keeps playing silently: 0.1 by 0.05 is silent
    // after 2 of the 3 steps.
    sm->ToggleStopMusicWhenSilent(false);
    sm->PlayMusic("bgm_b", 0.1f);
    sm->FadeOutMusic(0.0f, 0.05f);
    StepFixed(3);
    EXPECT_TRUE(sm->MusicIsPlaying());
    EXPECT_FLOAT_EQ(sm->MusicCurrentVolume(), 0.0f);
}

TEST_F(SoundManagerTest, SideRoomLowPassTweenTurnsBack)
{
    sm->PlayMusic("bgm_a");
    sm->StartSideRoomAudioFilter();
    StepFixed(25);   // 0.5 s of unscaled time
    EXPECT_NEAR(Layer(0).LowPassCutoff(), 11900.0f, 1.0f);
    // Turned back halfway, the filter still needs 50 steps to open fully, not the 25 it had run.
    // Layer 3 has no music in it but follows the filter too.
    sm->StopSideRoomAudioFilter();
    StepFixed(49);
    EXPECT_LT(Layer(3).LowPassCutoff(), 22000.0f);
    StepFixed(1);
    EXPECT_FLOAT_EQ(Layer(3).LowPassCutoff(), 22000.0f);
}

TEST_F(SoundManagerTest, MutedEffectsPlayNothingAndSettingsAreRead)
{
    std::map<std::string, int, std::less<>> store{{"EFFECTS_MUTE", 1}};
    // The reader answers with the caller's default for a key not in the store, so the music
    // setting stays at 1. InitSettings copies the values into the service, so the mute still holds
    // after the link is uninstalled.
    SettingsLink::Install({[&](std::string_view k, int d) {
                               auto it = store.find(k);
                               return it == store.end() ? d : it->second;
                           },
                           {}, {}});
    sm->InitSettings();
    SettingsLink::Uninstall();
    EXPECT_EQ(sm->m_SfxEnabled, 0);
    EXPECT_EQ(sm->m_MusicEnabled, 1);
    sm->PlaySound("hit");
    EXPECT_FALSE(Fx(0).IsPlaying());
}

// The newcomer takes its whole scene object with it, and the first service stays the instance.
TEST_F(SoundManagerTest, SecondServiceDestroysItself)
{
    engine::SceneObject& other = world.CreateObject("Sound Manager 2");
    other.AddComponent<SoundManager>();
    StepFixed(1);
    EXPECT_EQ(world.Find("Sound Manager 2"), nullptr);
    EXPECT_EQ(SoundManager::Instance(), sm);
}

TEST(SoundTableTest, TemplateLoadsTheAuthoredTableWithEveryKeyTheGameNames)
{
    // A world of its own, because the fixture would already hold a service with the small tables.
    // The template is registered before GetInstance, which builds the service from it, and the log
    // capture is in place by then to catch errors from loading.
    engine::test::HeadlessWorld env;
    SoundManager::RegisterTemplate();
    engine::LogCapture log;
    SoundManager* sm = SoundManager::GetInstance();
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
    ASSERT_NE(sm->FindSoundClips("player_pickup_gem"), nullptr);
    EXPECT_EQ(sm->FindSoundClips("player_pickup_gem")->size(), 2u);   // the ladder uses variants 0 and 1
    for (const char* key : {"ui_menu_cursor_move", "ui_menu_confirm", "player_pickup_big_gem"}) {
        EXPECT_NE(sm->FindSoundClips(key), nullptr) << key;
    }
    EXPECT_TRUE(sm->PlayMusic("bgm_overworld_campfire"));
    EXPECT_EQ(SoundManager::GetInstance(), sm);
    // The service survives scene loads.
    EXPECT_EQ(sm->GetObject().GetScene(), &env.GetWorld().PersistentScene());
}
