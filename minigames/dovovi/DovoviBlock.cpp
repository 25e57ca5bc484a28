/*
 * Keeps blocks that share a tile set in step: they have one hit count, one damage look and one
 * end, held in the level's table entry for that tile set. Init puts a block in the table and its
 * tiles in the level, and SetInitialNumber then gives the type its count. OnHit filters hits:
 * those of the hero are queued on the running minigame, while those of objects go straight to
 * ProcessHit, which lowers the count and either updates the look or breaks the whole type. Fixed
 * updates time the flashes, and ResetBlock restores count, look and grid cells.
 */
#include "minigames/dovovi/DovoviBlock.hpp"

#include <algorithm>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/text/TextComponent_old.hpp"
#include "foundation/util/Utilities.hpp"
#include "gear/relics/held/Blitzsharpner.hpp"
#include "gear/relics/held/GhostCast.hpp"
#include "levelgen/Level.hpp"
#include "minigames/MinigameDebris.hpp"
#include "minigames/dovovi/DovoviMinigame.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"

namespace {
// Side of a block: four grid cells of 8 units, as laid out in Init.
constexpr float kBlockUnits = 32.0f;
// Starting value of the hit timer for a weak flash, not its length. The timer counts up and ends
// above kFlashEndSteps, so a start at 3 lasts three updates (4, 5, 6) and the strong flash's start
// at 1 lasts five.
constexpr int kWeakFlashSteps = 3;
constexpr int kFlashEndSteps = 5;
constexpr int kDamagePulsePeriod = 8;
constexpr int kDamagePulseOff = 3;
const engine::Color kDamagePulse{0.2f, 0.0f, 0.4f, 0.2f};
constexpr float kStrongFlashAlpha = 0.9f;
constexpr float kWeakFlashAlpha = 0.5f;
constexpr std::string_view kHitSound = "enemy_killed";
constexpr std::string_view kBreakSound = "mushdoom_break";
constexpr std::string_view kDebrisPool = "dust puff small";
constexpr float kNumberLabelY = 2.0f;
constexpr float kLabelScale = 1.0f;

// A hitter without a DoDamage component counts as the hero's; only one whose component says
// otherwise is refused.
bool IsFromHero(const engine::SceneObject& hitter)
{
    const DoDamage* damage = hitter.GetComponent<DoDamage>();
    return !damage || damage->m_IsFromPlayer;
}
} // namespace

// --- The type table ---

BlockChallengeLevelLinks::TileTypeData* DovoviBlock::TypeData(Level& level, const AutoTilingSet* tileset)
{
    // A linear search by tile set pointer. The result points into the level's own table, so writes
    // through it change the count for the whole type.
    for (auto& [set, type] : level.m_TileTypeData) {
        if (set == tileset) return &type;
    }
    return nullptr;
}

std::vector<DovoviBlock*> DovoviBlock::Blocks(const TileTypeData& type)
{
    // Handles that no longer lead to a DovoviBlock are left out. The result is a separate list, so
    // callers can hide blocks while they walk it.
    std::vector<DovoviBlock*> blocks;
    for (const engine::Handle<engine::Component>& handle : type.blocks) {
        if (auto* block = dynamic_cast<DovoviBlock*>(handle.Get())) blocks.push_back(block);
    }
    return blocks;
}

int DovoviBlock::GetNumber(Level& level, const AutoTilingSet* tileset)
{
    const TileTypeData* type = TypeData(level, tileset);
    // A tile set without an entry reads as 0, the same as a type that is used up.
    return type ? type->health : 0;
}

void DovoviBlock::UpdateNumber(Level& level, const AutoTilingSet* tileset, int number)
{
    // Creates no entry: a number for a tile set that has none is dropped, which is why Init must
    // register the block first.
    if (TileTypeData* type = TypeData(level, tileset)) type->health = number;
}

