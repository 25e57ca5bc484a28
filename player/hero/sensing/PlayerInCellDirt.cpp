/*
 * Drives the hero's stay inside cell dirt and gives the cells their view of him through
 * ICellDirtHero. A swing collects struck cells, CheckForCellToEnter picks one, and from then on
 * the fixed step either ends a hurt, advances a scheduled exit or turns a fresh dig into a push.
 * Cells do the actual moving: they receive this component and the code here only chooses the
 * target or the direction. SetInsideCellState switches the body, colliders, sprite and ground
 * detector together, so these must change through it and not one by one.
 */
#include "player/hero/sensing/PlayerInCellDirt.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/looks/HeroArmourLook.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr std::string_view kInsideSortingLayer = "Default";
using DIRECTION = CellDirtBlock::DIRECTION;

engine::Vec2 Towards(DIRECTION direction)
{
    switch (direction) {
    case DIRECTION::UP: return {0.0f, 1.0f};
    case DIRECTION::DOWN: return {0.0f, -1.0f};
    case DIRECTION::LEFT: return {-1.0f, 0.0f};
    case DIRECTION::RIGHT: return {1.0f, 0.0f};
    default: return {};
    }
}
} // namespace

Player* PlayerInCellDirt::Hero() const { return GetObject().GetComponent<Player>(); }

bool PlayerInCellDirt::CheckForCellToEnter(int attackTimer, int hitTime)
{
    // Exact match, so there is one chance per swing: with a hit at step 5 only step 7 passes. The
    // list is emptied on that step even when no cell is chosen.
    if (attackTimer != hitTime + kEnterAfterHitFrames) return false;
    std::vector<CellDirtBlock*> cells;
    for (const engine::Handle<CellDirtBlock>& cell : m_CellsHitInThisFrame) {
        if (CellDirtBlock* c = cell.Get()) cells.push_back(c);
    }
    m_CellsHitInThisFrame.clear();
    CellDirtBlock* target = CellDirtBlock::ChooseCellToEnter(cells, HeroPosition());
    if (!target) return false;
    target->MovePlayerToCell(*this, nullptr);
    return true;
}

// ---------------------------------------------------------------- the step

void PlayerInCellDirt::OnFixedUpdate()
{
    Player* hero = Hero();
    if (!hero || !hero->IsState(Player::INSIDE_CELL)) return;
    // Held where the cell is: the hero's own step may have given the body a speed.
    StopMoving();
    // First true at timer 55. Ending the hurt stops the state, so this branch runs once per hurt,
    // and a hero who survives goes on with the normal step below.
    if (hero->IsState(Player::INSIDE_CELL_HURT) && hero->StateTimer(Player::INSIDE_CELL_HURT) > kHurtInsideFrames) {
        EndHurtInside();
        if (m_WillDie) {
            if (CellDirtBlock* cell = Cell()) {
                // The position is copied and the hero moved before the cell is destroyed; the
                // return afterwards keeps the rest of the step from using that cell.
                const engine::Vec2 c = cell->GetObject().Position2D();
                SetHeroPosition({c.x, c.y + kDieAbove});
                cell->DestroyCellAndDirt();
            }
            hero->m_AttackBurstMoveTimer = 0;
            return;
        }
    }
    CellDirtBlock* cell = Cell();
    if (!cell) {
        // The cell went without letting him out (its level was unloaded): out, where he is.
        if (!(m_CellDirtBlock == engine::Handle<CellDirtBlock>())) {
            m_CellDirtBlock.Reset();
            SetInsideCellState(false);
        }
        return;
    }
    // A scheduled exit owns the step, so dig presses are ignored until it has finished.
    if (ExitScheduled()) {
        ExitStep(*cell);
        return;
    }
    // A dig counts as a press only while its timer is 0, so one that runs on does not push again.
    const bool fresh = hero->IsState(Player::DIG) && hero->StateTimer(Player::DIG) == 0;
    // Control returns at timer 25, well before the hurt itself ends, so the hero can push while
    // still hurt.
    const bool stunned = hero->IsState(Player::INSIDE_CELL_HURT) && hero->StateTimer(Player::INSIDE_CELL_HURT) < kHurtNoControlFrames;
    if (fresh && !stunned) Control(*cell);
}

