/*
 * Picks the stage's music and sends it to an output, which is the sound service unless SetOutput
 * has put another in its place. UpdateMusic first settles volume, filter and track from the pause
 * state, the room and the hooks, then decides whether that track plays or fades, and lets a forced
 * fade have the last word. FadeOutMusicForDuration starts such a fade and StepForcedMusicFade
 * counts it down, both by setting the fade state and running UpdateMusic again. The state goes
 * from OUT through a brief IN to NONE.
 */
#include "stage/StageMusic.hpp"

#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
// Measured against the usual target of 1.0. UpdateMusic tests the pause before the side room, so
// pausing inside a side room gives 0.2 and not 0.6.
constexpr float kPausedVolume = 0.2f;
constexpr float kFilteredVolume = 0.6f;
constexpr float kOverworldVolume = 0.5f;
constexpr float kFadeRate = 0.02f;
constexpr std::string_view kMinigameTrack = "bgm_minigame";

// Looks the sound service up again on each call, so the output can be used while no service
// exists: requests are then dropped and the volume reads as 0.
class SoundServiceOutput final : public IStageMusicOutput {
public:
    void PlayMusic(const std::vector<std::string>& names, float volume, bool loop) override
    {
        if (SoundManager* s = SoundManager::Instance()) s->PlayMusic(names, volume, 0.0f, loop);
    }
    void FadeOutMusic(float target, float changeValue) override
    {
        if (SoundManager* s = SoundManager::Instance()) s->FadeOutMusic(target, changeValue);
    }
    void StopMusic() override
    {
        if (SoundManager* s = SoundManager::Instance()) s->StopMusic();
    }
    void CrossFade(int layer) override
    {
        if (SoundManager* s = SoundManager::Instance()) s->CrossFade(layer);
    }
    void SetSideRoomFilter(bool on) override
    {
        SoundManager* s = SoundManager::Instance();
        if (!s) return;
        if (on) {
            s->StartSideRoomAudioFilter();
        } else {
            s->StopSideRoomAudioFilter();
        }
    }
    void SetStopMusicWhenSilent(bool stop) override
    {
        if (SoundManager* s = SoundManager::Instance()) s->ToggleStopMusicWhenSilent(stop);
    }
    float MusicCurrentVolume() const override
    {
        const SoundManager* s = SoundManager::Instance();
        return s ? s->MusicCurrentVolume() : 0.0f;
    }
};

// Returns a reference to the pointer, so SetOutput assigns through the same call that Output
// reads. As a local static it is ready at first use, whatever the start-up order.
IStageMusicOutput*& Installed()
{
    static IStageMusicOutput* output = nullptr;
    return output;
}

// False for a null level, which lets UpdateMusic ask about room types before there is a current
// level.
bool IsType(const Level* level, SpecialRoomType type) { return level && level->m_SpecialType == type; }
} // namespace

namespace StageMusic {

std::string ThemeTrack(ThemeId theme, int mushroomTrackIndex)
{
    switch (theme) {
    case ThemeId::MUSHROOM: return mushroomTrackIndex == 1 ? "bgm_mushroom_mines_alt" : "bgm_mushroom_mines";
    case ThemeId::SMELT_WORKS: return "bgm_smeltworks";
    case ThemeId::WATER: return "bgm_fountain";
    case ThemeId::HIVE: return "bgm_hive";
    case ThemeId::MAGIC_LANDFILL: return "bgm_magic_landfill";
    case ThemeId::DK_CASTLE: return "bgm_dk_castle";
    case ThemeId::CHRYSTAL_CORE: return "bgm_crystal_core";
    }
    // Reached only by a value outside the cases above; without a default label the compiler can
    // warn when a new theme has no track.
    return "bgm_mushroom_mines";
}

std::string BossTrack(ThemeId theme, bool genieBossRoom)
{
    // Tested before the theme, so the genie's fight sounds the same in any theme.
    if (genieBossRoom) return "bgm_genie_boss";
    switch (theme) {
    case ThemeId::MUSHROOM: return "bgm_mushroom_mines_boss";
    case ThemeId::SMELT_WORKS: return "bgm_smeltworks_boss";
    case ThemeId::WATER: return "bgm_fountain_boss";
    case ThemeId::HIVE: return "bgm_hive_boss";
    case ThemeId::MAGIC_LANDFILL: return "bgm_magic_landfill_boss";
    case ThemeId::DK_CASTLE: return "bgm_dk_castle_boss";
    case ThemeId::CHRYSTAL_CORE: return "bgm_enchantress_boss";
    }
    return "bgm_mushroom_mines_boss";
}

// Folds any stored number other than 1 into 0, so a damaged or missing value still names one of
// the two tracks: 7 reads as 0, and the next run's flip gives 1.
int ReadMushroomTrackIndex(int saved) { return saved == 1 ? 1 : 0; }

IStageMusicOutput& Output()
{
    static SoundServiceOutput service;
    IStageMusicOutput* installed = Installed();
    return installed ? *installed : service;
}

// The output is not owned: the caller keeps it alive until it installs another, or nullptr to go
// back to the sound service.
void SetOutput(IStageMusicOutput* output) { Installed() = output; }

} // namespace StageMusic

