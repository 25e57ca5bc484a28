// The genie arena's furniture takes its authored values from its data files: the electric bar, the
// rain tile, the sky's three clouds and the four part-slot cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "bosses/genie_superskeleton/genie/arena/GenieBossArenaTemplates.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossElectricBar.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "terrain/ObjectImporter.hpp"

namespace {

using namespace Enemies::Genie_Boss;

// Reads and parses the shipped JSON under the data folder's templates directory, giving the tests
// their expected values straight from the file. It returns a value, so it can only use the
// non-fatal EXPECT checks: a missing or malformed file is reported with its path, and the caller
// goes on with a default Value.
engine::Value Shipped(const std::string& name)
{
    const std::filesystem::path path = engine::Paths::DataPath() / "templates" / (name + ".json");
    const std::optional<std::string> text = engine::Files::ReadText(path);
    EXPECT_TRUE(text) << path;
    std::string error;
    // When the text could not be read there is nothing to parse, so the error string stays empty
    // and only the path identifies the failure.
    const std::optional<engine::Value> v = text ? engine::Value::Parse(*text, &error) : std::nullopt;
    EXPECT_TRUE(v) << path << ": " << error;
    return v ? *v : engine::Value();
}

// Each test compares two independent readings of one file: the raw JSON from Shipped and the
// object that the registered template builds from it. Changing an authored number therefore needs
// no edit here, while a template that ignores its file fails.
class GenieArenaTemplateValuesTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::Templates::ReloadValues();
        GenieBossArenaTemplates::Register();
    }
};

TEST_F(GenieArenaTemplateValuesTest, TheSkyCloudsAreSizedAndSortedAsTheirFilesSay)
{
    for (const char* name : {"genie_boss_sky_cloud_a", "genie_boss_sky_cloud_b", "genie_boss_sky_cloud_c"}) {
        const engine::Value v = Shipped(name);
        // Guards the comparison itself: without the key there would be no authored width to hold
        // the sprite to.
        ASSERT_TRUE(v.Has("width")) << name;
        engine::SceneObject& o = engine::Templates::Instantiate(name);
        const auto* sprite = o.GetComponent<engine::SpriteRenderer>();
        // The fatal checks come before the pointers are used; a failure ends the whole test, so
        // the remaining clouds go unchecked.
        ASSERT_NE(sprite, nullptr) << name;
        ASSERT_NE(sprite->GetSprite(), nullptr) << name;
        // Size is multiplied by pixels per unit to compare in the file's pixels: a sprite 4 units
        // wide at 16 pixels per unit would have to match a width of 64.
        EXPECT_FLOAT_EQ(sprite->GetSprite()->Size().x * sprite->GetSprite()->pixelsPerUnit, v["width"].AsFloat()) << name;
        EXPECT_FLOAT_EQ(sprite->GetSprite()->Size().y * sprite->GetSprite()->pixelsPerUnit, v["height"].AsFloat()) << name;
        EXPECT_EQ(sprite->SortingOrder(), v["sortingOrder"].AsInt()) << name;
        EXPECT_EQ(sprite->SortingLayerName(), v["sortingLayer"].AsString()) << name;
        // The storm's copy sits just in front.
        const auto* storm = o.FindChild("storm")->GetComponent<engine::SpriteRenderer>();
        // The storm child has no order of its own in this check; it follows the cloud's, so an
        // authored order of 5 requires 6 here.
        EXPECT_EQ(storm->SortingOrder(), v["sortingOrder"].AsInt() + 1) << name;
    }
}

TEST_F(GenieArenaTemplateValuesTest, TheRainTilePlaysItsFramesAtItsRateOnItsLayer)
{
    const engine::Value v = Shipped("genie_boss_rain");
    engine::SceneObject& o = engine::Templates::Instantiate(GenieBossArenaTemplates::kRainTemplate);
    Animated* anim = o.GetComponent<Animated>();
    ASSERT_NE(anim, nullptr);
    const Animated::ANIMATION* rain = anim->GetAnimation("rain");
    ASSERT_NE(rain, nullptr);
    EXPECT_FLOAT_EQ(rain->fps, v["fps"].AsFloat());
    // The frame count is fatal because the next lines index the first sprite.
    ASSERT_EQ(static_cast<int>(rain->sprites.size()), v["frames"].AsInt());
    ASSERT_NE(rain->sprites[0], nullptr);
    // Only the first element of the tile size, the width, is compared, and only on the first
    // frame.
    EXPECT_FLOAT_EQ(rain->sprites[0]->Size().x * rain->sprites[0]->pixelsPerUnit, v["tileSize"][0].AsFloat());
    EXPECT_EQ(o.GetComponent<engine::SpriteRenderer>()->SortingLayerName(), v["sortingLayer"].AsString());
}

