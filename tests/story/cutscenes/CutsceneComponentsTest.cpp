// The cutscene object's events and the small components its timeline drives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "player/hero/looks/BerserkerBuff.hpp"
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
    // Records the call, and for a loop also notes the clip as playing. One-shots are not noted, so
    // IsPlaying answers false for them even right after they were played.
    void Play(const std::string& clip, float volume, bool loop, float pitch, int priority) override
    {
        // Volume and pitch go through Num and the loop mark appears just for loops. Volume 0.8,
        // pitch 0.5 and priority 130 on a looping clip read "play sfx_rumble v0.80 loop p0.50
        // prio130".
        calls.push_back("play " + clip + " v" + Num(volume) + (loop ? " loop" : "") + " p" + Num(pitch) + " prio" + std::to_string(priority));
        if (loop) playing.push_back(clip);
    }
    // A code path that first asks whether a loop is running gets its answer from the loops
    // recorded in Play, which is what makes a second start of the same loop testable.
    bool IsPlaying(const std::string& clip) const override
    {
        return std::find(playing.begin(), playing.end(), clip) != playing.end();
    }
    // Writes the call down but leaves the playing list alone, so a loop still counts as playing
    // after it was stopped. A test that stops a loop and starts it again would have to erase the
    // name itself.
    void Stop(const std::string& clip, bool onlyLoops) override { calls.push_back("stop " + clip + (onlyLoops ? " loops" : "")); }
    void Fade(const std::string& clip, float target, bool stopAtZero) override
    {
        calls.push_back("fade " + clip + " to " + Num(target) + (stopAtZero ? " stop" : " keep"));
    }
    // The clip pointer is left unnamed and unused, so tests can pass null clips. The price is that
    // the record cannot tell two clips apart; tests have to go by order and number of calls.
    void PlayCutsceneClip(const AudioClipPtr&, float volume, float pitch, bool loop) override
    {
        calls.push_back("clip v" + Num(volume) + " p" + Num(pitch) + (loop ? " loop" : ""));
    }
    void StopCutsceneClip(const AudioClipPtr&, bool onlyLoops) override { calls.push_back(onlyLoops ? "clip stop loops" : "clip stop"); }
    void FadeCutsceneClip(const AudioClipPtr&, float target, bool stopAtZero) override
    {
        calls.push_back("clip fade to " + Num(target) + (stopAtZero ? " stop" : " keep"));
    }
    // Two decimals hide float rounding, so 0.7f + 0.1f reads "0.80" and can be compared as text. A
    // longer result would be cut to fit the buffer by snprintf, not overrun it. Static, so tests
    // can format with it without a sink.
    static std::string Num(float v)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", v);
        return text;
    }
    // One list for the game sound and the clip calls together, so a comparison with it checks the
    // order between the two kinds as well.
    std::vector<std::string> calls;
    // Names of loops started so far; a name is added on each recorded loop start and nothing here
    // removes it.
    std::vector<std::string> playing;
};

