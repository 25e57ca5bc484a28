// The camera moves once per rendered frame and answers on-screen queries for the whole game
// (culling, off-screen removal, generators). Budget: bench/budgets.json.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/render/Camera.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/HeroLink.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/TimeScaleBypass.hpp"

namespace {
// Stands in for the hero as a body that is always airborne and falling, with no input and no
// panning. Its answers are constants except for pos, which the benchmark loop moves by hand each
// frame.
class BenchHero : public IHeroLink {
public:
    engine::Vec2 Position() const override { return pos; }
    engine::Vec2 Velocity() const override { return {0, -3}; }
    int UniqueState() const override { return kStateAir; }
    std::string_view AnimationName() const override { return "fall"; }
    HorDirection HorizontalInput() const override { return HorDirection::NONE; }
    bool IsInputLocked() const override { return false; }
    void SetCameraPanningMovement(bool, float, CameraPanningDirection) override {}
    bool IsCameraPanningMovement() const override { return false; }
    float SlowMovingFactor() const override { return 0.0f; }
    void RepositionPlayerAtLevelEdge(ILevelLink&, CameraPanningDirection, float) override {}
    engine::Vec2 pos{300, -200};
};

// A fixed level of 40 x 200 tiles with nothing below it. The query points in the benchmark spread
// over 640 x 3200 units, which is 16 units for each of these tiles.
class BenchLevel : public ILevelLink {
public:
    void AddResetObject(engine::SceneObject&) override {}
    void RemoveResetObject(engine::SceneObject&) override {}
    int SpecialRoomType() const override { return 0; }
    ILevelLink* LevelBelow() const override { return nullptr; }
    int WidthTiles() const override { return 40; }
    int HeightTiles() const override { return 200; }
    LevelCameraStops CameraStops() const override { return {true, true, true, true, 8, 8, 0, 0}; }
};

// Hands out the level and hero it is pointed at without owning them. Only index 0 has a hero; any
// other index gets null.
class BenchStage : public IStageLink {
public:
    TimeScaleBypass::FreezeList& FreezeList() override { return freezes; }
    bool IsPaused() const override { return false; }
    void AddContinuousResetObject(engine::SceneObject&) override {}
    void RemoveContinuousResetObject(engine::SceneObject&) override {}
    ILevelLink* CurrentLevel() const override { return level; }
    IHeroLink* Hero(int i) const override { return i == 0 ? hero : nullptr; }
    TimeScaleBypass::FreezeList freezes;
    ILevelLink* level = nullptr;
    IHeroLink* hero = nullptr;
};

// One rendered frame of a falling hero's follow, then 10,000 box queries spread over the level.
void BM_CameraFrameAndTenThousandQueries(benchmark::State& state)
{
    engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
    engine::test::HeadlessWorld env;
    BenchHero hero;
    BenchLevel level;
    BenchStage stage;
    stage.level = &level;
    stage.hero = &hero;
    // The link keeps a pointer to a local, so it has to be uninstalled before this function
    // returns. env was declared first and is torn down last, after the stage, level and hero are
    // gone.
    StageLink::Install(&stage);
    StageLink::StageNumber() = 1;
    auto& obj = env.GetWorld().CreateObject("Main Camera");
    obj.AddComponent<engine::Camera>();
    auto& cam = obj.AddComponent<CameraController>();
    cam.ResetCamera();
    std::vector<engine::Vec2> points;
    // The points are built once, so each frame asks the same questions. Point 100 is (3700 % 640,
    // -(5300 % 3200)) = (500, -2100); the pattern repeats after 3200 points.
    for (int i = 0; i < 10000; ++i) points.push_back({static_cast<float>((i * 37) % 640), -static_cast<float>((i * 53) % 3200)});
    int onScreen = 0;
    for (auto _ : state) {
        hero.pos.y -= 3.0f;
        // From -200 the hero falls 3 units a frame, reaches -3002 on frame 934 and is put back at
        // -200, so he stays within the query depth however many iterations run.
        if (hero.pos.y < -3000.0f) hero.pos.y = -200.0f;
        env.RunFrame(1.0 / 60);
        for (const engine::Vec2& p : points) {
            if (CameraController::IsOnScreen(p, 16.0f, 16.0f) != CameraController::OnScreenState::OffScreen) ++onScreen;
        }
    }
    benchmark::DoNotOptimize(onScreen);
    StageLink::Uninstall(&stage);
    // The override is static and would carry over into benchmarks run later in the same process.
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
}
BENCHMARK(BM_CameraFrameAndTenThousandQueries)->Unit(benchmark::kMicrosecond);
} // namespace