// Up wins over down, and down over the sides. With nothing held, m_DownToDigDown decides: off, a
// plain dig goes down; on, the cell only throbs. For a sideways push the held direction only says
// that it is sideways, while m_GoingRight picks the side.
void PlayerInCellDirt::Control(CellDirtBlock& cell)
{
    Player& hero = *Hero();
    const Held held = HeldDirection();
    if (HoldingUp()) {
        Push(cell, DIRECTION::UP);
    } else if (HoldingDown() || (held == Held::NONE && !hero.m_DownToDigDown)) {
        Push(cell, DIRECTION::DOWN);
    } else if (held != Held::NONE) {
        Push(cell, hero.m_GoingRight ? DIRECTION::RIGHT : DIRECTION::LEFT);
    } else {
        cell.Throb();
    }
}

// Tries three outcomes in order: a linked neighbour takes the hero at once, ground behind the cell
// refuses with a throb, and a free side schedules an exit. The neighbour must come first, as it is
// entered without probing for ground.
void PlayerInCellDirt::Push(CellDirtBlock& cell, DIRECTION direction)
{
    CellDirtBlock* next = nullptr;
    switch (direction) {
    case DIRECTION::UP: next = cell.m_CellUp.Get(); break;
    case DIRECTION::DOWN: next = cell.m_CellDown.Get(); break;
    case DIRECTION::LEFT: next = cell.m_CellLeft.Get(); break;
    case DIRECTION::RIGHT: next = cell.m_CellRight.Get(); break;
    default: break;
    }
    if (next) {
        next->MovePlayerToCell(*this, &cell);
        return;
    }
    // For a cell centred at (100, 40) a push to the right probes (124, 40).
    if (GroundAt(cell.GetObject().Position2D() + Towards(direction) * kGroundProbe)) {
        cell.Throb();
        return;
    }
    // A timer of 1 marks the exit as scheduled. This step is already past its exit check, so
    // ExitStep first runs on the next one.
    m_WillMoveOutOfCellTimer = 1;
    m_MoveOutOfCellDirection = direction;
}

// Counts from the scheduling step: the first call raises the timer from 1 to 2, so passed is 1 and
// the animation starts. The seventh call has passed at 7, the first value above kExitFrames, and
// the hero leaves.
void PlayerInCellDirt::ExitStep(CellDirtBlock& cell)
{
    ++m_WillMoveOutOfCellTimer;
    const int passed = m_WillMoveOutOfCellTimer - 1;
    if (passed == kExitAnimationFrame && cell.m_QZ_Anim) {
        const bool vertical = m_MoveOutOfCellDirection == DIRECTION::UP || m_MoveOutOfCellDirection == DIRECTION::DOWN;
        cell.m_QZ_Anim->PlayAnimation(!vertical ? "side exit" : m_MoveOutOfCellDirection == DIRECTION::UP ? "up exit" : "down exit", true);
        // Left and right share one animation, mirrored for left; vertical exits clear the flip.
        if (cell.m_SpriteRenderQZ) cell.m_SpriteRenderQZ->SetFlipX(m_MoveOutOfCellDirection == DIRECTION::LEFT);
    }
    if (passed <= kExitFrames) return;
    // Copied because the schedule is reset before the cell is called, so ExitScheduled is already
    // false while the cell lets him out.
    const DIRECTION direction = m_MoveOutOfCellDirection;
    m_WillMoveOutOfCellTimer = 0;
    m_MoveOutOfCellDirection = DIRECTION::NONE;
    cell.MovePlayerOutOfCell(*this, direction);
}

// Uses the layers the hero's own detector stands on. Without a hero or detector it reports no
// ground, so the push is not refused.
bool PlayerInCellDirt::GroundAt(engine::Vec2 point) const
{
    const Player* hero = Hero();
    const GroundDetection* ground = hero ? hero->Ground() : nullptr;
    if (!ground) return false;
    return engine::Physics::Get().OverlapPoint(point, engine::QueryFilter::Solid(ground->m_GroundLayer)) != nullptr;
}

