/*
 * Gives a side-room character its dialogue and its gift. Build fills the component from data; Init
 * then sets the sprite sorting and, for the horse, draws gift, colour and dialogues. GetDialogue
 * serves the intro until OnDialogueClose first runs, which picks a spawn point and calls GiveGift.
 * ChooseGift narrows the gift flags to one, and the result either goes to the hero as treasure or
 * starts the Transformation routine that swaps the character for an enemy. Listeners hear of it
 * through OnGiftGivenEvent, raised after success.
 */
#include "hub/sideroom/SideRoomNPCDialogue.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "hub/characters/NPC.hpp"
#include "items/Modifiers.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using GIFT = SideRoomNPCDialogue::GIFT;
using ID = CharacterCatalogue::CHARACTER_ID;

// The free-space probe of a spawn point: a small circle a unit above it, at most three colliders.
constexpr float kProbeRadius = 0.25f;
// With a radius of 0.25 the circle's lowest point is 0.75 above the spawn point, so ground at the
// point's own height does not count as blocking.
constexpr float kProbeHeight = 1.0f;

// The horse's draws.
constexpr int kEnemyGiftPercent = 50;
constexpr float kGemsBelow = 0.2f;
constexpr float kKeyBelow = 0.4f;
constexpr float kEggBelow = 0.6f;
constexpr float kRelicBelow = 0.8f;

// The transformation.
constexpr float kBubbleHideSeconds = 0.25f;
constexpr float kPuffSeconds = 0.5f;
constexpr float kPuffHeight = 16.0f;
constexpr float kTransformVolume = 0.8f;
constexpr float kEnemyInactiveFrames = 60.0f;

// Kept as plain ints because ChooseGift takes its rule as a function returning int, with -1
// standing for no rule.
constexpr int kHeartAnswer = static_cast<int>(Modifiers::TEMP_HEALTH_OR_MAGIC::TEMP_HEALTH);
constexpr int kMagicAnswer = static_cast<int>(Modifiers::TEMP_HEALTH_OR_MAGIC::TEMP_MAGIC);

// Theme, enemy name, offset from the spawn point, and the delay in frames passed to GetSpawned.
// Rows of a theme are drawn evenly, so adding one lowers the chance of its neighbours.
constexpr SideRoomNPCDialogue::EnemyRow kEnemyTable[] = {
    {ThemeId::MUSHROOM, "Skeleton", {0, 0}, 50},
    {ThemeId::MUSHROOM, "SkeletonBomb", {0, 0}, 50},
    {ThemeId::MUSHROOM, "Glubb", {0, 0}, 35},
    {ThemeId::MUSHROOM, "Glubb_red", {0, 0}, 35},
    {ThemeId::MUSHROOM, "ShroomGoon", {0, 0}, 35},
    {ThemeId::MUSHROOM, "FlyingRat", {0, 32}, 35},
    {ThemeId::MUSHROOM, "FlyingRat_with_bomb", {0, 32}, 35},
    {ThemeId::MUSHROOM, "FlyingRat_with_ridur", {0, 32}, 35},
    {ThemeId::SMELT_WORKS, "Bolthoof", {0, 16}, 50},
    {ThemeId::SMELT_WORKS, "Brassguard", {0, 32}, 50},
    {ThemeId::SMELT_WORKS, "Pecklet", {0, 32}, 25},
    {ThemeId::SMELT_WORKS, "Glubb_fire", {0, 0}, 50},
    {ThemeId::WATER, "Tadvolt", {0, 0}, 35},
    {ThemeId::WATER, "Brassguard_anchor", {0, 32}, 50},
    {ThemeId::WATER, "Fish", {0, 32}, 0},
    {ThemeId::WATER, "GiantCrab", {0, 8}, 50},
    {ThemeId::WATER, "SpongeGlubb", {0, 0}, 50},
};

// The flags that can be read from data or chosen. A new gift has to be added here, in GiftName and
// in TreasureFor; if it is left out here, its name is reported as unknown and ChooseGift does not
// see it.
constexpr GIFT kGiftFlags[SideRoomNPCDialogue::kGiftFlagCount] = {
    GIFT::GEMS,         GIFT::KEY,         GIFT::EGG,          GIFT::RELIC,
    GIFT::BUFF,         GIFT::ENEMY,       GIFT::FOLLOW_BOMB,  GIFT::SKELETON_KEY,
    GIFT::TEMP_HEART_CONTAINER, GIFT::MAX_MAGIC_CONTAINER,
};

