/*
 * Runs one block challenge at a time, held in the static Instance, which the start claims and the
 * end event or the object's destruction releases. OnStartGame builds the object from its template,
 * shows the block numbers and starts the frame; the clock waits until the start event clears the
 * countdown flag. FrameStep first interrupts a game whose level is no longer the current one, then
 * prunes the blocks' contact lists, and last turns the gathered hits into at most two block hits.
 * Winning and interrupting both stop the frame and report to the vendor of the game's level.
 */
#include "minigames/dovovi/DovoviMinigame.hpp"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/Level.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/dovovi/Dovovi.hpp"
#include "minigames/dovovi/DovoviBlock.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace {
constexpr size_t kMarkerNumberStart = 20;   // "Dovovi_block_number" and one separator
constexpr engine::Vec2 kNoOffset{0.0f, 0.0f};
constexpr float kMarkerSideOffset = 16.0f;
} // namespace

int DovoviMinigame::CurrentStep() { return static_cast<int>(engine::Time::FixedStepCount()); }

std::optional<int> DovoviMinigame::MarkerNumber(const std::string& name, const std::string& where)
{
    int number = 0;
    // A name of exactly 20 characters ends at the separator, so it is refused as well.
    if (name.size() <= kMarkerNumberStart) {
        engine::Log::Error(where + ": block number marker \"" + name + "\" carries no number; it numbers no block");
        return std::nullopt;
    }
    const char* begin = name.data() + kMarkerNumberStart;
    const char* end = name.data() + name.size();
    // Parsing stops at the first character that is no digit: "12b" after the separator gives 12. A
    // minus sign is accepted, so -3 is clamped to the lowest number below, but a number too large
    // for int is an error and gives nullopt instead of the highest one.
    const auto [stop, error] = std::from_chars(begin, end, number);
    if (error != std::errc() || stop == begin) {
        engine::Log::Error(where + ": block number marker \"" + name + "\" carries no number; it numbers no block");
        return std::nullopt;
    }
    if (number < DovoviBlock::kMinNumber || number > DovoviBlock::kMaxNumber) {
        const int kept = std::clamp(number, DovoviBlock::kMinNumber, DovoviBlock::kMaxNumber);
        engine::Log::Error(where + ": block number marker \"" + name + "\" is outside 1 to 99; " + std::to_string(kept) + " used");
        number = kept;
    }
    return number;
}

void DovoviMinigame::AddDovoviBlockNumber(Level& level, Int2 grid, const std::string& name)
{
    const std::optional<int> number = MarkerNumber(name, "level chunk '" + level.m_SourceName + "'");
    if (!number) return;
    // A marker may sit at the block's own cell or two cells on in x, y or both. For a block at
    // (10, 4) these are (10, 4), (12, 4), (10, 6) and (12, 6); in a flipped level 12 becomes 8.
    // Grid y grows downwards and world y upwards, hence the negative y offset. The loop does not
    // stop at the first match, so one marker can number several blocks.
    const int s = level.m_FlippedX ? -1 : 1;
    bool matched = false;
    for (auto& [set, type] : level.m_TileTypeData) {
        for (DovoviBlock* block : DovoviBlock::Blocks(type)) {
            const int bx = block->xT;
            const int by = block->yT;
            std::optional<engine::Vec2> offset;
            if (grid.x == bx && grid.y == by) offset = kNoOffset;
            else if (grid.x == bx + 2 * s && grid.y == by) offset = engine::Vec2{kMarkerSideOffset * s, 0.0f};
            else if (grid.x == bx && grid.y == by + 2) offset = engine::Vec2{0.0f, -kMarkerSideOffset};
            else if (grid.x == bx + 2 * s && grid.y == by + 2) offset = engine::Vec2{kMarkerSideOffset * s, -kMarkerSideOffset};
            if (!offset) continue;
            block->SetInitialNumber(*number, *offset);
            matched = true;
        }
    }
    (void)matched;   // a marker before its block is matched when the block is made
}

