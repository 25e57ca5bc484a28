#pragma once
// A background patch of sky that makes a twinkling star every 41 to 121 steps at one of its points,
// never twice in a row at the same point while it has two or more.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"

class TwinkleStars : public engine::Component {
public:
    static constexpr int32_t MIN_TIME = 40;
    static constexpr int32_t MAX_TIME = 120;
    static constexpr int kChanceOneIn = 90;

    std::string m_StarPrefab;
    std::vector<engine::SceneObject*> points;
    int32_t m_Index_last = -1;
    int32_t timer = 0;

protected:
    void OnFixedUpdate() override;

private:
    void MakeStar();
    bool m_ReportedNoPoints = false;
};