// The template an enemy row names: the theme catalogue's entry when it has one, else the name itself.
std::string EnemyTemplateName(std::string_view name)
{
    const AssetCatalogue* catalogue = AssetCatalogue::Instance();
    if (catalogue && catalogue->HasEnemy(name)) return catalogue->GetEnemy(name);
    return std::string(name);
}

Player::CollectTreasureType TreasureFor(GIFT gift)
{
    using T = Player::CollectTreasureType;
    switch (gift) {
    case GIFT::GEMS: return T::NPC_GEM;
    case GIFT::KEY: return T::KEY;
    case GIFT::EGG: return T::EGG;
    case GIFT::RELIC: return T::RELIC;
    case GIFT::BUFF: return T::BUFF;
    case GIFT::FOLLOW_BOMB: return T::FOLLOW_BOMB;
    case GIFT::SKELETON_KEY: return T::SKELETON_KEY;
    case GIFT::TEMP_HEART_CONTAINER: return T::TEMP_HEART_CONTAINER;
    case GIFT::MAX_MAGIC_CONTAINER: return T::MAX_MAGIC_CONTAINER;
    // NONE, ENEMY and combined flags land here. GiveGift and GiveGiftFrom sort those out before
    // they hand anything to the hero.
    default: return T::RANDOM;
    }
}

int EconomyRule() { return static_cast<int>(Modifiers::GetNPCTempHealthOrMagic()); }

std::string NameOf(const NPC& npc)
{
    return std::string(CharacterCatalogue::CharacterIdName(npc.ID())) + " (" + npc.GetObject().Name() + ")";
}

// The hero takes the gift as treasure, without rummaging; false when there is no hero to take it.
bool HandToHero(GIFT result, bool goingRight)
{
    Player* hero = StageController::CurrentHero();
    if (!hero) return false;
    hero->CollectTreasure(TreasureFor(result), false, goingRight);
    return true;
}

void Puff(engine::Vec3 at)
{
    bool pooled = false;
    ObjectPool::CreateIfPooledOrFirst(SideRoomNPCDialogue::kPuffPool, 0, {at.x, at.y + kPuffHeight, at.z}, nullptr, pooled);
    SoundManager::Play(SideRoomNPCDialogue::kTransformSound, kTransformVolume);
}

void HideBubble(const engine::Handle<InfoBubble>& handle)
{
    if (InfoBubble* bubble = handle.Get()) {
        bubble->isTransformation = true;
        bubble->SetEnabled(false);
    }
}

// Parameters are taken by value because the routine outlives the call that started it. The
// character is looked up again through its handle after each wait, since it can be destroyed
// meanwhile, and the routine then ends.
engine::Routine Transformation(engine::Handle<NPC> self, engine::Vec3 spawnPoint, SideRoomNPCDialogue::EnemyRow row)
{
    co_await engine::EndOfFrame();
    NPC* npc = self.Get();
    if (!npc) co_return;
    npc->m_IsTransforming = true;
    HideBubble(npc->m_SeatedInfoBubble);
    HideBubble(npc->m_InfoBubble);
    co_await engine::WaitRealSeconds(kBubbleHideSeconds);

    npc = self.Get();
    if (!npc) co_return;
    const float facing = npc->Facing();
    // The x offset follows the way the character faces; y does not. A FlyingRat with its spawn
    // point at (100, 50) appears at (100, 82).
    const engine::Vec3 enemyAt{spawnPoint.x + row.offset.x * facing, spawnPoint.y + row.offset.y, spawnPoint.z};
    // Read before RemoveFromLevel, because the enemy needs this level after the wait, for its Init
    // and as its parent.
    Level* level = npc->CurrentLevel();
    npc->RemoveFromLevel();
    Puff(npc->GetObject().Position());
    // Shrunk to nothing but left active, because this routine runs on the character and still has
    // the enemy to make. Deactivation is its last step.
    npc->GetObject().SetLocalScale(engine::Vec3{0.0f, 0.0f, 1.0f});
    co_await engine::WaitSeconds(kPuffSeconds);

    npc = self.Get();
    if (!npc) co_return;
    Puff(spawnPoint);
    const std::string name = EnemyTemplateName(row.templateName);
    engine::SceneObject* made = engine::Templates::TryInstantiate(name, enemyAt, nullptr);
    // EnemyRowsForTheme has already checked that the template exists, so this covers one that
    // still could not be made. The steps after it run either way.
    if (!made) {
        engine::Log::Error("side-room character " + NameOf(*npc) + ": no template \"" + name + "\" to turn into");
    } else {
        if (Enemy* enemy = made->GetComponent<Enemy>()) {
            enemy->Init(level, false);
            enemy->GetSpawned(row.logicDelayFrames);
            if (enemy->Flippable()) enemy->Flip(facing > 0.0f);
            enemy->inactiveTimer = kEnemyInactiveFrames;
        }
        if (level) made->SetParent(&level->GetObject(), true);
        engine::Log::Info("side-room character " + NameOf(*npc) + " turned into " + name);
    }
    // The scale goes back before the object is switched off, so it is not left at zero size if it
    // is activated again.
    npc->GetObject().SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
    npc->GetObject().SetActive(false);
}

