/*
 * Runs the stage's smaller duties during play: the cursed spike pulse, the run's gem counts,
 * pausing and time scale, developer screenshots and button checks. Effects on the hero, menus and
 * counters go out through the StageFlowLinks hooks. Gains and decay both pass through
 * UpdateGoldInRun, so its floor of zero holds for both, while m_Timer paces the decay and the
 * pulse. PauseGame, UnpauseGame and AdjustTimeScale share m_TimeScaleIsTemporary and
 * m_LastTimeScale, which let a slowed game resume at its own speed. TakeScreenshot starts a
 * coroutine that walks the HUD modes and then puts the saved settings back.
 */
#include "stage/StageController.hpp"

#include "engine/core/Files.hpp"

#include <cmath>

#include "engine/render/Material.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "save/SaveManager.hpp"
#include "stage/session/GameSessionController.hpp"
#include "save/DifficultySettings.hpp"
#include "save/DigResults.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/maze/MazeManager.hpp"

namespace {
constexpr int kRegimentedHealEvery = 10000;   // gems collected in the run
constexpr int kRegimentedHealHalfPips = 2;
constexpr std::string_view kRegimentedHealSound = "player_pickup_health";
constexpr int kGemDecayEvery = 100;   // steps
constexpr int kGemDecay = 3;
// The index is the HUD mode. TakeScreenshotRoutine hides the HUD for 1 and turns the iOS UI on for
// 2, so the order here must match those tests.
constexpr std::array<std::string_view, 3> kScreenshotFolders = {"HUD", "NO_HUD", "IOS_HUD"};
// The decay's flash of the gem counter: a purple red, solid for 10 steps, then blinking every 5 for 15.
constexpr engine::Color kGemDecayFlash{173.0f / 255.0f, 0.0f, 1.0f, 1.0f};
constexpr int kGemDecayFlashSolidFrames = 10;
constexpr int kGemDecayFlashFrames = 15;
constexpr int kGemDecayFlashFrequency = 5;
// The cursed spikes pulse between 0.25 and 0.70.
constexpr float kCursedPulseSpeed = 0.25f;
constexpr float kCursedPulseRange = 0.45f;
constexpr float kCursedPulseFloor = 0.25f;

constexpr const char* kThemeMaterialFragment = R"(#version 330 core
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform float u_AlphaCutoff;
out vec4 o_Color;
void main()
{
    vec4 c = texture(_MainTex, v_Uv) * v_Color;
    if (c.a <= u_AlphaCutoff) discard;
    o_Color = c;
}
)";

// The theme materials' parameters; their look is the tile art's.
void RegisterThemeMaterialShader()
{
    // The static's initialiser runs once, so the shader is registered on the first call and later
    // calls do nothing.
    static const bool registered = [] {
        using engine::PropertyType;
        engine::ShaderInfo info;
        info.name = std::string(StageController::kThemeMaterialShader);
        info.properties = {{"_MainTex", PropertyType::TEXTURE, engine::TexturePtr{}},
                           {"_CamXPos", PropertyType::FLOAT, 0.0f},
                           {"_CamYPos", PropertyType::FLOAT, 0.0f},
                           {"_ColorSwapOrigin", PropertyType::INT, 0},
                           {"_ColorSwapTarget", PropertyType::INT, 0},
                           {"_Intensity", PropertyType::FLOAT, 0.0f}};
        engine::ShaderRegistry::Register(std::move(info), engine::ShaderRegistry::SpriteVertexSource(),
                                         kThemeMaterialFragment);
        return true;
    }();
    (void)registered;
}
} // namespace

// The list is empty both without a catalogue and for a theme past the end of its tile sets;
// otherwise it keeps the order of m_ExtraMaterials.
std::vector<engine::MaterialPtr> StageController::MakeThemeExtraMaterials(THEME_ID theme)
{
    std::vector<engine::MaterialPtr> materials;
    const AssetCatalogue* catalogue = AssetCatalogue::Instance();
    const size_t index = static_cast<size_t>(theme);
    if (!catalogue || index >= catalogue->m_ThemeTileSets.size()) return materials;
    for (const std::string& name : catalogue->m_ThemeTileSets[index].m_ExtraMaterials)
        materials.push_back(MakeThemeMaterial(name));
    return materials;
}

