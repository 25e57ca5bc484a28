// The cutscene object's events and the small components its timeline drives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/CutsceneComponents.hpp"
#include "story/cutscenes/CutsceneObject.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"

namespace cutscene_components_test {

using CutsceneObject::ID;

// The sound service's calls, as text.
class RecordingSoundOut : public ICutsceneSoundOut {
public:
    void Play(const std::string& clip, float volume, bool loop, float pitch, int priority) override
    {
        calls.push_back("play " + clip + " v" + Num(volume) + (loop ? " loop" : "") + " p" + Num(pitch) + " prio" + std::to_string(priority));
        if (loop) playing.push_back(clip);
    }
    bool IsPlaying(const std::string& clip) const override
    {
        return std::find(playing.begin(), playing.end(), clip) != playing.end();
    }
    void Stop(const std::string& clip, bool onlyLoops) override { calls.push_back("stop " + clip + (onlyLoops ? " loops" : "")); }
    void Fade(const std::string& clip, float target, bool stopAtZero) override
    {
        calls.push_back("fade " + clip + " to " + Num(target) + (stopAtZero ? " stop" : " keep"));
    }
    void PlayCutsceneClip(const AudioClipPtr&, float volume, float pitch, bool loop) override
    {
        calls.push_back("clip v" + Num(volume) + " p" + Num(pitch) + (loop ? " loop" : ""));
    }
    void StopCutsceneClip(const AudioClipPtr&, bool onlyLoops) override { calls.push_back(onlyLoops ? "clip stop loops" : "clip stop"); }
    void FadeCutsceneClip(const AudioClipPtr&, float target, bool stopAtZero) override
    {
        calls.push_back("clip fade to " + Num(target) + (stopAtZero ? " stop" : " keep"));
    }
    static std::string Num(float v)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", v);
        return text;
    }
    std::vector<std::string> calls;
    std::vector<std::string> playing;
};

class CutsceneComponentsTest : public engine::test::WorldTest {
protected:
    void SetUp() override { ICutsceneSoundOut::Set(&sounds); }
    void TearDown() override
    {
        ICutsceneSoundOut::Set(nullptr);
        CutsceneParticleEffect::spawn = nullptr;
    }
    CutsceneObject::Component& MakeCutscene(ID id, const std::string& name = "cutscene")
    {
        CutsceneObject::Component& c = world.CreateObject(name).AddComponent<CutsceneObject::Component>();
        c.m_ID = id;
        return c;
    }
    RecordingSoundOut sounds;
};

TEST_F(CutsceneComponentsTest, SoundsPlayAsAuthoredAndAMissingKeyIsLoggedByName)
{
    CutsceneSounds& s = world.CreateObject("sounds").AddComponent<CutsceneSounds>();
    CutsceneSounds::GameSounds rumble{"rumble", "sfx_rumble", true, {}};
    rumble.audioSettings.loop = true;
    rumble.audioSettings.volumeMod = 0.1f;
    rumble.audioSettings.pitchMod = -0.5f;
    rumble.audioSettings.priorityMod = 2;
    CutsceneSounds::GameSounds muted{"hush", "sfx_hush", false, {}};
    muted.audioSettings.startMuted = true;
    engine::SceneObject& gate = world.CreateObject("gate");
    CutsceneSounds::GameSounds gated{"gated", "sfx_gated", false, {}};
    gated.audioSettings.requiredObjectActive = &gate;
    s.gameSounds = {rumble, muted, gated};
    s.cutsceneSounds = {{"lance", nullptr, "lance loop", {}}};

    engine::LogCapture log;
    s.PlayGameSound("rumble");
    s.PlayGameSound("rumble");   // a loop already playing is not started twice
    s.PlayGameSound("hush");
    gate.SetActive(false);
    s.PlayGameSound("gated");
    s.FadeOutGameSoundDontStop("rumble");
    s.FadeInGameSound("rumble");
    s.FadeOutGameSound("rumble");
    s.StopGameSoundLoop("rumble");
    s.PlayCutsceneSound("lance");
    s.FadeOutCutsceneSoundDontStop("lance");
    s.FadeInCutsceneSound("lance");
    s.StopCutsceneSoundLoop("lance");
    s.PlayGameSound("missing");
    s.FadeInCutsceneSound("missing too");
    s.SetEnabled(false);
    s.PlayGameSound("hush");
    const std::vector<std::string> expected = {
        "play sfx_rumble v0.80 loop p0.50 prio130",
        "play sfx_hush v0.00 p1.00 prio128",
        "fade sfx_rumble to 0.00 keep",   // the loop goes on at zero, so the fade in brings it back
        "fade sfx_rumble to 0.80 stop",
        "fade sfx_rumble to 0.00 stop",
        "stop sfx_rumble loops",
        "clip v0.70 p1.00",
        "clip fade to 0.00 keep",
        "clip fade to 0.70 stop",
        "clip stop loops",
    };
    EXPECT_EQ(sounds.calls, expected);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no game sound entry 'missing'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no cutscene sound entry 'missing too'"));
}

