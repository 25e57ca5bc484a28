// The art sheet draws what each template's renderers show on their first frame, labelled, and the
// command writes every registered template into one PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <unistd.h>

#include "app/ArtSheet.hpp"
#include "app/GameWiring.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/StageGenerate.hpp"

namespace {
// The templates of every object under a built level.
void CollectTemplates(const engine::SceneObject& object, std::set<std::string>& names)
{
    for (const auto& child : object.Children()) {
        if (!child) continue;
        if (!child->TemplateName().empty()) names.insert(child->TemplateName());
        CollectTemplates(*child, names);
    }
}
// Placed by rooms but drawing nothing of their own on the sheet, left out by the generated stage test
// below: triggers and markers meant to be unseen, the ground pieces whose grid gives them their
// pictures as it lays them, the merged rectangles' mesh (not a sprite), and the decision room's
// passages, which draw their parts once their level registers them.
const std::set<std::string> kMeantToBeUnseen = {
    "Dirt_generator_trigger", "End_of_stage_trigger", "Gem_dirt_shape", "Grub_burrow_trigger", "Invisible_solid_wall", "Spike_invisible", "exit_side_5", "filling square", "Verava_passage",
    "tile_16", "tile_16_dirt", "tile_16_l2", "tile_dig_border", "tile_dig_dk_castle_conveyor_16",
    "tile_dig_dk_castle_conveyor_16_90", "tile_dig_slope", "vault room events", "Vault_floor_stamp", "water tile"};

const engine::Color kArtSheetRed = engine::Color::FromBytes(220, 20, 20);
const engine::Color kArtSheetGreen = engine::Color::FromBytes(20, 200, 40);
const engine::Color kArtSheetBlue = engine::Color::FromBytes(30, 40, 230);

engine::SpritePtr ArtSheetSolid(engine::Color colour, std::string name)
{
    engine::Image image;
    image.width = image.height = 8;
    image.rgba.resize(8 * 8 * 4);
    image.Fill(colour);
    return engine::Sprite::Create(engine::Texture::FromImage(image, name), {0.5f, 0.5f}, 1.0f, name);
}

bool ArtSheetNear(engine::Color a, engine::Color b)
{
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f && a.a > 0.98f;
}

void ArtSheetRegisterFixtures()
{
    engine::Templates::Register("ArtSheetTest Red", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::SpriteRenderer>(ArtSheetSolid(kArtSheetRed, "red box"));
    });
    // Its renderer starts empty: the animator's first record's first frame is what shows.
    engine::Templates::Register("ArtSheetTest Animated", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::SpriteRenderer>();
        Animated& animated = root.AddComponent<Animated>();
        Animated::ANIMATION idle;
        idle.name = "idle";
        idle.sprites = {ArtSheetSolid(kArtSheetGreen, "idle_0"), ArtSheetSolid(kArtSheetBlue, "idle_1")};
        animated.AddAnimation(idle);
        Animated::ANIMATION run;
        run.name = "run";
        run.sprites = {ArtSheetSolid(kArtSheetBlue, "run_0")};
        animated.AddAnimation(run);
    });
    // A body with a part to its right, a hidden part and a flipped part under the body.
    engine::Templates::Register("ArtSheetTest Pair", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::SpriteRenderer>(ArtSheetSolid(kArtSheetRed, "pair body"));
        engine::SceneObject& right = root.CreateChild("right");
        right.SetLocalPosition(engine::Vec2{8.0f, 0.0f});
        right.AddComponent<engine::SpriteRenderer>(ArtSheetSolid(kArtSheetBlue, "pair right"));
        engine::SceneObject& hidden = root.CreateChild("hidden");
        hidden.SetLocalPosition(engine::Vec2{-40.0f, 0.0f});
        hidden.AddComponent<engine::SpriteRenderer>(ArtSheetSolid(kArtSheetGreen, "pair hidden"));
        hidden.SetActive(false);
    });
    engine::Templates::Register("ArtSheetTest Empty", [](engine::SceneObject& root, const engine::Value&) {
        root.CreateChild("nothing to see");
    });
}

