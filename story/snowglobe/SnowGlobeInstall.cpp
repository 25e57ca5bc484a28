/*
 * Fills the hook slots that other systems call with small functions that ask the snow globe
 * sequence. Each hook looks the player up when it is called instead of keeping a pointer, so it
 * can be installed before a player exists and goes on working after one is destroyed. Without a
 * player the hooks fall back to a neutral answer such as false, zero or an empty optional.
 * InstallLinks assigns the slots and RegisterTemplates makes the objects known by name.
 */
#include "story/snowglobe/SnowGlobeInstall.hpp"

#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/framework/SnowGlobeLink.hpp"
#include "gear/relics/RelicLinks.hpp"
#include "items/ItemsLinks.hpp"
#include "items/follow/Keyhole.hpp"
#include "levelgen/Level.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/links/HeroCutsceneLinks.hpp"
#include "stage/links/LevelEntryLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "story/cutscenes/CutsceneTriggers.hpp"
#include "story/snowglobe/SnowGlobe.hpp"
#include "story/snowglobe/SnowGlobeEffects.hpp"
#include "story/snowglobe/SnowGlobeEnemySpawn.hpp"
#include "story/snowglobe/SnowGlobeParticle.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"
#include "story/tower/FallingTowerOfDusk.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"

namespace SnowGlobeInstall {

// A missing player counts as not playing, so callers need no check of their own.
bool SnowGlobePlaying()
{
    const SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
    return player && player->IsPlaying();
}

void RegisterTemplates()
{
    SnowGlobe::RegisterTemplate();
    SnowGlobeEffects::RegisterTemplate();
    SnowGlobeEnemySpawn::RegisterTemplate();
    SnowGlobeParticle::RegisterTemplates();
    FallingTowerOfDusk::RegisterTemplate();
}

void InstallLinks()
{
    StageFlowLinks::LevelHooks().playDueSnowGlobe = [](Level&) {
        SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
        // The check marks the level as asked, so this hook can start a sequence at most once for a
        // level in a stage.
        if (!player || !SnowGlobeSequencePlayer::CheckForSnowGlobeSequenceInCurrentLevel()) return false;
        player->PlaySequence();
        // PlaySequence starts nothing when the form is none, so the answer comes from the player's
        // state and not from the call having been made.
        return player->IsPlaying();
    };
    LevelEntryLinks::Get().stopDiggingForSnowGlobe = [](Level&) {
        const SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
        // Digging is stopped ahead of time, on the forecast for the decision room, before any
        // sequence plays.
        if (player && player->DecisionRoomWillHaveSnowGlobe()) SnowGlobeSequencePlayer::ToggleDigging(false);
    };
    HealthBarLinks::Poison().tearsOfMercyTempPipsLost = [] {
        const SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
        // Outside a sequence the count reads as 0, whatever the member holds.
        return player && player->IsPlaying() ? player->tearsOfMercyNumTempPipsLost : 0;
    };
    HeroCutsceneLinks::Get().snowGlobeMakesHeroSkid = [] { return SnowGlobeSequencePlayer::PlayerShouldSkidDuringSnowGlobe(); };
    HeroCutsceneLinks::Get().heroRunsTowardsSnowGlobeBag = [](const Player& hero) {
        return SnowGlobeSequencePlayer::IsPlayerRunningTowardsBag(hero);
    };
    HealthBarLinks::Poison().tearsOfMercyPipLost = [](bool temporary) {
        if (SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance()) player->OnTearsOfMercyPipLost(temporary);
    };
    EnemyStoryHooks::Get().addSnowGlobeDebris = [](engine::SceneObject& object) { SnowGlobeSequencePlayer::AddCustomDebris(object); };
    SnowGlobeLink::Services().addTrackedPooledObject = [](std::string_view key) { SnowGlobeSequencePlayer::AddTrackedPooledObject(key); };
    SnowGlobeLink::Services().addCustomDebris = [](engine::SceneObject& object) { SnowGlobeSequencePlayer::AddCustomDebris(object); };
    InfoBubbleLinks::Get().snowGlobePlaying = [] { return SnowGlobePlaying(); };
    FollowLinks::Get().snowGlobePlaying = [] { return SnowGlobePlaying(); };
    RelicLinks::Get().snowGlobePlaying = [] { return SnowGlobePlaying(); };
    // The ghost may not land where a sequence plays or is due.
    RelicLinks::Get().snowGlobeInLevel = [](const Level& level) {
        const SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
        if (!player) return false;
        // While a sequence plays the answer is yes for whichever level is asked about.
        if (player->IsPlaying()) return true;
        // The cast is needed because LevelCanHaveSnowGlobe takes a mutable level. The second test
        // matters as well, since a room can qualify while the next form is none.
        return SnowGlobeSequencePlayer::LevelCanHaveSnowGlobe(const_cast<Level*>(&level)) && player->NextSequenceIsLongOrShort();
    };
    RelicLinks::Get().snowGlobeFloorCentreY = []() -> std::optional<float> {
        const SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
        // An empty result tells the caller that there is no arena floor to go by, which a height
        // of 0 could not.
        if (!player || !player->IsPlaying()) return std::nullopt;
        return player->GetFloorCentreWorld().y;
    };
    PickupStoryLinks::Get().snowGlobeGemAnchor = []() -> std::optional<engine::Vec3> {
        const SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
        const SnowGlobe* globe = player && player->IsPlaying() ? player->Objects() : nullptr;
        if (!globe) return std::nullopt;
        return globe->GemSuckAnchor();
    };
    // The cutscene rules preload the snow cutscene that will follow the sequence.
    CutsceneTriggers::Quest().nextSnowGlobeSequence = [] {
        const SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
        CutsceneObject::ID after = CutsceneObject::ID::CUT_SNOW_1;
        // Asking is free of side effects: GetNextSequenceToPlay reads the save without advancing
        // the rotation. Its second result, the cutscene, is dropped here.
        return player ? player->GetNextSequenceToPlay(after) : SnowGlobeSequencePlayer::kNone;
    };
    CutsceneTriggers::Quest().snowGlobeFollowUp = [] {
        const SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
        CutsceneObject::ID after = CutsceneObject::ID::CUT_SNOW_1;
        // Here the form is dropped and the cutscene written into the argument is kept; without a
        // player it stays CUT_SNOW_1.
        if (player) player->GetNextSequenceToPlay(after);
        return after;
    };
}

} // namespace SnowGlobeInstall