void DovoviBlock::ShowNumber(Level& level, const AutoTilingSet* tileset, bool active)
{
    const TileTypeData* type = TypeData(level, tileset);
    if (!type) return;
    for (DovoviBlock* block : Blocks(*type)) {
        // Only blocks given a number by SetInitialNumber have a label to show; the others of the
        // type are passed over.
        if (!block->m_HasNumber) continue;
        if (engine::SceneObject* canvas = block->m_NumberCanvas.Get()) canvas->SetActive(active);
        if (TextComponent_old* label = block->m_Number.Get()) {
            label->color = block->m_NumberColour;
            // The count can fall below 0, but the label stops at 0.
            label->setStringValue(std::to_string(std::max(type->health, 0)));
        }
    }
}

void DovoviBlock::ShowAllNumbers(Level& level, bool active)
{
    for (auto& [set, type] : level.m_TileTypeData) ShowNumber(level, set, active);
}

bool DovoviBlock::CheckForCompletion(const Level& level)
{
    // Types are complete at 0 or below, so a single type with a count left keeps the challenge
    // going. An empty table also gives true.
    return std::all_of(level.m_TileTypeData.begin(), level.m_TileTypeData.end(),
                       [](const auto& entry) { return entry.second.health <= 0; });
}

// A higher index means more damage: 95 gives 0, 45 gives 5 and 10 gives 8. The first branch keeps
// 0 to 9 at 8, where the formula would give 9, and the clamp holds counts of 100 and more at 0.
int DovoviBlock::DamageStateFor(int number) { return number < 10 ? 8 : std::clamp(9 - number / 10, 0, kDamageStates - 1); }

int DovoviBlock::BorderStateFor(int number) { return number < 20 ? 2 : (number < 40 ? 1 : 0); }

// --- Creation ---

bool DovoviBlock::IsMirrored() const { return m_InitData.level && m_InitData.level->m_FlippedX; }

engine::Vec2 DovoviBlock::HitPoint() const
{
    // The block's object sits at its top-left corner.
    const engine::Vec2 corner = GetObject().Position2D();
    // Y grows upwards, so the centre lies half a block right and half a block down: a corner at
    // (48, -32) gives (64, -48).
    return corner + engine::Vec2{kBlockUnits / 2.0f, -kBlockUnits / 2.0f};
}

void DovoviBlock::AttachLook(engine::SpriteRenderer* fill, engine::SpriteRenderer* overlay, TextComponent_old* number,
                             engine::SceneObject* numberCanvas)
{
    m_Fill = engine::Handle<engine::SpriteRenderer>(fill);
    m_Overlay = engine::Handle<engine::SpriteRenderer>(overlay);
    m_Number = engine::Handle<TextComponent_old>(number);
    m_NumberCanvas = engine::Handle<engine::SceneObject>(numberCanvas);
    // The label stays hidden until ShowNumber turns it on.
    if (numberCanvas) numberCanvas->SetActive(false);
    ApplyLook();
}

void DovoviBlock::Init(const ObjectImporter::INIT_DATA& data)
{
    m_InitData = data;
    Level* level = data.level;
    if (!level) return;
    xT = 2 * data.xEditorTile;
    yT = 2 * data.yEditorTile;
    // Leaving here keeps the block without tiles and without a table entry, so OnHit and
    // ProcessHit find no type for it and do nothing.
    if (!m_TileSet) {
        engine::Log::Error("challenge block at tile (" + std::to_string(data.xEditorTile) + ", " + std::to_string(data.yEditorTile) +
                           ") of '" + level->m_SourceName + "': no tile set; the block stays out of the challenge");
        return;
    }
    // An editor tile is two cells wide, and a and b are the cell columns of the right and left
    // auto tiles. For editor column 3, b is 6 and a is 8 in a plain room; in a mirrored one b is 4
    // and a is 6, so the block reaches left from its column instead of right.
    const int a = IsMirrored() ? 2 * data.xEditorTile : 2 * data.xEditorTile + 2;
    const int b = a - 2;
    CreateAutoTile(*level, b, yT);
    CreateAutoTile(*level, a, yT);
    CreateAutoTile(*level, a, yT + 2);
    CreateAutoTile(*level, b, yT + 2);
    // The block's own place: its top-left corner in the room (the filling square is drawn from it).
    GetObject().SetLocalPosition(engine::Vec3{8.0f * static_cast<float>(b), -16.0f * static_cast<float>(data.yEditorTile), 0.0f});

    TileTypeData* type = TypeData(*level, m_TileSet);
    // The first block of a tile set creates the shared entry; later ones join it.
    if (!type) {
        level->m_TileTypeData.emplace_back(m_TileSet, TileTypeData{});
        type = &level->m_TileTypeData.back().second;
    }
    type->blocks.emplace_back(this);
    // Markers read before this block was made.
    for (const Level::DOVOVI_BLOCK_NUMBER& marker : level->m_DovoviBlockNumbers) {
        DovoviMinigame::AddDovoviBlockNumber(*level, marker.grid, marker.name);
    }
    ApplyLook();
}

