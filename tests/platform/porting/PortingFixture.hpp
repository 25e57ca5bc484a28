#pragma once
// A headless world with the porting library's statics put back, and settings files written on demand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Platform.hpp"
#include "engine/testing/WorldTest.hpp"
#include "platform/porting/Achievements.hpp"
#include "platform/porting/DynamicResolution.hpp"
#include "platform/porting/InputManager.hpp"
#include "platform/porting/PlatformManager.hpp"
#include "platform/porting/SaveDataManager.hpp"
#include "platform/porting/UserProfiles.hpp"

namespace porting_test {

inline void ResetPorting()
{
    using namespace Tessmark::Porting;
    Platform::PlatformManager::ResetForTests();
    UserProfiles::UserProfilesManager::ResetForTests();
    UserProfiles::UserProfilesManager::UserProfilesStandaloneImpl::ResetForTests();
    SaveData::SaveDataManager::ResetForTests();
    Achievements::AchievementsManager::ResetForTests();
    Input::InputManager::ResetForTests();
    Input::GamePadHelper::ResetForTests();
    Input::InputManager::lightRoutines.reset();
    Input::InputManager::lightCyclingRoutines.reset();
    Input::InputManager::SetRoutineHostForTests(nullptr);
    Input::HapticData_SO::ResetForTests();
    DynamicResolution::ResetSharedState();
    engine::FrameTimings::Reset();
    engine::Resources::ClearOverrides();
    Tessmark::Utilities::Debug::showDebugs = true;
}

class PortingTest : public engine::test::WorldTest {
protected:
    void SetUp() override { ResetPorting(); }
    void TearDown() override
    {
        // The world's end destroys the manager's object, whose moments reach the managers: let it go first.
        if (auto* pm = Tessmark::Porting::Platform::PlatformManager::Instance) engine::DestroyImmediate(&pm->GetObject());
        ResetPorting();
    }
    // Writes settings text to a file of this test and points the library at it.
    std::filesystem::path UseSettings(const std::string& text)
    {
        const std::filesystem::path file = Dir() / "settings.json";
        std::ofstream(file) << text;
        engine::Resources::SetOverride("PortingRuntimeSettings", file);
        return file;
    }
    static std::filesystem::path Dir()
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "porting" / (std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::create_directories(dir);
        return dir;
    }
    static std::string ThisPlatform() { return engine::Platform::Name(engine::Platform::Running()); }
    static std::string OtherPlatform() { return engine::Platform::Running() == engine::RuntimePlatform::PS5 ? "Switch" : "PS5"; }
    // Runs the three boot moments around a first frame, as the program does.
    void Boot()
    {
        using Tessmark::Porting::Platform::PlatformManager;
        PlatformManager::BeforeSplashScreen();
        PlatformManager::BeforeFirstSceneLoaded();
        PlatformManager::AfterFirstSceneLoaded();
    }
};

} // namespace porting_test
