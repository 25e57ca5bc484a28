#pragma once
// The deck and hull pieces of the tinker's drill ship: hatches the boss comes out of (they open,
// close, flash a warning and can shoot a flame), pipes that swing up and down blowing a flame or
// spitting bombs, and platform pieces that mark their cell and pick their end-piece picture.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/render/Sprite.hpp"
#include "foundation/util/Int2.hpp"
#include "terrain/ObjectImporter.hpp"

class Animated;
class FlameThrower;
class Level;
class Shake;
namespace engine {
class SpriteRenderer;
}

class HatchScript : public engine::Component {
public:
    enum class HatchType : int { Floor = 0, Window = 1, Both = 2 };

    Shake* m_Shake = nullptr;
    Animated* m_Anim = nullptr;
    engine::SpriteRenderer* m_Rend = nullptr;
    engine::Vec2 m_Offset{};
    engine::SceneObject* m_Flame = nullptr;
    bool IsOpen = false;
    HatchType Type = HatchType::Floor;
    bool Occupied = false;

    bool IsClosedAndFinishedAnim();
    engine::Vec3 GetPosition() const;
    void Open();
    void Close();
    void StopDelayed();
    void CloseAfterOpen();
    bool HasDelayedClose() const { return m_HasDelayedClose; }
    engine::RoutineHandle DoFlame(float time);
    engine::RoutineHandle DoFlash(float time);
    void HatchCloseSFX();
    void HatchWobbleForTKSFX();

private:
    engine::Routine DelayedClose();
    engine::Routine FlameRoutine(float time);
    engine::Routine FlashRoutine(float time);
    engine::RoutineHandle m_DelayedCloseCor{};
    bool m_HasDelayedClose = false;
};

class TinkerPipeScript : public engine::Component {
public:
    static constexpr std::string_view kBombTemplate = "Bomb";

    float m_Height = 32.0f;
    int m_Cycles = 4;
    float m_Speed = 1.0f;
    engine::SceneObject* m_Pivot = nullptr;
    std::vector<engine::SpriteRenderer*> m_Rend;
    Shake* m_Shake = nullptr;
    FlameThrower* m_Flame = nullptr;
    engine::SceneObject* m_BombSpawn = nullptr;
    engine::Vec2 m_BombForceRangeX{40.0f, 90.0f};
    int m_BombFrequency = 10;
    engine::SceneObject* m_SquishPivotTop = nullptr;
    engine::SceneObject* m_SquishPivotBase = nullptr;
    bool m_Moving = false;
    float m_PingPongTime = 0.0f;
    int m_Timer = 0;
    float m_Squish = 0.0f;
    int m_BombsSpawned = 0;   // for tests

    // A bomb interval under 1 (the bomb test divides by it) is logged and taken as 1.
    static int CheckedBombFrequency(int frequency, std::string_view where);
    // The pivot's height for a swing phase t: h/2 less the ping-pong of t over h.
    static float PivotHeight(float t, float h);

    void Init(const ObjectImporter::INIT_DATA& data);
    engine::RoutineHandle DoFlame(float shakeTime);
    engine::RoutineHandle DoBombs(float shakeTime);
    void SpawnBomb();

protected:
    void OnFixedUpdate() override;

private:
    engine::Routine FlameAttack(float shakeTime);
    engine::Routine BombAttack(float shakeTime);
    engine::Routine FlashRoutine(float time);
    float EndPhase() const { return m_Height * 0.5f + m_Height * static_cast<float>(m_Cycles); }
};

class TinkerPlatform : public engine::Component {
public:
    engine::SpriteRenderer* m_Rend = nullptr;
    engine::SpritePtr m_CornerSprite;
    Level* m_Level = nullptr;
    Int2 m_TilePos{};

    void OnInit(const ObjectImporter::INIT_DATA& data);
    // Picks the end piece from the neighbours' marks (every piece of the row marked by now).
    void PickEndPiece();

protected:
    void OnStart() override { PickEndPiece(); }
};
