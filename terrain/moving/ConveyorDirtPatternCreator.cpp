/*
 * Turns run-length layer text into entries of the belts' pattern tables. CreatePattern finds the
 * level element of a text and hands its ground layers to ReadLayerXml, which counts cells;
 * InitObject then matches each marked cell to belts by the row or column of their generators. The
 * belts must therefore be listed in the level, with their generators' cells set, before reading
 * starts. Texts that cannot be used are logged and passed over, and NumPatterns takes the number
 * of slots used.
 */
#include "terrain/moving/ConveyorDirtPatternCreator.hpp"

#include <charconv>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Xml.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/DirtGenerator.hpp"
#include "terrain/moving/IMovingLevel.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"

namespace {

using DIRECTION = MovingProperty::DIRECTION;
constexpr std::string_view kLevelElement = "level";
constexpr std::string_view kGroundLayer = "g";
constexpr std::string_view kEmptyCell = "-";
constexpr std::string_view kConveyorMark = "conveyor";
constexpr std::string_view kHoleMark = "Hole";
constexpr std::string_view kSpikeCell = "Spike_dirt_conveyor";
constexpr std::string_view kSpikeObject = "Spike_dirt";
constexpr std::string_view kBeltSuffix = "_dirt_conveyor";

// The first element named "level", depth first in document order.
engine::XmlNode FindLevel(engine::XmlNode node)
{
    // An empty node stands for "not found" throughout, and CreatePattern tests for it.
    if (!node) return {};
    if (node.Name() == kLevelElement) return node;
    for (const engine::XmlNode& child : node.Children()) {
        if (engine::XmlNode found = FindLevel(child)) return found;
    }
    return {};
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\r' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

} // namespace

// A hole keeps its cell name. The spike has a fixed answer because cutting the suffix would leave
// only "Spike". Other names lose the suffix: "Gem_dirt_conveyor" becomes "Gem".
std::string ConveyorDirtPatternCreator::BeltObjectName(const std::string& cellName)
{
    if (cellName.find(kHoleMark) != std::string::npos) return cellName;
    if (cellName == kSpikeCell) return std::string(kSpikeObject);
    std::string name = cellName;
    for (size_t at = name.find(kBeltSuffix); at != std::string::npos; at = name.find(kBeltSuffix)) {
        name.erase(at, kBeltSuffix.size());
    }
    return name;
}

void ConveyorDirtPatternCreator::ReadPatterns(IMovingLevel& level, const std::vector<std::string>& texts,
                                              const std::vector<std::string>& names)
{
    int count = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string_view name = i < names.size() ? std::string_view(names[i]) : std::string_view("?");
        // Of 27 texts, 0 to 24 fill the slots, the last two are logged one by one, and NumPatterns
        // becomes 25.
        if (count >= kMaxPatterns) {
            engine::Log::Error("conveyor pattern \"" + std::string(name) + "\" left out: a belt holds " +
                               std::to_string(kMaxPatterns) + " patterns");
            continue;
        }
        // The result is not looked at: a text that fails to parse still takes its slot, so pattern
        // numbers keep matching the positions in texts.
        CreatePattern(level, texts[i], count, name);
        ++count;
    }
    NumPatterns = count;
}

void ConveyorDirtPatternCreator::ReadPatternFolder(IMovingLevel& level, const std::filesystem::path& levelsRoot)
{
    const std::filesystem::path folder = levelsRoot / kFolderName;
    std::vector<std::string> texts;
    std::vector<std::string> names;
    for (const std::filesystem::path& path : engine::Files::List(folder, ".xml")) {
        std::optional<std::string> text = engine::Files::ReadText(path);
        if (!text) {
            engine::Log::Error("conveyor pattern " + path.string() + " cannot be read; left out");
            // A file skipped here takes no slot, so the files after it move down by one number,
            // unlike a file that can be read but does not parse.
            continue;
        }
        texts.push_back(std::move(*text));
        names.push_back(path.filename().string());
    }
    ReadPatterns(level, texts, names);
}

