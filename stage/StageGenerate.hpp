#pragma once
// A stage generated headless, as the stage start makes it, and printed one line per level in
// creation order (burrowmere --generate); also the scene that shows the whole stage zoomed out.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/assets/ThemeId.hpp"
#include "levelgen/generator/WellParameters.hpp"

class Level;
class StageController;
namespace engine {
class Scene;
}

struct GenerateStageOptions {
    int seed = 0;
    ThemeId theme = ThemeId::MUSHROOM;
    int stage = 1;
    std::string wellId;   // empty: a plain well; "bonus" and "relics" name the decision room's two kinds
    std::filesystem::path levelsFolder;   // empty: the game's data/levels
    bool framed = false;   // the view: the first level under the game camera instead of the whole stage
    // What the session's start makes once per program run and the stage's rooms ask while they are
    // made (the snow-globe player, which keeps characters out of a decision room it will take).
    std::function<void()> makeProgramRunObjects;
};

inline constexpr int kHighestStage = 3;
inline constexpr std::string_view kBonusWellId = "bonus";
inline constexpr std::string_view kRelicsWellId = "relics";
inline constexpr std::string_view kStageViewSceneName = "Stage view";

// The asset catalogue (with the content catalogue and flag table it builds), the theme's
// catalogues and the object pool, as the boot loads them; the loader object lives in the scene.
void LoadGameCatalogues(engine::Scene& scene, ThemeId theme);
// The well an ID names for (theme, stage); nullopt (with the reason) for an ID not in the table.
std::optional<WellParametersPtr> WellForId(std::string_view id, ThemeId theme, int stage, std::string& error);
// Generates and builds the stage at once under a stage controller made in the scene; nullptr
// (logged) for a well ID not in the table.
StageController* GenerateStageInScene(engine::Scene& scene, const GenerateStageOptions& options);
// One line per level: index, name, flip, position, progression, special type, entrance, exits,
// and for a side room what it holds and how it is entered.
std::string DescribeStage(const std::vector<Level*>& levels);
// Runs in a world of its own; answers the process exit code (2 for a bad well ID). visit (if given)
// sees the built stage before its world closes.
int GenerateStageCommand(const GenerateStageOptions& options, std::ostream& out,
                         const std::function<void(const StageController&)>& visit = {});
// Registers the scene "Stage view": the generated stage under a camera that frames all of it, or
// (framed) its first level under the game camera with the far background, as play starts.
void RegisterStageViewScene(const GenerateStageOptions& options);
