#pragma once
// A smelting block that follows a path and starts it again when its level resets.
#include <string_view>

#include "engine/core/Object.hpp"

class PathObject;

class SmeltMovingBlock : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Smelt_moving_block";

    void OnReset();

    PathObject* m_PathObject = nullptr;

protected:
    void OnAwake() override;
};