// Points the sound output at a recorder owned by the fixture. The hooks the tests fill are static,
// so what one test sets would reach the next unless it is put back.
class CutsceneComponentsTest : public engine::test::WorldTest {
protected:
    void SetUp() override { ICutsceneSoundOut::Set(&sounds); }
    void TearDown() override
    {
        // The output holds a plain pointer to the sounds member, which is destroyed with the
        // fixture, so it has to be cleared before that.
        ICutsceneSoundOut::Set(nullptr);
        // The spawn functions capture variables of the test body by reference; those are gone once
        // the body returns, so no later test may find the hook still set.
        CutsceneParticleEffect::spawn = nullptr;
    }
    // Makes a bare cutscene: no template, no references and no sounds, just the component with its
    // id. The id is written after the component was added, so it is not yet there while the
    // component is being created.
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
    // The settings are offsets to defaults that the unmodified entries show: volume 0.70 + 0.10 =
    // 0.80, pitch 1.00 - 0.50 = 0.50, priority 128 + 2 = 130. The first expected call below
    // carries these three sums.
    rumble.audioSettings.volumeMod = 0.1f;
    rumble.audioSettings.pitchMod = -0.5f;
    rumble.audioSettings.priorityMod = 2;
    CutsceneSounds::GameSounds muted{"hush", "sfx_hush", false, {}};
    // A muted start is still a start: the clip is played at volume 0.00 rather than skipped, so
    // the expected list has a line for it.
    muted.audioSettings.startMuted = true;
    engine::SceneObject& gate = world.CreateObject("gate");
    CutsceneSounds::GameSounds gated{"gated", "sfx_gated", false, {}};
    // An entry with a required object sounds only while that object is active. The gate goes off
    // before the entry is played, so no call with sfx_gated is expected.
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
    // The fade in aims at the entry's own volume, 0.80 with its offset, not at the plain default
    // of 0.70.
    s.FadeInGameSound("rumble");
    s.FadeOutGameSound("rumble");
    s.StopGameSoundLoop("rumble");
    s.PlayCutsceneSound("lance");
    s.FadeOutCutsceneSoundDontStop("lance");
    s.FadeInCutsceneSound("lance");
    s.StopCutsceneSoundLoop("lance");
    // An unknown key must reach neither the sink nor a crash: it leaves an error in the log and no
    // line in the expected calls.
    s.PlayGameSound("missing");
    s.FadeInCutsceneSound("missing too");
    s.SetEnabled(false);
    // The same key played above, but now on a disabled component. The expected list has a single
    // sfx_hush line, so this call has to be silent.
    s.PlayGameSound("hush");
    // The whole list is compared, so what is absent counts too: one rumble start for two requests,
    // nothing for the gated entry, the unknown keys or the disabled component.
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
    // The player has no cutscene running, so its current id is NONE. That is the id the effects
    // below compare themselves with.
    InGameCutscenePlayer& player = InGameCutscenePlayer::Create();
    ASSERT_EQ(player.GetCurrentCutsceneID(), ID::NONE);
    // An id different from the current one makes the first effect treat the tracker as belonging
    // to an earlier cutscene. With NONE here the leftover name added below would stay in the list.
    CutsceneParticleEffect::lastCutsceneID = ID::VAULT_ENTRANCE;
    CutsceneParticleEffect::CurTrackPooledObjects().Add("from the last cutscene");

