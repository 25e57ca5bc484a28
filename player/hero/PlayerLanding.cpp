// The slam that begins every stage (landing animation, shake, shock-waves, stage-name banner, the
// heads-up display sliding in), the boss-defeat slam, the owl-petting pose and the landing dust.
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Templates.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "player/hero/links/HeroChestLinks.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/hero/Player.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/PlayerSorting.hpp"

namespace {
constexpr float kBannerDelaySeconds = 0.01f;
constexpr float kLoneBannerDelaySeconds = 0.2f;
constexpr float kHudSlideDelaySeconds = 0.01f;
// Shock-waves: one row below the 16-unit row nearest the hero, either side of it.
constexpr float kShockRow = 16.0f;
// Horizontal distance of each shock-wave from the hero: PlayLandingEffect puts one 13 units to the
// right and one 13 units to the left.
constexpr float kShockSide = 13.0f;
constexpr float kBossDefeatFallSpeed = 600.0f;
constexpr int kDustSortingAbove = 50;

constexpr std::string_view kFirstLand = "first land";
constexpr std::string_view kFirstLandVault = "first land for vault room";
constexpr std::string_view kFirstLandScrewdriver = "first land for screwdriver";
constexpr std::string_view kFirstLandZirovemare = "first land zirovemare";
constexpr std::string_view kFirstLandMoleThief = "first land mole thief steal";
constexpr std::string_view kDropToRandomArmour = "drop to random armour";
constexpr std::string_view kSackLandSlam = "sack land slam";
constexpr std::string_view kDustMasked = "mlf dust puff small masked";
constexpr float kMaskedDustReach = 160.0f;
constexpr float kSpelunkerCameraOffset = -20.0f;
constexpr std::string_view kTrowelSound = "player_trowel";
constexpr std::string_view kVeravaSound = "player_verava";
constexpr std::string_view kLandSlamSound = "player_land_slam";
constexpr std::string_view kVictorySound = "victory new";
constexpr std::string_view kDustSmall = "dust puff small";
constexpr std::string_view kDustCloudPlatform = "dust puff small overworld cloud platform";
constexpr std::string_view kDropLandEffect = "drop land effect";

// Answers false when there is no stage or no current level, so callers then treat the place as not
// being a room of the asked type.
bool CurrentLevelIs(SpecialRoomType type)
{
    const IStageLink* stage = StageLink::Current();
    const ILevelLink* level = stage ? stage->CurrentLevel() : nullptr;
    return level && level->SpecialRoomType() == static_cast<int>(type);
}

// The sound hook is optional; while it is unset the sound is dropped and the landing goes on
// without it.
void PlayEffectSound(const Player& hero, std::string_view sound, float volume)
{
    if (hero.m_Effects.playSound) hero.m_Effects.playSound(sound, volume);
}
} // namespace

// Stages count from 1. Stage 2 of a theme named "Plains" gives "Plains II", while in Arabic the
// numeral goes first, "II Plains". With numeralless set the name comes back untouched, whatever
// the stage and language.
std::string Player::StageNameText(std::string_view themeName, int stage, std::string_view language, bool numeralless)
{
    if (numeralless) return std::string(themeName);
    const bool fullWidth = language == "Japanese" || language == "Simplified Chinese" || language == "Traditional Chinese";
    static constexpr std::string_view kNumerals[] = {"I", "II", "III"};
    static constexpr std::string_view kFullWidth[] = {"Ｉ", "ＩＩ", "ＩＩＩ"};
    // Guards the table lookups below, which use stage - 1 as index into three entries. A stage of
    // 0 or 4 gets the bare theme name instead of reading outside the tables.
    if (stage < 1 || stage > 3) return std::string(themeName);
    const std::string numeral(fullWidth ? kFullWidth[stage - 1] : kNumerals[stage - 1]);
    if (language == "Arabic") return numeral + " " + std::string(themeName);
    return std::string(themeName) + " " + numeral;
}