std::optional<CharacterDialogue> DialogueFromData(const engine::Value& v, std::string_view key)
{
    const std::string first = v[key].AsString("");
    // An empty entry means no dialogue. That is not reported here but by GetDialogue, when the
    // dialogue is asked for.
    if (first.empty()) return std::nullopt;
    CharacterDialogue dialogue = DialogueBox::GenerateAuthoredDialogueFromFirstLine(first);
    dialogue.SetName(first);
    dialogue.m_ID = first;
    return dialogue;
}

GIFT GiftFromData(const engine::Value& v, const std::string& who)
{
    // Names are joined into one set of flags: GEMS and KEY together set both, and ChooseGift picks
    // between them later. An empty list leaves NONE, which GiveGift reports.
    GIFT options = GIFT::NONE;
    for (const engine::Value& entry : v["gift"].Items()) {
        bool known = false;
        for (GIFT flag : kGiftFlags) {
            if (SideRoomNPCDialogue::GiftName(flag) != entry.AsString()) continue;
            options = options | flag;
            known = true;
        }
        if (!known) engine::Log::Error("side-room character " + who + ": unknown gift \"" + entry.AsString() + "\"; left out");
    }
    return options;
}
} // namespace

// GiftFromData compares the data with these spellings, so changing one changes what the data must
// contain. Combined flags match no case and give "?".
std::string_view SideRoomNPCDialogue::GiftName(GIFT gift)
{
    switch (gift) {
    case GIFT::NONE: return "NONE";
    case GIFT::GEMS: return "GEMS";
    case GIFT::KEY: return "KEY";
    case GIFT::EGG: return "EGG";
    case GIFT::RELIC: return "RELIC";
    case GIFT::BUFF: return "BUFF";
    case GIFT::ENEMY: return "ENEMY";
    case GIFT::FOLLOW_BOMB: return "FOLLOW_BOMB";
    case GIFT::SKELETON_KEY: return "SKELETON_KEY";
    case GIFT::TEMP_HEART_CONTAINER: return "TEMP_HEART_CONTAINER";
    case GIFT::MAX_MAGIC_CONTAINER: return "MAX_MAGIC_CONTAINER";
    }
    return "?";
}

std::span<const SideRoomNPCDialogue::EnemyRow> SideRoomNPCDialogue::EnemyTable() { return kEnemyTable; }

// Returns the theme's rows whose template exists, in table order. The result can be empty, and
// Init and TurnIntoEnemy both check for that before relying on it.
std::vector<SideRoomNPCDialogue::EnemyRow> SideRoomNPCDialogue::EnemyRowsForTheme(ThemeId theme)
{
    static std::set<std::string, std::less<>> s_Skipped;
    std::vector<EnemyRow> rows;
    for (const EnemyRow& row : kEnemyTable) {
        if (row.theme != theme) continue;
        const std::string name = EnemyTemplateName(row.templateName);
        if (!engine::Templates::Has(name)) {
            // A row naming an enemy the game does not make is left out of the pick, said once.
            if (s_Skipped.insert(name).second)
                engine::Log::Warning("side-room enemies: no template \"" + name + "\"; its row is skipped");
            continue;
        }
        rows.push_back(row);
    }
    return rows;
}

