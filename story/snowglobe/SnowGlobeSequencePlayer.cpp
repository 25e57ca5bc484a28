/*
 * Runs the snow globe sequence from the choice of its form to the restored hero. PlaySequence
 * picks a form from saved facts, advances the saved rotation and starts SequenceRoutine, which
 * waits for the hero to land, shows the text and vortex, runs LongFormWaves in the long form, then
 * clears up and starts the closing cutscene. Enemies are drawn by ChooseSpawn, placed by
 * PlaceTargetX, carried by an orb and kept in m_EnemyInstances. The order at the end matters:
 * RestoreHero reads the floor centre and pip counts that CleanUp wipes. Abort ends the routine at
 * whichever wait it has reached.
 */
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/text/TextEffects.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/air/smelt/TeleportingWizard.hpp"
#include "enemies/ground/walkers/TrashGoon.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/DestroyMeEvents.hpp"
#include "foundation/util/Utilities.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "story/snowglobe/SnowGlobe.hpp"
#include "story/snowglobe/SnowGlobeCamera.hpp"
#include "story/snowglobe/SnowGlobeEffects.hpp"
#include "story/snowglobe/SnowGlobeEnemySpawn.hpp"
#include "story/snowglobe/SnowGlobeLayerControl.hpp"
#include "story/snowglobe/SnowGlobeParticle.hpp"
#include "story/snowglobe/SnowGlobeShader.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "ui/UICanvas.hpp"
#include "ui/title/TitleScreen.hpp"
#include "ui/hud/StageName.hpp"

namespace {
constexpr std::string_view kObjectName = "SnowGlobeSequencePlayer";
constexpr std::string_view kRavadaVuzaziUnlockedKey = "has unlocked ravada vuzazi";
// RoomQualifies lets no other stage host the sequence, and SkipToSequence jumps to this one.
constexpr int kStageWithSequence = 3;
constexpr std::string_view kGameStartLock = "game start";
// Stands in for a save without an entry: NextRotation turns -1 into 0, so a new save begins at the
// start of the rotation.
constexpr int kNextFormDefault = -1;
// Intro
constexpr float kHeroNearFloor = 48.0f;
constexpr float kCameraYOffset = 50.0f;
constexpr float kCameraTopAboveFloor = 16.0f;
constexpr float kTextDelaySeconds = 0.5f;
constexpr float kShortFormHoldSeconds = 0.8f;
constexpr float kLeaveSeconds = 2.95f;
constexpr float kEndLockSeconds = 0.5f;
constexpr float kHeroBackAboveFloor = 16.0f;
constexpr float kMusicFadeChange = 0.02f;
// Music countdowns to the ominous room music.
constexpr int kJewelMusicFrames = 275;
constexpr int kSkipDefeatMusicFrames = 90;
// Snow
constexpr int kParticleEveryPlayingFrames = 6;
constexpr int kParticleEveryIdleFrames = 2;
constexpr std::string_view kParticleKey = SnowGlobeParticle::kPoolName;
// Offsets from the bottom edge of the view: flakes start up to 16 below it while the sequence
// plays and up to 320 below it otherwise.
constexpr float kParticleBelowPlaying = -16.0f, kParticleBelowIdle = -320.0f, kParticleAboveBottom = 80.0f;
// The text line: its terms, its flicker colour and how hard it waves (frequency, amplitude).
constexpr std::string_view kTextTermPrefix = "SNOW_GLOBE_";
constexpr engine::Color kFlickerColour{254.0f / 255.0f, 117.0f / 255.0f, 250.0f / 255.0f, 1.0f};
constexpr engine::Vec2 kFirstLineWave{2.5f, 1.0f};
constexpr engine::Vec2 kAfterFirstFlickerWave{10.0f, 1.65f};
constexpr engine::Vec2 kAfterSecondFlickerWave{15.0f, 2.0f};
// Spawns
constexpr float kArenaHalfWidth = 190.0f;
constexpr float kSackMargin = 32.0f;
// The band around the hero that landing spots are drawn into: a spot more than 80 away is drawn
// again between 50 and 80 from him.
constexpr float kHeroFar = 80.0f, kHeroNear = 50.0f;
constexpr float kMoveAwayFromHero = 50.0f;
constexpr float kZanzimTooClose = 48.0f;
// Counted over both waves, because numBrassGuardsSpawned is cleared in CleanUp and not in
// StartWave. The mushroom theme alone is held to it.
constexpr int kMaxBrassGuards = 3;
constexpr int kTrashGoonLogicDelay = 5;
constexpr int kLogicDelay = 35;
constexpr std::string_view kSpawnOrbKey = "snow globe enemy spawn";
constexpr std::string_view kSpawnSplashKey = "snow globe enemy spawn splash";
// The keys every sequence recalls at its end, whoever used them.
constexpr std::array<std::string_view, 9> kRecalledPoolKeys = {
    "snow globe sequence particle", "gem", "potion", "food", "gold text", "explosion telegraph small",
    "explosion circle small", "explosion trigger", "ice wand trail"};
// The extra cameras' pictures, as the canvas's layers take them.
constexpr int kForegroundTargetW = 1024, kPlayerTargetW = 512, kTargetH = 512;

bool Draw(float chance) { return engine::Random::Value() < chance; }

// Null when there is no stage or no such room, so every caller has to check. With several decision
// rooms the first in the stage's list is taken.
Level* FirstDecisionRoom()
{
    StageController* stage = StageController::Instance();
    if (!stage) return nullptr;
    for (Level* level : stage->levels) {
        if (level && level->m_SpecialType == SpecialRoomType::DECISION_ROOM) return level;
    }
    return nullptr;
}

// May be null, as there may be no hero or a hero without input.
PlayerInput* HeroInput()
{
    Player* hero = StageController::CurrentHero();
    return hero ? hero->Input() : nullptr;
}

HealthBar* HeroHealthBar()
{
    IHealthBarLink* link = HealthBarLink::Current();
    return link ? link->PlayerHealthBar() : nullptr;
}

// Does nothing without an inventory and passes over empty slots, so storing and restoring the
// relics' magic can share it without checks.
template <class F>
void ForEachPresentRelic(F&& f)
{
    Inventory* inventory = Inventory::Player1Inventory;
    if (!inventory) return;
    for (RelicCollectible* relic : inventory->CarriedRelics()) {
        if (relic) f(*relic);
    }
}

// The two shadow labels get the same wave as the text, as they would otherwise drift apart from
// it. A missing label, or one without the effects component, is skipped.
void SetTextWave(StageName& text, engine::Vec2 wave)
{
    for (engine::TextLabel* label : {text.m_TxtObj.Get(), text.m_TxtShadow1.Get(), text.m_TxtShadow2.Get()}) {
        TextEffects* effects = label ? label->GetObject().GetComponent<TextEffects>() : nullptr;
        if (!effects) continue;
        effects->SetWaveFreq(wave.x);
        effects->SetWaveAmplitude(wave.y);
    }
}

} // namespace

// An empty name counts as missing too, which is how a theme without a spawn table ends up with
// skipped slots instead of a failed instantiation.
bool SnowGlobeSequencePlayer::HasEnemyTemplate(const std::string& name)
{
    if (!name.empty() && engine::Templates::Has(name)) return true;
    // Once per name and program run: a table with a missing enemy would say so every wave.
    static std::vector<std::string> s_Reported;
    if (std::find(s_Reported.begin(), s_Reported.end(), name) == s_Reported.end()) {
        s_Reported.push_back(name);
        engine::Log::Error("snow globe: the spawn table names \"" + name + "\", which is no enemy template; its slots are skipped");
    }
    return false;
}

// Rules

int SnowGlobeSequencePlayer::NextRotation(int savedSequence) { return ((savedSequence + 1) % 3 + 3) % 3; }

// Works purely on the facts passed in and gives back two results: the form, and through the
// argument the cutscene to follow. A rotation of 1 or 2 is itself the form number. Rotation 0 is
// the special case: it gives the short form to a player who has never had a sequence and the long
// form afterwards. So a new save, at -1, starts with the short form, and the same place in the
// rotation, reached again from a saved 2, gives the long one.
int SnowGlobeSequencePlayer::ChooseForm(const FormFacts& facts, CutsceneObject::ID& after)
{
    const int b = NextRotation(facts.savedSequence);
    after = CutsceneObject::ID::CUT_SNOW_1;
    // The second cutscene belongs to rotation 1 alone, and to just one showing in a run.
    if (b != 0 && !facts.cutSnow2PlayedThisRun && b == 1) after = CutsceneObject::ID::CUT_SNOW_2;
    // The owl found and the companion still to meet: the long form brings her, whatever the rotation says.
    if (facts.findOwlComplete && facts.theme == ThemeId::MUSHROOM && facts.stage == kStageWithSequence &&
        !facts.ravadaVuzaziUnlocked) {
        after = CutsceneObject::ID::CUT_SNOW_2;
        return kLong;
    }
    // This comes after the owl case has returned, so skipping seen cutscenes never takes
    // CUT_SNOW_2 away from that meeting.
    if (facts.skipsSeenCutscenes && facts.cutSnow2Seen) after = CutsceneObject::ID::CUT_SNOW_1;
    if (b != 0) return b;
    return facts.hasSeenShort ? kLong : kShort;
}

