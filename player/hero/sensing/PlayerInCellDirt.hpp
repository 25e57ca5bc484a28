#pragma once
// The hero inside cell dirt: which struck cell the hero enters after a swing, pushing from cell to
// cell or out on a free side with each dig press, and how a hurt inside ends.
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "terrain/hazards/CellDirtBlock.hpp"
#include "terrain/hazards/CellDirtHero.hpp"

class Player;

class PlayerInCellDirt : public ICellDirtHero {
public:
    // The swing's cells are entered two steps after its hit step.
    static constexpr int kEnterAfterHitFrames = 2;
    // A fresh hurt inside takes the controls away for this many steps.
    static constexpr int kHurtNoControlFrames = 25;
    static constexpr int kHurtInsideFrames = 54;
    static constexpr int kInvincibleAfterHurtFrames = 90;
    // The figure's exit plays on the step after scheduling; the hero leaves after more than 6 steps.
    static constexpr int kExitAnimationFrame = 1;
    static constexpr int kExitFrames = 6;
    // Without a neighbour, ground this far from the cell's centre refuses the move.
    static constexpr float kGroundProbe = 24.0f;
    // Where a hero killed inside is put as the cell is destroyed: above the cell's centre.
    static constexpr float kDieAbove = 3.0f;
    static constexpr int kInsideSortingOrder = 80;

    engine::Handle<CellDirtBlock> m_CellDirtBlock;
    std::vector<engine::Handle<CellDirtBlock>> m_CellsHitInThisFrame;
    // Steps since an exit was scheduled; 0 while none is.
    int m_WillMoveOutOfCellTimer = 0;
    CellDirtBlock::DIRECTION m_MoveOutOfCellDirection = CellDirtBlock::DIRECTION::NONE;
    bool m_WillDie = false;

    // Called from the swing's step: on the second step after its hit, enters the struck cell
    // nearest to the point 3 units below the hero. True when it did; the list is cleared then.
    bool CheckForCellToEnter(int attackTimer, int hitTime);

    // ICellDirtHero
    engine::Vec2 HeroPosition() const override;
    void SetHeroPosition(engine::Vec2 position) override;
    bool FacingRight() const override;
    bool StrikesDown() const override;
    bool InsideCellState() const override;
    bool HurtInsideState() const override;
    bool Invincible() const override;
    int InvincibleTimer() const override;
    bool HoldingUp() const override;
    void ApplyArmourColours(engine::SceneObject& figure) override;
    bool HoldingDown() const override;
    Held HeldDirection() const override;
    CellDirtBlock* Cell() const override { return m_CellDirtBlock.Get(); }
    void SetCell(CellDirtBlock* cell) override { m_CellDirtBlock = cell; }
    void AddCellHit(CellDirtBlock& cell) override { m_CellsHitInThisFrame.emplace_back(&cell); }
    bool ExitScheduled() const override { return m_WillMoveOutOfCellTimer > 0; }
    void SetInsideCellState(bool inside) override;
    void StopMoving() override;
    void SetVelocity(engine::Vec2 velocity) override;
    void ChangeAttackToAirAttack() override;
    void ResetDigBuffer() override;
    void EndHurtInside() override;
    bool LightningRingReady() const override;
    void LightningRingTakesHit() override;
    void TakeInsideHit(int halfPips) override;

    // Right after the hero's own step.
    int ExecutionOrder() const override { return -79; }

protected:
    void OnFixedUpdate() override;

private:
    Player* Hero() const;
    void Control(CellDirtBlock& cell);
    void Push(CellDirtBlock& cell, CellDirtBlock::DIRECTION direction);
    bool GroundAt(engine::Vec2 point) const;
    void ExitStep(CellDirtBlock& cell);

    std::string m_SortingLayerOutside;
    int m_SortingOrderOutside = 0;
};
