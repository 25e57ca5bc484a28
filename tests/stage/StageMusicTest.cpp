/*
 * Checks what music the stage controller asks for in a given place: the track, volume, filter, hub
 * layer, or a fade instead. The fixture makes a recorder StageMusic's output and gives a
 * controller one current level. Tests set the static stage and theme, the level's flags and the
 * link hooks, call UpdateMusic or step a forced fade, then read the recorder. The static fields
 * outlive a test, so a test sets the ones it relies on before updating.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionFixture.hpp"
#include "engine/core/Templates.hpp"
#include "stage/doors/Door.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/StageMusic.hpp"
#include "foundation/links/LinkLedger.hpp"

namespace {

// The track names, volume, layer and filter hold the latest value only, while fades and calls grow
// until a test clears them. A fade leaves the last track names in place, so silence is read from
// calls, not from the played list.
class RecordingMusic : public IStageMusicOutput {
public:
    void PlayMusic(const std::vector<std::string>& names, float volume, bool) override
    {
        played = names;
        playVolume = volume;
        calls.push_back("play");
    }
    void FadeOutMusic(float target, float rate) override
    {
        fades.push_back({target, rate});
        calls.push_back("fade");
    }
    void StopMusic() override { calls.push_back("stop"); }
    // Layer and filter changes are kept out of calls, so an exact match such as {"fade"} speaks
    // only of play, fade and stop.
    void CrossFade(int l) override { layer = l; }
    void SetSideRoomFilter(bool on) override { filter = on; }
    void SetStopMusicWhenSilent(bool) override {}
    // Reads full volume even after a fade to 0: the recorder notes requests and plays nothing out
    // over time.
    float MusicCurrentVolume() const override { return 1.0f; }

    std::vector<std::string> played;
    float playVolume = -1.0f;
    std::vector<std::pair<float, float>> fades;
    std::vector<std::string> calls;
    int layer = -1;
    bool filter = false;
};

class StageMusicTest : public SessionTest {
protected:
    StageMusicTest()
    {
        SaveManager::Initialize();
        StageFlowLinks::Reset();
        StageMusic::SetOutput(&music);
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        level = &MakeLevel({0.0f, 0.0f});
        stage->m_CurrentLevel = level;
    }
    ~StageMusicTest() override
    {
        // The recorder is a member and dies right after this body, so StageMusic must let go of
        // its address first. The hooks go too, as their lambdas refer to locals of a test body
        // that has already returned.
        StageMusic::SetOutput(nullptr);
        StageFlowLinks::Reset();
    }

    RecordingMusic music;
    StageController* stage = nullptr;
    Level* level = nullptr;
};

// Pause outranks the side room: paused in a side room gives 0.2, neither 0.6 nor the product 0.12.
// The filter is on when either holds.
TEST_F(StageMusicTest, VolumeAndFilterFollowThePlace)
{
    struct Case {
        const char* what;
        bool paused;
        bool sideRoom;
        float volume;
        bool filter;
    };
    const Case cases[] = {
        {"a plain level", false, false, 1.0f, false},
        {"a side room", false, true, 0.6f, true},
        {"paused", true, false, 0.2f, true},
        {"paused in a side room", true, true, 0.2f, true},
    };
    StageController::Stage = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage->m_IsPaused = c.paused;
        level->m_IsSideRoom = c.sideRoom;
        stage->UpdateMusic(true);
        EXPECT_FLOAT_EQ(music.playVolume, c.volume);
        EXPECT_EQ(music.filter, c.filter);
    }
}

TEST_F(StageMusicTest, TheTrackFollowsTheRoom)
{
    struct Case {
        const char* what;
        ThemeId theme;
        int stageNumber;
        SpecialRoomType type;
        bool bossLevel;
        bool bossReady;
        std::string track;   // empty: the music fades instead
    };
    // The two HIVE rows differ only in bossReady: false fades, true plays. CHRYSTAL_CORE plays its
    // boss track with bossReady still false, so that theme does not wait for the hook.
    const Case cases[] = {
        {"the water theme", ThemeId::WATER, 1, SpecialRoomType::NONE, false, false, "bgm_fountain"},
        {"a boss room waits for its boss", ThemeId::HIVE, 3, SpecialRoomType::BOSS, true, false, ""},
        {"then plays the boss track", ThemeId::HIVE, 3, SpecialRoomType::BOSS, true, true, "bgm_hive_boss"},
        {"the final theme's boss plays at once", ThemeId::CHRYSTAL_CORE, 1, SpecialRoomType::BOSS, true, false,
         "bgm_enchantress_boss"},
        {"stage 3's decision room is quiet", ThemeId::WATER, 3, SpecialRoomType::DECISION_ROOM, false, false, ""},
        {"a maze room is ominous", ThemeId::DK_CASTLE, 2, SpecialRoomType::MAZE_NORMAL, false, false, "bgm_ominous_room"},
    };
    for (const Case& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.what);
        StageController::Theme = c.theme;
        StageController::Stage = c.stageNumber;
        level->m_SpecialType = c.type;
        level->m_IsBossLevel = c.bossLevel;
        StageFlowLinks::LevelHooks().bossMusicReady = [&] { return c.bossReady; };
        music.calls.clear();
        music.played.clear();
        stage->UpdateMusic(false);
        if (c.track.empty()) {
            EXPECT_EQ(music.calls, std::vector<std::string>{"fade"});
        } else {
            EXPECT_EQ(music.played, std::vector<std::string>{c.track});
        }
    }
}

// A shut ambush room plays the ambush track unfiltered, a maze room too; once its door is open
// again the room's own track comes back.
TEST_F(StageMusicTest, AnActiveAmbushPlaysTheAmbushTrack)
{
    struct Case {
        const char* what;
        SpecialRoomType type;
        bool sideRoom;
        bool shut;
        std::string track;
        bool filter;
    };
    // The shut door decides over both the room type and the side room: the second row would be
    // filtered without the ambush, and the third would play the maze track. The open rows still
    // have the door in the room, so its mere presence must not count.
    const Case cases[] = {
        {"an ambush", SpecialRoomType::NONE, false, true, "bgm_ambush", false},
        {"an ambush in a side room", SpecialRoomType::NONE, true, true, "bgm_ambush", false},
        {"a maze room's ambush", SpecialRoomType::MAZE_NORMAL, false, true, "bgm_ambush", false},
        {"an open ambush room", SpecialRoomType::NONE, false, false, "bgm_smeltworks", false},
        {"an open maze room", SpecialRoomType::MAZE_NORMAL, false, false, "bgm_ominous_room", false},
    };
    Door::RegisterTemplates();
    StageController::Theme = ThemeId::SMELT_WORKS;
    StageController::Stage = 2;
    level->m_Width = 20;
    level->m_Height = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level->m_AmbushDoors.clear();
        level->m_SpecialType = c.type;
        level->m_IsSideRoom = c.sideRoom;
        engine::SceneObject& object = engine::Templates::Instantiate(std::string(Door::kTemplateName));
        object.SetPosition(engine::Vec3{80.0f, -100.0f, 0.0f});
        object.GetComponent<ObjectImporter>()->ApplyInitData({"Door", level, 5, 6, 0, false});
        StepFixed();
        if (c.shut) object.GetComponent<Door>()->Close();
        music.played.clear();
        stage->UpdateMusic(false);
        EXPECT_EQ(music.played, std::vector<std::string>{c.track});
        EXPECT_EQ(music.filter, c.filter);
        // Destroyed at once rather than at the end of a frame, so a shut door cannot carry over
        // into the next case.
        engine::DestroyImmediate(&object);
    }
    level->m_AmbushDoors.clear();
    level->m_IsSideRoom = false;
    level->m_SpecialType = SpecialRoomType::NONE;
}

TEST_F(StageMusicTest, MushroomTracksAlternateBetweenRuns)
{
    StageController::Theme = ThemeId::MUSHROOM;
    StageController::Stage = 1;
    std::vector<std::string> tracks;
    for (int run = 0; run < 3; ++run) {
        // Clearing this flag makes the next update count as a new run; the saved index, which
        // outlasts the run, carries the alternation.
        GameSessionController::HasPlayedMushroomTrackInRun = false;
        stage->UpdateMusic(false);
        stage->UpdateMusic(false);   // a second update in the same run keeps the track
        // Taken after the second update. If that one switched too, each run would go alt, plain,
        // and this list would hold the plain track three times.
        tracks.push_back(music.played.front());
    }
    EXPECT_EQ(tracks, (std::vector<std::string>{"bgm_mushroom_mines_alt", "bgm_mushroom_mines", "bgm_mushroom_mines_alt"}));
    EXPECT_EQ(SaveManager::GetInt(GameSessionController::kMushroomTrackIndexKey), 1);
    // An index out of range, above or below, reads as 0, so a bad saved value still selects a
    // track.
    EXPECT_EQ(StageMusic::ReadMushroomTrackIndex(7), 0);
    EXPECT_EQ(StageMusic::ReadMushroomTrackIndex(-1), 0);
}

TEST_F(StageMusicTest, TheHubPlaysItsFourLayersAndCrossFades)
{
    StageController::Stage = 0;
    StageController::inTitleScreen = false;
    const struct {
        const char* room;
        int layer;
    } cases[] = {{"lvl_overworld_pit", 0}, {"lvl_overworld_guild", 3}, {"lvl_overworld_guild_secret", 3}};
    // The room's name changes the layer alone: the same list starts at volume 0.5 in all three
    // rooms, with CrossFade going to 0 for the pit and 3 for both guild rooms.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        level->m_SourceName = c.room;
        stage->UpdateMusic(false);
        EXPECT_EQ(music.played, StageMusic::kOverworldLayers);
        EXPECT_EQ(music.played.front(), "amb_overworld");
        EXPECT_FLOAT_EQ(music.playVolume, 0.5f);
        EXPECT_EQ(music.layer, c.layer);
    }
    StageController::inTitleScreen = true;
}

// The smuggler bagging the hero fades the hub's layers instead of replaying them; once it is over
// the layers play again.
TEST_F(StageMusicTest, TheHubsMusicFadesWhileTheSmugglerBagsTheHero)
{
    StageController::Stage = 0;
    StageController::inTitleScreen = false;
    level->m_SourceName = "lvl_overworld_left";
    bool bagging = true;
    // Reads bagging by reference, so flipping the local below changes the answer without setting
    // the hook again.
    StageLinks::StageHooks().hubMusicFadesForSack = [&bagging] { return bagging; };
    stage->UpdateMusic(false);
    EXPECT_EQ(music.calls, (std::vector<std::string>{"fade"}));
    ASSERT_EQ(music.fades.size(), 1u);
    EXPECT_FLOAT_EQ(music.fades[0].first, 0.0f);
    bagging = false;
    music.calls.clear();
    stage->UpdateMusic(false);
    EXPECT_EQ(music.calls, (std::vector<std::string>{"play"}));
    // The fixture's destructor resets StageFlowLinks but not StageLinks, and this hook refers to a
    // local of this test.
    StageLinks::Reset();
    StageController::inTitleScreen = true;
}

// A new request can only lengthen the fade. Traced: 125 less 25 steps leaves 100, 75 is ignored,
// 300 replaces 100, and -5 is ignored; 299 steps then leave 1 with the state still OUT, and the
// 300th ends the fade.
TEST_F(StageMusicTest, AForcedFadeIsNeverShortened)
{
    StageController::Stage = 1;
    stage->FadeOutMusicForDuration(125);
    EXPECT_EQ(stage->m_CurForceFadeOutState, StageMusic::FORCE_FADE_OUT_STATE::OUT);
    for (int i = 0; i < 25; ++i) stage->StepForcedMusicFade();
    stage->FadeOutMusicForDuration(75);   // 100 left: stays 100
    EXPECT_EQ(stage->m_ForceFadeOutMusicTimer, 100);
    stage->FadeOutMusicForDuration(300);
    EXPECT_EQ(stage->m_ForceFadeOutMusicTimer, 300);
    stage->FadeOutMusicForDuration(-5);
    EXPECT_EQ(stage->m_ForceFadeOutMusicTimer, 300);
    for (int i = 0; i < 299; ++i) stage->StepForcedMusicFade();
    EXPECT_EQ(stage->m_CurForceFadeOutState, StageMusic::FORCE_FADE_OUT_STATE::OUT);
    // Emptied so that the entry read below comes from the final step, the one that raises the
    // volume again.
    music.fades.clear();
    stage->StepForcedMusicFade();
    EXPECT_EQ(stage->m_CurForceFadeOutState, StageMusic::FORCE_FADE_OUT_STATE::NONE);
    ASSERT_FALSE(music.fades.empty());
    EXPECT_FLOAT_EQ(music.fades.back().first, 1.0f) << "back to the target volume";
    EXPECT_FLOAT_EQ(music.fades.back().second, 0.1f);
}

} // namespace

namespace {
TEST_F(StageMusicTest, AMinigamePlaysItsTrackUnmuffledOrHoldsTheMusicOut)
{
    struct Case {
        const char* name;
        bool plays, controls, sideRoom;
        const char* call;
        bool filter;
    };
    // Row one sits in a side room yet expects no filter, so playing a minigame lifts the muffling.
    // Controlling without playing turns the update into a fade.
    const Case cases[] = {
        {"playing, in a side room", true, true, true, "play", false},
        {"controlling only (its swipes, dialogues)", false, true, false, "fade", false},
        {"no minigame", false, false, false, "play", false},
    };
    StageController::Stage = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageFlowLinks::LevelHooks().minigamePlaysMusic = [&c] { return c.plays; };
        StageFlowLinks::LevelHooks().minigameControlsMusic = [&c] { return c.controls; };
        level->m_IsSideRoom = c.sideRoom;
        music.calls.clear();
        music.played.clear();
        stage->UpdateMusic(false);
        ASSERT_FALSE(music.calls.empty());
        EXPECT_EQ(music.calls.back(), c.call);
        EXPECT_EQ(music.filter, c.filter);
        if (c.plays) {
            EXPECT_EQ(music.played, (std::vector<std::string>{"bgm_minigame"}));
        }
        // Both hooks hold a reference to this round's c, so they are dropped before the loop moves
        // on.
        StageFlowLinks::Reset();
    }
    level->m_IsSideRoom = false;
}
} // namespace