// Takes plain facts so that the rule can be asked about any level, not just the current one. A
// next form of none does not fail the room here, and it even lifts the bar on characters. Callers
// that need a real sequence therefore test NextSequenceIsLongOrShort as well.
bool SnowGlobeSequencePlayer::RoomQualifies(const RoomFacts& f)
{
    if (!f.hasLevel || f.well != WellType::NORMAL) return false;
    if (f.theme == ThemeId::DK_CASTLE || f.theme == ThemeId::CHRYSTAL_CORE) return false;
    if (f.hasCharacters && (f.nextForm == kShort || f.nextForm == kLong)) return false;
    return !f.cutsceneStarts && f.isDecisionRoom && f.stage == kStageWithSequence;
}

// Asked once for each wave. The upper bound is left out of the draw, as the index draws in this
// file rely on, so the mushroom theme gets 5 to 7 enemies and the default 6 to 9.
int SnowGlobeSequencePlayer::GetNumEnemiesToSpawn(ThemeId theme)
{
    switch (theme) {
    case ThemeId::MUSHROOM: return engine::Random::Range(5, 8);
    case ThemeId::SMELT_WORKS:
    case ThemeId::WATER:
    case ThemeId::HIVE: return engine::Random::Range(3, 5);
    default: return engine::Random::Range(6, 10);
    }
}

// Picks the enemy for one slot of a wave and how it should arrive: its offset from the arena's
// middle, its height, the wait before the next slot and its placing rules. It changes no state
// itself; SpawnEnemy does the counting from the result. The draws come from the shared generator,
// so adding, dropping or reordering one shifts what every later draw gives.
SnowGlobeSequencePlayer::SpawnChoice SnowGlobeSequencePlayer::ChooseSpawn(const WaveState& w)
{
    SpawnChoice c;
    auto near = [](float lo, float hi) { return engine::Random::Range(lo, hi); };
    // Shared by the three themes with a Brassguard variant, so that each of them raises the same
    // counter. The wait of 60 is among the longest, which spaces the slots after a guard.
    auto brassGuard = [&](std::string name) {
        c.name = std::move(name);
        c.offsetX = near(25.0f, 100.0f);
        c.height = 32.0f;
        c.delayFrames = 60;
        c.countsBrassGuard = true;
    };
    switch (w.theme) {
    case ThemeId::MUSHROOM: {
        // The first kind takes about six slots in ten and the second the rest.
        int index = Draw(0.6f) ? w.mushroomEnemyOne : w.mushroomEnemyTwo;
        // At the cap the slot goes to whichever of the two kinds is not a Brassguard. That works
        // because LongFormWaves makes the two indices differ, so at most one of them can name it.
        if (AvailableMushroomEnemies[static_cast<size_t>(index)] == "Brassguard" && w.brassGuardsSpawned >= kMaxBrassGuards) {
            index = AvailableMushroomEnemies[static_cast<size_t>(w.mushroomEnemyOne)] != "Brassguard" ? w.mushroomEnemyOne
                                                                                                      : w.mushroomEnemyTwo;
        }
        const std::string_view name = AvailableMushroomEnemies[static_cast<size_t>(index)];
        if (name == "Brassguard") {
            brassGuard(std::string(name));
        } else if (name == "FlyingRat") {
            c.name = std::string(name);
            c.offsetX = near(25.0f, 100.0f);
            c.height = near(75.0f, 125.0f);
            c.grounded = false;
        } else {
            c.name = std::string(name);
            c.offsetX = near(25.0f, 100.0f);
        }
        break;
    }
    case ThemeId::SMELT_WORKS:
        // The first slot has a 75% chance of a Wizard and the second 30%; from the third on it is
        // always a Brassguard. The chance is drawn only when the slot number fits, so later slots
        // use no draw here.
        if ((w.spawnedInWave == 0 && Draw(0.75f)) || (w.spawnedInWave == 1 && Draw(0.3f))) {
            c.name = "Wizard";
            c.offsetX = near(25.0f, 100.0f);
            c.height = near(75.0f, 125.0f);
            c.delayFrames = 20;
            c.grounded = false;
        } else {
            brassGuard("Brassguard");
        }
        break;
    case ThemeId::WATER:
        // The anchor guard leads instead of filling up: it can come only in the first two slots,
        // and the Tadvolt takes all the others.
        if ((w.spawnedInWave == 0 && Draw(0.75f)) || (w.spawnedInWave == 1 && Draw(0.2f))) {
            brassGuard("Brassguard_anchor");
        } else {
            c.name = "Tadvolt";
            c.offsetX = near(25.0f, 125.0f);
        }
        break;
    case ThemeId::HIVE:
        // The flyer is limited to the first two slots, and its wait of 60 gives it time before a
        // Torpeeto follows.
        if ((w.spawnedInWave == 0 && Draw(0.75f)) || (w.spawnedInWave == 1 && Draw(0.3f))) {
            c.name = "MillBug";
            c.offsetX = near(25.0f, 100.0f);
            c.height = near(75.0f, 125.0f);
            c.delayFrames = 60;
            c.grounded = false;
        } else {
            c.name = "Torpeeto";
            c.offsetX = near(25.0f, 125.0f);
            c.height = 8.0f;
        }
        break;
    case ThemeId::MAGIC_LANDFILL: {
        bool caster = false;
        if (w.spawnedInWave <= 1) {
            // The first two slots use opposite sides, with zanzimSign drawn once for the whole
            // sequence: with a sign of 1 the first caster stands to the right and the second to
            // the left.
            const float side = w.spawnedInWave == 0 ? static_cast<float>(w.zanzimSign) : -static_cast<float>(w.zanzimSign);
            const float offset = side * std::trunc(near(150.0f, 190.0f));
            // A caster keeps its fixed spot or does not come at all. With the middle at 0, an
            // offset of 170 and the hero at 140, the gap of 30 is under 48 and the slot falls to a
            // TrashGoon.
            caster = std::fabs(w.floorCentreX + offset - w.heroX) >= kZanzimTooClose;
            if (caster) {
                c.name = "Zanzim_fire";
                c.offsetX = offset;
                c.height = 17.5f;
                c.delayFrames = 20;
                c.faceHero = false;
                // A flip in PlaceTargetX would undo the side worked out above and the distance
                // check made for it.
                c.randomSide = false;
            }
        }
        if (!caster) {
            c.name = "TrashGoon";
            c.offsetX = near(25.0f, 100.0f);
            c.delayFrames = 20;
        }
        break;
    }
    // A theme without a table gives an empty name, which SpawnEnemy treats as a skipped slot that
    // still takes 30 frames.
    default: c.name.clear(); c.offsetX = 0.0f; c.height = 0.0f; c.delayFrames = 30; break;
    }
    return c;
}

// Turns the drawn offset into a landing x in three stages: mirror it, bring it into reach of the
// hero, then hold it inside the arena. Example with the middle at 0, the sack at 180 and the hero
// at 100 holding right: an unmirrored offset of 120 lies 20 from him, so it moves on to 170. That
// is beyond the right limit of 148, so the spot becomes 50, which is 50 from the hero towards the
// middle.
float SnowGlobeSequencePlayer::PlaceTargetX(const SpawnChoice& c, const WaveState& w, int heroInput, float sackX)
{
    float offset = c.offsetX;
    if (c.randomSide && Draw(0.5f)) offset = -offset;
    float x = w.floorCentreX + offset;
    const float hx = w.heroX;
    // Zanzim_fire stands at its chosen side of the arena, so the hero's position does not pull it
    // in. The arena limits further down still apply to it.
    if (c.name != "Zanzim_fire") {
        if (std::fabs(x - hx) > kHeroFar) {
            const float r = engine::Random::Range(kHeroNear, kHeroFar);
            // The side on which the spot lay is kept; just the distance is drawn again.
            x = hx + r * (x - hx >= 0.0f ? 1.0f : -1.0f);
        }
        if (std::fabs(x - hx) < kHeroNear) {
            // A close spot is moved only when the hero is heading towards it, so that he does not
            // run into the arrival. If he stands still or moves away, it stays close.
            if (x < hx && heroInput < 0) x -= kMoveAwayFromHero;
            if (x > hx && heroInput > 0) x += kMoveAwayFromHero;
        }
    }
    const float left = w.floorCentreX - kArenaHalfWidth;
    // The sack stands inside the arena's reach, so the right limit is whichever comes first, the
    // arena's edge or 32 before the sack.
    const float right = std::min(w.floorCentreX + kArenaHalfWidth, sackX - kSackMargin);
    if (x < left || x > right) {
        // std::clamp needs its lower bound to be no greater than its upper one, and a sack far to
        // the left could push right below left; the inner max rules that out.
        const float clamped = std::clamp(hx, left, std::max(left, right));
        const float toCentre = clamped - w.floorCentreX >= 0.0f ? 1.0f : -1.0f;
        x = clamped - kMoveAwayFromHero * toCentre;
    }
    return x;
}

// Keeps two orbs in a row from leaving the same anchor: a draw of 2 after a 2, with three anchors,
// gives 0. A single anchor has to repeat, and no anchors give -1, which must not be used as an
// index.
int SnowGlobeSequencePlayer::NextAnchorIndex(int drawn, int lastIndex, int anchorCount)
{
    if (anchorCount <= 0) return -1;
    return drawn == lastIndex ? (drawn + 1) % anchorCount : drawn;
}

// Life

