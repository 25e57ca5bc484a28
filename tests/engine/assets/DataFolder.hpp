/*
 * Points the data path at an empty folder of the test's own and clears both libraries, before the
 * test and again after it. A test calls Write before it asks a library for the file. TearDown
 * restores the earlier path, then deletes the folder.
 */
#pragma once
// A temporary data folder for one test, restored afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Files.hpp"

namespace engine::test {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Previous = Paths::DataPath();
        // The process id and test name keep test processes running side by side out of each
        // other's folders.
        m_Dir = std::filesystem::temp_directory_path() /
                ("bm_assets_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        Paths::SetDataPath(m_Dir);
        SpriteLibrary::Clear();
        AnimationLibrary::Clear();
    }
    void TearDown() override
    {
        Assets::WaitAll();
        SpriteLibrary::Clear();
        AnimationLibrary::Clear();
        Paths::SetDataPath(m_Previous);
        std::filesystem::remove_all(m_Dir);
    }
    void Write(const std::string& rel, std::string_view content)
    {
        auto p = m_Dir / rel;
        std::filesystem::create_directories(p.parent_path());
        // A failed ASSERT leaves only this helper; the calling test runs on, marked as failed.
        ASSERT_TRUE(Files::WriteAtomic(p, content));
    }

    std::filesystem::path m_Dir;
    std::filesystem::path m_Previous;
};

} // namespace engine::test
