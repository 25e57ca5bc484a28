#pragma once
// The feedback panel of the gameplay settings: the player types a message, and sending hands the
// system a "mailto:" link (fixed subject, the message and a block of details about the machine and
// the run) that opens the user's mail program. The game itself sends nothing.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class InputField;
}
class GameplaySettings;
class SimpleButton;

class EmailUsMenu : public engine::Component {
public:
    // Fixed when the game is built; nothing the player types can change where the mail goes.
    static constexpr std::string_view kFeedbackAddress = "feedback@tessmark.games";
    static constexpr std::string_view kSubject = "BURROWMERE FEEDBACK";
    static constexpr std::string_view kProductNameFile = "/sys/class/dmi/id/product_name";

    struct Details {
        std::string model;
        std::string os;
        int seed = 0;
        std::string version;
        std::string level;
        int gems = 0;
    };
    // The machine's and the run's details now.
    static Details CurrentDetails();
    // The machine's model name from the file, "PC" when it has none.
    static std::string DeviceModel(const std::filesystem::path& productNameFile);
    static std::string Body(const std::string& message, const Details& details);
    static std::string MailLink(std::string_view address, const std::string& message, const Details& details);
    // Form escaping of the UTF-8 text, then every "+" (a space) as "%20": a typed "+" stays "%2B".
    static std::string MyEscapeURL(std::string_view url);

    // Makes the panel (inactive) under the settings page.
    static EmailUsMenu& Build(engine::SceneObject& page, GameplaySettings& settings);

    engine::Handle<GameplaySettings> m_GameplaySettings;
    std::vector<std::function<void()>> m_CloseEvent;
    engine::Handle<engine::InputField> m_InputField;
    engine::Handle<SimpleButton> m_SubmitButton;
    engine::Handle<SimpleButton> m_CloseButton;
    engine::Handle<SimpleButton> m_BackgroundCloseButton;

    void SendEmail();
    void SelectSubmit();
    void Close();

    // One frame's presses, read from the buttons and keys in OnUpdate; tests fill it themselves.
    struct FrameInput {
        bool submitPressed = false;
        bool closePressed = false;   // the close or the background button
        bool escape = false;
        bool returnKey = false;
        bool select = false;
    };
    void StepFrame(const FrameInput& input);
    bool IsOpen() const { return m_Open; }
    bool HighlightShown() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void SetHighlight(bool shown);

    bool m_Open = false;
};