// ---------------------------------------------------------------- entering and leaving

void PlayerInCellDirt::SetInsideCellState(bool inside)
{
    m_CellsHitInThisFrame.clear();
    Player* hero = Hero();
    if (!hero) return;
    // Read before any state changes below; it tells a real entry or exit from a repeated call.
    const bool wasInside = hero->IsState(Player::INSIDE_CELL);
    engine::SpriteRenderer* sprite = hero->SpriteRenderer();
    if (engine::SceneObject* colliders = hero->Colliders()) colliders->SetActive(!inside);
    if (sprite) sprite->SetEnabled(!inside);
    if (GroundDetection* ground = hero->Ground()) {
        // A disabled detector no longer refreshes its result, so the old grounded flag would
        // otherwise last for the whole stay.
        if (inside) ground->m_Grounded = false;
        ground->SetEnabled(!inside);
    }
    if (engine::Rigidbody* body = hero->Body()) {
        // Kinematic and fully frozen inside, so physics cannot carry him off; outside, only
        // rotation stays frozen.
        body->SetKinematic(inside);
        body->SetConstraints(inside ? engine::RigidbodyConstraints::FREEZE_ALL : engine::RigidbodyConstraints::FREEZE_ROTATION);
    }
    if (inside) {
        hero->DeactivateAttack(true, true);
        StopMoving();
        // Saved on the first entry only. A repeated call with true would otherwise store the
        // inside layer and order, and he would keep them after leaving.
        if (sprite && !wasInside) {
            m_SortingLayerOutside = sprite->SortingLayerName();
            m_SortingOrderOutside = sprite->SortingOrder();
        }
        if (sprite) {
            sprite->SetSortingLayerName(kInsideSortingLayer);
            sprite->SetSortingOrder(kInsideSortingOrder);
        }
        if (!wasInside) hero->SetState(Player::INSIDE_CELL, true);
        hero->StopState(Player::AIR);
        hero->StopState(Player::BOP);
    } else {
        // Restores only after a real stay, since before one nothing has been saved.
        if (sprite && wasInside) {
            sprite->SetSortingLayerName(m_SortingLayerOutside);
            sprite->SetSortingOrder(m_SortingOrderOutside);
        }
        hero->StopState(Player::INSIDE_CELL);
        hero->StopState(Player::INSIDE_CELL_HURT);
        // Clears a pending exit too, so it cannot carry over into the next cell he enters.
        m_WillMoveOutOfCellTimer = 0;
        m_MoveOutOfCellDirection = DIRECTION::NONE;
    }
    hero->m_HasJumpedBeforeAir = false;
    hero->UpdateVirtualButtons();
}

// ---------------------------------------------------------------- the hero as the cell sees it

engine::Vec2 PlayerInCellDirt::HeroPosition() const { return GetObject().Position2D(); }

void PlayerInCellDirt::SetHeroPosition(engine::Vec2 position)
{
    // Object and body are both set, so neither is left at the old place.
    GetObject().SetPosition(position);
    if (Player* hero = Hero(); hero && hero->Body()) hero->Body()->SetPosition(position);
}

bool PlayerInCellDirt::FacingRight() const
{
    const Player* hero = Hero();
    // Faces right when there is no hero.
    return !hero || hero->m_GoingRight;
}

bool PlayerInCellDirt::StrikesDown() const
{
    const Player* hero = Hero();
    // Decided by the animation's name, so renaming a downward strike without "down" in it changes
    // how cells see the swing.
    return hero && hero->GetCurrentAnimation().find("down") != std::string::npos;
}

bool PlayerInCellDirt::InsideCellState() const
{
    const Player* hero = Hero();
    return hero && hero->IsState(Player::INSIDE_CELL);
}

bool PlayerInCellDirt::HurtInsideState() const
{
    const Player* hero = Hero();
    return hero && hero->IsState(Player::INSIDE_CELL_HURT);
}

bool PlayerInCellDirt::Invincible() const
{
    const Player* hero = Hero();
    return hero && hero->IsInvincible();
}

