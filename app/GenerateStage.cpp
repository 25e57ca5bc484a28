#include "app/GenerateStage.hpp"

#include <charconv>
#include <cstdio>
#include <iostream>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageGenerate.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"

namespace {
constexpr int64_t kStageViewSteps = 30;
}

int RunGenerate(const GenerateRequest& request, const engine::LoopOptions& loop)
{
    GenerateStageOptions options;
    options.seed = request.seed;
    options.theme = request.theme;
    const std::string& s = request.stage;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), options.stage);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || options.stage < 0 || options.stage > kHighestStage) {
        std::fprintf(stderr, "burrowmere: --stage wants 0 to %d, not '%s'\n", kHighestStage, s.c_str());
        return 2;
    }
    options.wellId = request.well;
    options.levelsFolder = request.levels;
    options.framed = request.framed;
    options.makeProgramRunObjects = [] { SnowGlobeSequencePlayer::Create(); };
    std::string error;
    if (!WellForId(options.wellId, options.theme, options.stage, error)) {
        std::fprintf(stderr, "burrowmere: %s\n", error.c_str());
        return 2;
    }
    SaveManager::Initialize();
    {
        // The run's questline, as the session's start makes it: the generator asks it which questline
        // rooms (the owl's, the sacrifice rooms) the stage holds. Its draws are the program's, not the stage's.
        const engine::RandomState run = engine::Random::GetState();
        EnchantressQuest::Create(false);
        engine::Random::SetState(run);
    }
    // The level lines come first, with or without a picture; the view then builds the same stage
    // from the same seed.
    if (const int code = GenerateStageCommand(options, std::cout); code != 0 || loop.screenshot.empty()) return code;
    std::cout.flush();

    engine::World world;
    RegisterStageViewScene(options);
    world.LoadScene(std::string(kStageViewSceneName));
    engine::LoopOptions shot = loop;
    // The stage's tiles come into view over the first steps.
    if (shot.maxFixedSteps < 0 && shot.maxFrames < 0) shot.maxFixedSteps = kStageViewSteps;
    return engine::RunMainLoop(world, shot);
}
