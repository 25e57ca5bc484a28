#pragma once
// A maze room's own state beside its Level: the bone arrows placed at its narrow exits, the glowing
// eyes of the start room's background, its shop and its super skeleton. MazeRoom::Of adds it on
// first use.
#include <vector>

#include "engine/core/Object.hpp"

class Level;

class MazeRoom : public engine::Component {
public:
    static MazeRoom& Of(Level& level);

    engine::Handle<engine::SceneObject> m_MazeArrowLeft;
    engine::Handle<engine::SceneObject> m_MazeArrowRight;
    engine::Handle<engine::SceneObject> m_MazeArrowDown;
    std::vector<engine::Handle<engine::SceneObject>> StartingRoomGlowingEyes;
    // The maze end's vendor (a dead end with a shop is no wrong path).
    engine::Handle<engine::SceneObject> m_InGameShop;
    engine::Handle<engine::SceneObject> m_SuperSkeleton;

    bool HasShop() const { return m_InGameShop.Get() != nullptr; }
    bool HasSuperSkeleton() const { return m_SuperSkeleton.Get() != nullptr; }
};
