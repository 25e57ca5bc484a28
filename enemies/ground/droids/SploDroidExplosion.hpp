#pragma once
// The blast a splodroid leaves: snapped to its level's grid, a line, plus or X of pooled pieces 32
// units apart, each line run out to the first wall or solid object (or a reach). It digs at every
// piece, hurts through the pieces' colliders for seven steps, sets the dirt beside it on fire and
// goes after nine steps; the pieces finish their animations in the level.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/ground/droids/SploDroid.hpp"
#include "foundation/util/Int2.hpp"

namespace engine {
class Collider;
}
class Level;
class TileGrid;

class SploDroidExplosion : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "splodroid explosion";
    static constexpr std::string_view kMiddlePiece = "splodexpl hor middle";
    static constexpr std::string_view kEndPiece = "splodexpl hor end";
    static constexpr std::string_view kCentrePiece = "splodexpl center plus";
    static constexpr std::string_view kFireSound = "coal_dirt_fire";
    static constexpr float kPieceGap = 32.0f;
    static constexpr float kDigSize = 31.0f;

    Level* m_Level = nullptr;
    engine::Vec3 m_StartLocalPos;
    SploDroid::BOMB_TYPE m_BombType = SploDroid::BOMB_TYPE::HORIZONTAL;
    std::vector<engine::Handle<engine::Collider>> m_Colliders;   // every piece's, in creation order
    std::vector<engine::Handle<engine::SceneObject>> m_Pieces;
    int m_Timer = 0;
    Int2 m_TilePos;
    engine::SceneObject* m_BopCheat = nullptr;
    // Cells sent to the fire spread, in order (the grid lights only those holding dirt).
    std::vector<Int2> m_FireCells;

    // Lays out the blast in the droid's level; range 0 is unlimited. A blast outside any grid is
    // logged, builds nothing and goes.
    void Create(Level* level, SploDroid::BOMB_TYPE type, int range);
    // A cell inside the grid with no wall tile and no solid object.
    static bool IsFree(const TileGrid& grid, int xT, int yT);

    static void RegisterTemplates();

protected:
    void OnFixedUpdate() override;

private:
    void BuildHorizontalLine(int range);
    void BuildVerticalLine(int range);
    void BuildCenterOfPlus();
    void BuildBottomLeftToTopRight(int range);
    void BuildTopLeftToTopBottomRight(int range);
    void BuildCenterOfX();
    engine::SceneObject* CreateExplosionPart(std::string_view name, engine::Vec3 localPos, engine::SceneObject* parent);
    void Dig();
    void TurnCollidersOnOff(bool on);
    void SpreadFire(int xT, int yT);
    void EndFireGroup();
    void SpreadFireHorizontally(int xT, int yT);
    void SpreadFireVertically(int xT, int yT);
    void SpreadFireTR(int xT, int yT);
    void SpreadFireTL(int xT, int yT);
    void SpreadFireAlongDiagonal(size_t firstPiece, bool rising);
    int Run(int dx, int dy) const;   // consecutive free cells from the centre, the centre included
    engine::Vec3 Pivot() const;

    TileGrid* m_Grid = nullptr;
};