    auto add = [&](const char* name) -> CutsceneParticleEffect& {
        engine::SceneObject& o = world.CreateObject(name);
        // The effect spawns as soon as it is enabled, so the object is kept inactive until the
        // name is set. Otherwise the first spawn would go out without it.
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
    // The tracker holds each name once, although spark was spawned twice, and the leftover name is
    // gone because the first effect started a new tracker.
    EXPECT_EQ(CutsceneParticleEffect::CurTrackPooledObjects().ParticlesInUse, (std::vector<std::string>{"warning debris", "spark"}));
    EXPECT_EQ(spawned, (std::vector<std::string>{"warning debris", "spark", "spark"})) << "one spawn when enabled";

    spawned.clear();
    // Clearing the list first makes the count below belong to this one effect: a single enabling
    // gives three spawns.
    add("dust puff small");
    EXPECT_EQ(spawned.size(), 3u) << "the small dust puff comes in threes";
    engine::LogCapture log;
    // This effect was already enabled once inside the helper, when it had no sound keys. The keys
    // set now are looked at on the next enabling, which is why the object is switched off and on
    // again.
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
        // Notes the spawner's own step counter at the moment of each spawn, so the list shows when
        // the spawns came and not just how many there were. A spawn with no effect assigned would
        // show up as -1.
        at.push_back(effect ? effect->spawnTimer : -1);
        return nullptr;
    };
    struct Case {
        unsigned frequency;
        std::vector<int> steps;   // spawn steps after the one on enabling, over 12 steps
    };
    // With a frequency of 5, twelve steps hold spawns at 5 and 10, as the next would be at 15. A
    // frequency of 0 would put the next spawn at the current step, which has already passed, so it
    // falls to the following step and there is one on each.
    for (const Case& c : {Case{5, {5, 10}}, Case{0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}}) {
        SCOPED_TRACE(c.frequency);
        at.clear();
        engine::SceneObject& o = world.CreateObject("spawner");
        o.SetActive(false);
        // Has to be assigned before the object is activated, because the spawn on enabling already
        // reads the counter through it.
        effect = &o.AddComponent<CutsceneParticleEffect>();
        effect->effectName = "spark";
        effect->spawnWithFrequency = true;
        effect->frequency = c.frequency;
        o.SetActive(true);
        StepFixed(12);
        // The leading 0 is the spawn on enabling, before the counter has taken a step.
        std::vector<int> expected = {0};
        expected.insert(expected.end(), c.steps.begin(), c.steps.end());
        EXPECT_EQ(at, expected) << "a drawn time already past moves to the next step";
        // Removes the spawner of this case, so it does not go on spawning into the next case's
        // list; the pointer is cleared with it, as the hook would otherwise read a destroyed
        // component.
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
    // The pan is not told its cutscene. It sits under the cutscene's object, and the parameter it
    // sets turns up on the component there.
    engine::SceneObject& panObject = cutscene.GetObject().CreateChild("pan");
    panObject.SetActive(false);
    CutsceneCameraPan& pan = panObject.AddComponent<CutsceneCameraPan>();
    pan.panTarget = &target;
    pan.callbackIntName = "panned";
    pan.callbackIntValue = 3;
    panObject.SetActive(true);
    // No step has run since the activation, so the camera is moved on enabling itself. The
    // target's x of 40 is ignored and x stays 0.
    EXPECT_FLOAT_EQ(cameraObject.Position().y, -120.0f) << "only y by default";
    EXPECT_FLOAT_EQ(cameraObject.Position().x, 0.0f);
    EXPECT_EQ(cutscene.GetInt("panned"), 3);
    // Put back to 0 so that a second callback would be visible as a 3 at the end.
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
    // Handles and not references, since two of the objects are about to be destroyed. A handle can
    // still be asked afterwards and then reads as false.
    engine::Handle<engine::SceneObject> ha = &a.GetObject(), hb = &b.GetObject(), ho = &other.GetObject();
    CutsceneObject::DestroyCutscenesOfID(ID::ENCHANTRESS_INTRO);
    // The check waits for one step, which leaves room for a destruction that is not carried out at
    // once.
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
    // Each row reads as the stored name and silence before the call, the new name and which form
    // of the call is used, then the name and silence expected after it.
    const Case cases[] = {
        {"bgm_a", true, "", false, "bgm_a", false},   // empty keeps the stored name and clears the silence
        {"", true, "", false, "", true},               // nothing stored: still silent
        {"bgm_a", false, "bgm_b", false, "bgm_b", false},
        {"bgm_a", false, "none", true, "", true},     // "none" is stored, then the stop clears it
        {"bgm_a", false, "bgm_b", true, "bgm_b", false},
    };
    for (const Case& k : cases) {
        // All rows share one component, so both fields are written anew each time and no row
        // depends on the result of the one before.
        c.musicName = k.stored;
        c.noMusic = k.noMusic;
        if (k.oneArgument) c.UpdateMusic(k.newMusic);
        else c.UpdateMusic(k.newMusic, false);
        EXPECT_EQ(c.musicName, k.music) << k.stored << " + " << k.newMusic;
        EXPECT_EQ(c.noMusic, k.silent) << k.stored << " + " << k.newMusic;
    }

    engine::LogCapture log;
    // The cutscene was made without a template and has no references. Both events have to give up
    // with an error that names the reference, and the test carries on with the same component.
    c.CutSnow1WiggleQZ();
    c.ResetDKDefeatSortingLayer();
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "CUT_SNOW_1 has no reference 'delvar shake'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "CUT_SNOW_1 has no reference 'dk'"));
    // This event works without the missing figure: it just leaves a parameter that can be read
    // back from the component.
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
    // One entry per loop name in the component's own list. There are three, which is why the
    // checks below expect three identical records.
    for (const char* loop : CutsceneObject::Component::kVaultLoops) s.cutsceneSounds.push_back({loop, nullptr, loop, {}});

    // The change from near to far lies somewhere between y -351 and y -400 here; the two positions
    // used stand on either side of it.
    hero.GetObject().SetPosition({0.0f, -400.0f, 0.0f});
    StepFixed(2);
    EXPECT_TRUE(sounds.calls.empty()) << "nothing before the list has ended";
    // This flag starts the distance check. Before it is set the hero may be as far away as he
    // likes and the loops are left alone.
    c.HasEnded = true;
    StepFixed(2);
    // Two steps ran but each loop was faded once, so the component acts on a change between near
    // and far and not on each step. The fade keeps the loop going at zero, which lets the return
    // below fade it in again.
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
    // The negative x scale makes the figure face left, and the hero is expected to take over this
    // facing along with the position.
    actor.SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
    actor.AddComponent<CutsceneSnapDelvar>().snapFollowersOnStart = false;
    RunFrame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(hero.GetObject().Position().x, 12.0f);
    EXPECT_FALSE(hero.IsFacingRight());
    // The end is set before the figure moves, so if the hold were still on, the hero would be
    // found at x 50 instead of 12.
    c.HasEnded = true;
    actor.SetPosition({50.0f, 34.0f, 0.0f});
    RunFrame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(hero.GetObject().Position().x, 12.0f) << "let go at the end";

    CutsceneFlipPlayer& flip = actor.AddComponent<CutsceneFlipPlayer>();
    // The figure now stands at x 50 and the hero was left at x 12, so the target is on his right
    // and he has to turn that way.
    flip.target = &actor;   // to his right
    flip.FlipPlayer();
    EXPECT_TRUE(hero.IsFacingRight());
    // Without a target there is no side to turn to, and the authored flipRight decides instead.
    flip.target = {};
    flip.flipRight = false;
    flip.FlipPlayer();
    EXPECT_FALSE(hero.IsFacingRight());
}

// A cutscene's object made from template text as the player makes it: nothing under it wakes
// before every field is set and every name looked up.
CutsceneObject::Component& BuildFromText(engine::World& world, std::string_view json, ID id = ID::VAULT_ENTRANCE)
{
    const std::optional<CutsceneObject::CutsceneTemplate> t = CutsceneObject::ParseCutsceneTemplate(json, id, "test");
    // An ASSERT macro returns without a value and so cannot be used in a function that returns a
    // reference. The failure is recorded here, and the check before Build keeps the empty optional
    // from being read.
    EXPECT_TRUE(t.has_value());
    engine::SceneObject& object = world.CreateObject("cutscene");
    // Components added between this call and EndConstruction are held back from waking, so an
    // effect built early in the template does not spawn before the anchor it names exists.
    object.BeginConstruction();
    CutsceneObject::Component& instance = object.AddComponent<CutsceneObject::Component>();
    // Set before Build, so the id is in place by the time the parts under the object wake.
    instance.m_ID = id;
    if (t) CutsceneComponents::Build(*t, instance);
    object.EndConstruction();
    return instance;
}

TEST_F(CutsceneComponentsTest, ATemplateCarriesItsComponentsAndNamesItsReferences)
{
    std::vector<std::string> spawned;
    CutsceneParticleEffect::spawn = [&](const std::string& name, int, bool, engine::Vec3 at, bool) -> engine::SceneObject* {
        // The cast drops the fraction, so the text shows just the whole part of x: an anchor at 30
        // gives "spark at 30".
        spawned.push_back(name + " at " + std::to_string(static_cast<int>(at.x)));
        return nullptr;
    };
    engine::LogCapture log;
    // The text mixes good parts with four broken ones: an unknown component type, a sound without
    // a key, an anchor name that matches nothing and a point without a name. Each is to be logged
    // while everything around it is still built.
    CutsceneObject::Component& c = BuildFromText(world, R"({
        "components": [
            {"type": "CutsceneSounds",
             "gameSounds": [{"key": "rumble", "clipName": "sfx_rumble", "audioSettings": {"volumeMod": 0.1, "requiredObjectActive": "sparks"}}],
             "cutsceneSounds": [{"key": "lance loop 3", "audioSettings": {"loop": true}}, {"clip": "no key"}]},
            {"type": "CutsceneScreenShake"},
            {"type": "Bogus"}
        ],
        "actors": [{"name": "dk", "x": 5, "components": [
            {"type": "CutsceneReference"},
            {"type": "CutsceneFlipPlayer", "flipRight": false, "target": "anchor"},
            {"type": "CutsceneDelvar", "particleAnchor": "nowhere"}]}],
        "points": [
            {"name": "anchor", "x": 30, "components": [{"type": "CutsceneReference", "Reference": "delvar shake"}, {"type": "Shake"}]},
            {"name": "puffs", "components": [{"type": "CutsceneParticleEffect", "effectName": "spark", "effectAnchor": "anchor",
                                              "gameSoundKey": "rumble"}]},
            {"name": "sparks", "active": false, "components": [{"type": "CutsceneParticleEffect", "effectName": "ember"}]},
            {"x": 1}
        ]})");

