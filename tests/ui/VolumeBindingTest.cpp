/*
 * Checks that the volume sliders, mute switches, sound manager, mixer and save agree after one of
 * them changes. The fixture builds a hidden options tree, ties its widgets to binders and to the
 * canvas, and runs one fixed step; tests then open the tree or move a widget and read the effect
 * at the other ends. A switch that is on means muted, the reverse of the manager's enabled flags.
 * The save holds whole percentages, while the widgets hold 0 to 1.
 */
#include <cmath>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Toggle.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/sound/SubscribeSoundManagerToMe.hpp"
#include "foundation/sound/TimelineSound.hpp"
#include "save/SaveManager.hpp"
#include "ui/SliderController.hpp"
#include "ui/UICanvas.hpp"

using Binder = SubscribeSoundManagerToMe;

namespace {
AudioClipPtr Tone(const std::string& name, float seconds)
{
    engine::ToneDescription t;
    t.lengthSeconds = seconds;
    return engine::AudioClip::Synthesize(name, t, 8000);
}

// An options screen: a music slider and switch, an effects slider and switch, each with a binder.
class VolumeBindingTest : public engine::test::WorldTest {
protected:
    SoundManager* sm = nullptr;
    UICanvas* canvas = nullptr;
    engine::SceneObject* options = nullptr;
    engine::Slider* musicSlider = nullptr;
    engine::Slider* effectsSlider = nullptr;
    engine::Toggle* musicToggle = nullptr;
    engine::Toggle* effectsToggle = nullptr;

    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        // The flag is static and outlives the world, so a preview started by one test would
        // otherwise still count in the next.
        Binder::SetPlayedTempMusic(false);
        sm = &world.CreateObject("Sound Manager")
                  .AddComponent<SoundManager>(std::vector<SoundManager::SOUND>{{"ui_menu_cursor_move", {Tone("move", 0.1f)}}},
                                              std::vector<SoundManager::SOUND>{{"bgm_overworld_campfire", {Tone("camp", 30.0f)}},
                                                                               {"bgm_hive", {Tone("hive", 30.0f)}}});
        canvas = &world.CreateObject("Canvas").AddComponent<UICanvas>();
        options = &world.CreateObject("Options");
        // Hidden before the children are added, so the binders do not become active until a test
        // opens the options, when their types and references are set.
        options->SetActive(false);
        auto& ms = options->CreateChild("music slider");
        musicSlider = &ms.AddComponent<engine::Slider>();
        ms.AddComponent<SliderController>();
        auto& es = options->CreateChild("effects slider");
        effectsSlider = &es.AddComponent<engine::Slider>();
        es.AddComponent<SliderController>();
        musicToggle = &options->CreateChild("music switch").AddComponent<engine::Toggle>();
        effectsToggle = &options->CreateChild("effects switch").AddComponent<engine::Toggle>();
        Bind(ms, Binder::music, Binder::slider);
        Bind(es, Binder::effects, Binder::slider);
        Bind(*musicToggle->GetObjectPtr(), Binder::music, Binder::toggle);
        Bind(*effectsToggle->GetObjectPtr(), Binder::effects, Binder::toggle);
        canvas->m_MusicSliders[0] = musicSlider;
        canvas->m_EffectsSliders[0] = effectsSlider;
        canvas->m_MusicToggles[0] = musicToggle;
        canvas->m_EffectsToggles[0] = effectsToggle;
        StepFixed(1);
    }
    void TearDown() override { SaveManager::ResetForTests(); }

    // A binder gets both the slider and the switch of its channel, whatever its own input type, so
    // the widgets must exist before the first call.
    void Bind(engine::SceneObject& on, Binder::CONTROL_TYPE c, Binder::INPUT_TYPE i)
    {
        auto& b = on.AddComponent<Binder>();
        b.controlType = c;
        b.inputType = i;
        b.m_Slider = c == Binder::music ? musicSlider : effectsSlider;
        b.m_Toggle = c == Binder::music ? musicToggle : effectsToggle;
    }
    // Gives decibels, not the slider's 0 to 1: a volume of 0.7 is 20 * log10(0.7), about -3.1. The
    // name must be one the mixer knows, as the result is dereferenced at once.
    float MixerDb(std::string_view p) { return *world.GetSystem<engine::AudioSystem>()->GetFloat(p); }
};
} // namespace

// 0.125 and 0.375 are exact in binary, so they give true ties: 12.5 goes down to 12 and 37.5 up to
// 38, the even neighbours. 0.7f lies just under 0.7 and still has to give 70.
TEST(VolumePercentTest, NearestWithHalvesToEven)
{
    struct Case {
        float value;
        int percent;
    };
    for (Case c : {Case{0.125f, 12}, Case{0.375f, 38}, Case{0.7f, 70}, Case{0.0f, 0}, Case{1.0f, 100}}) {
        EXPECT_EQ(Binder::VolumeToPercent(c.value), c.percent) << c.value;
    }
}

TEST_F(VolumeBindingTest, FreshSaveShowsSeventyPercentEverywhere)
{
    // Before any options screen opens, the canvas already plays the same default the sliders show.
    EXPECT_NEAR(MixerDb("MusicVolume"), 20.0f * std::log10(0.7f), 1e-3);
    engine::LogCapture log;
    options->SetActive(true);
    EXPECT_FLOAT_EQ(musicSlider->Value(), 0.7f);
    EXPECT_FLOAT_EQ(effectsSlider->Value(), 0.7f);
    // The fallback of -1 tells a stored 70 from a missing key: the default has to be in the save
    // by now, not just on the slider.
    EXPECT_EQ(SaveManager::GetInt("MUSIC_VOLUME", -1), 70);
    EXPECT_EQ(SaveManager::GetInt("EFFECTS_VOLUME", -1), 70);
    // Matched letter for letter, including the space before the colon that this message lacks and
    // the next two have.
    EXPECT_TRUE(log.Contains("MUSIC_VOLUME:0.7"));
    EXPECT_TRUE(log.Contains("EFFECTS_VOLUME :0.7"));
    EXPECT_TRUE(log.Contains("MUSIC_MUTE :False"));
    EXPECT_NEAR(MixerDb("EffectsVolume"), 20.0f * std::log10(0.7f), 1e-3);
    // No music was playing: the preview track starts.
    EXPECT_TRUE(Binder::PlayedTempMusic());
    EXPECT_TRUE(sm->MusicIsPlaying());
}