SnowGlobeSequencePlayer& SnowGlobeSequencePlayer::Create()
{
    // A second call hands back the existing player, so its saved handles and a running sequence
    // are never doubled.
    if (s_Instance) return *s_Instance;
    SnowGlobe::RegisterTemplate();
    SnowGlobeEffects::RegisterTemplate();
    engine::SceneObject& object = engine::World::Get().CreateObject(std::string(kObjectName));
    // The player has to outlive a scene change, since it keeps the state that runs from one level
    // to the next.
    engine::World::Get().DontDestroyOnLoad(object);
    s_Instance = &object.AddComponent<SnowGlobeSequencePlayer>();
    return *s_Instance;
}

void SnowGlobeSequencePlayer::OnDestroy()
{
    // The check keeps a stray second component from clearing the pointer to the one in use.
    if (s_Instance == this) s_Instance = nullptr;
}

// Stage flow

void SnowGlobeSequencePlayer::LoadSequenceForStage(ThemeId theme, int stage)
{
    // A new stage: its levels are asked afresh and it may host one sequence.
    m_CheckedLevels.clear();
    m_StageHasHadSnowGlobe = false;
    // The resets above happen for every stage. From here on it is just early preparation, skipped
    // where no sequence can come.
    if (stage != kStageWithSequence || !NextSequenceIsLongOrShort()) return;
    if (theme == ThemeId::DK_CASTLE || theme == ThemeId::CHRYSTAL_CORE) return;
    SnowGlobe::RegisterTemplate();
    SnowGlobeEffects::RegisterTemplate();
}

void SnowGlobeSequencePlayer::Unload() {}

void SnowGlobeSequencePlayer::OnBossDefeatStart()
{
    // The canvas is made ahead, during the boss's defeat, and SequenceRoutine's own CreateCanvas
    // later finds it in place.
    if (DecisionRoomWillHaveSnowGlobe()) CreateCanvas();
}

void SnowGlobeSequencePlayer::OnSkipBossDefeat()
{
    if (!DecisionRoomWillHaveSnowGlobe()) return;
    if (engine::SceneObject* canvas = m_Canvas.Get()) engine::Destroy(canvas);
    // The handle is emptied by hand because CreateCanvas returns early as long as it still finds a
    // live canvas.
    m_Canvas = {};
    CreateCanvas();
    if (SnowGlobeEffects* effects = SnowGlobeCanvasInstance()) effects->OnSkipBossDefeat();
    // Replaces a countdown that a gem may have started, so a skipped defeat waits 90 steps for the
    // music instead of what was left.
    willPlayOminousRoomMusicTimer = kSkipDefeatMusicFrames;
}

void SnowGlobeSequencePlayer::OnPlayerCollectGem()
{
    // Only the first gem starts the countdown. Without the check each further gem would set it
    // back to 275 and put the music off.
    if (willPlayOminousRoomMusicTimer < 1) willPlayOminousRoomMusicTimer = kJewelMusicFrames;
}

void SnowGlobeSequencePlayer::CreateCanvas()
{
    // Makes the call repeatable, so the boss hooks and the routine can each ask for the canvas
    // without knowing which came first.
    if (m_Canvas.Get()) return;
    SnowGlobeEffects::RegisterTemplate();
    if (engine::SceneObject* canvas = engine::Templates::TryInstantiate(SnowGlobeEffects::kTemplateName)) {
        m_Canvas = engine::MakeHandle(canvas);
    }
}

bool SnowGlobeSequencePlayer::LevelWasChecked(const Level& level) const
{
    return std::any_of(m_CheckedLevels.begin(), m_CheckedLevels.end(), [&](const engine::Handle<Level>& h) { return h.Get() == &level; });
}

// Asks about a level at most once in a stage. The level goes on the list before it is judged, so a
// refusal is final too, until LoadSequenceForStage empties the list.
bool SnowGlobeSequencePlayer::CheckForSnowGlobeSequenceInCurrentLevel()
{
    SnowGlobeSequencePlayer* player = Instance();
    StageController* stage = StageController::Instance();
    Level* level = stage ? stage->m_CurrentLevel : nullptr;
    if (!player || !level || player->LevelWasChecked(*level)) return false;
    player->m_CheckedLevels.push_back(engine::MakeHandle(level));
    return LevelCanHaveSnowGlobe(level);
}

// Gathers the facts about one level and leaves the verdict to RoomQualifies. It neither marks the
// level as checked nor changes the save, so it can also be used to look ahead.
bool SnowGlobeSequencePlayer::LevelCanHaveSnowGlobe(Level* level)
{
    RoomFacts f;
    f.hasLevel = level != nullptr;
    if (!level) return false;
    const StageController* stage = StageController::Instance();
    const LevelGenerator* generator = stage ? stage->m_LevelGenerator : nullptr;
    // Without a generator or its parameters the well counts as normal, so the missing data alone
    // does not rule the room out.
    f.well = generator && generator->m_WellParameters ? generator->m_WellParameters->wellType : WellType::NORMAL;
    f.theme = StageController::Theme;
    f.stage = StageController::Stage;
    f.hasCharacters = !level->m_NPCsInLevel.empty();
    CutsceneObject::ID after = CutsceneObject::ID::CUT_SNOW_1;
    f.nextForm = Instance() ? Instance()->GetNextSequenceToPlay(after) : kNone;
    CutsceneObject::ID id = CutsceneObject::ID::NONE;
    Level* at = nullptr;
    // id and at are demanded by the call, but only its answer is used: a room where a cutscene is
    // about to start cannot host the sequence as well.
    f.cutsceneStarts = InGameCutscenePlayer::CheckForCutscene(id, at, false, level);
    f.isDecisionRoom = level->m_SpecialType == SpecialRoomType::DECISION_ROOM;
    return RoomQualifies(f);
}

bool SnowGlobeSequencePlayer::StageHasHadSnowGlobe() const { return m_StageHasHadSnowGlobe; }

// Collects the save, quest and stage facts and passes them to ChooseForm. It writes nothing but
// the argument, so asking repeatedly gives the same answer until one of the facts changes.
// PlaySequence is what moves the rotation on.
int SnowGlobeSequencePlayer::GetNextSequenceToPlay(CutsceneObject::ID& after) const
{
    FormFacts f;
    f.savedSequence = SaveManager::GetInt(kSequenceKey, kNextFormDefault);
    f.hasSeenShort = SaveManager::GetInt(HAS_SEEN_SHORT_BEFORE, 0) == 1;
    const EnchantressQuest* quest = EnchantressQuest::Instance();
    f.cutSnow2PlayedThisRun = quest && quest->HasPlayedCutSnow2;
    f.findOwlComplete = quest && quest->IsSubquestComplete(EnchantressQuest::FIND_OWL);
    f.theme = StageController::Theme;
    f.stage = StageController::Stage;
    f.ravadaVuzaziUnlocked = SaveManager::GetInt(kRavadaVuzaziUnlockedKey, 0) == 1;
    f.skipsSeenCutscenes = InGameCutscenePlayer::IsSkippingSeenCutscenes();
    f.cutSnow2Seen = InGameCutscenePlayer::HasPlayerSeenCutscene(CutsceneObject::ID::CUT_SNOW_2);
    return ChooseForm(f, after);
}

// Relies on both playable forms being numbered below kNone. A new form needs a number that keeps
// that order.
bool SnowGlobeSequencePlayer::NextSequenceIsLongOrShort() const
{
    CutsceneObject::ID after = CutsceneObject::ID::CUT_SNOW_1;
    return GetNextSequenceToPlay(after) < kNone;
}

// A forecast about the stage's first decision room, not the current level. Once a sequence has
// started in this stage the answer stays no, which keeps the boss hooks from making a second
// canvas.
bool SnowGlobeSequencePlayer::DecisionRoomWillHaveSnowGlobe() const
{
    if (!NextSequenceIsLongOrShort() || m_StageHasHadSnowGlobe) return false;
    Level* room = FirstDecisionRoom();
    return room && LevelCanHaveSnowGlobe(room);
}

// Chooses the form, records it in the save and starts the routine. The rotation advances even when
// the form is none, so that a none turn is used up and the next stage gets the following number.
void SnowGlobeSequencePlayer::PlaySequence()
{
    if (m_IsPlaying) return;
    CutsceneObject::ID after = CutsceneObject::ID::CUT_SNOW_1;
    // The form must be read before the two writes below. Both the rotation and the seen-short
    // entry feed ChooseForm, so asking afterwards would give the next sequence's form instead.
    const int n = GetNextSequenceToPlay(after);
    nextSequenceNumber = n;
    cutsceneAfter = after;
    const int old = SaveManager::GetInt(kSequenceKey, kNextFormDefault);
    SaveManager::SetInt(kSequenceKey, NextRotation(old));
    if (n == kShort || n == kLong) {
        SaveManager::SetInt(HAS_SEEN_SHORT_BEFORE, 1);
        engine::Log::Info(std::string("snow globe form: ") + (n == kShort ? "short" : "long"));
        // The cutscene is handed over now, for the same reason: by the end of the routine the save
        // already points to the next turn.
        m_SequenceCor = StartRoutine(SequenceRoutine(n == kShort, after));
    } else {
        engine::Log::Info("snow globe form: none");
    }
    engine::Log::Info("snow globe saved: " + std::string(kSequenceKey) + " = " + std::to_string(SaveManager::GetInt(kSequenceKey)) +
                      ", " + std::string(HAS_SEEN_SHORT_BEFORE) + " = " + std::to_string(SaveManager::GetInt(HAS_SEEN_SHORT_BEFORE)));
    SaveManager::Save();
}