    std::vector<std::string> references;
    for (const CutsceneReference* r : c.cutsceneReferences) references.push_back(r->Reference);
    // The order is that of the template with actors before points. The first has no authored
    // reference name and takes the object's, dk; the second goes by its authored name and not by
    // anchor.
    EXPECT_EQ(references, (std::vector<std::string>{"dk", "delvar shake"})) << "named by the object unless authored";
    ASSERT_NE(c.GetReferencedObject("delvar shake"), nullptr);
    EXPECT_NE(c.GetReferencedObject("delvar shake")->GetObject().GetComponent<Shake>(), nullptr);

    const CutsceneSounds* own = c.GetObject().GetComponent<CutsceneSounds>();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->gameSounds.size(), 1u);
    EXPECT_FLOAT_EQ(own->gameSounds[0].audioSettings.volumeMod, 0.1f);
    // The sounds stand before the points in the text, so this name can be found only once all
    // objects have been made. The object is also found although it is inactive.
    EXPECT_EQ(own->gameSounds[0].audioSettings.requiredObjectActive.Get(), c.GetObject().FindChild("sparks"));
    ASSERT_EQ(own->cutsceneSounds.size(), 1u) << "an entry without a key is left out";
    EXPECT_TRUE(own->cutsceneSounds[0].audioClip) << "the clip is the key's when none is named";
    EXPECT_TRUE(own->cutsceneSounds[0].audioSettings.loop);
    EXPECT_NE(c.GetObject().GetComponent<CutsceneScreenShake>(), nullptr);

    engine::SceneObject* dk = c.GetObject().FindChild("dk");
    ASSERT_NE(dk, nullptr);
    EXPECT_FLOAT_EQ(dk->LocalPosition().x, 5.0f);
    EXPECT_EQ(dk->GetComponent<CutsceneFlipPlayer>()->target.Get(), c.GetObject().FindChild("anchor"));
    // A name that matches nothing leaves the field empty; the component itself is still added.
    EXPECT_FALSE(dk->GetComponent<CutsceneDelvar>()->particleAnchor);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "particleAnchor names no object 'nowhere'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "unknown component 'Bogus'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "a point has no name"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "a cutscene sound needs a key"));

    // The active spawner woke once, with its own effect at its anchor, and played through the
    // cutscene's sounds (its required object is still off, so nothing sounds); the hidden one waits.
    EXPECT_EQ(spawned, (std::vector<std::string>{"spark at 30"}));
    EXPECT_TRUE(sounds.calls.empty());
    // The effect was given a sound key but no sounds component. That this message is absent shows
    // it found the one on the cutscene's object.
    EXPECT_FALSE(log.Contains(engine::LogLevel::ERROR, "no CutsceneSounds assigned"));
    c.GetObject().FindChild("sparks")->SetActive(true);
    // This one has no anchor and its point has no x, so it spawns at its own place, 0.
    EXPECT_EQ(spawned.back(), "ember at 0");
}