void DovoviBlock::CreateAutoTile(Level& level, int x, int y)
{
    // A tile the level does not give back is skipped, so the list may hold fewer than four.
    if (AutoTile* tile = level.AddBlockChallengeTile(m_TileSet, x, y)) m_AutoTiles.push_back(tile);
}

void DovoviBlock::AddBorder(Animated* border)
{
    if (border) m_Borders.emplace_back(border);
}

std::string DovoviBlock::BorderAnimation() const
{
    // The first live piece answers for the rest, as UpdateBorders plays the same animation on all
    // of them.
    for (const engine::Handle<Animated>& handle : m_Borders) {
        if (Animated* border = handle.Get()) return border->GetCurrentAnimation();
    }
    return {};
}

void DovoviBlock::OnStart()
{
    Level* level = m_InitData.level;
    if (!level) return;
    // The auto tiles' borders go with the block (hidden and shown with it).
    for (AutoTile* tile : m_AutoTiles) {
        engine::SceneObject* border = tile ? tile->m_BorderObject.Get() : nullptr;
        if (!border) continue;
        border->SetParent(&GetObject(), true);
        AddBorder(border->GetComponentInChildren<Animated>(true));
    }
    const int number = GetNumber(*level, m_TileSet);
    // The whole type is updated, not just this block, and each block does so at its own start,
    // after adding its pieces. The last one to start therefore leaves all borders alike.
    EachOfType([number](DovoviBlock& block) { block.UpdateBorders(BorderStateFor(number)); });
    // Counts as a hit, so the hero's strikes are refused for the first steps after the start, as
    // the gap test in OnHit shows.
    DovoviMinigame::LastHitOnAnyBlockTime = DovoviMinigame::CurrentStep();
}

void DovoviBlock::SetInitialNumber(int number, engine::Vec2 numberOffsetOnBlock)
{
    m_HasNumber = true;
    m_InitialNumber = number;
    if (Level* level = m_InitData.level) UpdateNumber(*level, m_TileSet, number);
    // In a mirrored room the block's width is added to the offset: an x of -8 becomes 24 from the
    // left edge.
    m_NumberPosition = engine::Vec2{numberOffsetOnBlock.x + (IsMirrored() ? kBlockUnits : 0.0f), numberOffsetOnBlock.y + kNumberLabelY};
    SetDamageState(DamageStateFor(number));
    EachOfType([number](DovoviBlock& block) { block.SetDamageState(DamageStateFor(number)); });
}

// --- Look ---

void DovoviBlock::ApplyLook()
{
    if (engine::SpriteRenderer* fill = m_Fill.Get()) {
        engine::Color colour = engine::Color::White();
        // The index is held to the last tint, so a type with three tints shows the third for state
        // 7. Without tints the fill stays white.
        if (!m_DamageStates.empty()) colour = m_DamageStates[std::min<size_t>(static_cast<size_t>(m_DamageStateIndex), m_DamageStates.size() - 1)];
        fill->SetColor(colour);
    }
    if (engine::SpriteRenderer* overlay = m_Overlay.Get()) {
        // Uses the remembered flag, so a change of damage state in the middle of a flash does not
        // hide the overlay.
        overlay->GetObject().SetActive(m_OverlayShown);
    }
}