// Registers the shader before creating a material from its name, so callers have no set-up order
// to keep.
engine::MaterialPtr StageController::MakeThemeMaterial(std::string name)
{
    RegisterThemeMaterialShader();
    return engine::Material::Create(kThemeMaterialShader, std::move(name));
}

void StageController::StepCursedSpikePulse()
{
    if (!m_CursedSpikeMaterial || !DifficultySettings::IsOn(DifficultySettings::ID::SPIKES_DEAL_MORE_DAMAGE)) return;
    // The sine is moved from -1..1 to 0..1 before scaling. At m_Timer 0 the wave is 0.5 and the
    // intensity 0.5 * 0.45 + 0.25 = 0.475; a full pulse takes about 25 steps (2 pi / 0.25).
    const float wave = std::sin(static_cast<float>(m_Timer) * kCursedPulseSpeed) * 0.5f + 0.5f;
    m_CursedSpikeMaterial->SetFloat("_Intensity", wave * kCursedPulseRange + kCursedPulseFloor);
}

// Applies a signed change to the gems in hand. Only gains feed the run's total, so losing gems and
// collecting more cannot earn the same heal twice.
void StageController::UpdateGoldInRun(int dif)
{
    if (dif > 0) {
        StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
        // Integer division counts the thresholds passed, so this must be worked out before the
        // total grows. With 9990 collected and dif 20 it compares 0 with 1 and heals; a single
        // gain that passes several thresholds still heals once.
        const bool crossed = TotalGemsCollectedInRun / kRegimentedHealEvery !=
                             (TotalGemsCollectedInRun + dif) / kRegimentedHealEvery;
        if (crossed && hooks.heroWearsRegimentedArmour && hooks.heroWearsRegimentedArmour() && hooks.healHero) {
            hooks.healHero(kRegimentedHealHalfPips);
            if (SoundManager* sound = SoundManager::Instance())
                sound->PlaySound(kRegimentedHealSound, 0.7f, false, 6, false, 1.0f, 20);
        }
        if (DigResults* stats = DigResults::Instance()) stats->OnCollectGems(dif);
    }
    GoldInRun += dif;
    // A loss larger than the gems in hand leaves zero, not a debt.
    if (GoldInRun < 0) GoldInRun = 0;
    if (dif > 0) TotalGemsCollectedInRun += dif;
}

void StageController::DecayGems()
{
    if (!DifficultySettings::IsOn(DifficultySettings::ID::GEMS_REDUCE_OVER_TIME) || m_Timer % kGemDecayEvery != 0) return;
    // Not while the hero cannot act: dead, between levels, in the tunnel, in a shop, dialogue or cutscene.
    const auto& held = StageFlowLinks::LevelHooks().gemDecayHeld;
    const auto& dead = StageFlowLinks::LevelHooks().heroIsDead;
    const bool panning = m_Camera && m_Camera->Panning();
    // A decay that falls due during a hold is dropped, not postponed: the next chance comes 100
    // steps later.
    if ((dead && dead()) || panning || (held && held()) || m_TunnelLocked) return;
    const int before = GoldInRun;
    UpdateGoldInRun(-kGemDecay);
    const auto& decayed = StageFlowLinks::LevelHooks().gemCounterDecayed;
    // The counts are compared because the floor can swallow the loss: 2 gems drop to 0 and flash,
    // while 0 stays 0 and does not.
    if (GoldInRun < before && decayed) {
        decayed(kGemDecayFlash, kGemDecayFlashSolidFrames, kGemDecayFlashFrames, kGemDecayFlashFrequency);
    }
}

// Each test is a veto. PauseGame does not ask this itself; it checks only m_PauseDisabled and the
// hero's death, so a caller that must respect these vetoes asks first.
bool StageController::CanPauseGame() const
{
    const auto& blocked = StageFlowLinks::LevelHooks().pauseBlocked;
    if (MazeManager::Instance && MazeManager::Instance->RespawnSequenceIsActive()) return false;
    if (StageFlowLinks::LevelHooks().minigamePreventsPause()) return false;
    if (StageFlowLinks::LevelHooks().figureMenuOpen()) return false;
    if (IsGenieConfessionEightHoursLater) return false;
    if (StageFlowLinks::LevelHooks().nightmarePanelOpen()) return false;
    return !(blocked && blocked());
}

