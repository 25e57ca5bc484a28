#pragma once
// The blast on an explosion object. Receivers tell one kind of blast from another by its ID: the
// cell bomb's "bombcell" takes cell dirt away with its dirt.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"

class Explosion : public engine::Component {
public:
    static constexpr std::string_view kDefaultId = "explosion trigger";

    std::string m_ID = std::string(kDefaultId);
};