TEST_F(CutsceneComponentsTest, TimelineEventsReachTheSupportingComponents)
{
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.AddComponent<engine::Camera>();
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    camera.SetEnabled(false);
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    hero.SetEnabled(false);
    stage.m_Player = &hero;
    std::vector<std::string> fades;
    // Stands in for the screen fade and keeps just the direction and the alpha; the colour is not
    // recorded.
    CutsceneFlashes::screenFade = [&](engine::Color, float alpha, bool shown) {
        fades.push_back((shown ? "shown " : "hidden ") + RecordingSoundOut::Num(alpha));
    };
    CutsceneObject::Component& c = BuildFromText(world, R"({
        "components": [{"type": "CutsceneScreenShake"}, {"type": "CutsceneFlashes"},
                       {"type": "CutsceneSounds", "gameSounds": [{"key": "g", "clipName": "sfx_g"}],
                        "cutsceneSounds": [{"key": "c"}]}],
        "points": [{"name": "turn", "components": [{"type": "CutsceneFlipPlayer", "flipRight": false}]}]})");
    // Added after the template was built, so the card event further down shows that targets are
    // looked up by name when the event is called.
    engine::SceneObject& card = c.GetObject().CreateChild("card");
    CutsceneUIElement& title = card.AddComponent<CutsceneUIElement>();

    struct Shook {
        const char* operation;
        const char* argument;
        float x, y;
    };
    // The plain operations end up a hundredth above their strength, the Constant ones exactly on
    // it: HorizontalShake with "3" gives 3.01, ConstantHorizontalShake with "4" gives 4. Names
    // without a direction set both axes, so Shake with "1.5" gives 1.51 on x and y.
    const Shook shakes[] = {
        {"TwoHorizontalShake", "", 2.01f, 0.0f},        {"FourHorizontalShake", "", 4.01f, 0.0f},
        {"SixHorizontalShake", "", 6.01f, 0.0f},        {"EightHorizontalShake", "", 8.01f, 0.0f},
        {"TenHorizontalShake", "", 10.01f, 0.0f},       {"TwoVerticalShake", "", 0.0f, 2.01f},
        {"EightVerticalShake", "", 0.0f, 8.01f},        {"TenVerticalShake", "", 0.0f, 10.01f},
        {"ConstantTwoHorizontalShake", "", 2.0f, 0.0f}, {"ConstantSixHorizontalShake", "", 6.0f, 0.0f},
        {"ConstantEightHorizontalShake", "", 8.0f, 0.0f}, {"ConstantTenHorizontalShake", "", 10.0f, 0.0f},
        {"ConstantTwelveHorizontalShake", "", 12.0f, 0.0f}, {"HorizontalShake", "3", 3.01f, 0.0f},
        {"VerticalShake", "3", 0.0f, 3.01f},            {"Shake", "1.5", 1.51f, 1.51f},
        {"ConstantHorizontalShake", "4", 4.0f, 0.0f},   {"ConstantVerticalShake", "4", 0.0f, 4.0f},
        {"ConstantShake", "5", 5.0f, 5.0f},
    };
    for (const Shook& k : shakes) {
        SCOPED_TRACE(k.operation);
        ASSERT_TRUE(c.CallEvent("cutscene", k.operation, k.argument));
        EXPECT_NEAR(camera.xShake, k.x, 1e-4f);
        EXPECT_NEAR(camera.yShake, k.y, 1e-4f);
        // Stops the shake after each row so that nothing carries over. TwoVerticalShake follows a
        // horizontal shake of 10.01 and still has to show 0 on x.
        ASSERT_TRUE(c.CallEvent("cutscene", "StopScreenShake", ""));
        EXPECT_EQ(camera.xShake, 0.0f);
    }

    const char* soundOps[] = {"PlayGameSound", "StopGameSoundLoop", "FadeOutGameSound", "FadeOutGameSoundDontStop",
                              "FadeInGameSound", "PlayCutsceneSound", "StopCutsceneSoundLoop", "FadeInCutsceneSound",
                              "FadeOutCutsceneSoundDontStop"};
    // Picks the key by the operation's name: those with "Cutscene" in it get c, the others g.
    // PlayCutsceneSound is called with c and FadeInGameSound with g.
    for (const char* op : soundOps) EXPECT_TRUE(c.CallEvent("cutscene", op, std::string_view(op).find("Cutscene") != std::string_view::npos ? "c" : "g")) << op;
    // One record per operation in the order of the list above. Neither entry has offsets, so the
    // volumes are the plain 0.70.
    EXPECT_EQ(sounds.calls, (std::vector<std::string>{"play sfx_g v0.70 p1.00 prio128", "stop sfx_g loops", "fade sfx_g to 0.00 stop",
                                                      "fade sfx_g to 0.00 keep", "fade sfx_g to 0.70 stop", "clip v0.70 p1.00",
                                                      "clip stop loops", "clip fade to 0.70 stop", "clip fade to 0.00 keep"}));

    EXPECT_TRUE(c.CallEvent("cutscene", "WhiteIn", ""));
    EXPECT_TRUE(c.CallEvent("cutscene", "WhiteOut", ""));
    EXPECT_EQ(fades, (std::vector<std::string>{"shown 1.00", "hidden 0.00"}));
    // Turned right first, since the flip below is authored to the left and would prove nothing on
    // a hero already facing that way.
    hero.FlipImmediate(true);
    EXPECT_TRUE(c.CallEvent("turn", "FlipPlayer", ""));
    EXPECT_FALSE(hero.IsFacingRight());
    // An operation can also belong to a component that was put on the target in code, not by the
    // template.
    EXPECT_TRUE(c.CallEvent("card", "OnFinishAnim", ""));
    EXPECT_TRUE(title.IsFinished);

    // What cannot be called is logged by name and skipped.
    struct Bad {
        const char* target;
        const char* operation;
        const char* argument;
        const char* logged;
    };
    // Four different failures: the target lacks the component the operation needs, the target does
    // not exist, the operation is unknown, and a valid operation is given an unknown sound key.
    const Bad bad[] = {
        {"turn", "PlayGameSound", "g", "event turn.PlayGameSound needs a CutsceneSounds there"},
        {"nobody", "WhiteIn", "", "event nobody.WhiteIn has no target"},
        {"cutscene", "Dance", "", "event cutscene.Dance names no operation"},
        {"cutscene", "PlayGameSound", "absent", "no game sound entry 'absent'"},
    };
    for (const Bad& k : bad) {
        // A fresh capture for each row, so a message left by an earlier row cannot satisfy this
        // one.
        engine::LogCapture log;
        c.CallEvent(k.target, k.operation, k.argument);
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, k.logged)) << k.logged;
    }
    engine::LogCapture log;
    // The call still counts as handled because target and operation exist. The strength is what
    // fails, and the camera then stays at 0 rather than taking some default.
    EXPECT_TRUE(c.CallEvent("cutscene", "HorizontalShake", "hard"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "the strength 'hard' is not a number"));
    EXPECT_EQ(camera.xShake, 0.0f);
    // TearDown does not reset this hook, and it writes to a list local to this test, so it is
    // cleared here.
    CutsceneFlashes::screenFade = nullptr;
}