// Works on the border tiles of the first decision room, whether or not the hero is in it yet.
// SequenceRoutine locks them at its start and opens them at its end.
void SnowGlobeSequencePlayer::ToggleDigging(bool canDig)
{
    Level* room = FirstDecisionRoom();
    if (!room) return;
    for (DiggableTile* tile : room->m_DiggableTilesForInitialBorders) {
        if (tile) tile->m_Indestructible = !canDig;
    }
}

// Gives the point that the whole sequence is laid out around. During a sequence it is the stored
// value, so the arena stays put even if tiles change. Otherwise it is worked out from the
// sequence's room or, failing that, the stage's current level, and with no level at all it is the
// bare offset from the origin.
engine::Vec3 SnowGlobeSequencePlayer::GetFloorCentreWorld() const
{
    if (m_FloorCentre) return *m_FloorCentre;
    const Level* level = currentLevel.Get();
    if (!level) {
        const StageController* stage = StageController::Instance();
        level = stage ? stage->m_CurrentLevel : nullptr;
    }
    const engine::Vec3 p = level ? level->GetObject().Position() : engine::Vec3{};
    const float top = level ? FloorTopIn(*level).value_or(kFloorCentreOffset.y) : kFloorCentreOffset.y;
    return {p.x + kFloorCentreOffset.x, p.y + top, p.z};
}

// Finds the height of the floor below the room's top by walking down one column of tiles at the
// arena's middle. The result is negative because rows count downwards: a floor in row 9 gives
// minus nine cells. It is empty when there is no grid, when the column lies outside it, or when no
// filled tile follows an open one.
std::optional<float> SnowGlobeSequencePlayer::FloorTopIn(const Level& level)
{
    const TileGrid* grid = level.FrontGrid();
    const int column = static_cast<int>(kFloorCentreOffset.x) / TileGrid::kCellSize;
    if (!grid || !grid->IsInside(column, 0)) return std::nullopt;
    // The room's ceiling may be dirt too: the floor is what closes the open space below it.
    bool open = false;
    for (int row = 0; row < grid->Height(); ++row) {
        // Any of the three kinds of tile counts as filled, since each can form the ground.
        const bool filled = grid->GetDiggableTile(column, row, true) || grid->GetAutoTileWithinLevel(column, row) ||
                            grid->GetGenericTile(column, row);
        if (!filled) open = true;
        else if (open) return -static_cast<float>(row * TileGrid::kCellSize);
    }
    return std::nullopt;
}

SnowGlobe* SnowGlobeSequencePlayer::Objects() const
{
    engine::SceneObject* o = m_Objects.Get();
    return o ? o->GetComponent<SnowGlobe>() : nullptr;
}

SnowGlobeEffects* SnowGlobeSequencePlayer::SnowGlobeCanvasInstance() const
{
    engine::SceneObject* o = m_Canvas.Get();
    return o ? o->GetComponent<SnowGlobeEffects>() : nullptr;
}

// True only while the globe pulses, so the hero stops skidding between pulses and as soon as the
// globe is gone.
bool SnowGlobeSequencePlayer::PlayerShouldSkidDuringSnowGlobe()
{
    const SnowGlobeSequencePlayer* p = Instance();
    const SnowGlobe* globe = p ? p->Objects() : nullptr;
    return p && p->m_IsPlaying && globe && globe->IsPulsing();
}

// Compares the side the bag is on with the direction held, not with the hero's actual speed.
// Standing exactly at the bag's x counts as neither side and gives false.
bool SnowGlobeSequencePlayer::IsPlayerRunningTowardsBag(const Player& player)
{
    const SnowGlobeSequencePlayer* p = Instance();
    const SnowGlobe* globe = p ? p->Objects() : nullptr;
    if (!p || !p->m_IsPlaying || !globe) return false;
    const PlayerInput* input = player.Input();
    if (!input) return false;
    const float bagX = globe->BagAndSnowGlobe().x;
    const PlayerInput::HOR_DIRECTION held = input->GetHorDirection();
    return (player.Position().x < bagX && held == PlayerInput::HOR_DIRECTION::RIGHT) ||
           (player.Position().x > bagX && held == PlayerInput::HOR_DIRECTION::LEFT);
}

// An orb in flight stands for an enemy still to come, so the wave is not over while one is up. An
// enemy whose handle has run out counts as defeated, and an empty list with no orbs gives true.
bool SnowGlobeSequencePlayer::AllEnemiesDefeated() const
{
    if (numActiveEnemySpawns > 0) return false;
    return std::none_of(m_EnemyInstances.begin(), m_EnemyInstances.end(), [](const engine::Handle<Enemy>& h) {
        const Enemy* e = h.Get();
        return e && e->m_Health > 0.0f;
    });
}

// Hooks

void SnowGlobeSequencePlayer::OnPlayerDeathDuringSnowGlobe()
{
    // The first reason to end stays. If the second wave has already been beaten, a death
    // afterwards does not replace that outcome.
    if (endEarlyCondition != END_EARLY_CONDITION::NONE) return;
    endEarlyCondition = END_EARLY_CONDITION::PLAYER_DEFEATED;
    engine::Log::Info("snow globe: the hero fell; the waves end");
}

// The tracker exists from the start of SequenceRoutine until CleanUp; a key reported outside that
// time is dropped without harm.
void SnowGlobeSequencePlayer::AddTrackedPooledObject(std::string_view key)
{
    SnowGlobeSequencePlayer* p = Instance();
    if (!p || !p->m_Tracker) return;
    p->m_Tracker->Add(key);
}

void SnowGlobeSequencePlayer::AddCustomDebris(engine::SceneObject& object)
{
    // Held by handle, so debris that is destroyed before the end is simply passed over when the
    // list is worked through.
    if (SnowGlobeSequencePlayer* p = Instance()) p->customDebris.push_back(engine::MakeHandle(&object));
}

void SnowGlobeSequencePlayer::ToggleParticles(bool on)
{
    doParticles = on;
    // Starting from 0 makes the first flakes come one full interval after switching on.
    particleTimer = 0;
}

StageName* SnowGlobeSequencePlayer::Text() const
{
    const SnowGlobeEffects* effects = SnowGlobeCanvasInstance();
    return effects ? effects->SnowGlobeText() : nullptr;
}

// Shows the opening line once in a sequence; hasShownText is cleared again only when
// SequenceRoutine starts. It also resets the flicker count and the last line, which FlickerTextCor
// builds on.
void SnowGlobeSequencePlayer::ShowText()
{
    if (hasShownText) return;
    hasShownText = true;
    lastLineNum = -1;
    flickerCount = 0;
    StageName* text = Text();
    if (!text) {
        // No canvas to show it on: the line counts as shown, so the flickers still count.
        isTextVisible = true;
        return;
    }
    text->SetWillHideAutomatically(false);
    // The display may finish after this player is gone, so the callback holds a handle and not the
    // bare pointer. Flickers change nothing on screen until it has set isTextVisible.
    text->SetDisplayCallback([self = engine::Handle<SnowGlobeSequencePlayer>(this)] {
        if (SnowGlobeSequencePlayer* p = self.Get()) p->isTextVisible = true;
    });
    text->DisplayName("<w>" + SaveContext::Translate(std::string(kTextTermPrefix) + "1") + "</w>", false, false);
    text->SetColor(engine::Color::White());
    SetTextWave(*text, kFirstLineWave);
    engine::Log::Info("snow globe text: " + std::string(kTextTermPrefix) + "1");
}

// A new flicker replaces one that is still holding its line, so two routines never write to the
// label at once.
void SnowGlobeSequencePlayer::FlickerText()
{
    if (flickerTextCor) StopRoutine(flickerTextCor);
    flickerTextCor = StartRoutine(FlickerTextCor());
}

// Swaps the line for a random one in another colour for half a second, then puts the stored text
// back. The count goes up even if nothing is visible yet, so the wave strength and the final line
// depend on how many flickers were asked for and not on how many were seen.
engine::Routine SnowGlobeSequencePlayer::FlickerTextCor()
{
    ++flickerCount;
    if (!isTextVisible) co_return;
    StageName* text = Text();
    if (text) {
        text->SetColor(kFlickerColour);
        m_TextBeforeFlicker = text->m_Text;
    }
    // A cosmetic line: the system generator, so the run's draws stay the same.
    int n = Utilities::srand(2, 11);
    // Lines run from 2 to 10, as 1 is the opening line. A repeat moves on by one and 10 wraps to
    // 2, so the same line never comes twice running.
    if (n == lastLineNum) n = n + 1 == 11 ? 2 : n + 1;
    lastLineNum = n;
    // The label may be destroyed during the half second's wait, so it is looked up again through
    // this handle afterwards.
    const engine::Handle<StageName> held(text);
    if (text) {
        text->SetText("<j>" + SaveContext::Translate(std::string(kTextTermPrefix) + std::to_string(n)) + "</j>");
        text->UpdateDecorations();
    }
    engine::Log::Info("snow globe text: " + std::string(kTextTermPrefix) + std::to_string(n));
    // The third flicker keeps its line.
    if (flickerCount >= 3) co_return;
    co_await engine::WaitSeconds(0.5f);
    if (StageName* t = held.Get()) {
        t->SetColor(engine::Color::White());
        t->SetText(m_TextBeforeFlicker);
        // Each flicker leaves the line waving harder.
        SetTextWave(*t, flickerCount == 1 ? kAfterFirstFlickerWave : kAfterSecondFlickerWave);
        t->UpdateDecorations();
    }
}

