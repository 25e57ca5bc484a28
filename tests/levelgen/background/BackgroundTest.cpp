/*
 * Checks the scrolling background against real theme assets: the grid it lays per theme and screen
 * shape, how it slides as the camera moves, and how it recycles pieces. The fixture sets up global
 * state, catalogue, camera and background in that order. A test then selects a theme's pool,
 * generates a grid, runs three frames to get past the frozen ones, moves the camera by hand and
 * runs more frames. Grid checks compare the piece lists with positions computed from their
 * indices, so they hold before and after recycling.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/background/Background.hpp"
#include "terrain/TerrainLayers.hpp"

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr Vec2 kWideScreen{1920, 1080};   // half view 232 x 130.5
constexpr Vec2 kTallScreen{1440, 1080};   // half view about 229 x 172

// The shipped catalogues and pools of one theme, and the game camera with its background; the
// camera controller is switched off so the test moves the camera by hand.
class BackgroundTest : public engine::test::WorldTest {
protected:
    BackgroundTest()
    {
        // Set before the camera exists, so its view size comes from a known screen and not from
        // the machine running the test.
        engine::Camera::SetTargetScreenSizeOverride(kWideScreen);
        CameraController::viewportScale = 1.0f;
        StageLink::StageNumber() = 1;
        ObjectPool::RegisterTemplate();
        Background::RegisterTemplates();
        TerrainLayers::DefineGameSortingLayers();
        world.CreateObject("Temporary Asset Loader").AddComponent<TemporaryAssetLoader>();
        AssetCatalogue::ClearInstance();
        // No pointer to the catalogue is kept here; it is reached as a shared instance, which is
        // why it is cleared before this line and again in the destructor.
        std::make_shared<AssetCatalogue>()->Initialise();
        engine::SceneObject& camObject = world.CreateObject("Main Camera");
        camObject.AddComponent<engine::Camera>();
        camera = &camObject.AddComponent<CameraController>();
        camera->SetEnabled(false);
        background = Background::ForCamera(*camera);
    }
    ~BackgroundTest() override
    {
        // Screen override, stage number, theme and catalogue are static state that outlives the
        // world, so they are put back for the tests that follow.
        engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
        StageLink::StageNumber() = 0;
        StageLink::Theme() = ThemeId::MUSHROOM;
        AssetCatalogue::ClearInstance();
    }

    void UsePoolOf(ThemeId theme)
    {
        // The theme goes first, because the pool obtained on the next line belongs to the current
        // theme. A failed assertion there leaves this helper but does not stop the calling test.
        StageLink::Theme() = theme;
        ASSERT_NE(ObjectPool::GetSharedInstance(), nullptr);
    }
    void MoveCamera(Vec3 by) { camera->GetObject().SetPosition(camera->GetObject().Position() + by); }
    // The container rides with the camera, so its local position is the parallax shift alone,
    // without the camera's own movement.
    Vec3 ContainerLocal() const { return background->Container()->LocalPosition(); }
    // Frames past the three frozen ones.
    void Thaw()
    {
        for (int i = 0; i < 3; ++i) RunFrame(0.02);
    }

    // Every entry is a live, active piece standing where its index says (row by row from the top).
    void ExpectCanonicalGrid(const std::vector<engine::Handle<engine::SceneObject>>& list, Vec3 offset) const
    {
        const int w = background->Columns(), h = background->Rows();
        const float s = background->PieceSize();
        // Stops here on a wrong size, since the loops below index the list without a bounds check.
        ASSERT_EQ(list.size(), static_cast<size_t>(w * h));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const engine::SceneObject* piece = list[static_cast<size_t>(y * w + x)].Get();
                ASSERT_NE(piece, nullptr);
                EXPECT_TRUE(piece->ActiveSelf());
                const Vec3 p = piece->LocalPosition();
                // The grid is centred on the container. With 6 x 4 pieces of 128, columns run from
                // -320 to 320 and rows from 192 down to -192. The size is a float, so halving an
                // odd count, as in 128 x 5 / 2 = 320, loses nothing.
                EXPECT_FLOAT_EQ(p.x, s * x - s * w / 2 + s / 2 + offset.x) << "column " << x << " row " << y;
                EXPECT_FLOAT_EQ(p.y, s * h / 2 - s * y - s / 2 + offset.y) << "column " << x << " row " << y;
                EXPECT_FLOAT_EQ(p.z, 100.0f);
            }
        }
    }
    // Pieces may stay under the container while inactive, so just the active ones are counted.
    int ActivePieces() const
    {
        int n = 0;
        for (const auto& child : background->Container()->Children()) n += child->ActiveSelf() ? 1 : 0;
        return n;
    }

    CameraController* camera = nullptr;
    Background* background = nullptr;
};

} // namespace

TEST_F(BackgroundTest, EachThemeLaysItsPiecesInItsGridShape)
{
    struct Case {
        ThemeId theme;
        Vec2 screen;
        int w, h;
        float size;
        size_t second;
    };
    const Case cases[] = {
        {ThemeId::MUSHROOM, kWideScreen, 6, 4, 128, 24},     {ThemeId::MUSHROOM, kTallScreen, 6, 5, 128, 30},
        {ThemeId::SMELT_WORKS, kWideScreen, 6, 5, 128, 0},   {ThemeId::WATER, kWideScreen, 3, 3, 384, 0},
        {ThemeId::MAGIC_LANDFILL, kWideScreen, 2, 2, 640, 0}, {ThemeId::CHRYSTAL_CORE, kWideScreen, 1, 1, 128, 0},
    };
    for (const Case& c : cases) {
        // Height over width is 0.5625 for the wide screen and 0.75 for the tall one, so 0.6 tells
        // them apart in the trace.
        SCOPED_TRACE(std::string(ThemeIdName(c.theme)) + (c.screen.y / c.screen.x > 0.6f ? " tall" : " wide"));
        engine::Camera::SetTargetScreenSizeOverride(c.screen);
        camera->SetCameraSize();
        // A pool left by the previous case holds another theme's pieces. It is destroyed, and a
        // frame is run so that it is gone before the next pool is requested.
        if (ObjectPool* old = ObjectPool::Instance()) engine::Destroy(&old->GetObject());
        RunFrame(0.02);
        UsePoolOf(c.theme);
        background->Clear();
        background->Generate(c.theme, false);
        EXPECT_EQ(background->Columns(), c.w);
        EXPECT_EQ(background->Rows(), c.h);
        EXPECT_FLOAT_EQ(background->PieceSize(), c.size);
        EXPECT_EQ(background->Grid().size(), static_cast<size_t>(c.w * c.h));
        EXPECT_EQ(background->Grid2().size(), c.second);
        if (c.theme == ThemeId::CHRYSTAL_CORE) {
            ASSERT_NE(background->Grid().front().Get(), nullptr);
            EXPECT_EQ(background->Grid().front()->LocalPosition(), (Vec3{0, 0, 100}));
        } else {
            ExpectCanonicalGrid(background->Grid(), Vec3{});
        }
        // The second layer has as many pieces as the first, shifted by half a piece of 128 to the
        // left and up.
        if (c.second > 0) ExpectCanonicalGrid(background->Grid2(), Vec3{-64, 64, 0});
    }
}

TEST_F(BackgroundTest, ThreeFrozenFramesThenTheGridSlidesAgainstTheCamera)
{
    UsePoolOf(ThemeId::MUSHROOM);
    background->Generate(ThemeId::MUSHROOM, false);
    for (int frame = 1; frame <= 3; ++frame) {
        MoveCamera(Vec3{7, -3, 0});
        RunFrame(0.02);
        EXPECT_EQ(ContainerLocal(), Vec3{}) << "frame " << frame;
    }
    MoveCamera(Vec3{25, 0, 0});
    RunFrame(0.02);
    // Camera movement during the frozen frames is dropped, not saved up: 21 units had passed by
    // then, and including them would give -18.4 here.
    EXPECT_NEAR(ContainerLocal().x, -10.0f, 1e-4f);   // 25 / 2.5
    // Riding with the camera, the container has gone 15 units right in the world.
    EXPECT_NEAR(background->Container()->Position().x - (camera->GetObject().Position().x - 25.0f), 15.0f, 1e-3f);
}

TEST_F(BackgroundTest, ALongMoveRecyclesOneLinePerAxisPerFrameAndKeepsBothLayersWhole)
{
    struct Case {
        const char* what;
        Vec3 move;   // one frame's camera move, far past the limits
    };
    const Case cases[] = {
        {"down", {0, -2000, 0}}, {"up", {0, 2000, 0}}, {"left", {-2000, 0, 0}}, {"right", {2000, 0, 0}},
        {"down and right", {1500, -1500, 0}},
    };
    UsePoolOf(ThemeId::MUSHROOM);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The camera is still where the last case left it, so every case starts with a fresh grid.
        // The distances below are measured from a container at zero.
        background->Clear();
        background->Generate(ThemeId::MUSHROOM, false);
        background->KeepPositionOnThisFrame();
        Thaw();
        MoveCamera(c.move);
        RunFrame(0.02);
        // Each axis moved back by exactly one piece this frame.
        const Vec3 unrecycled = c.move * (-1.0f / 2.5f);
        const Vec3 local = ContainerLocal();
        if (c.move.x != 0) { EXPECT_NEAR(std::abs(local.x - unrecycled.x), 128.0f, 1e-3f); }
        if (c.move.y != 0) { EXPECT_NEAR(std::abs(local.y - unrecycled.y), 128.0f, 1e-3f); }
        ExpectCanonicalGrid(background->Grid(), Vec3{});
        ExpectCanonicalGrid(background->Grid2(), Vec3{-64, 64, 0});
        // The camera stands still; the grid keeps catching up a line a frame.
        for (int frame = 0; frame < 30; ++frame) {
            RunFrame(0.02);
            ASSERT_EQ(background->Grid().size(), 24u);
            ASSERT_EQ(background->Grid2().size(), background->Grid().size());
        }
        ExpectCanonicalGrid(background->Grid(), Vec3{});
        ExpectCanonicalGrid(background->Grid2(), Vec3{-64, 64, 0});
        EXPECT_EQ(ActivePieces(), 48);   // recycled lines went back to the pool
    }
}

TEST_F(BackgroundTest, TheCrystalCorePieceStaysCentredWhateverTheCameraDoes)
{
    UsePoolOf(ThemeId::CHRYSTAL_CORE);
    background->Generate(ThemeId::CHRYSTAL_CORE, false);
    Thaw();
    for (int frame = 0; frame < 5; ++frame) {
        // At a divisor of 2.5 this would shift the container by -120 and 160 in a frame, so a
        // container still at zero shows that this theme does not slide.
        MoveCamera(Vec3{300, -400, 0});
        RunFrame(0.02);
    }
    EXPECT_EQ(ContainerLocal(), Vec3{});
    ASSERT_EQ(background->Grid().size(), 1u);
    EXPECT_EQ(background->Grid().front()->LocalPosition(), (Vec3{0, 0, 100}));
}

TEST_F(BackgroundTest, AStageBackgroundAfterTheLampKeepsTheLampsDivisor)
{
    UsePoolOf(ThemeId::MUSHROOM);
    EXPECT_FLOAT_EQ(background->ParallaxValue(), 2.5f);
    // The second argument selects the lamp background in place of the theme's own; it has the same
    // 24 pieces but no second layer.
    background->Generate(ThemeId::MUSHROOM, true);
    EXPECT_EQ(background->Theme(), Background::THEME::GENIE_BOSS_LAMP);
    EXPECT_EQ(background->Grid().size(), 24u);
    EXPECT_TRUE(background->Grid2().empty());
    background->Clear();
    background->Generate(ThemeId::MUSHROOM, false);
    EXPECT_EQ(background->Theme(), Background::THEME::MUSHROOM);
    // The theme returns to mushroom but the divisor stays at 1.12 instead of the initial 2.5, so a
    // camera move of 25 would shift the grid by about 22.3, not 10. Generate therefore depends on
    // what was generated before it.
    EXPECT_FLOAT_EQ(background->ParallaxValue(), 1.12f);
}

TEST_F(BackgroundTest, AViewSizeChangeRebuildsTheGridInItsNewShape)
{
    UsePoolOf(ThemeId::MUSHROOM);
    background->Generate(ThemeId::MUSHROOM, false);
    ASSERT_EQ(background->Rows(), 4);
    engine::Camera::SetTargetScreenSizeOverride(kTallScreen);
    camera->SetCameraSize();   // the camera tells its background
    EXPECT_EQ(background->Rows(), 5);
    ExpectCanonicalGrid(background->Grid(), Vec3{});
    ExpectCanonicalGrid(background->Grid2(), Vec3{-64, 64, 0});
    // Two layers of 6 x 5 make 60; any piece of the old 48 left active would raise the count.
    EXPECT_EQ(ActivePieces(), 60);
    // Recycling on the new shape stays inside its lists.
    Thaw();
    // Shifts the grid by 360 units on both axes, a little under three pieces, which ten frames
    // have ample time to recycle.
    MoveCamera(Vec3{-900, 900, 0});
    for (int frame = 0; frame < 10; ++frame) RunFrame(0.02);
    ExpectCanonicalGrid(background->Grid(), Vec3{});
    EXPECT_EQ(ActivePieces(), 60);
}

TEST_F(BackgroundTest, ThemesWithoutPiecesOrWithoutAPoolLayNone)
{
    UsePoolOf(ThemeId::HIVE);
    background->Generate(ThemeId::HIVE, false);
    EXPECT_TRUE(background->Grid().empty());
    EXPECT_TRUE(Background::HasNoPieces(ThemeId::HIVE));
    EXPECT_TRUE(Background::HasNoPieces(ThemeId::DK_CASTLE));
    // The hive's pool has no mushroom pieces: one error, an empty grid of the right shape, no crash.
    engine::LogCapture log;
    background->Generate(ThemeId::MUSHROOM, false);
    EXPECT_EQ(log.Count("background: no pooled pieces"), 1);
    // The entries exist but hold no piece, so the list keeps its 6 x 4 size and the camera move
    // below sends recycling through empty entries.
    EXPECT_EQ(background->Grid().size(), 24u);
    Thaw();
    MoveCamera(Vec3{0, -2000, 0});
    RunFrame(0.02);
    EXPECT_EQ(background->Grid().size(), 24u);
}
