// One fixed step of a playing cutscene: the player's step list waiting, its object with four
// particle spawners firing every step, twenty hero actors and a camera pan (and, in the second
// case, a timeline of twenty tracks driving them); the entry check of a stage's levels against the
// rule table; one rendered frame of the end credits' column of sixty blocks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <filesystem>

#include "engine/core/Files.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "engine/ui/RectTransform.hpp"
#include "story/credits/Credits.hpp"
#include "story/credits/CreditsInstall.hpp"
#include "story/cutscenes/CutsceneComponents.hpp"
#include "story/cutscenes/CutsceneObject.hpp"
#include "story/cutscenes/CutsceneTriggers.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"

namespace {

// Twenty tracks over the twenty actors: twelve moving them, then sprites, switches, parameters and
// an event every half second, keyed across a clip long enough to outlast the measurement.
std::string TwentyTrackTimeline()
{
    std::string tracks;
    auto keys = [](const char* field, int count) {
        std::string k;
        for (int i = 0; i < count; ++i) {
            if (i) k += ",";
            k += "{\"time\": " + std::to_string(i * 0.5) + ", " + field + "}";
        }
        return k;
    };
    for (int i = 0; i < 20; ++i) {
        if (i) tracks += ",";
        const std::string actor = "\"actor " + std::to_string(i) + "\"";
        if (i < 12) tracks += "{\"kind\": \"POSITION\", \"target\": " + actor + ", \"keys\": [" + keys("\"x\": 3, \"y\": -2", 200) + "]}";
        else if (i < 14) tracks += "{\"kind\": \"ACTIVE\", \"target\": " + actor + ", \"keys\": [" + keys("\"value\": true", 200) + "]}";
        else if (i < 16) tracks += "{\"kind\": \"FLOAT\", \"target\": \"speed\", \"keys\": [" + keys("\"value\": 2", 200) + "]}";
        else if (i < 18) tracks += "{\"kind\": \"INT\", \"target\": \"dialogue index\", \"keys\": [" + keys("\"value\": 1", 200) + "]}";
        else if (i < 19) tracks += "{\"kind\": \"BOOL\", \"target\": \"DK on wall\", \"keys\": [" + keys("\"value\": true", 200) + "]}";
        else tracks += "{\"kind\": \"EVENT\", \"target\": \"cutscene\", \"operation\": \"SetIntToOne\", \"keys\": [" + keys("\"argument\": \"DK landed\"", 200) + "]}";
    }
    return "{\"length\": 1000000, \"tracks\": [" + tracks + "]}";
}

void BM_CutsceneStepWithFourSpawnersAndTwentyActors(benchmark::State& state, bool withTimeline)
{
    engine::test::HeadlessWorld env;
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    engine::World& world = env.GetWorld();
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.AddComponent<engine::Camera>();
    cameraObject.AddComponent<CameraController>().SetEnabled(false);
    // A cutscene that outlasts the measurement: its list waits on one long step.
    const std::filesystem::path old = engine::Paths::DataPath();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "bench_cutscenes_data";
    engine::Files::EnsureDirectory(data / "cutscenes");
    engine::Files::WriteAtomic(data / "cutscenes" / "VAULT_ENTRANCE.json",
                               std::string(R"({"startDelay": 0, "sequence": [{"stepType": "WAIT", "delay": 1000000}])") +
                                   (withTimeline ? ", \"timeline\": " + TwentyTrackTimeline() : std::string()) + "}");
    engine::Paths::SetDataPath(data);
    InGameCutscenePlayer& player = InGameCutscenePlayer::Create();
    const bool started = player.PlayCutscene(CutsceneObject::ID::VAULT_ENTRANCE, nullptr);
    engine::Paths::SetDataPath(old);
    std::filesystem::remove_all(data);
    if (!started || !player.CurrentInstance()) {
        state.SkipWithError("the cutscene did not start");
        return;
    }
    int spawned = 0;
    CutsceneParticleEffect::spawn = [&](const std::string&, int, bool, engine::Vec3, bool) -> engine::SceneObject* {
        ++spawned;
        return nullptr;
    };
    engine::SceneObject& root = player.CurrentInstance()->GetObject();
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject& o = root.CreateChild("spawner " + std::to_string(i));
        o.SetActive(false);
        CutsceneParticleEffect& e = o.AddComponent<CutsceneParticleEffect>();
        e.effectName = "warning debris";
        e.rangeX = 40.0f;
        e.spawnWithFrequency = true;
        e.frequency = 1;
        o.SetActive(true);
    }
    for (int i = 0; i < 20; ++i) root.CreateChild("actor " + std::to_string(i)).AddComponent<CutsceneDelvar>();
    engine::SceneObject& target = world.CreateObject("pan target");
    target.SetPosition({0.0f, -200.0f, 0.0f});
    engine::SceneObject& panObject = root.CreateChild("pan");
    panObject.SetActive(false);
    panObject.AddComponent<CutsceneCameraPan>().panTarget = &target;
    panObject.SetActive(true);
    env.StepFixed(2);
    for (auto _ : state) env.StepFixed(1);
    state.counters["spawns"] = static_cast<double>(spawned);
    state.counters["timeline"] = player.CurrentInstance()->Timeline().IsPlaying() ? 1.0 : 0.0;
    CutsceneParticleEffect::spawn = nullptr;
    player.StopCutscene(true);
}
BENCHMARK_CAPTURE(BM_CutsceneStepWithFourSpawnersAndTwentyActors, steps_only, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CutsceneStepWithFourSpawnersAndTwentyActors, twenty_tracks, true)->Unit(benchmark::kMicrosecond);