void SnowGlobeSequencePlayer::HideText()
{
    isTextVisible = false;
    if (StageName* text = Text()) text->HideName();
}

void SnowGlobeSequencePlayer::OnShowVortexFadeToBlack()
{
    // The flicker has to stop before the text is hidden, as it would otherwise wake up later and
    // write its stored line back onto a label that is on its way out.
    if (flickerTextCor) StopRoutine(flickerTextCor);
    flickerTextCor = {};
    HideText();
    CreateCameras();
    if (SnowGlobe* globe = Objects()) globe->OnVortexAppear();
}

engine::Camera* SnowGlobeSequencePlayer::ForegroundCamera() const
{
    engine::SceneObject* o = camera_foreground_instance.Get();
    return o ? o->GetComponent<engine::Camera>() : nullptr;
}

engine::Camera* SnowGlobeSequencePlayer::PlayerCamera() const
{
    engine::SceneObject* o = camera_player_instance.Get();
    return o ? o->GetComponent<engine::Camera>() : nullptr;
}

// Makes the two extra cameras at the main camera's position, or switches them back on if both
// still exist. Without a controller they stand at the origin with an empty view size, and without
// a main camera they keep their default lens settings.
void SnowGlobeSequencePlayer::CreateCameras()
{
    if (camera_foreground_instance.Get() && camera_player_instance.Get()) {
        ToggleCameras(true);
        return;
    }
    CameraController* controller = CameraController::Instance();
    engine::Camera* main = controller ? controller->GetObject().GetComponent<engine::Camera>() : nullptr;
    const engine::Vec3 at = controller ? controller->GetObject().Position() : engine::Vec3{};
    const float w = controller ? controller->WIDTH : 0.0f;
    const float h = controller ? controller->HEIGHT : 0.0f;
    // Each draws into its own picture for the effects canvas, never onto the screen: the
    // foreground camera everything but the player layer, the player camera only that layer, on
    // the key colour its layer leaves out, so the room and the vortex show through.
    const int playerLayer = engine::Layers::NameToLayer("Player");
    // If there is no player layer the bit is 0: the foreground camera then draws everything and
    // the player camera nothing.
    const uint32_t playerBit = playerLayer >= 0 ? (1u << playerLayer) : 0u;
    auto make = [&](std::string_view name, engine::Vec2 size, const engine::TexturePtr& target, uint32_t mask, engine::Color ground) {
        engine::SceneObject& object = engine::World::Get().CreateObject(std::string(name));
        object.SetPosition(at);
        engine::Camera& camera = object.AddComponent<engine::Camera>();
        // The lens is copied so that both pictures match the main view in scale and depth range.
        if (main) {
            camera.SetOrthographicSize(main->OrthographicSize());
            camera.SetClipPlanes(main->NearClipPlane(), main->FarClipPlane());
            camera.SetTargetDisplay(main->TargetDisplay());
            camera.SetDepth(main->Depth() - 1.0f);
        }
        // A viewport wider than its picture (a view over 512 wide) is drawn cut to it: the picture
        // holds the middle of the view, where the canvas centres the player layer.
        camera.SetViewportRect(engine::Rect{0.0f, 0.0f, size.x, size.y});
        camera.SetTargetTexture(target);
        camera.SetCullingMask(mask);
        camera.SetBackgroundColor(ground);
        object.AddComponent<SnowGlobeCamera>();
        return engine::MakeHandle(&object);
    };
    camera_foreground_instance = make("snow globe camera foreground", ForegroundViewportSize(w, h), ForegroundTarget(), ~playerBit,
                                      engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    camera_player_instance = make("snow globe camera player", PlayerViewportSize(w, h), PlayerTarget(), playerBit,
                                  SnowGlobeShader::kPlayerCameraClear);
}

// Created on the first call and kept for the rest of the program, so every later sequence draws
// into the same picture instead of allocating a new one. PlayerTarget works the same way at half
// the width.
const engine::TexturePtr& SnowGlobeSequencePlayer::ForegroundTarget()
{
    static const engine::TexturePtr target = engine::Texture::CreateRenderTarget(kForegroundTargetW, kTargetH, "snow globe foreground");
    return target;
}

const engine::TexturePtr& SnowGlobeSequencePlayer::PlayerTarget()
{
    static const engine::TexturePtr target = engine::Texture::CreateRenderTarget(kPlayerTargetW, kTargetH, "snow globe player");
    return target;
}

// Switches the cameras without destroying them; CleanUp is what removes them.
void SnowGlobeSequencePlayer::ToggleCameras(bool active)
{
    if (engine::SceneObject* o = camera_foreground_instance.Get()) o->SetActive(active);
    if (engine::SceneObject* o = camera_player_instance.Get()) o->SetActive(active);
}

// The routine

engine::Routine SnowGlobeSequencePlayer::SequenceRoutine(bool isShort, CutsceneObject::ID after)
{
    // Everything a former sequence could have left behind is reset before the first wait. From
    // there the routine alternates between waiting and acting, and each wait is a point where
    // Abort can stop it.
    StageController* stage = StageController::Instance();
    // Set at the start and not at the end, so even a sequence that is aborted uses up the stage's
    // one chance.
    m_StageHasHadSnowGlobe = true;
    hasShownText = false;
    isTextVisible = false;
    m_IsPlaying = true;
    m_IsPreventingPlayerDeath = false;
    currentLevel = stage && stage->m_CurrentLevel ? engine::MakeHandle(stage->m_CurrentLevel) : engine::Handle<Level>{};
    endEarlyCondition = END_EARLY_CONDITION::NONE;
    zanzimSign = Draw(0.5f) ? 1 : -1;
    // A fresh tracker opens the time in which pooled objects are recorded for the recall at the
    // end.
    m_Tracker.emplace();
    m_EnemyInstances.clear();
    numActiveEnemySpawns = 0;
    // Cleared first because GetFloorCentreWorld hands back a stored value when it has one, and the
    // arena would otherwise stand where the last one did.
    m_FloorCentre.reset();
    if (const Level* room = currentLevel.Get(); room && !FloorTopIn(*room)) {
        engine::Log::Error("snow globe: room \"" + room->LevelName() + "\" has no floor under the arena's middle; the arena stands " +
                           std::to_string(static_cast<int>(-kFloorCentreOffset.y)) + " below its top");
    }
    m_FloorCentre = GetFloorCentreWorld();
    ToggleDigging(false);
    if (CameraController* camera = CameraController::Instance()) camera->SetYOffset(kCameraYOffset, false);
    if (stage) stage->UpdateMusic(false);
    SnowGlobe::RegisterTemplate();
    // A failed instantiation does not stop the sequence: the waits below treat a missing globe as
    // ready, so the routine still reaches its end and frees the hero.
    if (engine::SceneObject* globe = engine::Templates::TryInstantiate(SnowGlobe::kTemplateName, GetFloorCentreWorld())) {
        m_Objects = engine::MakeHandle(globe);
    }
    CreateCanvas();
    LiftHeroToPlayerLayer();
    const engine::Vec3 floor = GetFloorCentreWorld();

    // The hero must first come within 48 of the floor and then touch ground. The height test keeps
    // an earlier landing, higher up in the room, from starting the intro. With no hero both waits
    // pass at once.
    co_await engine::WaitUntil([floor] {
        const Player* hero = StageController::CurrentHero();
        return !hero || std::fabs(hero->Position().y - floor.y) < kHeroNearFloor;
    });
    co_await engine::WaitUntil([] {
        const Player* hero = StageController::CurrentHero();
        return !hero || hero->IsGrounded();
    });

    // The intro: from here the hero cannot die; what he loses comes back at the end.
    if (CameraController* camera = CameraController::Instance()) camera->LockMax(floor.y + kCameraTopAboveFloor + camera->GetYOffset());
    if (SnowGlobe* globe = Objects()) {
        globe->ToggleEntranceBlockade(true);
        globe->StartIntro();
    }
    // Health, veravas and relic magic are noted before any enemy can act. RestoreHero compares
    // against these values, so they have to be taken before the hero can lose anything to the
    // sequence.
    playerHealthStore = StageController::Health();
    playerVeravasStore = HeroHealthBar() ? HeroHealthBar()->GetTotalVeravas() : 0;
    ForEachPresentRelic([](RelicCollectible& relic) { relic.StoreMagic(); });
    // Zeroed at the same moment as the stores, so only pips lost from here on are given back.
    tearsOfMercyNumPermPipsLost = 0;
    tearsOfMercyNumTempPipsLost = 0;
    m_IsPreventingPlayerDeath = true;

    co_await engine::WaitUntil([this] {
        const SnowGlobe* globe = Objects();
        return !globe || globe->CanShowText();
    });
    co_await engine::WaitSeconds(kTextDelaySeconds);
    ShowText();
    co_await engine::WaitUntil([this] {
        const SnowGlobe* globe = Objects();
        return !globe || globe->CanStartFlashes();
    });
    FlickerText();
    // The routine stays in this wait until the vortex has finished, so the waves never start under
    // the intro.
    if (SnowGlobeEffects* effects = SnowGlobeCanvasInstance()) co_await effects->ShowVortex();

    if (isShort) {
        co_await engine::WaitSeconds(kShortFormHoldSeconds);
    } else {
        co_await LongFormWaves();
    }

    // Both forms meet again here. What follows runs in the same way whether the waves ended by
    // time, by victory or by the hero's fall.
    if (SnowGlobe* globe = Objects()) globe->SnowGlobeLeave();
    co_await engine::WaitSeconds(kLeaveSeconds);
    if (SoundManager* sound = SoundManager::Instance(); sound && sound->IsMusicPlaying()) sound->FadeOutMusic(0.0f, kMusicFadeChange);
    if (SnowGlobeEffects* effects = SnowGlobeCanvasInstance()) co_await effects->EndFlash();

    // The order of this block counts. Recalling objects needs the tracker, and restoring the hero
    // needs the stored floor centre and the pip counts; CleanUp clears all three, so it has to
    // come last.
    RemoveSequenceObjects();
    RestoreHero();
    BringBackCompanions();
    if (CameraController* camera = CameraController::Instance()) camera->Unlock();
    ToggleDigging(true);
    // The clean-up forgets the room; the closing cutscene and its characters still need it.
    const engine::Handle<Level> level = currentLevel;
    CleanUp();
    // The hero stands free again but the cutscene has not begun, so his input is held for half a
    // second under a name of its own. Abort lifts the same lock in case the routine is stopped
    // during this wait.
    if (PlayerInput* input = HeroInput()) input->DisableInput(std::string(SNOW_GLOBE_END), true, true);
    co_await engine::WaitSeconds(kEndLockSeconds);

    if (PlayerInput* input = HeroInput()) input->EnableInput(SNOW_GLOBE_END);
    engine::Log::Info("snow globe end");
    if (InGameCutscenePlayer* cutscenes = InGameCutscenePlayer::Instance()) cutscenes->PlayCutscene(after, level.Get());
    // Characters the room holds back while a cutscene plays in it may appear now.
    if (Level* room = level.Get(); room && StageFlowLinks::LevelHooks().checkCharacters) {
        StageFlowLinks::LevelHooks().checkCharacters(*room, true);
    }
    // Cleared only after the cutscene has been asked for, so the hooks that ask whether a sequence
    // plays see no gap between the two.
    m_IsPlaying = false;
    m_IsPreventingPlayerDeath = false;
    m_SequenceCor = {};
}

// Runs both waves on one clock, m_SequenceTimer, which is never reset between them: time spent on
// the first wave is missing from the second. Each loop also watches endEarlyCondition, so when the
// hero falls in the first wave the second is set up, but its loops end before an enemy is sent.
engine::Routine SnowGlobeSequencePlayer::LongFormWaves()
{
    m_SequenceTimer = 0;
    if (StageController::Theme == ThemeId::MUSHROOM) {
        mushroomEnemyOne = engine::Random::Range(0, 5);
        mushroomEnemyTwo = engine::Random::Range(0, 5);
        // The two kinds must differ, because ChooseSpawn swaps to the other one when the
        // Brassguard limit is reached. Two draws of 4 become 4 and 0.
        if (mushroomEnemyTwo == mushroomEnemyOne) mushroomEnemyTwo = (mushroomEnemyTwo + 1) % 5;
    }
    engine::Log::Info("snow globe wave: 1");
    m_Wave = 1;
    StartWave();
    co_await RunWave();
    // RunWave ends when the last orb has been sent, not when the enemies are gone. This loop waits
    // for them, or for the clock.
    while (endEarlyCondition == END_EARLY_CONDITION::NONE && m_SequenceTimer <= kSequenceTimerEnd - 1 && !AllEnemiesDefeated()) {
        ++m_SequenceTimer;
        co_await engine::NextFixedStep();
    }
    engine::Log::Info("snow globe wave: 2");
    m_Wave = 2;
    StartWave();
    co_await RunWave();
    while (endEarlyCondition == END_EARLY_CONDITION::NONE && m_SequenceTimer < kSequenceTimerEnd) {
        // Recorded as an end condition so that the loop stops, and so that the closing beat below
        // is played for a victory and not for a death or a timeout.
        if (AllEnemiesDefeated()) endEarlyCondition = END_EARLY_CONDITION::SECOND_WAVE_DEFEATED;
        ++m_SequenceTimer;
        co_await engine::NextFixedStep();
    }
    if (endEarlyCondition == END_EARLY_CONDITION::SECOND_WAVE_DEFEATED) {
        engine::Log::Info("snow globe: the second wave is defeated");
        // A short beat before the globe leaves, however early the wave fell.
        m_SequenceTimer = kDefeatedCountFrom;
        while (m_SequenceTimer < kSequenceTimerEnd) {
            ++m_SequenceTimer;
            co_await engine::NextFixedStep();
        }
    }
}

void SnowGlobeSequencePlayer::StartWave()
{
    numSpawnedEnemies = 0;
    numEnemiesToSpawn = GetNumEnemiesToSpawn(StageController::Theme);
    // Setting the time to now makes the first enemy of the wave come on RunWave's very first step.
    nextEnemyTime = m_SequenceTimer;
}

// Sends the wave's enemies one by one, each at the time SpawnEnemy set for it. The test is for
// equality and the clock moves one a step, so every choice needs a delay of at least 1; with 0 the
// time would already have passed and the wave would send nothing more. A Brassguard sent at 100
// puts the next enemy at 160.
engine::Routine SnowGlobeSequencePlayer::RunWave()
{
    while (endEarlyCondition == END_EARLY_CONDITION::NONE && m_SequenceTimer <= kSequenceTimerEnd - 1 &&
           numSpawnedEnemies < numEnemiesToSpawn) {
        if (m_SequenceTimer == nextEnemyTime) SpawnEnemy();
        ++m_SequenceTimer;
        co_await engine::NextFixedStep();
    }
}

// Handles one slot of the wave: it draws the enemy and its spot, books the slot in the wave's
// counters, and sends an orb whose landing calls OnEnemyArrived. The orb is counted as active from
// the first line on, so every way out must either lead to an arrival or take the count back.
void SnowGlobeSequencePlayer::SpawnEnemy()
{
    ++numActiveEnemySpawns;
    const Player* hero = StageController::CurrentHero();
    WaveState w;
    w.theme = StageController::Theme;
    w.spawnedInWave = numSpawnedEnemies;
    w.brassGuardsSpawned = numBrassGuardsSpawned;
    w.mushroomEnemyOne = mushroomEnemyOne;
    w.mushroomEnemyTwo = mushroomEnemyTwo;
    w.zanzimSign = zanzimSign;
    const engine::Vec3 floor = GetFloorCentreWorld();
    w.floorCentreX = floor.x;
    w.heroX = hero ? hero->Position().x : floor.x;
    const SpawnChoice choice = ChooseSpawn(w);
    // ChooseSpawn only reports a guard, so the count that enforces the limit is kept here.
    if (choice.countsBrassGuard) ++numBrassGuardsSpawned;
    const PlayerInput* input = hero ? hero->Input() : nullptr;
    const PlayerInput::HOR_DIRECTION held = input ? input->GetHorDirection() : PlayerInput::HOR_DIRECTION::NONE;
    const int heroInput = held == PlayerInput::HOR_DIRECTION::LEFT ? -1 : held == PlayerInput::HOR_DIRECTION::RIGHT ? 1 : 0;
    SnowGlobe* globe = Objects();
    // Without a globe the sack is imagined 222 to the right of the middle. PlaceTargetX takes 32
    // off again, which leaves exactly the arena's edge at 190.
    const float sackX = globe ? globe->BagAndSnowGlobe().x : floor.x + kArenaHalfWidth + kSackMargin;
    const engine::Vec3 target{PlaceTargetX(choice, w, heroInput, sackX), floor.y + choice.height, 0.0f};
    engine::Vec3 start = floor;
    if (globe) {
        const std::vector<engine::Vec3> anchors = globe->EnemySpawnAnchors();
        const int count = static_cast<int>(anchors.size());
        if (count > 0) {
            // The index is remembered across slots, so that the next orb avoids the anchor used by
            // this one. With no anchors the orb starts from the floor's centre.
            lastEnemyPosIndex = NextAnchorIndex(engine::Random::Range(0, count), lastEnemyPosIndex, count);
            start = anchors[static_cast<size_t>(lastEnemyPosIndex)];
        }
        globe->StartEnemySpawnEffect();
    }
    SoundManager::Play("goon appear", 0.7f);
    SoundManager::Play("player_reverse_axe", 0.7f);
    // An enemy that should face the hero is turned by where he stands now, at launch; the others
    // are turned by the arena's middle.
    const float referenceX = choice.faceHero ? w.heroX : floor.x;
    // Timing and count move on before the template check, so a missing enemy leaves a pause of the
    // usual length and the wave still comes to its end.
    nextEnemyTime += choice.delayFrames;
    ++numSpawnedEnemies;
    if (!HasEnemyTemplate(choice.name)) {
        // The slot keeps its place in the wave's timing, without an enemy.
        --numActiveEnemySpawns;
        return;
    }
    // The orb comes from the shared pool; without a pool entry it is made for this one flight.
    bool pooled = false;
    engine::SceneObject* orbObject = ObjectPool::CreateIfPooledOrFirst(kSpawnOrbKey, 0, start, nullptr, pooled);
    if (!orbObject) {
        SnowGlobeEnemySpawn::RegisterTemplate();
        orbObject = engine::Templates::TryInstantiate(SnowGlobeEnemySpawn::kTemplateName, start);
    }
    SnowGlobeEnemySpawn* orb = orbObject ? orbObject->GetComponent<SnowGlobeEnemySpawn>() : nullptr;
    // The landing comes many steps later, so everything it needs is copied and the player is held
    // by handle. The test of m_IsPlaying drops an arrival after the sequence has ended.
    auto arrive = [self = engine::Handle<SnowGlobeSequencePlayer>(this), choice, target, referenceX] {
        if (SnowGlobeSequencePlayer* p = self.Get(); p && p->m_IsPlaying) p->OnEnemyArrived(choice, target, referenceX);
    };
    if (!orb) {
        arrive();   // no orb to fly: the enemy comes at once
        return;
    }
    // Kept so that CleanUp can find orbs that are still in the air.
    m_Orbs.push_back(engine::MakeHandle(orbObject));
    orb->Spawn(target, std::move(arrive), pooled);
}

// Turns a landed orb into an enemy of the sequence. The active count goes down first, before
// anything can fail, so a slot without an enemy cannot keep AllEnemiesDefeated from ever becoming
// true.
void SnowGlobeSequencePlayer::OnEnemyArrived(const SpawnChoice& choice, engine::Vec3 target, float referenceX)
{
    numActiveEnemySpawns = std::max(0, numActiveEnemySpawns - 1);
    Level* level = currentLevel.Get();
    engine::SceneObject* object =
        engine::Templates::TryInstantiate(choice.name, target, level ? &level->GetObject() : nullptr);
    Enemy* enemy = object ? object->GetComponent<Enemy>() : nullptr;
    if (!enemy) {
        engine::Log::Error("snow globe: \"" + choice.name + "\" made no enemy; the slot is skipped");
        // An object without the Enemy component would not be listed in m_EnemyInstances and
        // nothing would remove it later, so it goes at once.
        if (object) engine::Destroy(object);
        return;
    }
    // The splash on the floor for a walker, in the air for a flyer (looks only).
    const engine::Vec3 floor = GetFloorCentreWorld();
    ObjectPool::CreateIfPooled(kSpawnSplashKey, choice.grounded ? 0 : 1,
                               engine::Vec3{target.x, choice.grounded ? floor.y : target.y, 0.0f}, nullptr, Utilities::srand(0, 2) == 1);
    SoundManager::Play("spongeglubb_land_splash", 0.8f);
    if (enemy->Flippable()) enemy->Flip(target.x < referenceX);
    // The general set-up comes before the snow globe's own, which adjusts an enemy that is already
    // initialised. A TrashGoon gets a delay of 5, the others 35.
    enemy->Init(level, false);
    enemy->InitForSnowGlobe(choice.name == "TrashGoon" ? kTrashGoonLogicDelay : kLogicDelay);
    if (choice.name == "TrashGoon") {
        if (TrashGoon* goon = object->GetComponent<TrashGoon>()) {
            goon->Initialise(false, false);
            goon->InitForSnowGlobe();
        }
    } else if (choice.name == "Wizard") {
        if (TeleportingWizard* wizard = object->GetComponent<TeleportingWizard>()) {
            wizard->m_IsGeneratedInLevel = false;
            wizard->AppearAtRandomLocation(nullptr);
        }
    }
    // From here on the enemy counts for the wave's end and is removed with the sequence.
    AddEnemyInstance(*enemy);
    engine::Log::Debug("snow globe enemy: " + choice.name);
}

void SnowGlobeSequencePlayer::AddEnemyInstance(Enemy& enemy) { m_EnemyInstances.push_back(engine::MakeHandle(&enemy)); }

// Removes what the sequence put into the room. It must run before CleanUp, which drops the
// handles, the tracker and the debris list that it works through.
void SnowGlobeSequencePlayer::RemoveSequenceObjects()
{
    if (engine::SceneObject* o = m_Objects.Get()) engine::Destroy(o);
    if (engine::SceneObject* o = m_Canvas.Get()) engine::Destroy(o);
    m_Objects = {};
    m_Canvas = {};
    for (const engine::Handle<Enemy>& h : m_EnemyInstances) {
        if (Enemy* e = h.Get()) e->RemoveSafely();
    }
    // The keys are added now, at the end, so that these kinds are recalled even if nobody reported
    // them during the fight.
    for (std::string_view key : kRecalledPoolKeys) AddTrackedPooledObject(key);
    // Gems, drops and effects the fight left lying about go back to the pool in one call.
    if (m_Tracker) m_Tracker->RemoveAll();
    for (const engine::Handle<engine::SceneObject>& h : customDebris) {
        // Debris is switched off and not destroyed, as the sequence did not create it and its
        // owner may still hold it.
        if (engine::SceneObject* o = h.Get()) o->SetActive(false);
    }
    customDebris.clear();
    StageController::OnDestroyElementEvent.Invoke(DestroyMeEvents::DESTROY_EVENT_TYPE::PLAYER_RELIC);
    StageController::OnDestroyElementEvent.Invoke(DestroyMeEvents::DESTROY_EVENT_TYPE::PLAYER_BUFF);
    StageController::OnDestroyElementEvent.Invoke(DestroyMeEvents::DESTROY_EVENT_TYPE::SNOW_GLOBE);
}

// Puts the hero back on the floor with what he had when the intro began. Pips come before health,
// and the revival before both, so that the health is given to a living hero with his full row of
// pips.
void SnowGlobeSequencePlayer::RestoreHero()
{
    Player* hero = StageController::CurrentHero();
    if (hero) {
        const engine::Vec3 floor = GetFloorCentreWorld();
        hero->GetObject().SetPosition(engine::Vec3{floor.x, floor.y + kHeroBackAboveFloor, hero->GetObject().Position().z});
        if (hero->IsDead()) hero->Revive(false);
        hero->EndOfInvincibility();
    }
    // The eaten pips belong to the bar: they come back even when no hero stands.
    HealthBar* bar = HeroHealthBar();
    if (bar) {
        if (tearsOfMercyNumPermPipsLost > 0) bar->AddPermPips(tearsOfMercyNumPermPipsLost, true, false);
        if (tearsOfMercyNumTempPipsLost > 0) bar->AddTempPips(tearsOfMercyNumTempPipsLost, true, false);
        if (tearsOfMercyNumPermPipsLost + tearsOfMercyNumTempPipsLost > 0) {
            engine::Log::Info("snow globe: gives back " + std::to_string(tearsOfMercyNumPermPipsLost) + " permanent and " +
                              std::to_string(tearsOfMercyNumTempPipsLost) + " temporary pips");
        }
    }
    // Zeroed right after they are given back, so a second call cannot hand out the same pips
    // again.
    tearsOfMercyNumPermPipsLost = 0;
    tearsOfMercyNumTempPipsLost = 0;
    if (!hero) return;
    // The change is the difference to the stored value: 4 stored and 1 left gives 3 back, and
    // health gained during the fight gives a negative change that takes it away again.
    hero->ChangeHealth(playerHealthStore - StageController::Health(), true, false, false, true, false);
    // Veravas are only topped up. If the hero has more than was stored, the surplus stays with
    // him.
    if (bar && playerVeravasStore - bar->GetTotalVeravas() > 0) bar->AddVeravas(playerVeravasStore - bar->GetTotalVeravas(), false);
    ForEachPresentRelic([](RelicCollectible& relic) { relic.SetMagicToLastStore(); });
    // The slot and the digits still show what the sequence spent.
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) {
        canvas->UpdateItemState();
        canvas->UpdateMagicCounter();
    }
    // Whatever the hero was doing when the flash came (a jump, a swing, a ride on the owl) ends
    // here; his unique state stays, as he stands where the room had him.
    hero->ResetStates(true, true, true, true, true, true, false, true, nullptr, true);
    hero->SetWind(false, engine::Vec3{}, 1.0f);
}