int PlayerInCellDirt::InvincibleTimer() const
{
    const Player* hero = Hero();
    // Zero can mean not invincible as well as just begun; Invincible tells them apart.
    return hero && hero->IsInvincible() ? hero->StateTimer(Player::INVINCIBLE) : 0;
}

bool PlayerInCellDirt::HoldingUp() const
{
    const Player* hero = Hero();
    return hero && hero->Input() && hero->Input()->m_HoldingUp;
}

bool PlayerInCellDirt::HoldingDown() const
{
    const Player* hero = Hero();
    return hero && hero->Input() && hero->Input()->m_HoldingDown;
}

ICellDirtHero::Held PlayerInCellDirt::HeldDirection() const
{
    const Player* hero = Hero();
    if (!hero || !hero->Input()) return Held::NONE;
    switch (hero->Input()->GetHorDirection()) {
    case PlayerInput::HOR_DIRECTION::LEFT: return Held::LEFT;
    case PlayerInput::HOR_DIRECTION::RIGHT: return Held::RIGHT;
    default: return Held::NONE;
    }
}

void PlayerInCellDirt::StopMoving()
{
    Player* hero = Hero();
    if (!hero) return;
    hero->m_CurrentSidewayVelocity = 0.0f;
    if (hero->Body()) hero->Body()->SetVelocity({0.0f, 0.0f});
}

void PlayerInCellDirt::SetVelocity(engine::Vec2 velocity)
{
    Player* hero = Hero();
    if (hero && hero->Body()) hero->Body()->SetVelocity(velocity);
}

void PlayerInCellDirt::ChangeAttackToAirAttack()
{
    if (Player* hero = Hero()) hero->ChangeAttackToAirAttack();
}

void PlayerInCellDirt::ResetDigBuffer()
{
    if (Player* hero = Hero()) hero->ResetDigBuffer();
}

void PlayerInCellDirt::EndHurtInside()
{
    Player* hero = Hero();
    if (!hero) return;
    hero->StopState(Player::INSIDE_CELL_HURT);
    // The open-ended invincibility from TakeInsideHit must be stopped before the timed one starts;
    // in the reverse order the stop would end the new one.
    hero->StopState(Player::INVINCIBLE);
    hero->SetInvincible(kInvincibleAfterHurtFrames, true);
}

bool PlayerInCellDirt::LightningRingReady() const
{
    const Player* hero = Hero();
    return hero && hero->BUFF_LIGHTNING_RING && HeroGearLink::Current().RingReady(*hero, IHeroGearLink::Ring::LIGHTNING);
}

void PlayerInCellDirt::LightningRingTakesHit()
{
    Player* hero = Hero();
    if (!hero) return;
    hero->SetInvincible(kInvincibleAfterHurtFrames, true);
    HeroGearLink::Current().RingOnHit(*hero, IHeroGearLink::Ring::LIGHTNING);
}

void PlayerInCellDirt::TakeInsideHit(int halfPips)
{
    Player* hero = Hero();
    if (!hero) return;
    IHeroGearLink& gear = HeroGearLink::Current();
    // The gilded mail is still taking the last hit's pips: this hurt does not happen.
    if (gear.IsPreventingDamage(*hero)) return;
    // Open-ended: the hurt inside ends it.
    hero->SetInvincible(-1, true);
    hero->SetState(Player::INSIDE_CELL_HURT, true);
    // The gilded mail takes the hit in place of health, except on stage 0, where health is used.
    if (hero->CurrentArmourType == Player::ArmourType::ARMOUR_GILDED_MAIL && StageController::Stage != 0) {
        gear.DoGildedMailHit(*hero, halfPips);
    } else if (!Player::DEBUG_NO_DAMAGE) {
        hero->ChangeHealth(-halfPips, true, false, false, false, false);
    }
    // Death is only noted here. OnFixedUpdate acts on it once the hurt has run out, so the hurt is
    // still seen inside the cell.
    if (StageController::Health() < 1) m_WillDie = true;
}

void PlayerInCellDirt::ApplyArmourColours(engine::SceneObject& figure) { HeroArmourLook::Get().recolourFigure(figure); }