// One rendered frame of the credits column: sixty blocks laid out, scrolling at the eased speed;
// started again whenever the legal line has left the top.
void BM_CreditsFrameOverSixtyBlocks(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    engine::SceneObject& canvas = world.CreateObject("Canvas");
    engine::RectOf(canvas).SetSizeDelta({320.0f, 180.0f});
    CreditsInstall::CreditsData data;
    for (int i = 0; i < 60; ++i) data.blocks.push_back({"HEADER_" + std::to_string(i), "NAMES_" + std::to_string(i)});
    data.legalLine = "LEGAL";
    Credits& column = CreditsInstall::BuildColumn(canvas, data);
    column.GetObject().SetActive(true);
    column.StartScroll();
    Credits::s_SpeedUpHeld = [] { return false; };
    int restarts = 0;
    for (auto _ : state) {
        if (!column.IsScrolling()) {
            column.rectTransform->SetAnchoredPosition({0.0f, 0.0f});
            column.GetObject().SetActive(true);
            column.StartScroll();
            ++restarts;
        }
        env.RunFrame(1.0 / 60.0);
    }
    state.counters["restarts"] = static_cast<double>(restarts);
}
BENCHMARK(BM_CreditsFrameOverSixtyBlocks)->Unit(benchmark::kMicrosecond);

// A stage of forty levels each asked once on entry, as the camera walks down the chain.
void BM_CutsceneEntryCheckOverFortyLevels(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    std::vector<Level*> levels;
    for (int i = 0; i < 40; ++i) {
        Level& level = world.CreateObject("level " + std::to_string(i)).AddComponent<Level>();
        level.m_SpecialType = i == 38 ? SpecialRoomType::BOSS_CONNECTION : SpecialRoomType::NONE;
        if (!levels.empty()) levels.back()->m_NextLevels = {&level};
        levels.push_back(&level);
    }
    int found = 0;
    for (auto _ : state) {
        CutsceneTriggers::Facts facts;
        facts.theme = ThemeId::HIVE;
        for (Level* level : levels) {
            level->m_HasCheckedForCutscene = false;
            found += CutsceneTriggers::Check(facts, *level, true) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_CutsceneEntryCheckOverFortyLevels)->Unit(benchmark::kMicrosecond);

} // namespace