void SnowGlobeSequencePlayer::OnTearsOfMercyPipLost(bool temporary)
{
    // Losses outside a sequence are ordinary ones, and counting them would make RestoreHero give
    // them back.
    if (!m_IsPlaying) return;
    if (temporary) ++tearsOfMercyNumTempPipsLost;
    else ++tearsOfMercyNumPermPipsLost;
    engine::Log::Info(std::string("snow globe: the tears took a ") + (temporary ? "temporary" : "permanent") + " pip");
}

// The flag makes a second call do nothing and tells BringBackCompanions whether there is anything
// to undo, so the two always work as a pair.
void SnowGlobeSequencePlayer::PutAwayCompanions()
{
    if (m_CompanionsPutAway) return;
    m_CompanionsPutAway = true;
    if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(StageController::CurrentHero()))
        familiars->DisableAllFamiliars(false, true, false);
    if (Inventory* inventory = Inventory::GetInventory(1)) inventory->SetAllFollowItemsActive(false);
}

void SnowGlobeSequencePlayer::BringBackCompanions()
{
    // Put away only for the vortex: they are the hero's, and nothing lost in the sequence stays lost.
    if (!m_CompanionsPutAway) return;
    // Cleared before the companions return, so the end of the routine and a later Abort do not
    // bring them back twice.
    m_CompanionsPutAway = false;
    if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(StageController::CurrentHero())) familiars->ReenableAllFamiliars(false);
    if (Inventory* inventory = Inventory::GetInventory(1)) inventory->SetAllFollowItemsActive(true);
}