void StageController::PauseGame(bool /*allowTimeBypass*/)
{
    const auto& dead = StageFlowLinks::LevelHooks().heroIsDead;
    if (m_PauseDisabled || (dead && dead())) return;
    // Read before the scale becomes 0, or UnpauseGame would restore a stopped game. A scale that
    // is not temporary needs no saving, since UnpauseGame then takes StageLink::GameSpeed().
    if (m_TimeScaleIsTemporary) m_LastTimeScale = static_cast<float>(engine::Time::TimeScale());
    engine::Time::SetTimeScale(0.0);
    // Set ahead of the hook and UpdateMusic, so that both run with the game already marked as
    // paused.
    m_IsPaused = true;
    SoundManager::Play("ui_pause", 0.7f, false, 8);
    if (const auto& told = StageFlowLinks::LevelHooks().pausedGame) told();
    UpdateMusic(true);
}

void StageController::UnpauseGame()
{
    // While m_FreezeList has entries the time scale is left as it is, but the pause flag, the hook
    // and the music are still brought up to date.
    if (m_FreezeList.empty()) {
        engine::Time::SetTimeScale(m_TimeScaleIsTemporary ? m_LastTimeScale : StageLink::GameSpeed());
    }
    m_IsPaused = false;
    if (const auto& told = StageFlowLinks::LevelHooks().unpausedGame) told();
    UpdateMusic(true);
}

// A scale other than 1 is marked temporary, which makes a pause remember it. Setting 1 clears the
// mark, and the next unpause goes back to the game speed.
void StageController::AdjustTimeScale(float newTimeScale)
{
    engine::Time::SetTimeScale(newTimeScale);
    m_TimeScaleIsTemporary = newTimeScale != 1.0f;
}

std::filesystem::path StageController::ScreenshotFolder(const std::filesystem::path& userDir, int hudMode)
{
    // A mode outside the table, such as -1 or 3, falls back to 0, the "HUD" folder.
    const size_t mode = hudMode >= 0 && hudMode < static_cast<int>(kScreenshotFolders.size()) ? static_cast<size_t>(hudMode) : 0;
    return userDir / "screenshots" / std::string(kScreenshotFolders[mode]);
}

// The name and size go into the file name, so a name must be usable in a path. A run with all set
// captures each entry once per HUD mode: 11 * 3 = 33 files.
const std::array<StageController::SCREENSHOT_INFO, 11> StageController::kScreenshotSizes = {{
    {5120, 2880, "screenshot_1", 4},
    {3840, 2160, "Apple TV 4K", 3},
    {2266, 1488, "iPad Mini", 2},
    {2360, 1640, "iPad Air", 2},
    {2388, 1688, "iPad Pro 11", 2},
    {2732, 2048, "iPad Pro 12.9", 2},
    {2532, 1170, "iPhone 13", 2},
    {4480, 2520, "iMac 24inch", 4},
    {2560, 1600, "MacBook Pro", 2},
    {1280, 720, "Switch", 1},
    {1920, 1080, "Steam", 1},
}};

// tm_year counts from 1900 and tm_mon from 0, hence the additions. Numbers are not padded: 9
// hours, 7 minutes and 2 seconds end the stamp with "_9_7_2".
std::string StageController::ScreenshotTimeStamp(const std::tm& local)
{
    return std::to_string(local.tm_year + 1900) + std::to_string(local.tm_mon + 1) + std::to_string(local.tm_mday) + "_" +
           std::to_string(local.tm_hour) + "_" + std::to_string(local.tm_min) + "_" + std::to_string(local.tm_sec);
}

std::string StageController::ScreenshotFileName(const std::string& stamp, const SCREENSHOT_INFO& size)
{
    return stamp + "_" + size.name + "_" + std::to_string(size.w) + "x" + std::to_string(size.h) + ".png";
}

// Picks a free name instead of overwriting: game.png, then game_2.png, then game_3.png. A failed
// existence check counts as "not there" and ends the search, because the error_code form does not
// throw.
std::filesystem::path StageController::UniqueScreenshotPath(const std::filesystem::path& folder, const std::string& fileName)
{
    std::filesystem::path path = folder / fileName;
    std::error_code ec;
    const std::string stem = path.stem().string();
    const std::string extension = path.extension().string();
    for (int n = 2; std::filesystem::exists(path, ec); ++n) path = folder / (stem + "_" + std::to_string(n) + extension);
    return path;
}

// True means the routine was started, not that a file exists; a capture that fails later is
// reported only in the log.
bool StageController::TakeScreenshot(bool all)
{
    if (!GameSessionController::DeveloperMode) {
        engine::Log::Warning("screenshots are a developer tool; start with --dev to take them");
        return false;
    }
    StartRoutine(TakeScreenshotRoutine(all));
    return true;
}