// Debris thrown by a cutscene takes its speed through its own setter and always leaves dust; the
// enchantress's flames go to her filter's spawner, which makes none until her fight fills it.
TEST_F(CutsceneComponentsTest, DebrisAndFlamesSpawnTheirOwnWay)
{
    engine::SceneObject& debrisObject = world.CreateObject("debris");
    WarningDebris& debris = debrisObject.AddComponent<WarningDebris>();
    engine::SceneObject& rockObject = world.CreateObject("rock");
    engine::Rigidbody& rock = rockObject.AddComponent<engine::Rigidbody>();
    std::vector<std::string> pooled;
    // Returns real objects here and not null, since the effect sets the speed on whatever the
    // spawn hands back. The name decides whether that is the debris or a plain body.
    CutsceneParticleEffect::spawn = [&](const std::string& name, int, bool, engine::Vec3, bool) -> engine::SceneObject* {
        pooled.push_back(name);
        return name == "warning debris" ? &debrisObject : &rockObject;
    };
    std::vector<float> flamesAt;
    // The hooks are shared by the whole program, so a copy is kept and written back at the end of
    // the test.
    EnchantressFilter::Hooks saved = EnchantressFilter::Get();
    // Makes one spawner, fills it while it is inactive and then activates it, which gives a single
    // spawn with all fields in place. The speed is filled in even when setVelocity is false, so
    // the flag alone decides whether it is used.
    auto fire = [&](const char* name, bool setVelocity) {
        engine::SceneObject& o = world.CreateObject(name);
        o.SetActive(false);
        o.SetPosition({100.0f, 0.0f, 0.0f});
        CutsceneParticleEffect& e = o.AddComponent<CutsceneParticleEffect>();
        e.effectName = name;
        e.rangeY = 0.0f;
        e.setVelocity = setVelocity;
        e.debrisVelocity = {-2.0f, 5.0f};
        o.SetActive(true);
    };
    fire("warning debris", true);
    EXPECT_EQ(debris.m_Vel, (engine::Vec2{-2.0f, 5.0f}));
    EXPECT_TRUE(debris.AlwaysSpawnDust);
    // The first throw already set the flag. Clearing it makes the check after the second throw
    // show that it was set again without a speed.
    debris.AlwaysSpawnDust = false;
    fire("warning debris", false);
    EXPECT_TRUE(debris.AlwaysSpawnDust) << "dust on landing even without a speed";
    fire("rock", true);
    EXPECT_EQ(rock.Velocity(), (engine::Vec2{-2.0f, 5.0f})) << "any other object through its body";

    pooled.clear();
    fire("enchantress flame particle", false);
    EXPECT_TRUE(pooled.empty()) << "the neutral filter makes no flame and the pool is not asked";
    // Replaces the filter's spawner with one that notes where the flame was asked for. It gets the
    // effect's own position, x 100, and the pool list has to stay empty.
    EnchantressFilter::Get().spawnParticle = [&](engine::Vec3 at) -> engine::SceneObject* {
        flamesAt.push_back(at.x);
        return nullptr;
    };
    fire("enchantress flame particle", false);
    EXPECT_EQ(flamesAt, std::vector<float>{100.0f});
    EXPECT_TRUE(pooled.empty());
    EnchantressFilter::Get() = saved;
}

