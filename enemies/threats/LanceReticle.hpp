#pragma once
// The invisible marker under a lance where its tip will stop: the first solid 16-unit block or
// lance blocker found below the view's top, never lower than the screen bottom on the first search.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"

class Lance;
class TileGrid;

class LanceReticle : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "ridur_lance_reticle";
    static constexpr int kMaxRows = 100;
    static constexpr float kRowHeight = 16.0f;
    static constexpr float kHoldTolerance = 2.0f;

    bool isBlockedBySolid = false;
    float lowestY = 0.0f;
    Lance* m_Lance = nullptr;
    bool IsHittingSomething = false;

    void SetLowestY();
    void UpdateTarget(bool fromBelowCurrentPos);
    float GetHighestSolidY(bool fromBelowCurrentPos);
    static bool IsSolid(const TileGrid& tileGrid, Int2 cell);
    float ScreenTopY() const;
    engine::Vec3 GetPositionFromHeight(float y) const;
    void UpdateIsHittingSomething();

private:
    float LanceX() const;
};
