#pragma once
// The gameplay page's feedback row opens a panel the platform folder builds: until it answers, the
// row keeps its place in the list but is never shown.
#include "foundation/links/Hook.hpp"

namespace engine {
class SceneObject;
}
class GameplaySettings;

namespace FeedbackLink {
struct Hooks {
    // Builds the feedback panel (inactive) under the page; none when it cannot.
    Hook<engine::SceneObject*(engine::SceneObject& page, GameplaySettings& settings)> buildPanel{
        "FeedbackLink.buildPanel", LinkOwner::kPlatform};
};
Hooks& Get();
} // namespace FeedbackLink