void StageController::UpdateMusic(bool instant)
{
    IStageMusicOutput& out = StageMusic::Output();
    // Set on every update, which also undoes the false left by an earlier forced fade-out.
    out.SetStopMusicWhenSilent(true);
    const Level* level = m_CurrentLevel;
    const std::string levelName = level ? level->m_SourceName : std::string();
    const bool overworld = Stage == 0;

    bool filter = false;
    float target = 1.0f;
    if (m_IsPaused) {
        filter = true;
        target = kPausedVolume;
    } else if ((level && level->m_IsSideRoom) || (overworld && levelName.ends_with("lvl_overworld_guild_secret"))) {
        filter = true;
        target = kFilteredVolume;
    }

    const bool genieRoom = IsType(level, SpecialRoomType::GENIE_BOSS);
    // Magic bag, vault and endless tower rooms share the theme's boss track with the real boss
    // rooms.
    const bool bossKind = IsType(level, SpecialRoomType::BOSS) || IsType(level, SpecialRoomType::MAGIC_BAG) ||
                          IsType(level, SpecialRoomType::VAULT) || IsType(level, SpecialRoomType::ENDLESS_TOWER) || genieRoom;
    const bool ambush = IsAmbushActive();
    const bool minigameTrack = StageFlowLinks::LevelHooks().minigamePlaysMusic();
    // True for a minigame that takes charge of the music without a track of its own; the stage's
    // music then fades below.
    const bool minigameSilence = !minigameTrack && StageFlowLinks::LevelHooks().minigameControlsMusic();
    std::vector<std::string> track;
    // The order is the priority. An ambush replaces the maze's track but not a boss room's,
    // because bossKind is tested before ambush.
    if (minigameTrack) {
        track = {std::string(kMinigameTrack)};
        filter = false;   // never muffled as a side room's
    } else if (overworld) {
        track = StageMusic::kOverworldLayers;
    } else if ((IsType(level, SpecialRoomType::MAZE_START) || IsType(level, SpecialRoomType::MAZE_NORMAL)) && !ambush) {
        track = {"bgm_ominous_room"};
    } else if (bossKind) {
        track = {StageMusic::BossTrack(Theme, genieRoom)};
    } else if (ambush) {
        // The fight is played loud, even in a side room.
        track = {"bgm_ambush"};
        filter = false;
    } else {
        // The flag limits the flip to once a run; without it each update, such as one after a
        // pause, would swap the track. A stored 0 becomes 1 and picks the alternative track, and
        // the next run goes back to 0.
        if (Theme == THEME_ID::MUSHROOM && !GameSessionController::HasPlayedMushroomTrackInRun) {
            // Successive runs alternate between the two mushroom tracks.
            GameSessionController::MushroomTrackIndex =
                (StageMusic::ReadMushroomTrackIndex(GameSessionController::MushroomTrackIndex) + 1) % 2;
            SaveManager::SetInt(GameSessionController::kMushroomTrackIndexKey, GameSessionController::MushroomTrackIndex);
            GameSessionController::HasPlayedMushroomTrackInRun = true;
        }
        track = {StageMusic::ThemeTrack(Theme, StageMusic::ReadMushroomTrackIndex(GameSessionController::MushroomTrackIndex))};
    }
    // Sent only now because the minigame and ambush branches may have cleared the filter.
    out.SetSideRoomFilter(filter);

    // A new track starts at its target volume either way; the service fades between tracks itself.
    (void)instant;
    // Captures by reference, so it uses the track and target as they stand when it is called.
    auto play = [&] { out.PlayMusic(track, target, true); };
    auto fade = [&](float rate) { out.FadeOutMusic(0.0f, rate); };
    const auto& bossReady = StageFlowLinks::LevelHooks().bossMusicReady;
    const auto& defeatFades = StageFlowLinks::LevelHooks().bossDefeatFadesMusic;
    std::string cutsceneTrack;
    bool cutsceneLoops = true;
    // From here the choice is between playing and fading, and the first match wins: a cutscene
    // outranks a minigame, which outranks the room.
    if (StageFlowLinks::LevelHooks().cutsceneFadesMusic()) {
        fade(kFadeRate);
    } else if (StageFlowLinks::LevelHooks().cutsceneMusic(cutsceneTrack, cutsceneLoops)) {
        out.PlayMusic({cutsceneTrack}, target, cutsceneLoops);
    } else if (minigameTrack) {
        play();
    } else if (minigameSilence) {
        fade(kFadeRate);
    } else if (!overworld) {
        if ((defeatFades && defeatFades()) || IsGenieConfession) {
            fade(kFadeRate);
        } else if (IsType(level, SpecialRoomType::TOMB_ROOM) || IsType(level, SpecialRoomType::VAULT_ENTRANCE)) {
            // Half the usual rate, so these rooms fall silent more slowly.
            fade(0.01f);
        } else if ((level && level->m_IsBossLevel) || genieRoom) {
            // A boss level stays silent until the hook reports the boss ready; the crystal core
            // does not wait. The test is the level's own flag and not bossKind, so a vault without
            // that flag skips the wait.
            if (Theme == THEME_ID::CHRYSTAL_CORE || (bossReady && bossReady())) {
                play();
            } else {
                fade(kFadeRate);
            }
        } else if (Stage == 3 && (IsType(level, SpecialRoomType::POST_BOSS) || IsType(level, SpecialRoomType::DECISION_ROOM))) {
            // After the last stage's boss the music fades; on earlier stages the same rooms play
            // their track.
            fade(kFadeRate);
        } else {
            play();
        }
    } else if (!inTitleScreen && !StageLinks::StageHooks().hubMusicHeld() && !StageLinks::StageHooks().hubMusicFadesForSack()) {
        int layer = 0;
        // Both names are needed, since ends_with on the shorter one does not match the secret
        // room's longer name.
        if (levelName.ends_with("lvl_overworld_guild") || levelName.ends_with("lvl_overworld_guild_secret")) layer = 3;
        if (levelName.ends_with("lvl_overworld_left") && StageLinks::StageHooks().newLeftSideMusic()) layer = 1;
        m_HasPlayedOverworldMusic = true;
        out.PlayMusic(track, kOverworldVolume, true);
        out.CrossFade(layer);
        // Keeps the forced fade-in below at the hub's 0.5 instead of raising it to 1.0.
        target = kOverworldVolume;
    } else {
        fade(kFadeRate);
    }

    // Comes last so that it overrides whatever was started above. IN uses the fade call to raise
    // the volume back to the target.
    if (m_CurForceFadeOutState == StageMusic::FORCE_FADE_OUT_STATE::IN) {
        out.FadeOutMusic(target, 0.1f);
    } else if (m_CurForceFadeOutState == StageMusic::FORCE_FADE_OUT_STATE::OUT) {
        out.FadeOutMusic(0.0f, 0.2f);
        // Keeps the silent track from being stopped, so there is still something to bring back
        // when the timer ends.
        out.SetStopMusicWhenSilent(false);
    }
}