// Gives the hero's pictures the layer that the player camera alone draws, so he can be shown apart
// from the room. A live m_HeroLayers means that it has been done already, and a second component
// would only repeat the work.
void SnowGlobeSequencePlayer::LiftHeroToPlayerLayer()
{
    Player* hero = StageController::CurrentHero();
    if (!hero || m_HeroLayers.Get()) return;
    SnowGlobeLayerControl& control = hero->GetObject().AddComponent<SnowGlobeLayerControl>();
    control.layer = SnowGlobeLayerControl::LAYER::PLAYER;
    for (engine::SpriteRenderer* r : hero->GetObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        // Pictures on a body's object keep their layer: it is also what the body collides as.
        if (!r->GetObject().GetComponent<engine::Collider>()) control.renderers.emplace_back(r);
    }
    // Called by hand because the list was empty when the component was added.
    control.SetLayers();
    m_HeroLayers = &control;
}

void SnowGlobeSequencePlayer::DropHeroFromPlayerLayer()
{
    if (SnowGlobeLayerControl* control = m_HeroLayers.Get()) {
        // The old layers are put back before the component is destroyed, as the record of them
        // goes with it.
        control->OnSnowGlobeEnd();
        engine::Destroy(control);
    }
    m_HeroLayers = {};
}

