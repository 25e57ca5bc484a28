#pragma once
// The water fountain a dug dirt pile may uncover: once its "appear" animation has played, its
// source (a water source, inactive until then) turns on and joins the fountain's parent, so it
// stays when the fountain goes.
#include <string_view>

#include "engine/core/Object.hpp"

class DirtPileFountain : public engine::Component {
public:
    static constexpr std::string_view kAppearAnimation = "appear";

    engine::Handle<engine::SceneObject> m_Source;

protected:
    void OnStart() override;

private:
    void ReleaseSource();
};
