#pragma once
// A small hint shown in dirt over a secret; it goes back to its pool on the step after the top-left
// dirt cell of its editor tile is dug.
#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"

class Animated;
class DiggableTile;
class IGroundLevel;

class SecretDirtHint : public engine::Component {
public:
    void Init(const ObjectImporter::INIT_DATA& data);
    void InitInLevel(IGroundLevel* level, const ObjectImporter::INIT_DATA& data);
    void RemoveReferences();

    ObjectImporter::INIT_DATA m_Data;
    IGroundLevel* m_Level = nullptr;
    Animated* m_Anim = nullptr;   // plays "A" or "B"
    DiggableTile* m_SmallTiles[4] = {nullptr, nullptr, nullptr, nullptr};

protected:
    void OnFixedUpdate() override;

private:
    engine::Handle<engine::SceneObject> m_LevelObject;
};
