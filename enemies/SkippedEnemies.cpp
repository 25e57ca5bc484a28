#include "enemies/SkippedEnemies.hpp"

#include <set>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Templates.hpp"

namespace {
std::set<std::string>& Named()
{
    static std::set<std::string> named;
    return named;
}

// Leaves the placement empty: the object goes at the end of the frame it was made in.
class SkippedPlacement : public engine::Component {
protected:
    void OnAwake() override { engine::Destroy(&GetObject()); }
};
} // namespace

namespace SkippedEnemies {

void RegisterTemplates()
{
    for (std::string_view name : kNames) {
        engine::Templates::Register(std::string(name), [kind = std::string(name)](engine::SceneObject& root, const engine::Value&) {
            if (Named().insert(kind).second) {
                engine::Log::Info("enemy \"" + kind + "\" is not built yet; its placements are skipped");
            }
            root.AddComponent<SkippedPlacement>();
        });
    }
}

void ResetLog() { Named().clear(); }

} // namespace SkippedEnemies