engine::Event<SideRoomNPCDialogue::GIFT>& SideRoomNPCDialogue::OnGiftGivenEvent()
{
    static engine::Event<GIFT> event;
    return event;
}

void SideRoomNPCDialogue::Init()
{
    if (!npc) npc = GetObject().GetComponent<NPC>();
    if (!npc) {
        engine::Log::Error("side-room character '" + GetObject().Name() + "' has no character component; it gives nothing");
        return;
    }
    if (engine::SpriteRenderer* sprite = npc->m_SpriteRenderer) {
        sprite->SetSortingLayerName(std::string(kSortingLayer));
        sprite->SetSortingOrder(1);
    }
    const bool collecting = GeneratorLinks::IsCollectingRunStatistics();
    if (npc->ID() != ID::NAVY_HORSE) {
        // Characters other than the horse keep the gift from their data. The economy answer is
        // merely counted here, under the same match ChooseGift uses when the gift is given.
        if (collecting && (HasGift(gift, GIFT::TEMP_HEART_CONTAINER) || HasGift(gift, GIFT::MAX_MAGIC_CONTAINER))) {
            const int answer = EconomyRule();
            if (answer == kHeartAnswer && HasGift(gift, GIFT::TEMP_HEART_CONTAINER))
                GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::TOTAL_TEMP_HP, 1);
            if (answer == kMagicAnswer && HasGift(gift, GIFT::MAX_MAGIC_CONTAINER))
                GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::TOTAL_TEMP_MAGIC, 1);
        }
        return;
    }

    // The horse: its gift first, then its colour.
    bool enemy = engine::Random::Range(0, 100) < kEnemyGiftPercent;
    if (enemy && EnemyRowsForTheme(StageController::Theme).empty()) {
        // No enemy of this theme to become: a nice gift rather than a transformation into nothing.
        engine::Log::Info("side-room character " + NameOf(*npc) + ": no enemy for theme " + std::to_string(static_cast<int>(StageController::Theme)) +
                          "; it gives a nice gift instead");
        enemy = false;
    }
    if (enemy) {
        gift = GIFT::ENEMY;
    } else {
        // A container the economy rule asks for takes the place of the random draw. The gift is a
        // single flag from here on, so ChooseGift returns the same one later even if the rule's
        // answer has changed by then.
        const int answer = EconomyRule();
        if (answer == kHeartAnswer) {
            gift = GIFT::TEMP_HEART_CONTAINER;
        } else if (answer == kMagicAnswer) {
            gift = GIFT::MAX_MAGIC_CONTAINER;
        } else {
            const float v = engine::Random::Value();
            gift = v < kGemsBelow ? GIFT::GEMS : v < kKeyBelow ? GIFT::KEY : v < kEggBelow ? GIFT::EGG : v < kRelicBelow ? GIFT::RELIC : GIFT::BUFF;
        }
        if (collecting && gift == GIFT::TEMP_HEART_CONTAINER) GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::TOTAL_TEMP_HP, 1);
        if (collecting && gift == GIFT::MAX_MAGIC_CONTAINER) GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::TOTAL_TEMP_MAGIC, 1);
    }

    // Without recolour sets the colour is 0, and the horse gets the red name and the red
    // dialogues.
    const int sets = horseRecolour ? static_cast<int>(horseRecolour->m_SubstitutionSets.size()) : 0;
    const int colour = sets > 0 ? engine::Random::Range(0, sets) : 0;
    if (horseRecolour && sets > 0) {
        horseRecolour->SetCurrentSubstitutionSet(colour);
        horseRecolour->SetEnabled(true);
    }
    // The new ID replaces NAVY_HORSE, so a second Init would take the branch for other characters
    // and leave the drawn gift alone. Colours from 2 upward count as purple.
    npc->SetID(colour == 0 ? ID::RANDOM_HORSE_RED : colour == 1 ? ID::RANDOM_HORSE_GREEN : ID::RANDOM_HORSE_PURPLE);
    const auto& introEnemy = colour == 0 ? horseIntroDialogueEnemyRed : colour == 1 ? horseIntroDialogueEnemyGreen : horseIntroDialogueEnemyPurple;
    const auto& introNice = colour == 0 ? horseIntroDialogueNiceRed : colour == 1 ? horseIntroDialogueNiceGreen : horseIntroDialogueNicePurple;
    const auto& postNice = colour == 0 ? horsePostDialogueNiceRed : colour == 1 ? horsePostDialogueNiceGreen : horsePostDialogueNicePurple;
    // A horse that turns into an enemy is gone after its intro, so no repeat dialogue is chosen
    // for it.
    if (gift == GIFT::ENEMY) {
        introDialogue = introEnemy;
    } else {
        introDialogue = introNice;
        repeatDialogue = postNice;
    }
    engine::Log::Info("side-room character " + NameOf(*npc) + ": gift " + std::string(GiftName(gift)) + ", colour " +
                      std::to_string(colour));
}