bool DovoviMinigame::OnStartGame(Level& level, ChaserType type)
{
    if (Instance) {
        engine::Log::Error("block challenge: one is already running; the new one does not start");
        return false;
    }
    if (level.m_TileTypeData.empty()) {
        engine::Log::Error("block challenge: level '" + level.m_SourceName + "' holds no challenge blocks; it does not start");
        return false;
    }
    // Instance is claimed only once both components are found, so a failed start leaves no
    // half-made object behind and does not block the next try.
    engine::SceneObject* object = engine::Templates::TryInstantiate(kTemplateName);
    DovoviMinigame* game = object ? object->GetComponent<DovoviMinigame>() : nullptr;
    Minigame* frame = object ? object->GetComponent<Minigame>() : nullptr;
    if (!game || !frame) {
        engine::Log::Error("block challenge: template \"" + std::string(kTemplateName) + "\" lacks its game or frame; it does not start");
        if (object) engine::Destroy(object);
        return false;
    }
    Instance = game;
    game->m_Level = &level;
    if (PersistentChasing* chaser = PersistentChasing::instance) {
        // The cast passes the bare number on, so the values of ChaserType must stay in line with
        // those of PersistentRidur::TYPE.
        chaser->TriggerDovoviVersion(static_cast<PersistentRidur::TYPE>(type));
    }
    DovoviBlock::ShowAllNumbers(level, true);
    // Set back by a full gap so that a hit in the very first step counts: a start at step 1000
    // stores 994, and a hit at 1000 is then 6 steps after the last one.
    LastHitOnAnyBlockTime = CurrentStep() - kHeroHitGapSteps;
    frame->StartGame();
    game->m_CountdownIsOn = true;
    game->GameTimer = 0.0f;
    return true;
}

void DovoviMinigame::ResetGame(Level& level)
{
    // Works on the level alone and leaves Instance as it is, so it needs no running game.
    for (auto& [set, type] : level.m_TileTypeData) {
        for (DovoviBlock* block : DovoviBlock::Blocks(type)) block->ResetBlock();
    }
    DovoviBlock::ShowAllNumbers(level, false);
}

Minigame* DovoviMinigame::Frame() const { return GetObject().GetComponent<Minigame>(); }

void DovoviMinigame::OnMinigameStartEvent()
{
    engine::Log::Info("OnMinigameStartEvent");
    m_CountdownIsOn = false;
}

void DovoviMinigame::OnMinigameEndEvent()
{
    // Released before the object is destroyed, so IsActive() is false for the code that follows.
    // The comparison keeps an old object from clearing the claim of a newer game.
    if (Instance == this) Instance = nullptr;
    engine::Destroy(&GetObject());
    Player* hero = StageController::CurrentHero();
    if (hero && !hero->IsInsideCoffer()) hero->SetInvincible(kEndInvincibleSteps, false);
}

void DovoviMinigame::OnDestroy()
{
    if (Instance == this) Instance = nullptr;
}

void DovoviMinigame::OnInterruptGame()
{
    if (Minigame* frame = Frame()) frame->StopGame(false);
    if (m_Level) {
        if (Dovovi* vendor = Dovovi::InLevel(*m_Level)) vendor->EndMission(false);
    }
}

void DovoviMinigame::OnCompleteGame()
{
    if (Minigame* frame = Frame()) frame->StopGame(true);
    if (m_Level) {
        if (Dovovi* vendor = Dovovi::InLevel(*m_Level)) vendor->EndMission(true);
    }
    StageController* stage = StageController::Instance();
    // This flag goes to the vendor of the stage's current level, looked up separately from the
    // game's own level above.
    if (stage && stage->m_CurrentLevel) {
        if (Dovovi* vendor = Dovovi::InLevel(*stage->m_CurrentLevel)) vendor->m_Completed = true;
    }
    Quests::Quest& quest = Quests::QuestCatalogue::GetQuest(Quests::QuestId::DOVOVI_MINIGAME);
    // The fact's name ends in the current theme, so each theme has a fact of its own and a second
    // win in the same theme sets the same one. Past stage 0 no fact is set, but the save still
    // happens.
    if (quest.IsStage(0)) {
        quest.SetFact(std::string(kQuestFactPrefix) + std::string(ThemeIdName(StageLink::Theme())), true, true);
    }
    // The win is progress: on the file at once, not only at the next save.
    SaveManager::Save();
}

