#pragma once
// A private pool owned by one object (a bullet pattern's bullets, a boss's meteors). It never
// deactivates anything itself: its objects switch themselves off when done.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class LocalPool {
public:
    // Each template is kept under its own name; a second template of a name is logged and skipped.
    explicit LocalPool(const std::vector<std::string>& templates);

    // The first instance of key not active in the hierarchy, else a new one; placed at the world
    // position and scaled (-1 in x when flippedX). nullptr (logged) for a key that is not kept.
    engine::SceneObject* Create(std::string_view key, engine::Vec3 position, bool flippedX = false);

    bool Has(std::string_view key) const { return m_Templates.find(key) != m_Templates.end(); }
    int InstanceCount(std::string_view key) const;

private:
    std::map<std::string, std::string, std::less<>> m_Templates;
    std::map<std::string, std::vector<engine::Handle<engine::SceneObject>>, std::less<>> pools;
};