// The pointer leads into this component, so it holds until the dialogue is assigned anew, as Init
// does for the horse. One flag covers intro and repeat, so a component logs a single error even if
// both are absent.
const CharacterDialogue* SideRoomNPCDialogue::GetDialogue()
{
    const std::optional<CharacterDialogue>& chosen = m_HasPlayedIntro ? repeatDialogue : introDialogue;
    if (chosen) return &*chosen;
    if (!m_LoggedNoDialogue) {
        engine::Log::Error("side-room character '" + GetObject().Name() + "' has no " + (m_HasPlayedIntro ? "repeat" : "intro") +
                           " dialogue");
        m_LoggedNoDialogue = true;
    }
    return nullptr;
}

void SideRoomNPCDialogue::OnDialogueClose()
{
    if (m_HasPlayedIntro) return;
    // Set before the gift is given, so a later close gives nothing and GetDialogue moves on to the
    // repeat dialogue. It stays set even if the giving fails.
    m_HasPlayedIntro = true;
    if (!npc) return;
    const engine::Vec3 spawnPoint = ChooseSpawnPoint();
    GiveGift(*npc, gift, spawnPoint);
}

// Picks the free point farthest from the hero. With free points at distances 40 and 60 and a
// blocked one at 90, it takes the one at 60. If no point qualifies, or there is no hero to measure
// from, it returns the character's own position.
engine::Vec3 SideRoomNPCDialogue::ChooseSpawnPoint()
{
    engine::Vec3 best = GetObject().Position();
    float bestDistance = 0.0f;
    engine::World* world = engine::World::Current();
    const StageController* stage = StageController::Instance();
    const engine::Vec3 own = GetObject().Position();
    const Player* hero = stage ? stage->GetNearestPlayer(own.x, own.y) : StageController::CurrentHero();
    for (const engine::Handle<engine::SceneObject>& handle : enemySpawnPosition) {
        const engine::SceneObject* point = handle.Get();
        if (!point) continue;
        const engine::Vec3 at = point->Position();
        // The buffer serves one point after another, so pointers left by the previous probe are
        // cleared.
        m_CollisionResults.fill(nullptr);
        int count = 0;
        // Without a world nothing is probed, and the count of zero lets the point pass as free.
        if (world) {
            count = engine::Physics::Of(*world).OverlapCircle({at.x, at.y + kProbeHeight}, kProbeRadius,
                                                             engine::QueryFilter{collissionDetectMask, true},
                                                             std::span<engine::Collider*>(m_CollisionResults));
        }
        engine::Log::Info("COLLISION DETECTIONS IN " + std::to_string(count) + " " + point->Name());
        if (!hero) continue;
        const engine::Vec3 h = hero->GetObject().Position();
        const float distance = std::hypot(at.x - h.x, at.y - h.y);
        if (count == 0 && distance > bestDistance) {
            best = at;
            bestDistance = distance;
        }
    }
    return best;
}

