#pragma once
// The canvas the developer console is drawn on. It keeps the one console across scene loads, lays it
// out for the camera's size, and opens or closes it on the backquote key.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace DebugConsole {

class Console;

class ConsoleCanvas : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Canvas console";
    static constexpr int kSortingOrder = 90;   // over the game's canvases

    // Registers the live console under the creator's template name (developer runs only: a release
    // run keeps the inert stand-in).
    static void RegisterTemplate();
    // Builds the console's canvas under root.
    static void Build(engine::SceneObject& root);
    // The console instance, made from the template when there is none (nullptr without the template).
    static Console* EnsureConsole();

    void SetSize();

    engine::Handle<Console> m_Console;

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::Vec2 m_LaidOutFor{};   // the camera's half size the last layout was for
    float m_LaidOutRatio = 0.0f;
};

} // namespace DebugConsole