void DovoviMinigame::ResolvePlayerHits(std::vector<engine::Handle<DovoviBlock>>& hits, engine::Vec2 hero, AttackKind attack)
{
    if (hits.empty()) return;
    DovoviBlock* nearest = nullptr;
    // A squared distance: a block must be less than 100 units from the hero. At equal distances
    // the earlier one in the list wins.
    float best = kNearestBlockSqrRange;
    for (const engine::Handle<DovoviBlock>& handle : hits) {
        DovoviBlock* block = handle.Get();
        if (!block) continue;
        const engine::Vec2 d = block->HitPoint() - hero;
        const float sqr = d.x * d.x + d.y * d.y;
        if (sqr < best) {
            best = sqr;
            nearest = block;
        }
    }
    if (nearest) {
        // Position and type are read before the hit, because the second pass compares against them
        // and should not depend on what the hit does to the block.
        const engine::Vec2 at = nearest->HitPoint();
        const auto* type = nearest->m_TileSet;
        nearest->ProcessHit(nullptr, true);
        for (const engine::Handle<DovoviBlock>& handle : hits) {
            DovoviBlock* other = handle.Get();
            // The attack can reach one more block, of another tile set: the first match in list
            // order, not the nearest. A 180 slash needs it on the hero's other side (hero at x
            // 100, blocks at 84 and 130), a dig down within 5 units of the same height, other
            // attacks within 5 units of the same column.
            if (!other || other->m_TileSet == type) continue;
            const engine::Vec2 p = other->HitPoint();
            bool reaches = false;
            if (attack == AttackKind::SLASH_180) reaches = ((hero.x - at.x) > 0.0f) != ((hero.x - p.x) > 0.0f);
            else if (attack == AttackKind::DIG_DOWN) reaches = std::abs(p.y - at.y) < kSameLineUnits;
            else reaches = std::abs(p.x - at.x) < kSameLineUnits;
            if (!reaches) continue;
            other->ProcessHit(nullptr, true);
            break;
        }
    }
    // Cleared even when no block was near enough, so old hits do not carry over into the next
    // frame.
    hits.clear();
}

void DovoviMinigame::OnUpdate() { FrameStep(static_cast<float>(engine::Time::DeltaTime())); }

void DovoviMinigame::FrameStep(float dt)
{
    StageController* stage = StageController::Instance();
    if (stage && m_Level && stage->m_CurrentLevel != m_Level) OnInterruptGame();
    if (m_Level) {
        for (auto& [set, type] : m_Level->m_TileTypeData) {
            auto& objects = type.hittingObjects;
            // Runs from the back, so an erase shifts only entries that were already checked.
            for (size_t i = objects.size(); i-- > 0;) {
                engine::SceneObject* object = objects[i].Get();
                if (!object || !object->ActiveInHierarchy()) objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    Player* hero = StageController::CurrentHero();
    AttackKind attack = AttackKind::OTHER;
    engine::Vec2 at{};
    if (hero) {
        at = hero->GetObject().Position2D();
        // The attack kind is read from the animation playing now, when the hits are resolved, not
        // when they were listed.
        const std::string_view anim = hero->AnimationName();
        if (anim == Player::k180SlashAttack) attack = AttackKind::SLASH_180;
        else if (anim == Player::kDownAttack) attack = AttackKind::DIG_DOWN;
    }
    ResolvePlayerHits(m_PlayerHitList, at, attack);
    if (!m_CountdownIsOn) GameTimer += dt;
}