// Reduces a set of flags to one gift. ENEMY wins outright; next comes a container the economy rule
// asks for; otherwise it is an even draw over what remains.
SideRoomNPCDialogue::GIFT SideRoomNPCDialogue::ChooseGift(GIFT options, const std::function<int()>& economyRule)
{
    if (HasGift(options, GIFT::ENEMY)) return GIFT::ENEMY;
    std::vector<GIFT> held;
    for (GIFT flag : kGiftFlags)
        if (HasGift(options, flag)) held.push_back(flag);
    if (held.empty()) return GIFT::NONE;
    const auto holds = [&held](GIFT flag) { return std::find(held.begin(), held.end(), flag) != held.end(); };
    if (holds(GIFT::TEMP_HEART_CONTAINER) || holds(GIFT::MAX_MAGIC_CONTAINER)) {
        // The rule is asked just when a container is on offer, and an empty function gives -1.
        const int answer = economyRule ? economyRule() : -1;
        if (answer == kHeartAnswer && holds(GIFT::TEMP_HEART_CONTAINER)) return GIFT::TEMP_HEART_CONTAINER;
        if (answer == kMagicAnswer && holds(GIFT::MAX_MAGIC_CONTAINER)) return GIFT::MAX_MAGIC_CONTAINER;
    }
    const auto drop = [&held](GIFT flag) { held.erase(std::remove(held.begin(), held.end(), flag), held.end()); };
    // Containers the rule did not ask for go while something else remains. GEMS with a heart
    // container leaves GEMS. The two containers alone lose the heart, and as the size is then 1,
    // the magic one stays. Testing the size each time keeps held from running empty before the
    // draw.
    if (held.size() > 1) drop(GIFT::TEMP_HEART_CONTAINER);
    if (held.size() > 1) drop(GIFT::MAX_MAGIC_CONTAINER);
    return held[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(held.size())))];
}

SideRoomNPCDialogue::GIFT SideRoomNPCDialogue::GiveGift(NPC& npc, GIFT options, engine::Vec3 spawnPoint)
{
    return GiveGift(npc, options, npc.Facing() > 0.0f, spawnPoint);
}

// Returns what was given, or NONE if nothing was, and raises the event in the first case alone.
// For ENEMY, success means that the routine has started; the enemy itself appears later, after the
// waits.
SideRoomNPCDialogue::GIFT SideRoomNPCDialogue::GiveGift(NPC& npc, GIFT options, bool goingRight, engine::Vec3 spawnPoint)
{
    const GIFT result = ChooseGift(options, EconomyRule);
    if (result == GIFT::NONE) {
        engine::Log::Error("side-room character " + NameOf(npc) + ": gift options " + std::to_string(static_cast<int>(options)) +
                           " hold no known gift; it gives nothing");
        return GIFT::NONE;
    }
    if (result == GIFT::ENEMY) {
        if (!TurnIntoEnemy(npc, spawnPoint)) return GIFT::NONE;
    } else if (!HandToHero(result, goingRight)) {
        engine::Log::Error("side-room character " + NameOf(npc) + ": no hero to take its gift");
        return GIFT::NONE;
    }
    engine::Log::Info("side-room gift: " + std::string(GiftName(result)) + " from " + NameOf(npc));
    OnGiftGivenEvent().Invoke(result);
    return result;
}

SideRoomNPCDialogue::GIFT SideRoomNPCDialogue::GiveGiftFrom(std::string_view giverName, GIFT options, bool goingRight)
{
    const GIFT result = ChooseGift(options, EconomyRule);
    // ENEMY needs a character to transform. ChooseGift returns it whenever it is among the
    // options, so a set that contains it gives nothing here, even if it holds treasures too.
    if (result == GIFT::NONE || result == GIFT::ENEMY) {
        engine::Log::Error("gift from " + std::string(giverName) + ": options " + std::to_string(static_cast<int>(options)) +
                           " give nothing without a character");
        return GIFT::NONE;
    }
    if (!HandToHero(result, goingRight)) return GIFT::NONE;
    engine::Log::Info("side-room gift: " + std::string(GiftName(result)) + " from " + std::string(giverName));
    OnGiftGivenEvent().Invoke(result);
    return result;
}

bool SideRoomNPCDialogue::TurnIntoEnemy(NPC& npc, engine::Vec3 spawnPoint)
{
    const std::vector<EnemyRow> rows = EnemyRowsForTheme(StageController::Theme);
    if (rows.empty()) {
        // Never start the transformation with nothing to become: the character stays as it is.
        engine::Log::Error("side-room character " + NameOf(npc) + ": no enemy for theme " +
                           std::to_string(static_cast<int>(StageController::Theme)) + "; it stays");
        return false;
    }
    // Copied out, because rows ends with this call while the routine goes on using the row.
    const EnemyRow row = rows[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(rows.size())))];
    // The result tells GiveGift whether the routine started, and so whether to announce the gift.
    return static_cast<bool>(npc.StartRoutine(Transformation(engine::Handle<NPC>(&npc), spawnPoint, row)));
}