engine::Color ArtSheetPictureCentre(const ArtSheet& sheet, size_t cell, int dx = 0)
{
    const ArtSheetCell& c = sheet.cells[cell];
    return sheet.image.PixelAt(c.x + ArtSheet::kCellWidth / 2 + dx, c.y + ArtSheet::kPictureHeight / 2);
}

int ArtSheetLabelInk(const ArtSheet& sheet, size_t cell)
{
    const ArtSheetCell& c = sheet.cells[cell];
    int ink = 0;
    for (int y = c.y + ArtSheet::kPictureHeight; y < c.y + ArtSheet::kCellHeight; ++y)
        for (int x = c.x; x < c.x + ArtSheet::kCellWidth; ++x) ink += sheet.image.PixelAt(x, y).r > 0.6f ? 1 : 0;
    return ink;
}
} // namespace

TEST(ArtSheetTest, CellsShowFirstFramesComposedAsDrawnAndLabelled)
{
    engine::test::HeadlessWorld env;
    ArtSheetRegisterFixtures();
    const ArtSheet sheet = BuildArtSheet({"ArtSheetTest Red", "ArtSheetTest Animated", "ArtSheetTest Pair", "ArtSheetTest Empty"});
    ASSERT_EQ(sheet.cells.size(), 4u);
    EXPECT_EQ(sheet.image.width, 4 * ArtSheet::kCellWidth);
    EXPECT_EQ(sheet.image.height, ArtSheet::kCellHeight);

    EXPECT_TRUE(ArtSheetNear(ArtSheetPictureCentre(sheet, 0), kArtSheetRed));
    EXPECT_EQ(sheet.cells[0].pictures, std::vector<std::string>{"red box"});
    EXPECT_TRUE(ArtSheetNear(ArtSheetPictureCentre(sheet, 1), kArtSheetGreen)) << "the first record's first frame";
    EXPECT_EQ(sheet.cells[1].pictures, std::vector<std::string>{"idle_0"});
    // 16 x 8 units grown four times: red on the left half, blue on the right, the hidden part left out.
    EXPECT_TRUE(ArtSheetNear(ArtSheetPictureCentre(sheet, 2, -16), kArtSheetRed));
    EXPECT_TRUE(ArtSheetNear(ArtSheetPictureCentre(sheet, 2, 16), kArtSheetBlue));
    EXPECT_EQ(sheet.cells[2].pictures, (std::vector<std::string>{"pair body", "pair right"}));
    EXPECT_FALSE(ArtSheetNear(ArtSheetPictureCentre(sheet, 2, -50), kArtSheetGreen));

    EXPECT_TRUE(sheet.cells[0].drawn && sheet.cells[1].drawn && sheet.cells[2].drawn);
    EXPECT_FALSE(sheet.cells[3].drawn);
    EXPECT_TRUE(sheet.cells[3].pictures.empty());
    for (size_t i = 0; i < sheet.cells.size(); ++i) EXPECT_GT(ArtSheetLabelInk(sheet, i), 20) << "cell " << i << " has a label";
    // Nothing of the fixtures is left in the scene.
    EXPECT_TRUE(env.GetWorld().FindComponents<engine::SpriteRenderer>(true).empty());
}