// Brings the player back to its idle state and is shared by the regular end and by Abort, so each
// step copes with things that are already gone. It leaves m_IsPlaying alone; both callers clear
// that themselves when they are done.
void SnowGlobeSequencePlayer::CleanUp()
{
    DropHeroFromPlayerLayer();
    shouldPlayOminousRoomMusic = false;
    doParticles = false;
    willPlayOminousRoomMusicTimer = 0;
    tearsOfMercyNumPermPipsLost = 0;
    tearsOfMercyNumTempPipsLost = 0;
    particleTimer = 0;
    if (flickerTextCor) StopRoutine(flickerTextCor);
    flickerTextCor = {};
    if (engine::SceneObject* o = camera_foreground_instance.Get()) engine::Destroy(o);
    if (engine::SceneObject* o = camera_player_instance.Get()) engine::Destroy(o);
    camera_foreground_instance = {};
    camera_player_instance = {};
    currentLevel = {};
    m_FloorCentre.reset();
    m_Objects = {};
    m_Canvas = {};
    m_EnemyInstances.clear();
    // Orbs still in flight go away without their enemy; landed ones are already back in the pool.
    for (const engine::Handle<engine::SceneObject>& orb : m_Orbs) {
        SnowGlobeEnemySpawn* spawn = orb.Get() ? orb->GetComponent<SnowGlobeEnemySpawn>() : nullptr;
        // A landed orb has given up its action and no longer counts as flying, so it is not put
        // away a second time. The others are released without calling theirs.
        if (spawn && spawn->IsFlying()) spawn->Release();
    }
    m_Orbs.clear();
    customDebris.clear();
    m_Tracker.reset();
    // Cleared here and not between waves, which is what makes the Brassguard limit hold for the
    // sequence as a whole.
    numBrassGuardsSpawned = 0;
    numActiveEnemySpawns = 0;
    m_Wave = 0;
}

// Ends a sequence from outside, at any point, and can also be called when none is running.
void SnowGlobeSequencePlayer::Abort()
{
    // The globe and enemies go with the scene being left; nothing the sequence made stays behind
    // when the scene is kept, either.
    const bool wasPlaying = m_IsPlaying;
    // The routines stop before anything is destroyed, so none of them can wake up among
    // half-removed objects.
    StopAllRoutines();
    m_SequenceCor = {};
    // A flash cut short would leave the screen white.
    if (wasPlaying) InGameCutscenePlayer::SetCutsceneScreenFade(engine::Color{1, 1, 1, 0}, 0.0f, false);
    if (engine::SceneObject* o = m_Objects.Get()) engine::Destroy(o);
    if (engine::SceneObject* o = m_Canvas.Get()) engine::Destroy(o);
    for (const engine::Handle<Enemy>& h : m_EnemyInstances) {
        if (Enemy* e = h.Get()) e->RemoveSafely();
    }
    BringBackCompanions();
    CleanUp();
    // The routine may have been stopped during its half second without input, and nothing else
    // would then lift that lock.
    if (PlayerInput* input = HeroInput()) input->EnableInput(SNOW_GLOBE_END);
    m_IsPlaying = false;
    m_IsPreventingPlayerDeath = false;
}

void SnowGlobeSequencePlayer::SpawnSnowParticles()
{
    // Looks only: the pool's flakes, placed with the system generator. While the sequence plays
    // they start no lower than the arena's floor.
    AddTrackedPooledObject(kParticleKey);
    const CameraController* camera = CameraController::Instance();
    if (!camera) return;
    const float bottom = camera->GetScreenBottom();
    // Flakes start between low and high. While the sequence plays, high is raised to 16 above the
    // floor if that is higher: with the view's bottom at 0 and the floor at 100, the range runs
    // from -16 to 116.
    const float low = bottom + (m_IsPlaying ? kParticleBelowPlaying : kParticleBelowIdle);
    float high = bottom + kParticleAboveBottom;
    if (m_IsPlaying) high = std::max(high, GetFloorCentreWorld().y + kHeroBackAboveFloor);
    const int count = Utilities::srand(1, 3);
    for (int i = 0; i < count; ++i) {
        const engine::Vec3 at{Utilities::srand(camera->GetScreenLeft(), camera->GetScreenRight()), Utilities::srand(low, high), 0.0f};
        const int variant = Utilities::srand(0, SnowGlobeParticle::kVariants);
        ObjectPool::CreateIfPooled(kParticleKey, variant, at, nullptr, Utilities::srand(0, 2) == 1);
    }
}

// Drives the two things that run beside the routine, the snow and the music countdown. Both work
// without a sequence: flakes come every sixth step while one plays and every second step
// otherwise.
void SnowGlobeSequencePlayer::OnFixedUpdate()
{
    if (doParticles) {
        ++particleTimer;
        const int every = m_IsPlaying ? kParticleEveryPlayingFrames : kParticleEveryIdleFrames;
        if (particleTimer % every == 0) SpawnSnowParticles();
    }
    if (willPlayOminousRoomMusicTimer >= 1) {
        // Reaches 0 exactly once for each countdown, so the music is updated a single time: a
        // start value of 275 does it on the 275th step. At 0 the timer rests until a hook sets it
        // again.
        --willPlayOminousRoomMusicTimer;
        if (willPlayOminousRoomMusicTimer == 0) {
            shouldPlayOminousRoomMusic = true;
            if (StageController* stage = StageController::Instance()) stage->UpdateMusic(false);
        }
    }
}

// Answers with a theme in which RoomQualifies can succeed, as a jump within an excluded theme
// would never show the sequence.
ThemeId SnowGlobeSequencePlayer::SkipToSequenceTheme(ThemeId current, int stage)
{
    // The hub, the castle and the crystal core have no snow globe: the jump goes to the first theme.
    if (stage == 0 || current == ThemeId::DK_CASTLE || current == ThemeId::CHRYSTAL_CORE) return ThemeId::MUSHROOM;
    return current;
}

// A jump for testing: it sets the saved number, the debug entry room and the play state, then
// moves to stage 3. A number outside 0 to 2 is refused before anything has been changed.
void SnowGlobeSequencePlayer::SkipToSequence(int n)
{
    if (n < 0 || n > 2) {
        engine::Log::Error("snow globe: no sequence " + std::to_string(n) + " to jump to (0, 1 or 2); nothing changed");
        return;
    }
    SaveManager::SetInt(kSequenceKey, n);
    // The stage starts in its cooldown room, the one before the decision room.
    StageController::DEBUG_SKIP_TO_LEVEL_TYPE = static_cast<int32_t>(CutsceneObject::ROOM::COOLDOWN_ROOM);
    StageController::DEBUG_BOSS = false;
    StageController* stage = StageController::Instance();
    if (stage) stage->UnpauseGame();
    StageController::inTitleScreen = false;
    // The title screen, the hero and his start lock are dealt with here because the jump can be
    // made from the title, where the usual start of a game has not happened.
    if (UICanvas* ui = UICanvas::UI(); ui && ui->m_TitleScreen) ui->m_TitleScreen->GetObject().SetActive(false);
    if (Player* hero = StageController::CurrentHero()) {
        hero->GetObject().SetActive(true);
        if (PlayerInput* input = hero->Input()) input->EnableInput(kGameStartLock);
    }
    const ThemeId theme = SkipToSequenceTheme(StageController::Theme, StageController::Stage);
    engine::Log::Info("snow globe: jump to stage 3 of " + std::string(ThemeIdName(theme)) + " with sequence " + std::to_string(n));
    // The stage is looked up when the move runs and not when it is built, since a fade may come
    // between the two.
    auto move = [theme] {
        if (StageController* s = StageController::Instance()) s->MoveToNextStage(theme, kStageWithSequence, false, false, false);
    };
    TransitionController* transition = TransitionController::Instance();
    // Without a controller, or when it turns the fade down, the move is made directly, so the jump
    // happens either way.
    if (!transition || !transition->FadeIn(TransitionController::SCENE::GAME, move)) move();
}