// 0.02 counts as muted and 0.1 does not, so the threshold lies between them. Muting also ends the
// preview and clears its flag; going back over the threshold starts music again and saves 0.1 as
// 10.
TEST_F(VolumeBindingTest, MusicSliderBelowMuteThresholdMutesAndStopsThePreview)
{
    options->SetActive(true);
    musicSlider->SetValue(0.02f);
    EXPECT_EQ(sm->m_MusicEnabled, 0);
    EXPECT_TRUE(musicToggle->IsOn());
    EXPECT_FALSE(sm->MusicIsPlaying());
    EXPECT_FALSE(Binder::PlayedTempMusic());
    EXPECT_EQ(SaveManager::GetInt("MUSIC_MUTE"), 1);
    musicSlider->SetValue(0.1f);
    EXPECT_EQ(sm->m_MusicEnabled, 1);
    EXPECT_FALSE(musicToggle->IsOn());
    EXPECT_TRUE(sm->MusicIsPlaying());
    EXPECT_EQ(SaveManager::GetInt("MUSIC_VOLUME"), 10);
}

TEST_F(VolumeBindingTest, UnmutingEffectsAtZeroRaisesTheSliderOneStep)
{
    options->SetActive(true);
    effectsSlider->SetValue(0.0f);   // dragged to the bottom: the switch turns on (muted)
    EXPECT_TRUE(effectsToggle->IsOn());
    EXPECT_EQ(sm->m_SfxEnabled, 0);
    effectsToggle->SetIsOn(false);
    EXPECT_NEAR(effectsSlider->Value(), 0.1f, 1e-6);
    EXPECT_EQ(sm->m_SfxEnabled, 1);
}

// Music already playing when the options open is not a preview, so the flag stays false and
// closing must not stop it.
TEST_F(VolumeBindingTest, StageMusicIsLeftAloneByOpeningAndClosingOptions)
{
    ASSERT_TRUE(sm->PlayMusic("bgm_hive"));
    options->SetActive(true);
    EXPECT_FALSE(Binder::PlayedTempMusic());
    options->SetActive(false);
    EXPECT_TRUE(sm->MusicIsPlaying());
    EXPECT_EQ(sm->MusicAudioSources()[0]->Clip()->Name(), "hive");
}

// The hum loops and starts 2 seconds in; the ding has the same numbers but no loop and starts at
// 0. Sources are taken in the order of the PlaySound calls, so 0 is the hum and 1 the ding.
TEST_F(VolumeBindingTest, TimelineRowsStartWhereTheirLoopFlagSays)
{
    auto& timeline = world.CreateObject("timeline").AddComponent<TimelineSound>();
    timeline.m_Sounds.push_back({"hum", Tone("hum", 5.0f), 1.0f, 2.0f, true});
    timeline.m_Sounds.push_back({"ding", Tone("ding", 5.0f), 1.0f, 2.0f, false});
    timeline.PlaySound("hum");
    timeline.PlaySound("ding");
    EXPECT_NEAR(sm->CutsceneAudioSources()[0]->Time(), 2.0, 1e-6);
    EXPECT_NEAR(sm->CutsceneAudioSources()[1]->Time(), 0.0, 1e-6);
    timeline.StopLoop("hum");
    StepFixed(60);
    EXPECT_FALSE(sm->CutsceneAudioSources()[0]->IsPlaying());
    timeline.StopLoop("nothing");   // a name with no row does nothing
}

namespace {
// The volume a mute toggle restores comes from the save, so unmuting in a later session goes back to
// the saved volume (none saved: silence) instead of full volume.
TEST_F(VolumeBindingTest, UnmutingRestoresTheSavedVolume)
{
    struct Case {
        int savedPercent;   // -1: nothing saved
        float restored;
    };
    for (const Case c : {Case{40, 0.4f}, Case{0, 0.0f}, Case{-1, 0.0f}}) {
        // Each case needs an empty save, or the 0 written by the second would still be there for
        // the third, which tests a missing key.
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        if (c.savedPercent >= 0) {
            SaveManager::SetInt("MUSIC_VOLUME", c.savedPercent);
            SaveManager::SetInt("EFFECTS_VOLUME", c.savedPercent);
        }
        // SetUp ran the canvas against an empty save, so it must read again. 40 becomes 0.4; with
        // no key the result is 0, although a fresh mixer plays at 0.7.
        canvas->InitVolumes();
        EXPECT_NEAR(canvas->PrevMusicVolume(), c.restored, 1e-6f) << c.savedPercent;
        EXPECT_NEAR(canvas->PrevEffectsVolume(), c.restored, 1e-6f) << c.savedPercent;
        canvas->ToggleMusic(false);
        canvas->ToggleEffects(false);
        EXPECT_NEAR(musicSlider->Value(), c.restored, 1e-6f) << c.savedPercent;
        EXPECT_NEAR(effectsSlider->Value(), c.restored, 1e-6f) << c.savedPercent;
    }
}
} // namespace
