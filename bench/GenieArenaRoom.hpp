#pragma once
// One genie arena room as the arena benches need it: a 33 x 22 room of the arena at `origin`, current on
// the stage, with the main camera over its middle.
#include <string>

#include "app/GameWiring.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "stage/StageController.hpp"

struct GenieArenaRoom {
    engine::SceneObject* object = nullptr;
    Level* level = nullptr;
    CameraController* camera = nullptr;
    engine::Vec3 centre{};   // the room's middle, where the camera looks

    // The game's templates and links registered once for the program, quiet logs, and the stage the
    // arena room is made on.
    static StageController& MakeStage(engine::World& world)
    {
        static const bool registered = [] {
            RegisterGame();
            return true;
        }();
        (void)registered;
        engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
        return world.CreateObject("Stage Controller").AddComponent<StageController>();
    }

    static GenieArenaRoom Make(engine::World& world, StageController& stage, const std::string& name, engine::Vec3 origin)
    {
        GenieArenaRoom r;
        r.object = &world.CreateObject(name);
        r.object->SetPosition(origin);
        Level& room = r.object->AddComponent<Level>();
        room.m_LevelName = name;
        room.m_Width = 33;
        room.m_Height = 22;
        room.m_SpecialType = ::SpecialRoomType::GENIE_BOSS;
        room.CreateGrid(33, 22);
        stage.levels = {&room};
        stage.m_CurrentLevel = &room;
        r.level = &room;
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        r.camera = &cam.AddComponent<CameraController>();
        r.centre = origin + engine::Vec3{264.0f, -176.0f, 0.0f};
        cam.SetPosition(r.centre + engine::Vec3{0.0f, 0.0f, -10.0f});
        return r;
    }
};