void DovoviBlock::SetDamageState(int index)
{
    m_DamageStateIndex = index;
    ApplyLook();
}

void DovoviBlock::UpdateBorders(int borderState)
{
    m_BorderState = borderState;
    const std::string_view anim = kBorderAnims[std::clamp(borderState, 0, 2)];
    for (const engine::Handle<Animated>& handle : m_Borders) {
        if (Animated* border = handle.Get()) border->PlayAnimation(anim);
    }
}

void DovoviBlock::ShowOverlay(bool shown, engine::Color colour)
{
    m_OverlayShown = shown;
    m_OverlayAlpha = shown ? colour.a : 0.0f;
    if (engine::SpriteRenderer* overlay = m_Overlay.Get()) {
        overlay->SetColor(colour);
        overlay->GetObject().SetActive(shown);
    }
}

void DovoviBlock::EachOfType(const std::function<void(DovoviBlock&)>& fn)
{
    Level* level = m_InitData.level;
    const TileTypeData* type = level ? TypeData(*level, m_TileSet) : nullptr;
    // A block outside the table still acts on itself, so its look can be set before or without
    // registration.
    if (!type) {
        fn(*this);
        return;
    }
    for (DovoviBlock* block : Blocks(*type)) fn(*block);
}

void DovoviBlock::StartFlash(bool strong)
{
    const engine::Color white{1.0f, 1.0f, 1.0f, strong ? kStrongFlashAlpha : kWeakFlashAlpha};
    EachOfType([white](DovoviBlock& block) { block.ShowOverlay(true, white); });
}

void DovoviBlock::StopFlash()
{
    EachOfType([](DovoviBlock& block) { block.ShowOverlay(false, engine::Color::Clear()); });
}

// --- Hits ---

void DovoviBlock::OnHit(engine::SceneObject* hitter, bool fromHero)
{
    DovoviMinigame* game = DovoviMinigame::Instance;
    const Player* hero = StageController::CurrentHero();
    Level* level = m_InitData.level;
    // With no hero at all the hit still goes on; only a dead one stops it.
    if (!game || !level || (hero && hero->IsDead())) return;
    TileTypeData* type = TypeData(*level, m_TileSet);
    if (!type) return;
    const int step = DovoviMinigame::CurrentStep();
    if (fromHero) {
        const int since = step - DovoviMinigame::LastHitOnAnyBlockTime;
        // A difference of 0 passes, so one strike can queue several blocks in the same step. From
        // 1 up to the gap the hit is dropped, whichever block or type was hit last.
        if (since >= 1 && since < DovoviMinigame::kHeroHitGapSteps) return;
        // The count does not change here; the hit waits in the minigame's list. Setting the type's
        // timer also holds off object hits on this type for their own gap.
        game->m_PlayerHitList.emplace_back(this);
        type->hitTimer = step;
        DovoviMinigame::LastHitOnAnyBlockTime = step;
        return;
    }
    // Unlike the hero's gap, this one is kept per type, so an object hit on one type does not
    // delay object hits on another.
    if (step - type->hitTimer < DovoviMinigame::kObjectHitGapSteps || !hitter) return;
    if (const DoDamage* damage = hitter->GetComponent<DoDamage>(); damage && (damage->m_IsIce || damage->m_IsWind)) return;
    if (hitter->GetComponent<GhostCast>()) return;
    for (const engine::Handle<engine::SceneObject>& seen : type->hittingObjects) {
        // An object counts once per type, however many of its blocks it touches or how long it
        // stays in contact. ProcessHit adds it to this list.
        if (seen.Get() == hitter) return;
    }
    if (!IsFromHero(*hitter)) return;
    if (Blitzsharpner* blitz = hitter->GetComponentInParent<Blitzsharpner>()) blitz->SetBlitzsharperHitEnemies(blitz->BlitzsharperHitEnemies() + 1);
    // The timers are set only after every refusal above, so an object that does not count does not
    // start a new gap.
    type->hitTimer = step;
    DovoviMinigame::LastHitOnAnyBlockTime = step;
    ProcessHit(hitter, false);
}