bool ConveyorDirtPatternCreator::CreatePattern(IMovingLevel& level, std::string_view text, int patternIndex,
                                               std::string_view name)
{
    engine::XmlDocument document;
    std::string error;
    const engine::XmlNode root = document.Parse(text, &error) ? FindLevel(document.Root()) : engine::XmlNode{};
    if (!root) {
        engine::Log::Error("conveyor pattern \"" + std::string(name) + "\" is not a level chunk" +
                           (error.empty() ? std::string() : " (" + error + ")") + "; pattern " +
                           std::to_string(patternIndex) + " stays empty");
        return false;
    }
    // Each ground layer starts again at cell 0, so several layers add to the same pattern over the
    // same area.
    for (const engine::XmlNode& layer : root.Children(kGroundLayer)) ReadLayerXml(level, layer.Text(), patternIndex, name);
    return true;
}

void ConveyorDirtPatternCreator::ReadLayerXml(IMovingLevel& level, std::string_view layerText, int patternIndex,
                                              std::string_view name)
{
    const int width = level.Terrain().LevelWidth();
    // The width divides the cell index below, so zero has to stop here.
    if (width <= 0) return;
    int cell = 0;
    bool loggedCount = false;
    size_t start = 0;
    while (start <= layerText.size()) {
        size_t end = layerText.find(',', start);
        if (end == std::string_view::npos) end = layerText.size();
        const std::string_view run = Trim(layerText.substr(start, end - start));
        start = end + 1;
        // An empty run, as between two commas, stands for no cell and does not move the index.
        if (run.empty()) {
            if (end == layerText.size()) break;
            continue;
        }
        std::string_view cellName = run;
        int count = 1;
        if (const size_t colon = run.find(':'); colon != std::string_view::npos) {
            cellName = run.substr(0, colon);
            const std::string_view digits = Trim(run.substr(colon + 1));
            int parsed = 0;
            const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
            // from_chars stops at the first character that is not a digit, so without the end
            // check "12x" would pass as 12. Such a count becomes 1, and only the first in a layer
            // is logged.
            if (ec != std::errc() || ptr != digits.data() + digits.size()) {
                if (!loggedCount) {
                    engine::Log::Error("conveyor pattern \"" + std::string(name) + "\": count \"" + std::string(digits) +
                                       "\" of \"" + std::string(cellName) + "\" is not a number; read as 1");
                    loggedCount = true;
                }
                parsed = 1;
            }
            count = parsed;
        }
        if (count <= 0) continue;
        if (cellName != kEmptyCell && cellName.find(kConveyorMark) != std::string_view::npos) {
            const std::string objectName(cellName);
            for (int i = 0; i < count; ++i) {
                const int c = cell + i;
                // Cells run row by row, and an editor cell is two grid tiles wide and high: with a
                // width of 20, cell 43 is column 3 of row 2, which gives tile 6, 4.
                InitObject(level, 2 * (c % width), 2 * (c / width), objectName, patternIndex);
            }
        }
        // Runs that place nothing must advance the index too, or every later object would land too
        // early in the layer.
        cell += count;
    }
}

void ConveyorDirtPatternCreator::InitObject(IMovingLevel& level, int xT, int yT, const std::string& cellName,
                                            int patternIndex)
{
    const std::string name = BeltObjectName(cellName);
    if (level.Terrain().IsMirrored()) {
        const TileGrid* grid = level.Terrain().FrontTileGrid();
        // On a grid 40 tiles wide, tile 6 becomes 33. Rows are not changed.
        if (grid) xT = grid->Width() - 1 - xT;
    }
    for (MovingDiggableTileGroup* group : level.MovingGroups()) {
        DirtGenerator* g = group ? group->m_Generator : nullptr;
        if (!g) continue;
        const DIRECTION d = group->m_Direction;
        // The table index is the distance from the generator in blocks of two tiles, counted along
        // the belt's travel: on a belt running right from tile 4, tile 18 is block (18 - 4) / 2 =
        // 7. The loop goes on after a match, so one cell can serve several belts.
        if (g->m_YT == yT) {
            if (d == DIRECTION::LEFT) g->AddObjectToPattern(patternIndex, (g->m_XT - xT) / 2, name);
            if (d == DIRECTION::RIGHT) g->AddObjectToPattern(patternIndex, (xT - g->m_XT) / 2, name);
        } else if (g->m_XT == xT) {
            if (d == DIRECTION::UP) g->AddObjectToPattern(patternIndex, (g->m_YT - yT) / 2, name);
            if (d == DIRECTION::DOWN) g->AddObjectToPattern(patternIndex, (yT - g->m_YT) / 2, name);
        }
    }
}