namespace {
constexpr std::string_view kHideHudKey = "DEBUG_HIDE_HUD";
constexpr std::string_view kIosUiKey = "DEBUG_IOS_UI";

// The hook is passed no arguments, so both keys are stored before it is called.
void ApplyHud(bool hidden, bool ios)
{
    SaveManager::SetInt(kHideHudKey, hidden ? 1 : 0);
    SaveManager::SetInt(kIosUiKey, ios ? 1 : 0);
    if (const auto& apply = StageFlowLinks::LevelHooks().applyHudSettings) apply();
}

void Capture(const std::filesystem::path& file, int width, int height)
{
    engine::RenderSystem* renderer = engine::World::Get().GetSystem<engine::RenderSystem>();
    // Without a renderer the image stays empty, so nothing is written and the log gives the
    // reason. An empty image from a renderer is reported without one.
    const engine::Image image = renderer ? renderer->RenderOffscreen(width, height) : engine::Image{};
    std::string error = renderer ? "" : "nothing draws in this run";
    if (image.IsEmpty() || !engine::ImageIo::WritePng(file, image, &error)) {
        engine::Log::Error("screenshot '" + file.string() + "' could not be written" + (error.empty() ? "" : ": " + error));
        return;
    }
    engine::Log::Info("screenshot written to '" + file.string() + "'");
}
} // namespace

engine::Routine StageController::TakeScreenshotRoutine(bool all)
{
    const engine::Vec2 screen = engine::Camera::TargetScreenSize();
    const int width = screen.x > 0.0f ? static_cast<int>(screen.x) : 1280;
    const int height = screen.y > 0.0f ? static_cast<int>(screen.y) : 720;
    // Both settings are read before the first ApplyHud overwrites them, so the last step can
    // restore them.
    const bool hudHidden = SaveManager::GetInt(kHideHudKey, 0) == 1;
    const bool ios = SaveManager::GetInt(kIosUiKey, 0) == 1;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Taken once, so the files of a run with all set share a stamp however long the captures take.
    const std::string stamp = ScreenshotTimeStamp(local);
    co_await engine::NextFrame{};
    for (int mode = 0; mode < static_cast<int>(kScreenshotFolders.size()); ++mode) {
        ApplyHud(mode == 1, mode == 2);
        co_await engine::WaitRealSeconds(1.0f);
        const std::filesystem::path folder = ScreenshotFolder(engine::Paths::PersistentDataPath(), mode);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) engine::Log::Error("screenshot folder '" + folder.string() + "' cannot be made: " + ec.message());
        if (all) {
            for (const SCREENSHOT_INFO& size : kScreenshotSizes) {
                co_await engine::NextFrame{};
                co_await engine::WaitFrames(2);
                Capture(UniqueScreenshotPath(folder, ScreenshotFileName(stamp, size)), size.w, size.h);
            }
        } else {
            co_await engine::WaitFrames(3);
            // The plain name serves all three modes because each has its own folder; repeated runs
            // get a number.
            Capture(UniqueScreenshotPath(folder, "game.png"), width, height);
        }
    }
    co_await engine::WaitFrames(2);
    ApplyHud(hudHidden, ios);
}

// An open console takes the keys, so nothing below runs while it is shown.
void StageController::InputKeysAndButtons()
{
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    if (hooks.consoleShown && hooks.consoleShown()) return;
    engine::InputSystem* input = engine::InputSystem::Current();
    if (!input) return;
    if (GameSessionController::DataCollectSettings.runningSimulation && input->GetKeyDown(engine::KeyCode::ESCAPE)) {
        hooks.endSimulation();
    }
    const engine::InputPlayer* player = input->GetPlayer(0);
    // Tab is read from the input system itself, so it works even when there is no player 0.
    const bool swapRelic = input->GetKeyDown(engine::KeyCode::TAB) || (player && player->GetButtonDown("ZR"));
    if (swapRelic && !m_IsPaused && hooks.heroWearsConjurersCoat && hooks.heroWearsConjurersCoat() &&
        hooks.swapConjurersCoatRelic) {
        hooks.swapConjurersCoatRelic();
    }
    if (player && player->GetButtonDown("ZL") && hooks.swapFollowItemPositions) hooks.swapFollowItemPositions();
}
