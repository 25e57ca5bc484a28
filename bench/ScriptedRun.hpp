/*
 * Builds a private user folder, a world with input and silent audio, and a scripted input source,
 * then hands the world to the caller's callback for its first scene. Setup stops at the first
 * failure and keeps the message, so Error() must be empty before frames are run. Each Frame()
 * raises an event with the frame number, then steps the world. The destructor takes the world down
 * before deleting the folder.
 */
#pragma once
// The program's start for `--headless --input FILE` with a fresh user folder, in process: the game
// registered, the script (a file of tests/runs, extended by `extra` lines) scheduled, then the first
// scene the caller registers and loads. Frames are then run by Frame().
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/GameWiring.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/InputBridge.hpp"
#include "items/Inventory.hpp"
#include "stage/session/GameSessionController.hpp"

class ScriptedRun {
public:
    // `startScene` registers and loads the run's first scene; it answers an error, or "" when it could.
    ScriptedRun(const std::string& inputName, const std::function<std::string(engine::World&)>& startScene,
                const std::string& extra = {})
    {
        engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
        // The clock's tick count gives each run its own folder name, so runs do not share saved
        // data.
        m_User = std::filesystem::temp_directory_path() /
                 ("bm_bench_run_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        engine::Paths::SetPersistentDataPath(m_User.string());
        engine::Files::EnsureDirectory(engine::Paths::PersistentDataPath());
        m_World = std::make_unique<engine::World>();
        engine::World& world = *m_World;
        m_Input = &world.AddSystem<engine::InputSystem>();
        engine::ConnectInput(engine::EventSystem::For(world), *m_Input);
        engine::AudioConfig audio;
        audio.useDevice = false;
        world.AddSystem<engine::AudioSystem>(audio);
        GameSessionController::BootMode boot;
        boot.headless = true;
        boot.inputScript = true;
        GameSessionController::SeedGeneratorAtBoot(boot, std::chrono::system_clock::now());
        RegisterGame();
        engine::Templates::TryInstantiate(Inventory::kTemplateName);
        m_Script = std::make_unique<engine::InputScript>(*m_Input, m_BeforeFrame);
        const std::optional<std::string> text =
            engine::Files::ReadText(engine::Paths::DataPath().parent_path() / "tests" / "runs" / inputName);
        std::string error;
        // `extra` is joined on with no separator, so it must bring its own line break if the file
        // does not end in one. When the file cannot be read, `error` stays empty and the message
        // ends after the colon.
        const auto lines = text ? engine::ParseInputScript(*text + extra, engine::DefaultInputActions(), error) : std::nullopt;
        if (!lines) {
            m_Error = "tests/runs/" + inputName + " cannot be read: " + error;
            return;
        }
        engine::ScheduleInputScript(*m_Script, *m_Input, *lines);
        engine::Assets::SetLoadInline(true);
        m_Error = startScene(world);
        if (!m_Error.empty()) return;
        engine::RenderSystem::For(world).SetDrawEachFrame(false);   // as a headless run
    }
    ~ScriptedRun()
    {
        // The script was built on the world's input system, so it goes first.
        m_Script.reset();
        m_World.reset();
        std::error_code ec;
        // The error_code overload keeps a failed delete from throwing out of the destructor.
        std::filesystem::remove_all(m_User, ec);
    }
    // This also rules out moving: the script was given m_BeforeFrame itself. A function can still
    // return a run by value when it constructs it in the return statement.
    ScriptedRun(const ScriptedRun&) = delete;
    ScriptedRun& operator=(const ScriptedRun&) = delete;

    const std::string& Error() const { return m_Error; }
    engine::World& World() { return *m_World; }
    void Frame()
    {
        // Counted before the event, so the first frame is number 1.
        ++m_Frame;
        m_BeforeFrame.Invoke(m_Frame);
        m_World->RunFrame(m_World->Config().fixedDeltaSeconds);
    }
    uint64_t FrameNumber() const { return m_Frame; }

private:
    std::filesystem::path m_User;
    std::unique_ptr<engine::World> m_World;
    engine::InputSystem* m_Input = nullptr;
    engine::Event<uint64_t> m_BeforeFrame;
    std::unique_ptr<engine::InputScript> m_Script;
    uint64_t m_Frame = 0;
    std::string m_Error;
};
