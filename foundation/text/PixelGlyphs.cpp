/*
 * Turns rows of text into point-filtered sprites and hands them out in the order of a character
 * set. The file is read on the first Sheet call and its sprites stay in one shared store until
 * Reset. IndexSheet sits on top: it fills a caller's empty list from Sheet, then reports each
 * character with its position and sprite.
 */
#include "foundation/text/PixelGlyphs.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/render/Texture.hpp"
#include "engine/text/RichText.hpp"

namespace {
constexpr std::string_view kGlyphFile = "text/pixel_glyphs.json";
constexpr int kDefaultScale = 2;

struct PixelGlyphStore {
    bool loaded = false;
    std::map<char32_t, engine::SpritePtr> sprites;
};

PixelGlyphStore& Store()
{
    static PixelGlyphStore store;
    return store;
}

// Each string is one pixel row, where '1' is a white pixel and anything else stays transparent. A
// glyph of 5 columns and 7 rows at scale 2 becomes a 10 by 14 image, each '1' filling a 2 by 2
// block.
engine::SpritePtr Draw(char32_t c, const engine::Value& rows, int scale)
{
    if (!rows.IsArray() || rows.Size() == 0) return nullptr;
    int width = 0;
    // The longest row sets the width; shorter rows are left transparent on their right.
    for (const engine::Value& row : rows.Items()) width = std::max(width, static_cast<int>(row.AsString().size()));
    if (width == 0) return nullptr;
    engine::Image image;
    image.width = width * scale;
    image.height = static_cast<int>(rows.Size()) * scale;
    image.rgba.assign(static_cast<size_t>(image.width * image.height * 4), 0);
    for (size_t y = 0; y < rows.Size(); ++y) {
        const std::string& row = rows[y].AsString();
        for (size_t x = 0; x < row.size(); ++x) {
            if (row[x] != '1') continue;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    image.SetPixel(static_cast<int>(x) * scale + dx, static_cast<int>(y) * scale + dy, engine::Color::White());
        }
    }
    engine::TexturePtr texture = engine::Texture::FromImage(image, "pixel glyph " + engine::EncodeUtf8(std::u32string(1, c)));
    texture->SetFilter(engine::TextureFilter::POINT);
    return engine::Sprite::Create(texture, {0.5f, 0.5f}, 1.0f, "pixel glyph " + engine::EncodeUtf8(std::u32string(1, c)));
}

void Load()
{
    PixelGlyphStore& store = Store();
    // Set before reading, so a file that fails is not read and logged again on every Sheet call.
    store.loaded = true;
    const auto path = engine::Paths::DataPath() / kGlyphFile;
    const std::optional<std::string> text = engine::Files::ReadText(path);
    std::string error;
    const std::optional<engine::Value> root = text ? engine::Value::Parse(*text, &error) : std::nullopt;
    if (!root || !root->IsObject() || !(*root)["glyphs"].IsObject()) {
        engine::Log::Error("pixel glyphs: " + path.string() + (text ? " is malformed" : " is missing") +
                           (error.empty() ? "" : ": " + error) + "; sprite-glyph texts show nothing");
        return;
    }
    const int scale = std::clamp((*root)["scale"].AsInt(kDefaultScale), 1, 8);
    for (const auto& [key, rows] : (*root)["glyphs"].Members()) {
        const std::u32string c = engine::DecodeUtf8(key);
        // A key must decode to exactly one character; empty and longer keys are skipped.
        if (c.size() != 1) continue;
        if (engine::SpritePtr sprite = Draw(c[0], rows, scale)) store.sprites[c[0]] = std::move(sprite);
    }
}
} // namespace

namespace PixelGlyphs {

void IndexSheet(std::string_view characters, std::vector<engine::SpritePtr>& sprites, std::string_view owner,
                bool& reported, const std::function<void(int, char32_t, const engine::Sprite*)>& glyph)
{
    // A list that already has sprites is used as it is, even if it is shorter than the set.
    if (sprites.empty()) sprites = Sheet(characters);
    const std::u32string set = engine::DecodeUtf8(characters);
    // The flag belongs to the caller, so each owner logs its own short sheet once. Null slots
    // count as sprites here, so a missing glyph does not trigger it.
    if (sprites.size() < set.size() && !reported) {
        reported = true;
        engine::Log::Error(std::string(owner) + ": the glyph sheet has " + std::to_string(sprites.size()) + " sprites for " +
                           std::to_string(set.size()) + " characters; the later characters are skipped");
    }
    for (size_t i = 0; i < set.size(); ++i) {
        glyph(static_cast<int>(i), set[i], i < sprites.size() ? sprites[i].get() : nullptr);
    }
}

std::vector<engine::SpritePtr> Sheet(std::string_view characters)
{
    if (!Store().loaded) Load();
    std::vector<engine::SpritePtr> out;
    for (char32_t c : engine::DecodeUtf8(characters)) {
        const auto it = Store().sprites.find(c);
        // The null keeps later sprites at the same index as their characters.
        out.push_back(it != Store().sprites.end() ? it->second : nullptr);
    }
    return out;
}

// Clears the loaded flag along with the sprites, so the next Sheet call reads the file again.
void Reset() { Store() = PixelGlyphStore{}; }

} // namespace PixelGlyphs