void DovoviBlock::ProcessHit(engine::SceneObject* hitter, bool isFromPlayerAttack)
{
    Level* level = m_InitData.level;
    TileTypeData* type = level ? TypeData(*level, m_TileSet) : nullptr;
    if (!type) return;
    // Only object hits are remembered; the hero can strike the same type again and again.
    if (!isFromPlayerAttack && hitter) type->hittingObjects.emplace_back(hitter);
    const int number = --type->health;
    engine::Log::Debug("block challenge: a block of '" + std::string(m_TileSet ? m_TileSet->m_Name : "") + "' hit, " + std::to_string(number) + " left");
    if (number < 1) {
        DestroyObject();
        for (DovoviBlock* block : Blocks(*type)) {
            // The block that was hit is already hidden, so for it the DestroyObject call in this
            // loop returns at once, but it still throws its debris.
            block->SpawnDebris(1);
            block->DestroyObject();
        }
        // Checked after the count has dropped, so the last type to break is the one that ends the
        // game.
        if (CheckForCompletion(*level) && DovoviMinigame::Instance) DovoviMinigame::Instance->OnCompleteGame();
        SoundManager::Play(kHitSound, 1.0f);
        SoundManager::Play(kBreakSound, 1.0f);
        return;
    }
    ShowNumber(*level, m_TileSet, true);
    // The timer runs on the block that was hit, while the flash is shown on, and later cleared
    // from, the whole type.
    m_HitFlashTimer = kWeakFlashSteps;
    StartFlash(false);
    EachOfType([](DovoviBlock& block) {
        if (Shake* shake = block.GetObject().GetComponent<Shake>()) {
            shake->StopShake();
            shake->StartShake(4.0f, 0.0f, false, 1.5f, 0.9f);
        }
    });
    SoundManager::Play(kHitSound);
    // Damage tint and borders change only on multiples of ten. A type that starts at 45 has state
    // 5 and keeps it down to 31; at 30 it gets state 6 and border state 1. This step also replaces
    // the weak flash and shake begun above with stronger ones.
    if (number % 10 == 0) {
        m_HitFlashTimer = 1;
        StartFlash(true);
        const int state = DamageStateFor(number);
        const int borders = BorderStateFor(number);
        EachOfType([state, borders](DovoviBlock& block) {
            if (Utilities::srand(0, 4) > 0) block.SpawnDebris(1);
            if (Shake* shake = block.GetObject().GetComponent<Shake>()) {
                shake->StopShake();
                shake->StartShake(6.0f, 2.0f, false, 1.5f, 0.86f);
            }
            block.SetDamageState(state);
            block.UpdateBorders(borders);
        });
        SoundManager::Play(kHitSound);
        SoundManager::Play(kBreakSound);
    }
    // Starts the low-count pulse once; the test for 0 keeps further hits from setting it back to
    // its beginning.
    if (number <= 10 && m_DamageFlashTimer == 0) m_DamageFlashTimer = 1;
}

void DovoviBlock::OnFixedUpdate()
{
    if (m_HitFlashTimer >= 1) {
        if (++m_HitFlashTimer > kFlashEndSteps) {
            StopFlash();
            m_HitFlashTimer = 0;
        }
        // The pulse waits while a hit flash runs, since both use the same overlay, and goes on
        // from where it stopped.
        return;
    }
    if (m_DamageFlashTimer >= 1) {
        ++m_DamageFlashTimer;
        // Of every eight steps the overlay is off for remainders 0 to 3 and on for 4 to 7. Nothing
        // here ends the pulse; ResetBlock sets its timer back to 0.
        const bool on = m_DamageFlashTimer % kDamagePulsePeriod > kDamagePulseOff;
        EachOfType([on](DovoviBlock& block) { block.ShowOverlay(on, on ? kDamagePulse : engine::Color::Clear()); });
    }
}