void StageController::FadeOutMusicForDuration(int duration)
{
    // Negative requests are ignored. Zero is accepted and starts a fade with no countdown, as
    // StepForcedMusicFade passes over a timer of 0.
    if (duration < 0) return;
    if (m_CurForceFadeOutState == StageMusic::FORCE_FADE_OUT_STATE::OUT && m_ForceFadeOutMusicTimer > 0) {
        // Never shortened: the longer of what is left and what is asked.
        m_ForceFadeOutMusicTimer = std::max(m_ForceFadeOutMusicTimer, duration);
        return;
    }
    m_ForceFadeOutMusicTimer = duration;
    // Has to be set before the update, which reads it to apply the fade.
    m_CurForceFadeOutState = StageMusic::FORCE_FADE_OUT_STATE::OUT;
    UpdateMusic(false);
}

// Takes one off the timer per call, so a duration is a number of calls: with 3, the third call
// brings the music back.
void StageController::StepForcedMusicFade()
{
    if (m_CurForceFadeOutState != StageMusic::FORCE_FADE_OUT_STATE::OUT || m_ForceFadeOutMusicTimer <= 0) return;
    if (--m_ForceFadeOutMusicTimer == 0) {
        // IN lasts for this single update; left standing, it would force the volume on every later
        // one.
        m_CurForceFadeOutState = StageMusic::FORCE_FADE_OUT_STATE::IN;
        UpdateMusic(false);
        m_CurForceFadeOutState = StageMusic::FORCE_FADE_OUT_STATE::NONE;
    }
}