// Works only on its arguments and the translations, so the choice does not depend on the hero's
// state. The early returns hand back a banner whose shown flag was never set here; the paths that
// did choose a text meet at the end, where shown is switched on.
Player::StageBanner Player::ChooseStageBanner(int wellType, std::string_view relicItemId, bool vault, ThemeId theme,
                                              std::string_view themeName, int stage, std::string_view language)
{
    StageBanner b;
    if (wellType == static_cast<int>(WellType::RELICS)) {
        if (relicItemId.empty()) return b;
        b.text = engine::Localization::Translate(std::string(relicItemId) + "_CHALLENGE");
        b.delaySeconds = kLoneBannerDelaySeconds;
    } else if (wellType == static_cast<int>(WellType::BONUS)) {
        b.text = engine::Localization::Translate("BONUS_STAGE");
        b.delaySeconds = kLoneBannerDelaySeconds;
        b.style = static_cast<int>(IHeroHudLink::BannerStyle::BONUS);
    } else {
        // The vault is checked only in this branch, so an ordinary well with a vault gets no name
        // and no potion, while a bonus well is announced whether or not vault is set.
        if (vault) return b;
        // This theme is shown by its name alone, without a numeral, and waits 0.2 seconds instead
        // of 0.01.
        const bool alone = theme == ThemeId::CHRYSTAL_CORE;
        b.text = StageNameText(themeName, stage, language, alone);
        b.delaySeconds = alone ? kLoneBannerDelaySeconds : kBannerDelaySeconds;
        b.showsPotion = true;
    }
    b.shown = true;
    return b;
}

// The choice of landing, the loss of items, the effects, the banner and the HUD slide follow from
// values read near the top: well, loseItems and vault. The landing must be chosen before the
// roulette is stopped, because ChooseStartLanding asks whether it is spinning.
void Player::PlayStartLandSlam()
{
    IHeroGearLink& gear = HeroGearLink::Current();
    const LevelGenerator* generator = LevelGenerator::Current();
    // The well type falls back to 0 when there is no generator or it has no parameters yet.
    const int well = generator && generator->m_WellParameters ? static_cast<int>(generator->m_WellParameters->wellType) : 0;
    // The zirovemare rule takes the temporary buffs and moves from the second stage of a run on.
    const bool loseItems = DifficultySettings::IsOn(DifficultySettings::ID::REMOVE_PLAYER_ITEM) && StageLink::StageNumber() == 1 &&
                           GameSessionController::StageCountInRun > 1 && well == static_cast<int>(WellType::NORMAL);
    m_WillPlayDropLandAnim = false;
    gear.StopArmourRouletteSound();
    const bool vault = CurrentLevelIs(SpecialRoomType::VAULT);
    const std::string_view landing = ChooseStartLanding(vault, loseItems);
    if (landing == kSackLandSlam) {
        PlayEffectSound(*this, kTrowelSound, 0.7f);
        PlayEffectSound(*this, kVeravaSound, 0.9f);
    } else if (landing == kDropToRandomArmour) {
        // The roulette itself stops only now, after the choice above has used its spinning state;
        // until here only its sound was silenced.
        gear.StopArmourRoulette();
    }
    if (m_Anim && m_Anim->HasAnimation(landing)) {
        PlayAnimation(landing, landing == kFirstLandMoleThief);
    } else {
        engine::Log::Warning("Player: no \"" + std::string(landing) + "\" animation; the landing ends at once");
        // Without the clip there is no animation whose end could finish the landing, so it is
        // finished directly. The shake, the shock-waves and the banner below still happen.
        EndFirstLand();
    }

    // The loss does not depend on which animation won. A hero arriving in the smuggler's sack
    // plays the sack slam, which ranks higher, and still loses the items when loseItems is true.
    if (loseItems) LoseItemForZirovemare(HeroChestLinks::Current().tempBuffsAndMoves(*this));
    PlayEffectSound(*this, kLandSlamSound, 1.0f);
    PlayLandingEffect();
    if (m_Effects.slamShake) m_Effects.slamShake();

    const ThemeId theme = StageLink::Theme();
    std::string name;
    if (const AssetCatalogue* catalogue = AssetCatalogue::Instance()) {
        // The theme's numeric value is used as the index into m_ThemeTileSets, so the order of
        // that table must follow the ThemeId values. The name stays empty when there is no
        // catalogue or the entry holds no term.
        const std::string& term = catalogue->m_ThemeTileSets[static_cast<size_t>(theme)].name;
        if (!term.empty()) name = engine::Localization::Translate(term);
    }
    // The relic room item's ID comes with the item table.
    StageBanner banner = ChooseStageBanner(well, {}, vault, theme, name, StageLink::StageNumber(),
                                           engine::Localization::CurrentLanguage());
    // Only the bonus banner keeps its own look in the zirovemare mode.
    if (banner.style == static_cast<int>(IHeroHudLink::BannerStyle::NORMAL) &&
        GameSessionController::GameMode() == GameSessionController::GAME_MODE::ZIROVEMARE) {
        banner.style = static_cast<int>(IHeroHudLink::BannerStyle::ZIROVEMARE);
    }
    IHeroHudLink& hud = HeroHudLink::Current();
    // StageBanner carries its style as an int, which is turned back into the HUD's enum here; new
    // styles must therefore keep matching values on both sides.
    if (banner.shown) hud.DisplayStageNameWithDelay(banner.text, banner.delaySeconds, static_cast<IHeroHudLink::BannerStyle>(banner.style));
    if (banner.showsPotion) hud.ShowPotionObject();
    if (!vault) {
        // The hero is passed as a parameter rather than captured. A coroutine copies its
        // parameters into its own frame, whereas captures live in the lambda object, a temporary
        // that is gone once this statement ends; a captured pointer would be read through a dead
        // object after the wait.
        StartRoutine([](Player* self) -> engine::Routine {
            co_await engine::WaitSeconds(kHudSlideDelaySeconds);
            self->SlideUIAfterLanding();
        }(this));
    }
    // The landing platform (a "start" chunk) starts the well's stage effect.
    if (StageController* controller = StageController::Instance()) {
        // A dynamic_cast of a null pointer gives null, so having no current level and having one
        // that is not a Level are both skipped by the test below.
        const Level* landed = dynamic_cast<const Level*>(controller->CurrentLevel());
        if (landed && landed->LevelName().find("start") != std::string::npos) controller->OnPlayerLandOnLandingPlatform();
    }
}

