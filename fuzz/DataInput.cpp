/*
 * Feeds one byte string to one of the game's data readers: RunData spends the first byte on the
 * choice and passes the rest on as text. Readers that load from a path get the text through a
 * scratch file, while the others take it from memory. The tile sets and the hazard values start
 * from a parsed engine::Value, so text that does not parse ends before they are built.
 */
#include <string>
#include <string_view>

#include "engine/core/Files.hpp"
#include "engine/core/Value.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "foundation/assets/ThemeCatalogue.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "fuzz/FuzzInputs.hpp"
#include "items/ItemTable.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "ui/widgets/ButtonGlyphs.hpp"

namespace fuzzinputs {
namespace {

// The first byte of an input picks the reader (its value modulo the count).
enum class DataReader : uint8_t {
    // The order is part of the input format. With nine readers a first byte of 10 gives 10 % 9 =
    // 1, THEME_CATALOGUE, so adding or moving an entry sends kept inputs elsewhere.
    ASSET_CATALOGUE,
    THEME_CATALOGUE,
    CHARACTERS,
    ITEM_TABLE,
    WALL_TILE_SET,
    DIRT_TILE_SET,
    HAZARD_VALUES,
    PLACEHOLDER_EFFECTS,
    BUTTON_GLYPHS,
    COUNT
};

// One fixed name serves all callers, so the file holds a given text only until the next call.
std::filesystem::path WriteScratch(std::string_view text)
{
    const std::filesystem::path file = ScratchFolder() / "fuzz_data.json";
    engine::Files::WriteAtomic(file, text);
    return file;
}

void ReadHazardValues(std::string_view text)
{
    const std::optional<engine::Value> value = engine::Value::Parse(text);
    if (!value) return;
    HazardValues values("Fuzz hazard", *value);
    // Each key is asked for as every type, whatever it really holds, so mismatched types are
    // exercised as well as matching ones.
    for (const auto& [key, member] : value->Members()) {
        (void)values.Bool(key, false);
        (void)values.Float(key, 1.0f, 0.0f);
        (void)values.Int(key, 1, 0);
        (void)values.String(key, "");
        (void)values.Vec2(key, {});
        (void)values.Cells(key, {1, 1}, 1, 16);
        (void)values.Points(key, {});
        (void)values.Layers(key, {});
        (void)values.Flags(key, 0, {{"A", 1u}, {"B", 2u}});
    }
    HazardValues::ForgetReported();
}

} // namespace

void RunData(const uint8_t* data, size_t size)
{
    // Without a first byte there is no reader to pick, and size - 1 below would wrap around.
    if (size == 0) return;
    const auto reader = static_cast<DataReader>(data[0] % static_cast<uint8_t>(DataReader::COUNT));
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (reader) {
    case DataReader::ASSET_CATALOGUE: (void)AssetCatalogue::LoadAsset(WriteScratch(text)); break;
    case DataReader::THEME_CATALOGUE: (void)ThemeCatalogue::FromJson(text, "fuzz theme catalogue"); break;
    case DataReader::CHARACTERS: (void)CharacterCatalogue::LoadAsset(WriteScratch(text)); break;
    case DataReader::ITEM_TABLE: (void)ItemTable::FromJson(text, "fuzz item table"); break;
    case DataReader::WALL_TILE_SET:
    case DataReader::DIRT_TILE_SET: {
        const std::optional<engine::Value> value = engine::Value::Parse(text);
        if (!value || !value->IsObject()) break;
        if (reader == DataReader::WALL_TILE_SET) {
            AutoTilingSet::FromJson(*value, "Fuzz walls")->Init();
        } else {
            std::unique_ptr<DiggableTileSet> set = DiggableTileSet::FromJson(*value, "Fuzz dirt");
            set->CreateBorderDictionary();
            set->CreateBorderPrefabDictionary();
        }
        break;
    }
    case DataReader::HAZARD_VALUES: ReadHazardValues(text); break;
    case DataReader::PLACEHOLDER_EFFECTS: (void)PlaceholderEffects::RegisterMissing(WriteScratch(text)); break;
    case DataReader::BUTTON_GLYPHS: ButtonGlyphs::LoadFromText(text); break;
    case DataReader::COUNT: break;
    }
}

} // namespace fuzzinputs
