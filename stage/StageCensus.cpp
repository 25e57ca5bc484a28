/*
 * Generates stages seed by seed and tallies what they hold. TakeStageCensus runs
 * GenerateStageCommand with a callback that receives the stage, and CountStage there adds to one
 * shared StageCensus: built objects by walking each level's object tree, cells by parsing the
 * level's chunk text. The two tallies are independent, so a cell is counted whether or not it
 * built an object. StageCensusCommand prints the result.
 */
#include "stage/StageCensus.hpp"

#include <ostream>
#include <sstream>

#include "engine/core/Object.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Xml.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "levelgen/ChunkFormat.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "stage/StageGenerate.hpp"

namespace {

// Counts the object and its whole subtree. An object without a template name adds nothing itself,
// but its children are still visited.
void CountBuilt(const engine::SceneObject& object, std::map<std::string, int>& templates)
{
    if (const std::string& name = object.TemplateName(); !name.empty()) ++templates[name];
    for (const auto& child : object.Children()) {
        if (child) CountBuilt(*child, templates);
    }
}

void CountStage(const StageController& stage, StageCensus& census)
{
    ++census.stages;
    for (const Level* level : stage.levels) {
        if (!level) continue;
        // What the room placed lives under its level object.
        CountBuilt(level->GetObject(), census.templates);
        CountChunkCells(level->m_TextAsset, level->m_SourceName, census.cells);
    }
}

} // namespace

// Adds to the counts already in cells. Empty or unparsable text, or a side that ParseRoomSide
// rejects, adds nothing.
void CountChunkCells(std::string_view text, std::string_view fileName, std::map<std::string, int>& cells)
{
    engine::XmlDocument document;
    if (text.empty() || !document.Parse(text)) return;
    const engine::XmlNode root = document.Root();
    const std::optional<int> w = ChunkFormat::ParseRoomSide(root.AttributeOr("w", ""));
    const std::optional<int> h = ChunkFormat::ParseRoomSide(root.AttributeOr("h", ""));
    if (!w || !h) return;
    for (const engine::XmlNode& layer : root.Children()) {
        if (!ChunkFormat::IsLayerName(layer.Name())) continue;
        ChunkFormat::ReadCellList(layer.Text(), *w, *h, fileName, layer.Name(),
                                  [&](int, int, const ChunkCell& cell) { ++cells[cell.name]; });
    }
}

StageCensus TakeStageCensus(int seeds)
{
    StageCensus census;
    for (const std::string& name : engine::Templates::Names()) census.templates[name] = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        // Per seed this asks for kThemeCount x kHighestStage run stages plus one hub, which is
        // made under theme 0.
        for (int t = 0; t < kThemeCount; ++t) {
            // The hub is one place, whatever the theme: once per seed.
            for (int stage = t == 0 ? 0 : 1; stage <= kHighestStage; ++stage) {
                GenerateStageOptions options;
                options.seed = seed;
                options.theme = static_cast<ThemeId>(t);
                options.stage = stage;
                std::ostringstream lines;   // the level lines are not part of the census
                GenerateStageCommand(options, lines, [&](const StageController& s) { CountStage(s, census); });
            }
        }
    }
    return census;
}

// With 0 seeds no stage is generated: the registered templates print with 0 and there are no cell
// lines.
int StageCensusCommand(int seeds, std::ostream& out)
{
    const StageCensus census = TakeStageCensus(seeds);
    out << "census: " << seeds << " seeds, " << census.stages << " stages\n";
    for (const auto& [name, count] : census.templates) out << "template " << name << " " << count << "\n";
    for (const auto& [name, count] : census.cells) out << "cell " << name << " " << count << "\n";
    return 0;
}
