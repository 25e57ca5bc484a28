// The quests' re-evaluation over the shipped catalogue when one fact completes a guild trial and the
// trial's completion advances the guild entry in a nested pass: the cost of the state change a hub
// character's line or a minigame's end causes in one fixed step.
#include <benchmark/benchmark.h>

#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "stage/StageController.hpp"
#include "stage/objects/PathInfoSign.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/nightmare/ZirovemareFilter.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/effects/EffectTemplates.hpp"
#include "levelgen/Level.hpp"
#include "save/SaveManager.hpp"
#include "story/questline/Altar.hpp"
#include "story/questline/AltarDoor.hpp"
#include "story/questline/AltarTemplates.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "bench/BenchStage.hpp"
#include "enemies/air/FlyingRat.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/ground/walkers/Skeleton.hpp"
#include "stage/StageController.hpp"
#include "story/snowglobe/SnowGlobe.hpp"
#include "story/snowglobe/SnowGlobeEffects.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"

namespace {

using Quests::Quest;
using Quests::QuestCatalogue;
using Quests::QuestId;

// Past its last stage, whatever number of stages the catalogue gives it.
void SetComplete(QuestId id)
{
    const Quest& quest = QuestCatalogue::GetQuest(id);
    SaveManager::SetInt(quest.StageKey(), static_cast<int>(quest.GetStages().size()));
}

// The guild entry waits at its trials; two are done and the volleyball's fact is set, so the next
// update completes the volleyball, and the nested one the guild entry.
void ArmChain()
{
    SaveManager::SetInt(QuestCatalogue::GetQuest(QuestId::GUILD_ENTRY).StageKey(), 1);
    SetComplete(QuestId::GUILD_ENTRY_PIXIES);
    SetComplete(QuestId::GUILD_ENTRY_MAP);
    // At its last stage, the one the won trial's fact finishes.
    const Quest& volleyball = QuestCatalogue::GetQuest(QuestId::GUILD_ENTRY_VOLLEYBALL);
    SaveManager::SetInt(volleyball.StageKey(), static_cast<int>(volleyball.GetStages().size()) - 1);
    SaveManager::SetInt(QuestCatalogue::GetQuest(QuestId::GUILD_ENTRY_VOLLEYBALL).FactKey(0), 1);
}

void BM_UpdateAllQuestsWithOneChainedAdvance(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    QuestCatalogue::Init();
    Quest::MuteNotifications();
    ArmChain();
    Quest::UpdateAllQuests();   // warm: terms and keys read once
    if (!QuestCatalogue::GetQuest(QuestId::GUILD_ENTRY).IsComplete()) {
        state.SkipWithError("the chain did not complete the guild entry");
        return;
    }
    for (auto _ : state) {
        ArmChain();
        Quest::UpdateAllQuests();
    }
    state.counters["quests"] = static_cast<double>(QuestCatalogue::Quests().size());
    Quest::UnmuteNotifications();
}
BENCHMARK(BM_UpdateAllQuestsWithOneChainedAdvance)->Unit(benchmark::kMicrosecond);

// A sacrifice room after its sacrifice: the altar's beam lit with its fifty motes drifting, its side
// and ceiling doors listening: the cost of one fixed step of the room.
void BM_SacrificeRoomStepWithLitBeam(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    EffectTemplates::RegisterAll();
    AltarTemplates::RegisterTemplates();
    AltarTemplates::InstallLinks();
    EnchantressQuest::Create(false);
    Level& level = env.GetWorld().ActiveScene().CreateObject("sacrifice room").AddComponent<Level>();
    Altar& altar = *engine::Templates::Instantiate(Altar::kTemplateName, {}, &level.GetObject()).GetComponent<Altar>();
    altar.Init(&level);
    for (std::string_view door : {AltarDoor::kTemplateName, AltarDoor::kHorizontalTemplateName})
        engine::Templates::Instantiate(door, {}, &level.GetObject()).GetComponent<AltarDoor>()->Init(&level, 0);
    altar.RunDelayedStep("ActivateLightBeam");
    env.StepFixed(Altar::kMaxDust + 10);   // every mote made
    if (altar.m_TotalDust != Altar::kMaxDust) {
        state.SkipWithError("the beam did not make its motes");
        return;
    }
    for (auto _ : state) env.StepFixed();
    EnchantressQuest::ResetForTests();
}
BENCHMARK(BM_SacrificeRoomStepWithLitBeam)->Unit(benchmark::kMicrosecond);

// A nightmare stage's camera filter on: its four pulsing corners and forty embers rising on screen,
// the cost of one fixed step of the filter and its embers.
void BM_NightmareFilterStepWithFortyEmbers(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
    CameraController::RegisterTemplate();
    CameraController* camera = engine::Templates::Instantiate(CameraController::kTemplateName).GetComponent<CameraController>();
    const int stage = StageController::Stage;
    StageController::Stage = 2;
    GameSessionController::SetGameMode(GameSessionController::GAME_MODE::ZIROVEMARE);
    ZirovemareFilter::Initialise(false);
    ZirovemareFilter* filter = ZirovemareFilter::Of(camera);
    if (!filter || !filter->GetObject().ActiveSelf()) {
        state.SkipWithError("the filter did not come on");
        return;
    }
    engine::SceneObject* first = nullptr;
    for (int i = 0; i < 40; ++i) {
        engine::SceneObject& ember = env.GetWorld().ActiveScene().CreateObject("ember");
        if (!first) first = &ember;
        ember.SetPosition(engine::Vec3{static_cast<float>(i * 8 - 160), static_cast<float>(i % 7) * 10.0f, 0.0f});
        ember.AddComponent<engine::SpriteRenderer>();
        ember.AddComponent<ZirovemareEmberParticle>().m_LifeSteps = 1 << 30;
    }
    const float startY = first->Position().y;
    env.StepFixed(60);   // faded in
    if (filter->m_Phase != ZirovemareFilter::PHASE::ON || first->Position().y <= startY) {
        state.SkipWithError("the filter did not fade in or the embers do not rise");
        return;
    }
    for (auto _ : state) env.StepFixed();
    state.counters["embers"] = 40;
    StageController::Stage = stage;
    GameSessionController::SetGameMode(GameSessionController::GAME_MODE::NORMAL);
}
BENCHMARK(BM_NightmareFilterStepWithFortyEmbers)->Unit(benchmark::kMicrosecond);
// The snow globe's long form mid-wave in a mushroom decision room: the globe and its canvas with the
// vortex open, both extra cameras, and twelve of the wave's enemies (six skeletons, six flying rats)
// going for the hero's spot: one fixed step of the room.
void BM_SnowGlobeWaveStepWithTwelveEnemiesAndBothCameras(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    const ThemeId theme = StageController::Theme;
    StageController::Theme = ThemeId::MUSHROOM;
    auto [stage, camera, level] = MakeBenchStage(world, {265.0f, -200.0f, -10.0f}, 34, 24);
    stage.m_CurrentLevel = &level;
    Skeleton::RegisterTemplate();
    FlyingRat::RegisterTemplate();
    SnowGlobeSequencePlayer& player = SnowGlobeSequencePlayer::Create();
    const engine::Vec3 floor = player.GetFloorCentreWorld();
    engine::Templates::Instantiate(SnowGlobe::kTemplateName, floor);
    player.CreateCanvas();
    player.CreateCameras();
    if (SnowGlobeEffects* canvas = player.SnowGlobeCanvasInstance()) {
        canvas->SetLayersActive(true);
        canvas->TurnOnVortex(floor);
    }
    constexpr int kEnemies = 12;
    for (int i = 0; i < kEnemies; ++i) {
        const bool rat = i % 2 == 1;
        const engine::Vec3 at{floor.x - 150.0f + 25.0f * static_cast<float>(i), floor.y + (rat ? 100.0f : 0.0f), 0.0f};
        engine::SceneObject& object = engine::Templates::Instantiate(rat ? FlyingRat::kTemplate : Skeleton::kTemplate, at, &level.GetObject());
        Enemy& enemy = *object.GetComponent<Enemy>();
        enemy.Init(&level, false);
        enemy.InitForSnowGlobe(35);
        player.AddEnemyInstance(enemy);
    }
    engine::RoutineHandle waves = player.StartRoutine(player.LongFormWaves());
    env.StepFixed(40);   // past the enemies' logic delay
    if (!player.ForegroundCamera() || !player.PlayerCamera() || player.EnemyInstances().size() < kEnemies) {
        state.SkipWithError("the wave did not set up");
        return;
    }
    for (auto _ : state) {
        // The waves end at their timer bound; the next ones take over.
        if (!player.IsRunning(waves)) waves = player.StartRoutine(player.LongFormWaves());
        env.StepFixed();
    }
    state.counters["enemies"] = static_cast<double>(player.EnemyInstances().size());
    engine::Destroy(&player.GetObject());
    StageController::Theme = theme;
}
BENCHMARK(BM_SnowGlobeWaveStepWithTwelveEnemiesAndBothCameras)->Unit(benchmark::kMicrosecond);

} // namespace