// Two effects of one cutscene share its tracker; the first of another cutscene starts a new one.
TEST_F(CutsceneComponentsTest, ParticleEffectsOfACutsceneShareOneTracker)
{
    std::vector<std::string> spawned;
    CutsceneParticleEffect::spawn = [&](const std::string& name, int, bool, engine::Vec3, bool) -> engine::SceneObject* {
        spawned.push_back(name);
        return nullptr;
    };
    InGameCutscenePlayer& player = InGameCutscenePlayer::Create();
    ASSERT_EQ(player.GetCurrentCutsceneID(), ID::NONE);
    CutsceneParticleEffect::lastCutsceneID = ID::VAULT_ENTRANCE;
    CutsceneParticleEffect::CurTrackPooledObjects().Add("from the last cutscene");

    auto add = [&](const char* name) -> CutsceneParticleEffect& {
        engine::SceneObject& o = world.CreateObject(name);
        o.SetActive(false);
        CutsceneParticleEffect& e = o.AddComponent<CutsceneParticleEffect>();
        e.effectName = name;
        o.SetActive(true);
        return e;
    };
    add("warning debris");
    add("spark");
    add("spark");
    EXPECT_EQ(CutsceneParticleEffect::lastCutsceneID, ID::NONE);
    EXPECT_EQ(CutsceneParticleEffect::CurTrackPooledObjects().ParticlesInUse, (std::vector<std::string>{"warning debris", "spark"}));
    EXPECT_EQ(spawned, (std::vector<std::string>{"warning debris", "spark", "spark"})) << "one spawn when enabled";

    spawned.clear();
    add("dust puff small");
    EXPECT_EQ(spawned.size(), 3u) << "the small dust puff comes in threes";
    engine::LogCapture log;
    CutsceneParticleEffect& noisy = add("ember");
    noisy.gameSoundKey = "crackle";
    noisy.cutsceneSoundKey = "whoosh";
    noisy.GetObject().SetActive(false);
    noisy.GetObject().SetActive(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "CutsceneParticleEffect cannot play game sound as no CutsceneSounds assigned"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "CutsceneParticleEffect cannot play cutscene sound as no CutsceneSounds assigned"));
}

TEST_F(CutsceneComponentsTest, AFrequencySpawnerKeepsItsBeat)
{
    int spawns = 0;
    std::vector<int> at;
    CutsceneParticleEffect* effect = nullptr;
    CutsceneParticleEffect::spawn = [&](const std::string&, int, bool, engine::Vec3, bool) -> engine::SceneObject* {
        ++spawns;
        at.push_back(effect ? effect->spawnTimer : -1);
        return nullptr;
    };
    struct Case {
        unsigned frequency;
        std::vector<int> steps;   // spawn steps after the one on enabling, over 12 steps
    };
    for (const Case& c : {Case{5, {5, 10}}, Case{0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}}) {
        SCOPED_TRACE(c.frequency);
        at.clear();
        engine::SceneObject& o = world.CreateObject("spawner");
        o.SetActive(false);
        effect = &o.AddComponent<CutsceneParticleEffect>();
        effect->effectName = "spark";
        effect->spawnWithFrequency = true;
        effect->frequency = c.frequency;
        o.SetActive(true);
        StepFixed(12);
        std::vector<int> expected = {0};
        expected.insert(expected.end(), c.steps.begin(), c.steps.end());
        EXPECT_EQ(at, expected) << "a drawn time already past moves to the next step";
        engine::Destroy(&o);
        effect = nullptr;
    }
}

// The pan puts the camera on its target and, once there, sets its parameter once in its life.
TEST_F(CutsceneComponentsTest, APanCallsBackOnce)
{
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.AddComponent<engine::Camera>();
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    camera.SetEnabled(false);
    CutsceneObject::Component& cutscene = MakeCutscene(ID::VAULT_ENTRANCE);
    engine::SceneObject& target = world.CreateObject("pan target");
    target.SetPosition({40.0f, -120.0f, 0.0f});
    engine::SceneObject& panObject = cutscene.GetObject().CreateChild("pan");
    panObject.SetActive(false);
    CutsceneCameraPan& pan = panObject.AddComponent<CutsceneCameraPan>();
    pan.panTarget = &target;
    pan.callbackIntName = "panned";
    pan.callbackIntValue = 3;
    panObject.SetActive(true);
    EXPECT_FLOAT_EQ(cameraObject.Position().y, -120.0f) << "only y by default";
    EXPECT_FLOAT_EQ(cameraObject.Position().x, 0.0f);
    EXPECT_EQ(cutscene.GetInt("panned"), 3);
    cutscene.SetInt("panned", 0);
    StepFixed(3);
    panObject.SetActive(false);
    EXPECT_FALSE(camera.HasManualTarget()) << "released when disabled";
    panObject.SetActive(true);
    StepFixed(2);
    EXPECT_EQ(cutscene.GetInt("panned"), 0) << "never again, even re-enabled";
}

