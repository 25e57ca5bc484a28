#pragma once
// The second part of a gold cog pickup ("Gear_collectible"): its place in the stage's row of three
// gears, and the gold twinkles it throws off.
#include <cstdint>
#include <string_view>

#include "engine/core/Object.hpp"

class GearCollectible : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Gear_collectible";
    static constexpr std::string_view kTwinkle = "gold twinkle";

    int32_t ProgressionIndex() const { return m_ProgressionIndex; }
    void SetProgressionIndex(int32_t index);
    int32_t TwinklesMade() const { return m_TwinklesMade; }

protected:
    void OnFixedUpdate() override;

private:
    int32_t m_ProgressionIndex = 0;
    int32_t m_TwinklesMade = 0;
};
