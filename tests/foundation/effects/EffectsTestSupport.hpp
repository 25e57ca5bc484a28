#pragma once
// A live game camera of a known view and the shared pool with plain stand-in entries, for the
// falling, rising and drifting effects.
#include <filesystem>
#include <string>
#include <vector>

#include "assets/PoolTestSupport.hpp"
#include "camera/CameraFakes.hpp"
#include "engine/core/Random.hpp"

namespace effects_test {

class EffectsFixture : public camera_test::CameraFixture {
protected:
    EffectsFixture() { engine::Random::InitState(1234); }
    ~EffectsFixture() override { engine::Random::ResetToDefault(); }

    CameraController& Camera()
    {
        if (!m_Camera) {
            m_Camera = &MakeCamera();
            StepFixed();
        }
        return *m_Camera;
    }
    std::filesystem::path PoolDir(const std::string& name)
    {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bm_effects_" + name);
        std::filesystem::create_directories(dir);
        return dir;
    }

private:
    CameraController* m_Camera = nullptr;
};

} // namespace effects_test
