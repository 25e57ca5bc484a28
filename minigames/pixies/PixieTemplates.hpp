#pragma once
// The pixie game's templates: the game with its authored pixies, the whackable pixie, its puff, the
// bounce pixie, the decoy leaderboard figure and the host. The pixie figure (body and wings of pixie
// clips, recoloured, drawn as one sorting group) is built here for every pixie that wears it.
#include <string_view>
#include <vector>

namespace engine {
class SceneObject;
class Value;
}
class PixieAnimation;

namespace PixieTemplates {
// Puts the figure on `look` with a clip per name; the names in `once` play once, the others loop.
PixieAnimation& BuildPixieFigure(engine::SceneObject& look, const std::vector<std::string_view>& clips,
                                 const std::vector<std::string_view>& once);
// The game component of "Minigame_pixies" and its frame, from the template's data (tests build
// their own entries through it too). Logged refusals name `where`.
void BuildPixieGame(engine::SceneObject& root, const engine::Value& v, std::string_view where);
void RegisterTemplates();
} // namespace PixieTemplates
