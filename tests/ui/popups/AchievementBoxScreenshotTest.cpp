// The move master's challenge box drawn through the real renderer with five locked challenges. The
// PNG is kept next to the test binary for a look.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "engine/loc/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiGlSupport.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/links/LinkLedger.hpp"
#include "stage/StageController.hpp"
#include "ui/popups/AchievementBox.hpp"

using namespace engine;

namespace {
// Stands in for the challenge list with fixed records, so the picture does not depend on a save.
class AchievementBoxShotSource : public IMoveMasterChallenges {
public:
    std::vector<MoveMasterChallenges::ACHIEVEMENT> GetAchievementList() override
    {
        std::vector<MoveMasterChallenges::ACHIEVEMENT> list;
        for (int i = 0; i < 8; ++i) {
            MoveMasterChallenges::ACHIEVEMENT a;
            a.ID = static_cast<MoveMasterChallenges::ACHIEVEMENTS_ID>(i);
            a.varuzuVevoruMove.m_ID = "MOVE_AIR_GLIDE";
            a.varuzuVevoruMove.m_ItemSprite = "items/move_air_glide";   // as the catalogue names it
            a.targetValue = 10;
            a.bestAttemptFormat = "Best {bestValue}";
            // INT_MIN stands for no attempt yet. Among the locked ids 3 to 7, rows 4 and 6 show a
            // best of 7, padded to 007, and rows 3, 5 and 7 show none.
            a.bestValue = i % 2 == 0 ? 7 : INT_MIN;
            a.numPadding = 3;
            list.push_back(a);
        }
        return list;
    }
    // Ids 0, 1 and 2 count as unlocked, which leaves five of the eight for the box to list.
    bool IsUnlocked(MoveMasterChallenges::ACHIEVEMENTS_ID id) override { return static_cast<int>(id) < 3; }
    void LoadAllAchievements() override {}
    void SetVaruzuVevoruUnlocked(bool) override {}
};

class AchievementBoxScreenshotTest : public test::WorldTest {};

TEST_F(AchievementBoxScreenshotTest, FiveLockedChallenges)
{
    // The drawing needs a GL context, so a machine without a display skips the test instead of
    // failing it.
    if (!test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    Localization::SetCurrentLanguageByCode("en");
    RenderSystem& rs = RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());
    // The green of 0.5 is what the pixel check at the end tells apart from the dark panel.
    world.CreateObject("Main Camera").AddComponent<Camera>().SetBackgroundColor({0.3f, 0.5f, 0.3f, 1.0f});
    world.CreateObject("Stage Controller").AddComponent<StageController>();
    AchievementBoxShotSource source;
    LinkLedger::Reset();
    // Installed before the box opens, since opening reads the list. The source is a local, so the
    // link is cleared again at the end of the test.
    MoveMasterLink::Install(&source);
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    // At a scale of 2 the 960 by 540 picture covers 480 by 270 canvas units.
    canvas.AddComponent<CanvasScaler>().SetScaleFactor(2.0f);
    AchievementBox& box = AchievementBox::Build(canvas);
    box.Open();
    RunFrame(1.0 / 60.0);
    ASSERT_EQ(box.Rows().size(), 5u);
    const Image shot = rs.RenderOffscreen(960, 540);
    std::string error;
    ASSERT_TRUE(ImageIo::WritePng(std::filesystem::current_path() / "achievement_box.png", shot, &error)) << error;
    const Color centre = shot.PixelAt(480, 200);
    EXPECT_LT(centre.g, 0.3f) << "the panel's dark background covers the middle";
    box.Close();
    MoveMasterLink::Install(nullptr);
    // Opening the box freezes the time scale, which is shared, so it is set back for later tests.
    Time::SetTimeScale(1.0);
}
} // namespace