TEST(ArtSheetTest, CommandWritesEveryRegisteredTemplateIntoOnePng)
{
    engine::test::HeadlessWorld env;
    RegisterGame();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("bm_art_sheet_" + std::to_string(::getpid()) + ".png");
    const size_t registeredBefore = engine::Templates::Names().size();
    std::ostringstream out;
    ASSERT_EQ(ArtSheetCommand(file, out), 0) << out.str();
    std::string error;
    const std::optional<engine::Image> png = engine::ImageIo::LoadPng(file, &error);
    std::filesystem::remove(file);
    ASSERT_TRUE(png) << error;
    const std::string text = out.str();
    // Building some templates registers others (pool pieces): the sheet holds those named at its start.
    const size_t summary = text.rfind("art sheet: ");
    ASSERT_NE(summary, std::string::npos) << text.substr(text.size() - 200);
    const size_t templates = std::stoul(text.substr(summary + 11));
    EXPECT_EQ(templates, registeredBefore);
    EXPECT_EQ(png->width, ArtSheet::kColumns * ArtSheet::kCellWidth);
    EXPECT_EQ(png->height, static_cast<int>((templates + ArtSheet::kColumns - 1) / ArtSheet::kColumns) * ArtSheet::kCellHeight);
    // The hero and a few well-known pieces are listed with the pictures that replace theirs.
    for (const char* name : {"\nPlayer: idle_0", "\nStage Controller:"}) EXPECT_NE(text.find(name), std::string::npos) << name;

    // Unwritable (under a plain file): exit code 2 with the reason.
    const std::filesystem::path blocker = file.string() + ".blocker";
    ASSERT_TRUE(engine::Files::WriteAtomic(blocker, "not a folder"));
    std::ostringstream refused;
    EXPECT_EQ(ArtSheetCommand(blocker / "sheet.png", refused), 2);
    std::filesystem::remove(blocker);
    EXPECT_NE(refused.str().find("cannot write"), std::string::npos);
}

// Every template a generated stage places shows a picture on the sheet, but for the pieces that are
// meant to be unseen (triggers, markers, managers and the ground a grid draws).
TEST(ArtSheetTest, EveryTemplateGeneratedStagesPlaceDrawsSomething)
{
    engine::test::HeadlessWorld env;
    RegisterGame();
    SaveManager::SetInt(LevelGenerator::HAS_PASSED_TUTORIAL, 1);
    std::set<std::string> placed;
    for (ThemeId theme : {ThemeId::MUSHROOM, ThemeId::SMELT_WORKS, ThemeId::WATER, ThemeId::HIVE, ThemeId::MAGIC_LANDFILL,
                          ThemeId::DK_CASTLE, ThemeId::CHRYSTAL_CORE}) {
        for (int stage = 1; stage <= kHighestStage; ++stage) {
            for (int seed : {1, 2}) {
                LevelGenerator::ResetStatics();
                GenerateStageOptions options;
                options.seed = seed;
                options.theme = theme;
                options.stage = stage;
                std::ostringstream out;
                const auto collect = [&placed](const StageController& built) {
                    for (const Level* level : built.levels) {
                        if (level) CollectTemplates(level->GetObject(), placed);
                    }
                };
                ASSERT_EQ(GenerateStageCommand(options, out, collect), 0) << ThemeIdName(theme) << " " << stage;
            }
        }
    }
    ASSERT_GT(placed.size(), 20u);
    std::vector<std::string> blank;
    for (const std::string& name : placed) {
        if (kMeantToBeUnseen.contains(name)) continue;
        if (TemplateFirstFrame(name, nullptr).IsEmpty()) blank.push_back(name);
    }
    std::string names;
    for (const std::string& n : blank) names += n + ", ";
    EXPECT_TRUE(blank.empty()) << "placed but drawing nothing: " << names;
    LevelGenerator::ResetStatics();
    StageController::Stage = 0;
    StageController::Theme = ThemeId::MUSHROOM;
}

// The wizard is hidden until it appears; the sheet shows the picture it appears with, and a placed
// one still starts hidden.
TEST(ArtSheetTest, AnEnemyHiddenUntilItAppearsShowsItsPicture)
{
    engine::test::HeadlessWorld env;
    RegisterGame();
    const ArtSheet sheet = BuildArtSheet({"Wizard"});
    ASSERT_EQ(sheet.cells.size(), 1u);
    EXPECT_TRUE(sheet.cells[0].drawn);
    EXPECT_EQ(sheet.cells[0].pictures, std::vector<std::string>{"wizard idle_0"});
    engine::SceneObject* placed = engine::Templates::TryInstantiate("Wizard");
    ASSERT_NE(placed, nullptr);
    for (const engine::SpriteRenderer* r : placed->GetComponentsInChildren<engine::SpriteRenderer>(true)) EXPECT_FALSE(r->IsEnabled());
    engine::DestroyImmediate(placed);
}
