#pragma once
// One bug of a hive background piece: out of its hole, a wobbling flight towards another hole,
// then back in, where it is destroyed.
#include <cstdint>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class HiveBackgroundCentralPiece;
namespace engine {
class SpriteRenderer;
}

class HiveBackgroundBug : public engine::Component {
public:
    enum class PHASE : int32_t { GET_OUT_OF_HOLE = 0, FLY = 1, GET_INSIDE_HOLE = 2 };

    static constexpr int kSortingOrderInHole = 17;
    static constexpr int kSortingOrderFlying = 19;

    // Places the bug at the start hole and parents it to the piece (the piece's holes are usable).
    void Init(HiveBackgroundCentralPiece& centralPiece, int startHole, bool flying);

    engine::SpriteRenderer* m_Sr = nullptr;
    int m_Timer = 0;
    float m_TimerRandomValue = 0.0f;
    engine::Vec3 m_RefPos;
    float m_Easing = 10.0f;
    HiveBackgroundCentralPiece* m_CentralPiece = nullptr;
    int m_IndexStartHole = 0;
    int m_IndexTargetHole = 0;
    engine::Vec3 m_LocalPos_last;
    float m_AmplitudeCoef = 0.0f;
    float m_XAmpl = 35.0f;
    float m_YAmpl = 25.0f;
    int m_TotalTime = 0;
    float m_Opacity = 0.0f;
    bool m_RefHasReachedTarget = false;
    PHASE m_Phase = PHASE::GET_OUT_OF_HOLE;

protected:
    void OnFixedUpdate() override;

private:
    void SetSortingOrder(int order);
    void SetOpacity(float opacity);
    static engine::Vec3 MoveTowards(engine::Vec3 from, engine::Vec3 to, float step);
};