// The first match wins, so the order is the priority. In a vault with the roulette still spinning
// the result is "drop to random armour", not the vault landing, and the plain landing is left for
// when nothing else applies. The two arguments come from PlayStartLandSlam, which needs them for
// other steps as well.
std::string_view Player::ChooseStartLanding(bool vault, bool zirovemareTakesItems) const
{
    const IHeroGearLink& gear = HeroGearLink::Current();
    if (m_FallingInSmugglerSack) return kSackLandSlam;
    if (gear.OwlDrillSceneStartsHere()) return kFirstLandScrewdriver;
    if (gear.ArmourRouletteSpinning()) return kDropToRandomArmour;
    if (vault) return kFirstLandVault;
    if (zirovemareTakesItems) return kFirstLandZirovemare;
    if (gear.MoleThiefStage()) return kFirstLandMoleThief;
    return kFirstLand;
}

// The row comes from rounding the hero's height to a multiple of 16 and going one row down. At y =
// 100, 100 / 16 = 6.25 rounds to 6, giving 96, and the waves appear at 80. Both waves share this
// row.
void Player::PlayLandingEffect()
{
    const engine::Vec2 p = Position();
    const float row = kShockRow * std::nearbyint(p.y / kShockRow) - kShockRow;
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? p.x + kShockSide : p.x - kShockSide;
        engine::SceneObject* wave = engine::Templates::TryInstantiate(kDropLandEffect, {x, row, 0.0f});
        // The second wave, on the left, is the mirrored one. Negating its own x scale instead of
        // writing -1 keeps whatever size the template has. A missing template gives null and is
        // passed over.
        if (wave && side == 1) {
            engine::Vec3 scale = wave->LocalScale();
            wave->SetLocalScale(engine::Vec3{-scale.x, scale.y, scale.z});
        }
    }
}

// Started from a short wait in PlayStartLandSlam and not used for vaults there. The callback
// captures nothing and looks the health bar up when it runs, so it holds no pointer to the hero or
// to a bar that may have been replaced meanwhile.
void Player::SlideUIAfterLanding()
{
    // Back in: the trifle measures its steps again from the landing point, the curry hides the pips.
    HeroHudLink::Current().SlideHud(true, false, [] {
        IHealthBarLink* link = HealthBarLink::Current();
        if (HealthBar* bar = link ? link->PlayerHealthBar() : nullptr) {
            bar->TryResetTortileTrifle(false);
            bar->TryMakePipsInvisible();
        }
    });
}

// The vertical offset is chosen first and the camera told to settle afterwards, on both paths, so
// that it settles towards the new offset. Without a camera nothing happens.
void Player::ResetCameraFromFirstLand()
{
    CameraController* camera = CameraController::Instance();
    if (!camera) return;
    if (HeroGearLink::Current().CurrentLevelHasSpelunker()) {
        camera->SetYOffset(kSpelunkerCameraOffset, false);
    } else {
        camera->ResetCenterYOffset();
    }
    camera->CameraWillSettleOnStart();
}

