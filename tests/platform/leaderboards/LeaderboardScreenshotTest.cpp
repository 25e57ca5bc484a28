// The board screen drawn through the real renderer on seeded rows: the global board's first page,
// the player fourth. The PNG is kept next to the test binary for a look
// (docs/screenshots/leaderboard_screen.png is a copy).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/loc/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiGlSupport.hpp"
#include "items/Inventory.hpp"
#include "platform/leaderboards/BoardsTestSupport.hpp"
#include "platform/leaderboards/Leaderboard.hpp"
#include "platform/leaderboards/LeaderboardEntry.hpp"
#include "stage/StageController.hpp"

namespace {
class LeaderboardScreenshotTest : public boardstest::BoardsTest {};

TEST_F(LeaderboardScreenshotTest, GlobalBoardFirstPage)
{
    if (!engine::test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    engine::Localization::SetCurrentLanguageByCode("en");
    engine::RenderSystem& rs = engine::RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());
    // The green background lets the pixel checks tell the panel from a part of the picture where
    // no panel was drawn.
    world.CreateObject("Main Camera").AddComponent<engine::Camera>().SetBackgroundColor({0.3f, 0.5f, 0.3f, 1.0f});
    world.CreateObject("Stage Controller").AddComponent<StageController>();
    const char* names[] = {"ada", "brix", "cormo", "dell", "emberly", "fitch", "gorse", "hale", "ivo", "juno",
                           "kestrel", "lumo", "mab", "nettle", "orrin", "pell", "quill", "rook", "sable", "tamsin"};
    std::vector<LocalLeaderboardBackend::Row> rows;
    for (int i = 0; i < 24; ++i) {
        // Index 3 is the local user. The scores fall by 173 a row, so the board keeps the order of
        // this loop and he stays fourth with 4481.
        LocalLeaderboardBackend::Row row{static_cast<LeaderboardUserId>(i == 3 ? LocalLeaderboardBackend::kLocalUser : 100 + i),
                                         i == 3 ? "you" : names[i % 20], 5000 - i * 173, {}};
        row.details.fill(-1);
        row.details[0] = i % 7;
        row.details[1] = i % 4;
        row.details[2] = 1 + i % 2;
        // Gives between 0 and 21 buffs, so some rows hold more than the 16 icons a row draws.
        // Index 3 gets 21, and its slots then reach 3 + 20 = 23.
        const int buffs = (i * 7) % 22;
        for (int b = 0; b < buffs; ++b) row.details[3 + b] = 3 + (i + b) % 70;
        rows.push_back(row);
    }
    m_Backend->SeedBoard("GLOBAL", rows);
    engine::SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasScaler>().SetScaleFactor(2.0f);
    LeaderboardManager& screen = LeaderboardManager::Build(canvas);
    // Replaced before the screen is activated, because the rows of the first page are built
    // through it; each row then looks its items up in the fixture's catalogue.
    screen.m_Leaderboard->m_EntryPrefab = [this](engine::SceneObject& parent) -> LeaderboardEntry& {
        LeaderboardEntry& row = LeaderboardEntry::Build(parent);
        row.m_ItemSource = [this](const std::string& id) { return Inventory::FindItemByID(id, &m_Items); };
        return row;
    };
    screen.GetObject().SetActive(true);
    for (int i = 0; i < 30; ++i) RunFrame(1.0 / 60.0);
    ASSERT_EQ(screen.m_Leaderboard->RowCount(), 20);
    const engine::Image shot = rs.RenderOffscreen(960, 540);
    std::string error;
    // Written before the pixel checks, so that a failing check still leaves the picture to look
    // at.
    ASSERT_TRUE(engine::ImageIo::WritePng(std::filesystem::current_path() / "leaderboard_screen.png", shot, &error)) << error;
    // The dark panel beside the rows, and the player's row (the fourth) in its own colour.
    const engine::Color panel = shot.PixelAt(170, 300);
    EXPECT_LT(panel.g, 0.2f) << "the screen's dark panel covers the middle";
    // The point belongs to a 960 by 540 picture at scale 2; another size, scale or row layout
    // moves it. Its red is compared with the panel's and not with a fixed value.
    const engine::Color player = shot.PixelAt(200, 263);
    EXPECT_GT(player.r, panel.r + 0.3f) << "the player's row stands out";
    screen.Close();
    engine::Time::SetTimeScale(1.0);
}
} // namespace
