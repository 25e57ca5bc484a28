#pragma once
// The end credits on the game canvas: the column of blocks read from data/credits/credits.json and
// the thank-you panel, and the scroll speed the digging log shares with them.
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}
class Credits;

namespace CreditsInstall {
struct BlockTerms {
    std::string header, names;
};
struct CreditsData {
    std::vector<BlockTerms> blocks;
    std::string legalLine, thankYou;
};
// The authored list; a file that does not read or parse logs by name and answers no blocks.
CreditsData LoadCreditsData();
CreditsData ParseCreditsData(std::string_view text, std::string_view source);

// Builds both columns (inactive) under the canvas root and hands them to the canvas.
void BuildCanvasParts(engine::SceneObject& canvasRoot);
Credits& BuildColumn(engine::SceneObject& parent, const CreditsData& data);
Credits& BuildThankYou(engine::SceneObject& parent, const CreditsData& data);
void InstallLinks();
} // namespace CreditsInstall
