#pragma once
// The blast on an explosion object. Receivers tell one kind of blast from another by its ID: the
// cell bomb's "bombcell" takes cell dirt away with its dirt.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"

class Explosion : public engine::Component {
public:
    static constexpr std::string_view kDefaultId = "explosion trigger";
    // A bomb skeleton's blast: what it kills drops its gems even without the hero.
    static constexpr std::string_view kSkeletonBombId = "skeleton bomb";

    // The source's object carries a blast of that ID.
    static bool IsBlast(const engine::SceneObject& source, std::string_view id)
    {
        const Explosion* blast = source.GetComponent<Explosion>();
        return blast && blast->m_ID == id;
    }

    std::string m_ID = std::string(kDefaultId);
};
