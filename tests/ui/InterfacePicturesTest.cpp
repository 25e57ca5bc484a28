// The interface's own pictures are drawn from their descriptions in data/art: none of them is left the
// name's patterned square, which is how a picture nobody described shows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"

namespace {
std::vector<std::string> InterfacePictureNames()
{
    std::vector<std::string> names = {
        // The gear page: empty move slots, move-kind badges, upgrade rows, frames, page arrow, swap prompt.
        "move slot downthrust", "move slot jump slash", "move slot slash", "move slot charge", "move type downthrust",
        "move type jump slash", "move type slash", "move type charge", "item type move", "gear heart container",
        "gear magic bottle", "gear item icon border", "gear relic slot", "gear pages indicator", "gear swap follow items",
        "relic grimey", "vial of revival used", "vial of revival used small",
        // The relic box's swap prompt on touch, the description box's item kinds, the end panel's empty relic.
        "relic swap prompt touch", "relic container", "relic container conjurers coat", "ui item type temporary", "ui item type permanent", "ui item type relic",
        "ui item type buff", "ui item type armour", "ui item type move", "ui item type unlock", "endpanel empty relic",
        // The achievement and feat frames, the compendium's placeholder and the missions' completion mark.
        "achievement border unlocked", "achievement border locked", "feat placeholder", "compendium record placeholder",
        "quest horseshoe", "ui touch back",
        // The new-item box's burst and prompt.
        "new item ring", "new item ring inner", "new item sparkle", "new item beam vertical", "new item beam diagonal",
        "ui prompt ok",
        // The touch buttons, up and pressed.
        "ui touch ok", "ui touch ok down", "ui touch back down", "ui touch blank", "ui touch blank down",
        // The info bubbles, near and far.
        "info bubble ellipsis", "info bubble quest", "info bubble important", "info bubble door", "info bubble ellipsis far",
        "info bubble quest far", "info bubble important far", "info bubble door far"};
    for (int level = 1; level <= 5; ++level) {
        names.push_back("relic level " + std::to_string(level));
        names.push_back("blitzsharpener icon 80 " + std::to_string(level));
        names.push_back("relic icon BLITZSHARPER " + std::to_string(level));
    }
    for (int level = 1; level <= 10; ++level) names.push_back("zirovemare level " + std::to_string(level));
    return names;
}

TEST(InterfacePicturesTest, EveryInterfacePictureIsDrawnFromItsDescription)
{
    engine::LogCapture log;
    for (const std::string& name : InterfacePictureNames()) {
        SCOPED_TRACE(name);
        const auto text = engine::Files::ReadText(engine::Paths::DataPath() / "art" / (name + ".json"));
        ASSERT_TRUE(text) << "no description";
        const auto json = engine::Value::Parse(*text);
        ASSERT_TRUE(json);
        const engine::PlaceholderDesc desc = engine::SpriteLibrary::ReadDescription(*json, "art '" + name + "'");
        EXPECT_TRUE(desc.IsDrawnShape()) << "draws the patterned square";
        if (name.rfind("relic level ", 0) == 0 || name.rfind("zirovemare level ", 0) == 0) {
            EXPECT_EQ(desc.shape, engine::PlaceholderShape::NUMERAL);
            EXPECT_EQ(std::to_string(desc.number), name.substr(name.rfind(' ') + 1)) << "writes its own level";
        }
    }
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
}

// Each shipped feat names its icon; every icon is drawn from a description of its own, and no two
// feats share a shape in the same colour, so the feats screen's rows read apart.
TEST(InterfacePicturesTest, EveryFeatHasAnIconOfItsOwn)
{
    engine::LogCapture log;
    const auto list = engine::Files::ReadText(engine::Paths::DataPath() / "story" / "feats.json");
    ASSERT_TRUE(list);
    const auto feats = engine::Value::Parse(*list);
    ASSERT_TRUE(feats);
    std::map<std::tuple<int, int, int, int>, std::string> looks;
    size_t icons = 0;
    for (const engine::Value& feat : (*feats)["feats"].Items()) {
        const std::string& sprite = feat["sprite"].AsString();
        SCOPED_TRACE(sprite);
        ASSERT_FALSE(sprite.empty()) << feat["id"].AsString() << " names no icon";
        const auto text = engine::Files::ReadText(engine::Paths::DataPath() / "art" / (sprite + ".json"));
        ASSERT_TRUE(text) << "no description";
        const auto json = engine::Value::Parse(*text);
        ASSERT_TRUE(json);
        const engine::PlaceholderDesc desc = engine::SpriteLibrary::ReadDescription(*json, "art '" + sprite + "'");
        EXPECT_TRUE(desc.IsDrawnShape()) << "draws the patterned square";
        const auto channel = [](float c) { return static_cast<int>(c * 255.0f + 0.5f); };
        const auto key = std::make_tuple(static_cast<int>(desc.shape), channel(desc.color.r), channel(desc.color.g), channel(desc.color.b));
        const auto [it, fresh] = looks.emplace(key, sprite);
        EXPECT_TRUE(fresh) << "looks the same as " << it->second;
        ++icons;
    }
    EXPECT_GE(icons, 10u);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
}
} // namespace