TEST_F(GenieArenaTemplateValuesTest, TheElectricBarIsAsWideAsItsFileSays)
{
    const engine::Value v = Shipped(std::string(GenieBossElectricBar::kTemplate));
    engine::SceneObject& o = engine::Templates::Instantiate(GenieBossElectricBar::kTemplate);
    const GenieBossElectricBar* bar = o.GetComponent<GenieBossElectricBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->barWidth, v["width"].AsFloat());
    EXPECT_FLOAT_EQ(bar->spriteHeight, v["spriteHeight"].AsFloat());
    // One authored width must reach both the bar's own field and the collider that takes hits;
    // changing one without the other would make the drawn bar and its hit area disagree.
    EXPECT_FLOAT_EQ(bar->hittableTrigger->GetComponent<engine::BoxCollider>()->Size().x, v["width"].AsFloat());
    EXPECT_EQ(bar->spriteRenderer->SortingLayerName(), v["sortingLayer"].AsString());
}

TEST_F(GenieArenaTemplateValuesTest, EachSlotCellFacesAndSortsAsItsFileSays)
{
    // The init event below carries a pointer to the room the cell is placed in, so a named Level
    // has to exist first.
    Level& room = world.CreateObject("genie_boss_1_alt").AddComponent<Level>();
    room.m_LevelName = "genie_boss_1_alt";
    for (const char* name : {"genie_boss_part_slot_up", "genie_boss_part_slot_down", "genie_boss_part_slot_left",
                             "genie_boss_part_slot_right"}) {
        const engine::Value v = Shipped(name);
        engine::SceneObject& o = engine::Templates::Instantiate(name);
        const GenieBossPartSlotGroup* group = o.GetComponent<GenieBossPartSlotGroup>();
        ASSERT_NE(group, nullptr) << name;
        // Exactly one slot per cell is required, which is what makes index 0 the slot under test.
        ASSERT_EQ(group->partSlots.size(), 1u) << name;
        const GenieBossPartSlot& slot = group->partSlots[0];
        EXPECT_FLOAT_EQ(slot.direction.x, v["direction"][0].AsFloat()) << name;
        EXPECT_FLOAT_EQ(slot.direction.y, v["direction"][1].AsFloat()) << name;
        EXPECT_EQ(slot.sortingLayer, v["sortingLayer"].AsString()) << name;
        EXPECT_EQ(slot.sortingOrder, v["sortingOrder"].AsInt()) << name;
        // Placed on its cell: the slot on the surface's edge, the part waiting behind it.
        o.GetComponent<ObjectImporter>()->m_InitEvent.Invoke(ObjectImporter::INIT_DATA{name, &room, 3, 3, 0, false});
        // The slot lies against its direction from the object. With direction (0, 1), a surface
        // distance of 8, a depth of 16 and the object at (100, 100), the slot sits at (100, 92)
        // and the waiting part at (100, 76).
        const engine::Vec3 d{slot.direction.x, slot.direction.y, 0.0f};
        const float out = v["toSurface"].AsFloat(), deep = v["enterDepth"].AsFloat();
        // A zero distance would let a slot left at the object's own position pass the next check.
        EXPECT_GT(out, 0.0f) << name;
        EXPECT_NEAR((slot.position - (o.Position() - d * out)).Length(), 0.0f, 1e-4f) << name;
        EXPECT_NEAR((slot.enterPosition - (o.Position() - d * (out + deep))).Length(), 0.0f, 1e-4f) << name;
    }
}

TEST_F(GenieArenaTemplateValuesTest, AColourIsThreeOrFourNumbersElseTheFallback)
{
    struct Case {
        const char* json;
        engine::Color want;
    };
    // All four components differ, and alpha is not 1, so a result taken from the fallback cannot
    // be confused with a three-number colour, whose alpha becomes 1 rather than 0.4.
    const engine::Color fallback{0.1f, 0.2f, 0.3f, 0.4f};
    const Case cases[] = {
        {"[0.5, 0.6, 0.7, 0.8]", {0.5f, 0.6f, 0.7f, 0.8f}},
        {"[0.5, 0.6, 0.7]", {0.5f, 0.6f, 0.7f, 1.0f}},
        {"[0.5, 0.6]", fallback},
        {"\"green\"", fallback},
        {"null", fallback},
    };
    for (const Case& k : cases) {
        std::string error;
        const std::optional<engine::Value> v = engine::Value::Parse(k.json, &error);
        // Every case is valid JSON, null included, so a failure further down belongs to ColourFrom
        // and not to the parser.
        ASSERT_TRUE(v) << k.json << ": " << error;
        const engine::Color c = GenieBossArenaTemplates::ColourFrom(*v, fallback);
        EXPECT_FLOAT_EQ(c.r, k.want.r) << k.json;
        EXPECT_FLOAT_EQ(c.g, k.want.g) << k.json;
        EXPECT_FLOAT_EQ(c.b, k.want.b) << k.json;
        EXPECT_FLOAT_EQ(c.a, k.want.a) << k.json;
    }
}

} // namespace
