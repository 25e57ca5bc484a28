#pragma once
// A room for the hazards: the ground fixture's level, the hazard templates, and the link answers
// put back after each test.
#include <string>

#include "../GroundTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/hazards/HazardTemplates.hpp"

class HazardTest : public GroundTest {
protected:
    explicit HazardTest(int widthTiles = 12, int heightTiles = 8) : level(world, widthTiles, heightTiles)
    {
        HazardLinks::Reset();
        HazardTemplates::RegisterAll();
    }
    ~HazardTest() override { HazardLinks::Reset(); }

    static ObjectImporter::INIT_DATA Data(const std::string& name, int xe, int ye, int rotation = 0)
    {
        ObjectImporter::INIT_DATA data;
        data.name = name;
        data.xEditorTile = xe;
        data.yEditorTile = ye;
        data.rotation = rotation;
        return data;
    }
    // A template instance standing on editor tile (xe, ye) of the room.
    engine::SceneObject& Place(std::string_view templateName, int xe, int ye)
    {
        engine::SceneObject* o = engine::Templates::TryInstantiate(templateName, {}, &level.terrain.LevelObject());
        EXPECT_NE(o, nullptr) << templateName;
        o->SetLocalPosition(engine::Vec3{16.0f * xe + 8.0f, -16.0f * ye - 8.0f, 0.0f});
        return *o;
    }

    FakeGroundLevel level;
};
