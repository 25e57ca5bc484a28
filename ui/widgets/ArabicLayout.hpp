#pragma once
// Places ArabicHelper components on the interface's labels, lists and panels from data/ui/
// arabic_layout.json: which objects get one, their alignments and what their two event lists do
// (mirror the element across its parent, turn its label's alignment). Paths are object names from the
// canvas root joined by "/", a "*" step matching any child.
#include <string_view>

namespace engine {
class SceneObject;
}

namespace ArabicLayout {
inline constexpr std::string_view kFile = "ui/arabic_layout.json";
// Reads the data file and places the helpers under the canvas root; answers how many it placed. A
// missing or malformed file is logged and places none; a path that finds nothing is logged once.
int Apply(engine::SceneObject& canvasRoot);
int ApplyText(engine::SceneObject& canvasRoot, std::string_view json, std::string_view sourceName);
} // namespace ArabicLayout