TEST_F(CutsceneComponentsTest, DestroyingByIdTakesEveryInstanceOfItOnly)
{
    CutsceneObject::Component& a = MakeCutscene(ID::ENCHANTRESS_INTRO, "a");
    CutsceneObject::Component& b = MakeCutscene(ID::ENCHANTRESS_INTRO, "b");
    CutsceneObject::Component& other = MakeCutscene(ID::VAULT_ENTRANCE, "other");
    engine::Handle<engine::SceneObject> ha = &a.GetObject(), hb = &b.GetObject(), ho = &other.GetObject();
    CutsceneObject::DestroyCutscenesOfID(ID::ENCHANTRESS_INTRO);
    StepFixed(1);
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hb);
    EXPECT_TRUE(ho);
}

TEST_F(CutsceneComponentsTest, MusicEventsAndMissingReferences)
{
    CutsceneObject::Component& c = MakeCutscene(ID::CUT_SNOW_1);
    struct Case {
        const char* stored;
        bool noMusic;
        const char* newMusic;
        bool oneArgument;
        const char* music;
        bool silent;
    };
    const Case cases[] = {
        {"bgm_a", true, "", false, "bgm_a", false},   // empty keeps the stored name and clears the silence
        {"", true, "", false, "", true},               // nothing stored: still silent
        {"bgm_a", false, "bgm_b", false, "bgm_b", false},
        {"bgm_a", false, "none", true, "", true},     // "none" is stored, then the stop clears it
        {"bgm_a", false, "bgm_b", true, "bgm_b", false},
    };
    for (const Case& k : cases) {
        c.musicName = k.stored;
        c.noMusic = k.noMusic;
        if (k.oneArgument) c.UpdateMusic(k.newMusic);
        else c.UpdateMusic(k.newMusic, false);
        EXPECT_EQ(c.musicName, k.music) << k.stored << " + " << k.newMusic;
        EXPECT_EQ(c.noMusic, k.silent) << k.stored << " + " << k.newMusic;
    }

    engine::LogCapture log;
    c.CutSnow1WiggleQZ();
    c.ResetDKDefeatSortingLayer();
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "CUT_SNOW_1 has no reference 'delvar shake'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "CUT_SNOW_1 has no reference 'dk'"));
    c.OnDKLand();
    EXPECT_TRUE(c.GetBool("DK landed"));
}

// After the vault entrance's list has ended, its loops and shake follow the hero: off when he is
// far (the first step far stops them), on when he comes near again.
TEST_F(CutsceneComponentsTest, VaultEntranceLoopsFollowTheHerosDistance)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    hero.SetEnabled(false);
    stage.m_Player = &hero;
    Level& level = world.CreateObject("level").AddComponent<Level>();
    stage.m_CurrentLevel = &level;
    CutsceneObject::Component& c = MakeCutscene(ID::VAULT_ENTRANCE);
    CutsceneSounds& s = c.GetObject().AddComponent<CutsceneSounds>();
    for (const char* loop : CutsceneObject::Component::kVaultLoops) s.cutsceneSounds.push_back({loop, nullptr, loop, {}});

    hero.GetObject().SetPosition({0.0f, -400.0f, 0.0f});
    StepFixed(2);
    EXPECT_TRUE(sounds.calls.empty()) << "nothing before the list has ended";
    c.HasEnded = true;
    StepFixed(2);
    EXPECT_EQ(sounds.calls, std::vector<std::string>(3, "clip fade to 0.00 keep")) << "far: faded once";
    sounds.calls.clear();
    hero.GetObject().SetPosition({0.0f, -351.0f, 0.0f});
    StepFixed(2);
    EXPECT_EQ(sounds.calls, std::vector<std::string>(3, "clip fade to 0.70 stop")) << "near: faded in once";
}

TEST_F(CutsceneComponentsTest, TheSnapHoldsTheHeroUntilItsCutsceneEnds)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    hero.SetEnabled(false);
    stage.m_Player = &hero;
    CutsceneObject::Component& c = MakeCutscene(ID::CREDITS_PRE);
    engine::SceneObject& actor = c.GetObject().CreateChild("actor");
    actor.SetPosition({12.0f, 34.0f, 0.0f});
    actor.SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
    actor.AddComponent<CutsceneSnapDelvar>().snapFollowersOnStart = false;
    RunFrame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(hero.GetObject().Position().x, 12.0f);
    EXPECT_FALSE(hero.IsFacingRight());
    c.HasEnded = true;
    actor.SetPosition({50.0f, 34.0f, 0.0f});
    RunFrame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(hero.GetObject().Position().x, 12.0f) << "let go at the end";

    CutsceneFlipPlayer& flip = actor.AddComponent<CutsceneFlipPlayer>();
    flip.target = &actor;   // to his right
    flip.FlipPlayer();
    EXPECT_TRUE(hero.IsFacingRight());
    flip.target = {};
    flip.flipRight = false;
    flip.FlipPlayer();
    EXPECT_FALSE(hero.IsFacingRight());
}

} // namespace cutscene_components_test