// Adds the component to root and fills it from v. Unknown gift and layer names are logged and
// skipped, so one bad entry does not cost the character the rest of its data.
SideRoomNPCDialogue& SideRoomNPCDialogue::Build(engine::SceneObject& root, const engine::Value& v)
{
    SideRoomNPCDialogue& side = root.AddComponent<SideRoomNPCDialogue>();
    side.npc = root.GetComponent<NPC>();
    const std::string who = root.Name();
    side.introDialogue = DialogueFromData(v, "introDialogue");
    side.repeatDialogue = DialogueFromData(v, "repeatDialogue");
    side.horseIntroDialogueNiceRed = DialogueFromData(v, "horseIntroDialogueNiceRed");
    side.horseIntroDialogueNiceGreen = DialogueFromData(v, "horseIntroDialogueNiceGreen");
    side.horseIntroDialogueNicePurple = DialogueFromData(v, "horseIntroDialogueNicePurple");
    side.horseIntroDialogueEnemyRed = DialogueFromData(v, "horseIntroDialogueEnemyRed");
    side.horseIntroDialogueEnemyGreen = DialogueFromData(v, "horseIntroDialogueEnemyGreen");
    side.horseIntroDialogueEnemyPurple = DialogueFromData(v, "horseIntroDialogueEnemyPurple");
    side.horsePostDialogueNiceRed = DialogueFromData(v, "horsePostDialogueNiceRed");
    side.horsePostDialogueNiceGreen = DialogueFromData(v, "horsePostDialogueNiceGreen");
    side.horsePostDialogueNicePurple = DialogueFromData(v, "horsePostDialogueNicePurple");
    side.gift = GiftFromData(v, who);

    std::vector<std::string_view> layers;
    for (const engine::Value& layer : v["collisionLayers"].Items()) layers.push_back(layer.AsString());
    for (std::string_view layer : layers) {
        const int index = engine::Layers::NameToLayer(layer);
        if (index < 0) {
            engine::Log::Error("side-room character " + who + ": unknown layer \"" + std::string(layer) + "\"");
            continue;
        }
        // The layers are joined into one mask, which decides what blocks a spawn point in
        // ChooseSpawnPoint.
        side.collissionDetectMask = side.collissionDetectMask | engine::LayerMask::Of(index);
    }
    int pointIndex = 0;
    for (const engine::Value& point : v["enemySpawnPositions"].Items()) {
        engine::SceneObject& at = root.CreateChild("enemy spawn " + std::to_string(pointIndex++));
        // The points are children with local positions, so the data gives them relative to the
        // character and they move with it.
        at.SetLocalPosition(engine::Vec3{point[0].AsFloat(0.0f), point[1].AsFloat(0.0f), 0.0f});
        side.enemySpawnPosition.emplace_back(&at);
    }

    const engine::Value& sets = v["recolourSets"];
    engine::SpriteRenderer* sprite = side.npc ? side.npc->m_SpriteRenderer : nullptr;
    // Both sets and a sprite are needed. Otherwise horseRecolour is not assigned here, and Init
    // then works with colour 0.
    if (sets.Size() > 0 && sprite) {
        const engine::MaterialPtr material = engine::Material::Create(engine::Shaders::kTintFlashRecolour);
        sprite->SetSharedMaterial(material);
        RecolourSprite& recolour = sprite->GetObject().AddComponent<RecolourSprite>();
        recolour.m_Sr = engine::Handle<engine::SpriteRenderer>(sprite);
        recolour.m_RecolourMaterial = material;
        for (const engine::Value& set : sets.Items()) {
            RecolourSprite::SubstitutionSet substitution;
            for (const engine::Value& pair : set.Items()) substitution.colorSwaps.push_back({pair[0].AsString(""), pair[1].AsString("")});
            recolour.m_SubstitutionSets.push_back(std::move(substitution));
        }
        // Off until Init has picked a set, so a character that draws no colour keeps the sprite as
        // it is.
        recolour.SetEnabled(false);
        side.horseRecolour = &recolour;
    }
    return side;
}