void Player::ResumeControlFromFallingTowerOfDusk()
{
    IHeroGearLink& gear = HeroGearLink::Current();
    // When the owl's drill scene starts here the combo counter is left alone; the idle pose, the
    // input and the camera are restored in either case.
    if (!gear.OwlDrillSceneStartsHere()) gear.StartComboCounter(*this);
    PlayAnimation(IDLE, true);
    if (m_Input) m_Input->EnableInput(kTunnelLock);
    ResetCameraFromFirstLand();
}

// Prepares the hero for the fall, whatever he was doing before: the fall speed limit becomes 600,
// the scale returns to 1, and a shovel still in flight is called back so that it does not stay
// behind in the scene.
void Player::StartBossDefeatFall()
{
    m_MaxFallSpeed = kBossDefeatFallSpeed;
    GetObject().SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
    FlipImmediate(true);
    CatchBoomerang();
}

// Shares the shock-waves with the stage-start slam but plays the slam sound at half the volume and
// does not call the shake hook.
void Player::StartBossDefeatLandSlam()
{
    PlayAnimation("battle land start", false);
    PlayEffectSound(*this, kLandSlamSound, 0.5f);
    PlayLandingEffect();
}

void Player::EndBossDefeatLandSlam()
{
    PlayAnimation("battle land end", false);
    PlayEffectSound(*this, kVictorySound, 0.85f);
}

void Player::StartPetAnim()
{
    FlipImmediate(true);
    // The delegate is set before the clip starts, so the clip cannot reach its end without
    // EndPetOwl being called. It captures the hero, who must outlive the delegate.
    if (m_Anim && m_Anim->HasAnimation("pet owl")) m_Anim->SetEndOfAnimDelegate("pet owl", [this] { EndPetOwl(); });
    PlayAnimation("pet owl", true);
}

// Counterpart of StartPetAnim: the petting lock on the input is released and the states are reset
// before the gear side is told that the petting is over.
void Player::EndPetOwl()
{
    if (m_Input) m_Input->EnableInput(kPetOwlLock);
    ResetStates(true, true, true, true, true, false, false, false, nullptr, true);
    HeroGearLink::Current().EndOwlPetting(*this);
}

// One of three effects is spawned: the masked puff near a portal, the cloud-platform puff when the
// sorting asks for it, or else the plain small puff. Without a pool none of them appears.
void Player::SpawnLandingDust(float x, float y, float z)
{
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    // Near a portal of the magic landfill the dust is masked like the portal's surroundings.
    if (StageLink::Theme() == ThemeId::MAGIC_LANDFILL && HeroGearLink::Current().PortalHalfwayNear(Position(), kMaskedDustReach)) {
        SpawnPooled(kDustMasked, 0, {x, y}, 0.0f);
        return;
    }
    // This one answer decides both the effect's name and whether its sorting is copied, so the two
    // always agree.
    const bool matchSorting = m_Sorting && m_Sorting->MatchLandingDustToSortingLayer();
    engine::SceneObject* dust = pool->Create(matchSorting ? kDustCloudPlatform : kDustSmall, 0, {x, y, z});
    // Plain dust is finished at this point. Past this line matchSorting is true, which also proves
    // that m_Sorting is not null.
    if (!dust || !matchSorting) return;
    if (auto* sprite = dust->GetComponentInChildren<engine::SpriteRenderer>()) {
        sprite->SetSortingLayerName(m_Sorting->GetSortingLayerName());
        // The dust takes the layer given by the hero's sorting and an order 50 higher: with an
        // order of 10 it is drawn at 60, in front of the hero.
        sprite->SetSortingOrder(m_Sorting->GetSortingOrder() + kDustSortingAbove);
    }
}

namespace HeroHudLink {
namespace {
// Returns a reference to the pointer itself, so Current and Set work on the same slot. As a local
// static it is ready on first use, whatever order the program's other globals are set up in.
IHeroHudLink*& Linked()
{
    static IHeroHudLink* hud = nullptr;
    return hud;
}
} // namespace

// The stand-by HUD that Current falls back on. It lives until the program ends, so references to
// it stay valid.
RecordedHeroHud& Recorder()
{
    static RecordedHeroHud recorder;
    return recorder;
}

IHeroHudLink& Current() { return Linked() ? *Linked() : Recorder(); }
// Keeps the bare pointer and takes no ownership: a HUD has to be unset with nullptr before it is
// destroyed. After that Current returns the recorder again, which is why callers use its result
// without a null check.
void Set(IHeroHudLink* hud) { Linked() = hud; }
} // namespace HeroHudLink