void DovoviBlock::SpawnDebris(int num)
{
    const engine::Vec2 at = GetObject().Position2D();
    engine::SceneObject* parent = m_InitData.level ? &m_InitData.level->GetObject() : nullptr;
    for (int i = 0; i < num; ++i) {
        // Looks only: the system generator.
        const float dx = Utilities::srand(0.0f, kBlockUnits);
        const float dy = Utilities::srand(-kBlockUnits, 0.0f);
        const engine::Vec2 velocity{Utilities::srand(kDebrisMinXSpeed, kDebrisMaxXSpeed), Utilities::srand(kDebrisMinYSpeed, kDebrisMaxYSpeed)};
        // Without debris prefabs a pooled puff appears at the spot and the velocity goes unused.
        if (m_Debris_prefabs.empty()) ObjectPool::CreateIfPooled(kDebrisPool, 0, engine::Vec3{at.x + dx, at.y + dy, 0.0f});
        else MinigameDebris::Throw(m_Debris_prefabs, parent, {at.x + dx, at.y + dy}, velocity);
    }
}

void DovoviBlock::DestroyObject()
{
    // Being inactive also means that the cells are out of the grid, so a second call must not
    // remove them again. The object is only hidden, which lets ResetBlock bring it back.
    if (!GetObject().ActiveSelf()) return;
    GetObject().SetActive(false);
    for (AutoTile* tile : m_AutoTiles) {
        TileGrid* grid = tile ? tile->m_TileGrid : nullptr;
        if (!grid) continue;
        // An auto tile fills 2 x 2 cells from its own cell, so a full block of four clears 16.
        for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) grid->RemoveTile(tile->xT + dx, tile->yT + dy);
    }
}

void DovoviBlock::ResetBlock()
{
    Level* level = m_InitData.level;
    // Only a block with a number knows the starting count. It restores its whole type, so calling
    // this on the others does nothing.
    if (!m_HasNumber || !level) return;
    UpdateNumber(*level, m_TileSet, m_InitialNumber);
    const int state = DamageStateFor(m_InitialNumber);
    const int borders = BorderStateFor(m_InitialNumber);
    StopFlash();
    m_HitFlashTimer = 0;
    m_DamageFlashTimer = 0;
    EachOfType([state, borders](DovoviBlock& block) {
        // The cells go back into the grid too: a block shown again must be solid again.
        if (!block.GetObject().ActiveSelf()) {
            for (AutoTile* tile : block.m_AutoTiles) {
                TileGrid* grid = tile ? tile->m_TileGrid : nullptr;
                if (!grid) continue;
                // Puts back the same four cells that DestroyObject removed; the tile's own cell is
                // the one added with true.
                grid->AddTile(tile, tile->xT, tile->yT, true);
                grid->AddTile(tile, tile->xT + 1, tile->yT, false);
                grid->AddTile(tile, tile->xT, tile->yT + 1, false);
                grid->AddTile(tile, tile->xT + 1, tile->yT + 1, false);
            }
        }
        // Must come after the test above, which tells by the inactive state that the cells are
        // missing. Blocks that were never broken skip the grid work, so their cells are not added
        // twice.
        block.GetObject().SetActive(true);
        block.SetDamageState(state);
        block.UpdateBorders(borders);
        block.ShowOverlay(false, engine::Color::Clear());
        // Timers are cleared on every block of the type, as any of them may have been the one hit;
        // one left running would light the overlay again.
        block.m_HitFlashTimer = 0;
        block.m_DamageFlashTimer = 0;
    });
}