// The hero figure of a clip reads the real hero's buff: its particles come only while it is lit.
TEST_F(CutsceneComponentsTest, AHeroFigureFollowsTheHerosBerserkerBuff)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    hero.SetEnabled(false);
    stage.m_Player = &hero;
    EXPECT_FALSE(CutsceneDelvar::HeroHasBerserkerBuff()) << "no buff on the hero";
    BerserkerBuff& buff = hero.GetObject().AddComponent<BerserkerBuff>();
    // The component's presence is not enough: the figure counts the buff only while it is enabled.
    buff.SetEnabled(false);
    EXPECT_FALSE(CutsceneDelvar::HeroHasBerserkerBuff()) << "held but not lit";
    buff.Activate();
    EXPECT_TRUE(CutsceneDelvar::HeroHasBerserkerBuff());
    buff.Deactivate();
    EXPECT_FALSE(CutsceneDelvar::HeroHasBerserkerBuff());
}

// The shipped templates carry what their code asks for by name: the vault entrance's loops, the
// first snow cutscene's wiggle, the post-credits cutscene's figures, the drill ending's boss figure.
TEST_F(CutsceneComponentsTest, ShippedTemplatesCarryWhatTheirCodeNames)
{
    struct Case {
        ID id;
        std::vector<std::string> references;
        std::vector<std::string> cutsceneSoundKeys;
        const char* event;   // finds what it needs without a complaint
    };
    // Taken from the same list the code runs through, so a loop added there fails this test until
    // the template has a sound for it. The comparison below is exact, so the order has to match as
    // well.
    const std::vector<std::string> loops(std::begin(CutsceneObject::Component::kVaultLoops), std::end(CutsceneObject::Component::kVaultLoops));
    // Each row gives the references the template has to offer, its complete list of cutscene sound
    // keys and, where there is one, an event that uses them. A null event means that only the data
    // is checked.
    const Case cases[] = {
        {ID::VAULT_ENTRANCE, {}, loops, "TwoVerticalShake"},
        {ID::CUT_SNOW_1, {"delvar shake"}, {}, "CutSnow1WiggleQZ"},
        {ID::CREDITS_POST, {"TOD WITH TOP", "SIGN"}, {}, nullptr},
        {ID::ZORID_OZAVUV_END, {"dk"}, {}, "ResetDKDefeatSortingLayer"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(CutsceneObject::IdName(k.id)));
        // Opened before the template is loaded, so errors from reading, building and the event are
        // all caught by the checks in this pass.
        engine::LogCapture log;
        const std::optional<CutsceneObject::CutsceneTemplate> t = CutsceneObject::LoadCutsceneTemplate(k.id);
        // The template is read through the optional a few lines down, so a failed load ends the
        // test here instead of going on to the next row.
        ASSERT_TRUE(t.has_value());
        engine::SceneObject& object = world.CreateObject("cutscene");
        object.BeginConstruction();
        CutsceneObject::Component& c = object.AddComponent<CutsceneObject::Component>();
        c.m_ID = k.id;
        CutsceneComponents::Build(*t, c);
        object.EndConstruction();
        EXPECT_FALSE(log.Contains(engine::LogLevel::ERROR, "")) << "the shipped data builds without a complaint";
        for (const std::string& name : k.references) EXPECT_NE(c.GetReferencedObject(name), nullptr) << name;
        // Stays empty when the cutscene has no sounds component, which is what the rows with an
        // empty key list accept.
        std::vector<std::string> keys;
        if (const CutsceneSounds* own = object.GetComponent<CutsceneSounds>()) {
            for (const auto& entry : own->cutsceneSounds) keys.push_back(entry.key);
        }
        EXPECT_EQ(keys, k.cutsceneSoundKeys);
        if (k.event) {
            EXPECT_TRUE(c.CallEvent("cutscene", k.event, ""));
        }
        EXPECT_FALSE(log.Contains(engine::LogLevel::ERROR, "")) << "the events find their references";
        // Removes this cutscene before the next row builds its own under the same object name.
        engine::Destroy(&object);
    }
}

} // namespace cutscene_components_test
