#pragma once
// Marks a placed object that sits inside dirt: the dirt cells of its editor tile point at it, and it
// rides along when its dirt belongs to a moving group.
#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"

class DiggableTile;
class ITerrainLevel;

class DirtObject : public engine::Component {
public:
    void Init(const ObjectImporter::INIT_DATA& data);
    // x, y are editor tiles.
    void InitState(ITerrainLevel* level, int editorXT, int editorYT);
    void InitInsideDirt(int editorXT, int editorYT);
    void InitOutsideDirt() { m_InsideDirt = false; }
    void InitInsideWall() {}

    ITerrainLevel* m_Level = nullptr;
    bool m_InsideDirt = false;
    int m_XT = 0;
    int m_YT = 0;
    // The level's object: once it goes, its cells went with it.
    engine::Handle<engine::SceneObject> m_LevelObject;

protected:
    void OnDestroy() override;
};
