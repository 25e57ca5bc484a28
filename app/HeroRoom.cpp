#include "app/HeroRoom.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossAreaGenerator.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeleton.hpp"

#include <algorithm>
#include <sstream>

#include "bosses/framework/Boss.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/molethief/MoleThief.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/core/Xml.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/links/CanvasLink.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "gear/FlyingFamiliar.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/follow/ItemFollow.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "items/UpgradeItem.hpp"
#include "levelgen/ChunkFormat.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelImporter.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/PlayerDeathSequence.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/health/HealthBarObject.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/links/LevelEntryLinks.hpp"
#include "save/SaveManager.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/StageController.hpp"
#include "enemies/air/crossbows/CrossbowManager.hpp"
#include "enemies/threats/BigLaserManager.hpp"
#include "enemies/threats/LavaTide.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SceneObjectCreator.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/pixies/PixieMinigameNPC.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "stage/links/StageLinks.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"
#include "minigames/dovovi/Dovovi.hpp"
#include "minigames/guild/GuildEntryMapForager.hpp"
#include "minigames/volleyball/MagicianBehaviour.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/TileGrid.hpp"
#include "ui/endrun/DeathSequenceBackground.hpp"

namespace {
constexpr float kCellUnits = 16.0f;
constexpr float kRoomCapsuleDelaySeconds = 0.1f;
int s_StartHealth = -1;
int s_StartGold = -1;
int s_BossHealth = 0;
int s_BossBranch = -1;
std::vector<int64_t> s_BossAdvanceFrames;
int s_GenieArenaRoom = -1;
std::string s_MoleThiefMode;
bool s_RoomRefused = false;
std::string s_Relic;
std::string s_Armour;
std::vector<std::string> s_Gifts;
std::vector<std::string> s_Familiars;
WellParametersPtr s_Well;
std::string s_DialogueTerm;
std::string s_Minigame;
std::string s_Cutscene;
std::string s_SnowGlobeForm;
bool s_StartLanding = false;
int s_RoomScenesBuilt = 0;
constexpr std::string_view kDialogueLock = "npc dialogue";

// Opens the canvas's dialogue box with the term run at the first step, the hero's input locked until it closes.
// Advances the boss's phase at each rendered frame asked for, as the console's boss command does.
class HeroRoomBossAdvance : public engine::Component {
protected:
    void OnUpdate() override
    {
        if (m_Next >= s_BossAdvanceFrames.size() || static_cast<int64_t>(engine::Time::FrameCount()) < s_BossAdvanceFrames[m_Next]) return;
        ++m_Next;
        if (engine::World* world = engine::World::Current()) {
            for (BossRoomEvents* room : world->FindComponents<BossRoomEvents>()) room->AdvanceBossPhase();
        }
    }

private:
    size_t m_Next = 0;
};

// --boss-health for the room's super skeleton, which is no boss room's boss: once its set-up has
// given it the health of its role and tier, the fight's health (and its bar) is set.
class HeroRoomSkeletonHealth : public engine::Component {
protected:
    void OnFixedUpdate() override
    {
        if (m_Done) return;
        engine::World* world = engine::World::Current();
        if (!world) return;
        for (auto* skeleton : world->FindComponents<Enemies::Super_Skeleton::SuperSkeleton>()) {
            if (!skeleton->HasCompletedSetup()) return;
            skeleton->SetHealth(static_cast<float>(s_BossHealth));
            m_Done = true;
        }
    }

private:
    bool m_Done = false;
};

// --boss-health sets the health before the boss's enemy has started, and the start takes its
// health as the starting one. For the black zirove, whose phases are proportions of his starting
// health, the template's is put back once he has started, so a low harness health opens his later
// phases instead of holding him in the first. The other bosses' scripted fights were made with the
// harness health as their start and keep it.
class HeroRoomBossStartingHealth : public engine::Component {
public:
    engine::Handle<Enemy> enemy;
    float templateHealth = 0.0f;

protected:
    void OnFixedUpdate() override
    {
        Enemy* e = enemy.Get();
        if (m_Done || !e || e->StartingHealth <= 0.0f) return;
        e->StartingHealth = templateHealth;
        m_Done = true;
    }

private:
    bool m_Done = false;
};

// Builds the genie's arena once the room has started, as the developer start path does.
class HeroRoomGenieArena : public engine::Component {
protected:
    void OnUpdate() override
    {
        if (m_Done || !StageController::CurrentHero()) return;
        m_Done = true;
        Enemies::Genie_Boss::GenieBossAreaGenerator::EditorStartRoomOverride = s_GenieArenaRoom;
        Enemies::Genie_Boss::GenieBossAreaGenerator::Create();
    }

private:
    bool m_Done = false;
};

class HeroRoomDialogue : public engine::Component {
protected:
    void OnFixedUpdate() override
    {
        if (m_Opened) return;
        m_Opened = true;
        DialogueBox* box = DialogueBox::Main();
        if (!box) {
            engine::Log::Error("room: no dialogue box on the canvas; --dialogue " + s_DialogueTerm + " shows nothing");
            return;
        }
        if (PlayerInput* input = PlayerInput::instance) input->DisableInput(std::string(kDialogueLock));
        CharacterDialogue dialogue("HeroRoomDialogue");
        dialogue.m_FirstLineID = s_DialogueTerm;
        box->SetDialogue(dialogue);
        box->Open(false, [] {
            if (PlayerInput* input = PlayerInput::instance) input->EnableInput(kDialogueLock);
        });
    }

private:
    bool m_Opened = false;
};

// Starts the named minigame after the first frame as its host does, and logs its stop and end.
class HeroRoomMinigame : public engine::Component {
protected:
    void OnUpdate() override
    {
        if (!m_Started) {
            m_Started = true;
            Start();
            return;
        }
        Minigame* frame = Minigame::instance;
        if (!frame || m_Heard.Get() == frame) return;
        m_Heard = engine::Handle<Minigame>(frame);
        const std::string name = s_Minigame;
        frame->AddOnStopListener([name](bool won) {
            engine::Log::Info("minigame " + name + ": stopped, won=" + (won ? "true" : "false"));
        });
        frame->AddOnEndListener([name](bool) { engine::Log::Info("minigame " + name + ": ended"); });
    }

private:
    void Start()
    {
        StageController* stage = StageController::Instance();
        if (s_Minigame.starts_with("entry-map-")) {
            // The forager of the room's hub part offers it as after its dialogue.
            GuildEntryMapForager* forager =
                stage && stage->m_CurrentLevel ? stage->m_CurrentLevel->GetObject().GetComponentInChildren<GuildEntryMapForager>(true) : nullptr;
            if (!forager) {
                engine::Log::Error("room: minigame " + s_Minigame + " needs the room's forager; none stands here");
                return;
            }
            forager->SetMinigameType(s_Minigame == "entry-map-water" ? GuildEntryMapMinigame::TYPE::WATER : GuildEntryMapMinigame::TYPE::BOOT);
            forager->PlayMinigame();
            return;
        }
        if (s_Minigame.starts_with("volleyball-")) {
            // The magician of the room offers it as after an accepted invitation.
            MagicianBehaviour* magician =
                stage && stage->m_CurrentLevel ? stage->m_CurrentLevel->GetObject().GetComponentInChildren<MagicianBehaviour>(true) : nullptr;
            if (!magician) {
                engine::Log::Error("room: minigame " + s_Minigame + " needs the room's magician; none stands here");
                return;
            }
            using TYPE = MagicianBehaviour::VOLLEYBALL_TYPE;
            magician->currentVolleyballType = s_Minigame == "volleyball-guild"    ? TYPE::GUILD_ENTRY
                                              : s_Minigame == "volleyball-harder" ? TYPE::HARDER
                                                                                  : TYPE::FREEPLAY;
            magician->PlayMinigame(false);
            return;
        }
        if (s_Minigame.starts_with("pixies-")) {
            // The host of the room's level starts it as after its dialogue, with the named difficulty.
            PixieMinigameNPC* host =
                stage && stage->m_CurrentLevel ? stage->m_CurrentLevel->GetObject().GetComponentInChildren<PixieMinigameNPC>(true) : nullptr;
            if (!host) {
                engine::Log::Error("room: minigame " + s_Minigame + " needs the room's pixie host; none stands here");
                return;
            }
            host->PlayMinigame(s_Minigame == "pixies-hard" ? PixieMinigameNPC::kHardRules : PixieMinigameNPC::kNormalRules);
            return;
        }
        Dovovi* vendor = stage && stage->m_CurrentLevel ? Dovovi::InLevel(*stage->m_CurrentLevel) : nullptr;
        if (!vendor) {
            engine::Log::Error("room: minigame " + s_Minigame + " needs the room's Dovovi; none stands here");
            return;
        }
        Dovovi::SetChallengeVersion(s_Minigame == "dovovi-hard" ? vendor->m_OmegaHardItem : vendor->m_OmegaTrainingItem);
    }

    bool m_Started = false;
    engine::Handle<Minigame> m_Heard;
};

// Plays the named cutscene after the room's first frame, in the room's level.
class HeroRoomCutscene : public engine::Component {
protected:
    void OnUpdate() override
    {
        if (m_Started) return;
        m_Started = true;
        const std::optional<CutsceneObject::ID> id = CutsceneObject::IdFromName(s_Cutscene);
        if (!id) return;   // refused before the run started
        InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
        if (!player) player = &InGameCutscenePlayer::Create();
        StageController* stage = StageController::Instance();
        player->PlayCutscene(*id, stage ? stage->m_CurrentLevel : nullptr);
    }

private:
    bool m_Started = false;
};

// The hero's start landing is due once the stage's start (which hands over a tunnel's flag) is over:
// his first touch of the ground plays it.
class HeroRoomStartLanding : public engine::Component {
protected:
    void OnFixedUpdate() override
    {
        if (m_Done) return;
        m_Done = true;
        engine::SceneObject* heroObj = GameSessionController::player1.Get();
        Player* hero = heroObj ? heroObj->GetComponent<Player>() : nullptr;
        if (!hero) return;
        hero->m_WillPlayDropLandAnim = true;
        // He comes in under the tunnel's lock, as from a tunnel: the landing's end gives it back.
        if (PlayerInput* input = hero->Input()) input->DisableInput(std::string(Player::kTunnelLock));
    }

private:
    bool m_Done = false;
};

// The room is the decision room of a stage 3 entered as the camera enters it, with the saved
// rotation set so that FORM plays next ("next" keeps the save's own rotation).
class HeroRoomSnowGlobe : public engine::Component {
protected:
    void OnUpdate() override
    {
        if (m_Started) return;
        m_Started = true;
        if (s_SnowGlobeForm == "short") {
            SaveManager::SetInt(SnowGlobeSequencePlayer::kSequenceKey, 2);
            SaveManager::SetInt(SnowGlobeSequencePlayer::HAS_SEEN_SHORT_BEFORE, 0);
        } else if (s_SnowGlobeForm == "long") {
            SaveManager::SetInt(SnowGlobeSequencePlayer::kSequenceKey, 0);
        }
        SnowGlobeSequencePlayer::Create();
        StageController* stage = StageController::Instance();
        Level* level = stage ? stage->m_CurrentLevel : nullptr;
        if (!level) return;
        if (std::find(stage->levels.begin(), stage->levels.end(), level) == stage->levels.end()) stage->levels.push_back(level);
        if (const auto& play = StageFlowLinks::LevelHooks().playDueSnowGlobe) play(*level);
    }

private:
    bool m_Started = false;
};

// Whether the editor tile is free of walls, dirt and solid objects (its four grid cells).
bool IsOpenTile(const TileGrid& grid, int xT, int yT)
{
    for (int y = 2 * yT; y < 2 * yT + 2; ++y) {
        for (int x = 2 * xT; x < 2 * xT + 2; ++x) {
            if (!grid.IsInside(x, y) || grid.IsSolidTile(x, y) || grid.GetDiggableTile(x, y, true) ||
                grid.GetAutoTileWithinLevel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// A room without a "Player" cell starts the hero in its middle column, in the first editor row from
// the top whose tile and the one above are open (he stands up into the tile above); row 1 when none is.
int OpenStartRow(const Level& level, int xT)
{
    const TileGrid* grid = level.FrontGrid();
    if (!grid) return 1;
    for (int yT = 1; yT < level.m_Height; ++yT) {
        if (IsOpenTile(*grid, xT, yT - 1) && IsOpenTile(*grid, xT, yT)) return yT;
    }
    return 1;
}

// Whether the hero can get through the editor tile: anything but walls and solid objects (he digs dirt).
bool IsPassableTile(const TileGrid& grid, int xT, int yT)
{
    for (int y = 2 * yT; y < 2 * yT + 2; ++y) {
        for (int x = 2 * xT; x < 2 * xT + 2; ++x) {
            if (!grid.IsInside(x, y) || grid.IsSolidTile(x, y) || grid.GetAutoTileWithinLevel(x, y)) return false;
        }
    }
    return true;
}

// The first open space (an open tile with an open tile above it) met walking out from the room's
// entrance, nearest first; nullopt in a room without an entrance or without such a space.
std::optional<Int2> OpenStartFromEntrance(const Level& level)
{
    const TileGrid* grid = level.FrontGrid();
    if (!grid || !level.m_Entrance || level.m_Width <= 0 || level.m_Height <= 0) return std::nullopt;
    const RoomExit& entrance = *level.m_Entrance;
    const auto index = [&](Int2 t) { return static_cast<size_t>(t.y) * level.m_Width + t.x; };
    const auto inside = [&](Int2 t) { return t.x >= 0 && t.x < level.m_Width && t.y >= 0 && t.y < level.m_Height; };
    // The walk starts across the opening, from its middle outwards (a top or bottom opening is 24
    // or 5 tiles wide from its left column), so the hero comes in where the camera expects him.
    using G = RoomExit::GEOMETRY;
    const G geometry = entrance.m_Geometry;
    const bool across = geometry == G::TOP_WIDE || geometry == G::BOTTOM_WIDE || geometry == G::TOP_NARROW ||
                        geometry == G::BOTTOM_NARROW;
    const int width = !across ? 1 : (geometry == G::TOP_WIDE || geometry == G::BOTTOM_WIDE) ? 24 : 5;
    const int left = static_cast<int>(entrance.m_Position.x);
    const int row = std::clamp(static_cast<int>(entrance.m_Position.y), 0, level.m_Height - 1);
    std::vector<Int2> queue;
    for (int i = 0; i < width; ++i) queue.push_back({left + i, row});
    const int middle2 = 2 * left + width - 1;   // twice the opening's middle column
    std::stable_sort(queue.begin(), queue.end(),
                     [&](Int2 a, Int2 b) { return std::abs(2 * a.x - middle2) < std::abs(2 * b.x - middle2); });
    std::vector<bool> seen(static_cast<size_t>(level.m_Width) * level.m_Height, false);
    std::erase_if(queue, [&](Int2 t) {
        if (!inside(t) || seen[index(t)] || !IsPassableTile(*grid, t.x, t.y)) return true;
        seen[index(t)] = true;
        return false;
    });
    // Down first, then the sides, then up: a tie goes to the space lower in the room.
    constexpr Int2 kSteps[] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}};
    for (size_t next = 0; next < queue.size(); ++next) {
        const Int2 t = queue[next];
        if (t.y >= 1 && IsOpenTile(*grid, t.x, t.y) && IsOpenTile(*grid, t.x, t.y - 1)) return t;
        for (Int2 step : kSteps) {
            const Int2 n{t.x + step.x, t.y + step.y};
            if (!inside(n) || seen[index(n)] || !IsPassableTile(*grid, n.x, n.y)) continue;
            seen[index(n)] = true;
            queue.push_back(n);
        }
    }
    return std::nullopt;
}
} // namespace

std::optional<engine::Vec2> FindHeroStart(const std::filesystem::path& chunk, std::string& error)
{
    const std::optional<std::string> text = engine::Files::ReadText(chunk);
    if (!text) {
        error = "room file '" + chunk.string() + "' cannot be read";
        return std::nullopt;
    }
    // The reader decides every refusal, with the line it logs for it, before any scene starts.
    if (const std::optional<std::string> refusal = LevelImporter::ChunkRefusal(*text, chunk.string())) {
        engine::Log::Error(*refusal);
        error.clear();
        return std::nullopt;
    }
    engine::XmlDocument doc;
    doc.Parse(*text);
    const engine::XmlNode level = LevelImporter::LevelElement(doc);
    const std::optional<int> width = ChunkFormat::ParseRoomSide(level.AttributeOr("w", ""));
    const std::optional<int> height = ChunkFormat::ParseRoomSide(level.AttributeOr("h", ""));
    if (!width || !height) {
        error = "room file '" + chunk.string() + "' has no room size the reader accepts";   // the reader refuses those
        return std::nullopt;
    }
    const int64_t total = int64_t{*width} * *height;
    for (const engine::XmlNode& layer : level.Children()) {
        if (!ChunkFormat::IsLayerName(layer.Name())) continue;
        int64_t cell = 0;
        std::string cells(layer.Text());
        cells.erase(0, cells.find_first_not_of(" \t\r\n"));
        cells.erase(cells.find_last_not_of(" \t\r\n") + 1);
        std::istringstream runs{cells};
        std::string run;
        while (std::getline(runs, run, ',') && cell < total) {
            const std::optional<ChunkCell> parsed = ChunkFormat::ParseCell(run);
            if (!parsed) break;   // the importer skips the rest of such a layer too
            if (parsed->count <= 0) continue;
            if (parsed->name == "Player") {
                const int xT = static_cast<int>(cell % *width), yT = static_cast<int>(cell / *width);
                return engine::Vec2{kCellUnits * xT + 8.0f, -kCellUnits * yT};
            }
            cell += parsed->count;
        }
    }
    engine::Log::Warning("room file '" + chunk.string() + "' has no \"Player\" cell; the hero starts in the first open space reachable from its entrance (without one, in its middle column, in the first open space from the top)");
    return engine::Vec2{kCellUnits * *width * 0.5f, -kCellUnits};
}

void SetHeroRoomStartHealth(int halfPips) { s_StartHealth = halfPips; }
void SetHeroRoomStartGold(int gems) { s_StartGold = gems; }
void SetHeroRoomBossHealth(int health) { s_BossHealth = health; }
void SetHeroRoomBossBranch(int branch) { s_BossBranch = branch; }
void SetHeroRoomBossAdvance(int64_t frame)
{
    s_BossAdvanceFrames.push_back(frame);
    std::sort(s_BossAdvanceFrames.begin(), s_BossAdvanceFrames.end());
}
void SetHeroRoomGenieArena(int room) { s_GenieArenaRoom = room; }
void SetHeroRoomMoleThief(std::string mode) { s_MoleThiefMode = std::move(mode); }
void SetHeroRoomRelic(std::string itemId) { s_Relic = std::move(itemId); }
void SetHeroRoomArmour(std::string itemId) { s_Armour = std::move(itemId); }

bool HeroRoomArmourIsUnknown()
{
    const Inventory* inventory = Inventory::Player1Inventory;
    if (s_Armour.empty() || !inventory) return false;
    const UpgradeItem* item = inventory->GetItemByID(s_Armour);
    return !item || item->m_Type != UpgradeItem::TYPE::ARMOUR;
}
void SetHeroRoomGifts(std::vector<std::string> itemIds) { s_Gifts = std::move(itemIds); }
void SetHeroRoomWell(WellParametersPtr well) { s_Well = std::move(well); }

std::string UnknownHeroRoomItem()
{
    const Inventory* inventory = Inventory::Player1Inventory;
    if (!inventory) return {};
    if (!s_Relic.empty() && !inventory->GetItemByID(s_Relic)) return s_Relic;
    for (const std::string& id : s_Gifts) {
        if (!inventory->GetItemByID(id)) return id;
    }
    return {};
}

namespace {
// The room as the first level of a stage entered through the well: the sections the generator
// would give it (lances, side drills; a forced element or a banned id drops them).
void MarkRoomSections(Level& level, const WellParameters& well)
{
    const bool forced = !well.forcedElement.empty();
    level.m_HasLanceGameplay = well.lanceWell && !forced && well.bannedParameterId != "lancedrills" && !well.lavaWell;
    level.m_HasSideRidurGameplay = well.sideDrills && well.bannedParameterId != "sidedrills" && !well.lavaWell;
    level.m_HasQueenBeeGameplay = well.queenBee;
}

// Kind names of the familiars, by their type's number.
constexpr std::pair<std::string_view, Familiar::FamiliarType> kHeroRoomFamiliarKinds[] = {
    {"Grivane", Familiar::FamiliarType::Grivane},
    {"Fruddle", Familiar::FamiliarType::Fruddle},
    {"Fairy", Familiar::FamiliarType::Fairy},
    {"Glubb", Familiar::FamiliarType::Glubb},
    {"Amiibo_Delvar", Familiar::FamiliarType::Amiibo_Delvar},
    {"Amiibo_Gold_Delvar", Familiar::FamiliarType::Amiibo_Gold_Delvar},
    {"Amiibo_Kelbrin", Familiar::FamiliarType::Amiibo_Kelbrin},
    {"Amiibo_Zaphet", Familiar::FamiliarType::Amiibo_Zaphet},
    {"Amiibo_Ostrum", Familiar::FamiliarType::Amiibo_Ostrum},
    {"Zudozeda", Familiar::FamiliarType::Zudozeda},
};

std::optional<Familiar::FamiliarType> HeroRoomFamiliarKind(std::string_view name)
{
    for (const auto& [kindName, type] : kHeroRoomFamiliarKinds) {
        if (kindName == name) return type;
    }
    return std::nullopt;
}

std::string_view HeroRoomFamiliarName(Familiar::FamiliarType type)
{
    for (const auto& [kindName, kind] : kHeroRoomFamiliarKinds) {
        if (kind == type) return kindName;
    }
    return "None";
}

// The hero's familiars for the end line ("Grivane:3,Fairy:2"), or "-".
std::string FamiliarsField(const Player& hero)
{
    std::string out;
    if (const PlayerFamiliarManager* manager = PlayerFamiliarManager::Of(&hero)) {
        for (const Familiar* f : manager->GetAllFamiliarsAndAmiiboFamiliars()) {
            if (!out.empty()) out += ",";
            out += std::string(HeroRoomFamiliarName(f->m_Type)) + ":" + std::to_string(f->Health);
            // A figure companion also names the last action it started.
            if (f->IsAmiibo()) {
                const auto* flyer = dynamic_cast<const FlyingFamiliar*>(f);
                out += ":" + (flyer ? flyer->m_LastAmiiboActionName : std::string("-"));
            }
        }
    }
    return out.empty() ? "-" : out;
}

// The carried relic's item ID for the end line; "-" without one.
// The follow chain's kinds, front first ("key_metal,egg"), or "-".
std::string FollowChainField()
{
    std::string out;
    if (const Inventory* inventory = Inventory::Player1Inventory) {
        for (const ItemFollow* item : inventory->FollowItems()) {
            if (!out.empty()) out += ",";
            out += std::string(ItemFollow::TypeName(item->m_Type));
        }
    }
    return out.empty() ? "-" : out;
}

std::string CurrentRelicId()
{
    const RelicCollectible* relic = Inventory::Player1Inventory ? Inventory::Player1Inventory->CurrentRelic() : nullptr;
    return relic && relic->Item() ? relic->Item()->m_ID : std::string("-");
}

// The room's relic and gifts, handed to the hero before the first step.
void GiveHeroRoomItems(engine::Scene& scene, Player& hero, HealthBar* bar)
{
    Inventory* inventory = Inventory::Player1Inventory;
    if (!inventory) return;
    // Worn for this run only: the save keeps the chosen armour.
    if (const UpgradeItem* armour = s_Armour.empty() ? nullptr : inventory->GetItemByID(s_Armour)) {
        inventory->WearArmour(armour, true, false);
    }
    if (const UpgradeItem* item = s_Relic.empty() ? nullptr : inventory->GetItemByID(s_Relic)) {
        RelicCollectible& relic = scene.CreateObject(s_Relic).AddComponent<RelicCollectible>();
        relic.SetItem(item, -1);
        relic.SetMagicPoints(item->m_MagicTotal);
        inventory->PickupRelicCollectible(relic, false, false);
    }
    StageController* stage = StageController::Instance();
    for (const std::string& id : s_Gifts) {
        const UpgradeItem* item = inventory->GetItemByID(id);
        if (!item) continue;
        // A follow container widens the chain, as one bought in a shop does.
        if (item->HasPrefix("FOLLOW_CONTAINER_")) inventory->ApplyPermanentItemInstantEffect(*item, true);
        if (stage) stage->UseBuffEvent(id, static_cast<int>(item->m_MoveType), true);
        HeroItemBuffs::Ensure(hero).AddTempItem(id, item->m_Type);
    }
    // As the developer console does: the foods given show, and act, at once.
    if (bar && !s_Gifts.empty()) bar->UpdateSpecialFoodUI();
    for (const std::string& name : s_Familiars) {
        const std::optional<Familiar::FamiliarType> type = HeroRoomFamiliarKind(name);
        if (!type) continue;
        // As the developer console adds one: with the flash, from no egg, mortal, sibling 1.
        PlayerFamiliarManager::Ensure(hero).AddFamiliar(*type, true, nullptr, false, false, false, 1, -1, -1);
    }
}
} // namespace
bool HeroRoomWasRefused() { return s_RoomRefused; }

void SetHeroRoomFamiliars(std::vector<std::string> kinds) { s_Familiars = std::move(kinds); }

void SetHeroRoomDialogue(std::string firstTerm) { s_DialogueTerm = std::move(firstTerm); }

void SetHeroRoomMinigame(std::string name) { s_Minigame = std::move(name); }
void SetHeroRoomCutscene(std::string name) { s_Cutscene = std::move(name); }
void SetHeroRoomSnowGlobe(std::string form) { s_SnowGlobeForm = std::move(form); }
void SetHeroRoomStartLanding(bool on) { s_StartLanding = on; }

const std::vector<std::string>& HeroRoomMinigameNames()
{
    static const std::vector<std::string> names = {"dovovi-training", "dovovi-hard", "entry-map-boot", "entry-map-water",
                                                   "volleyball-guild", "volleyball-harder", "volleyball-freeplay",
                                                   "pixies-normal", "pixies-hard"};
    return names;
}

bool IsDialogueTerm(std::string_view term)
{
    engine::Localization::EnsureLoaded();
    const std::string key = term.starts_with(DialogueBox::kDialoguesPrefix) ? std::string(term)
                                                                            : std::string(DialogueBox::kDialoguesPrefix) + std::string(term);
    const std::vector<std::string> terms = engine::Localization::TermsInCategory(DialogueBox::kDialoguesCategory);
    return std::find(terms.begin(), terms.end(), key) != terms.end();
}

std::string UnknownHeroRoomFamiliar()
{
    for (const std::string& name : s_Familiars) {
        if (!HeroRoomFamiliarKind(name)) return name;
    }
    return {};
}

void RegisterHeroRoomScene(const RoomBuildOptions& options)
{
    s_RoomScenesBuilt = 0;
    engine::World::RegisterScene(std::string(kHeroRoomSceneName), [options](engine::Scene& scene) {
        {
            // What the session's start draws (the run's questline) is the program's, not the room's: a
            // played stage starts from its own seed after it, and so does the room.
            const engine::RandomState run = engine::Random::GetState();
            scene.CreateObject("Game Session").AddComponent<GameSessionController>();
            engine::Random::SetState(run);
        }
        // The room is built once. A later load of the scene is the stage its end moved on to (the
        // next stage, a flyby leg, the hub): the game's own scene, whose creator builds that stage
        // from the hand-over record as in play.
        if (s_RoomScenesBuilt++ > 0) {
            if (const auto& next = GameSessionController::NextStageInfo) {
                engine::Log::Info("room: the next scene is the game's stage " + std::to_string(next->stage) + " theme " +
                                  std::string(ThemeIdName(next->theme)));
            }
            scene.CreateObject(std::string(SceneObjectCreator::kTemplateName)).AddComponent<SceneObjectCreator>();
            return;
        }
        engine::SceneObject* inputObj = engine::Templates::TryInstantiate(PlayerInput::kTemplateName);
        PlayerInput* input = inputObj ? inputObj->GetComponent<PlayerInput>() : nullptr;
        if (input) {
            input->m_InGame = true;
            input->SetControlType(PlayerInput::CONTROL_TYPE::KEYS);   // as on desktop
        }
        // The room's run starts from the generator as the program's start left it, as a stage starts
        // from its seed: the shared pool makes its stock before, and what its objects do when first
        // switched on is no part of the run.
        if (AssetCatalogue::Instance()) {
            const engine::RandomState run = engine::Random::GetState();
            ObjectPool::GetSharedInstance(options.theme);
            engine::Random::SetState(run);
        }
        Level* level = BuildRoom(scene, options);
        if (level) DigRoomOnceShown(*level, options);
        if (!level) {
            // Logged by the builder; the run ends at once with the bad-input exit code.
            s_RoomRefused = true;
            if (engine::World* world = engine::World::Current()) world->RequestQuit();
        }
        if (s_StartHealth >= 0) StageController::SetHealth(s_StartHealth);
        if (s_StartGold >= 0) StageController::GoldInRun = s_StartGold;
        // The game's own camera: it frames and follows the hero as in a stage (the stage start resets it).
        if (!CameraController::Instance()) {
            if (!engine::Templates::TryInstantiate(CameraController::kTemplateName)) {
                engine::Log::Error("room: no \"" + std::string(CameraController::kTemplateName) + "\" template; the room has no camera");
            }
        }
        if (CameraController* controller = CameraController::Instance()) {
            if (auto* cam = controller->GetObject().GetComponent<engine::Camera>()) cam->SetBackgroundColor(engine::Color::FromBytes(24, 20, 28));
        }
        if (level) {
            // The room is the stage's level: the camera frames it and keeps to its limits.
            if (StageController* stage = StageController::Instance()) stage->SetStageCurrentLevel(level);
            if (!GameSessionController::player1) {
                // No "Player" cell: where the hero would come in, else down the middle column.
                if (const std::optional<Int2> start = OpenStartFromEntrance(*level)) {
                    GameSessionController::AttemptToCreatePlayer(*level, start->x, start->y, false);
                } else {
                    const int xT = level->m_Width / 2;
                    GameSessionController::AttemptToCreatePlayer(*level, xT, OpenStartRow(*level, xT), false);
                }
            }
        }
        if (level && s_Well && StageController::Instance() && StageController::Instance()->m_LevelGenerator) {
            // The room is the first level of a stage entered through the well: it is among the stage's
            // levels, carries the sections the generator would give it, and its continuous and level
            // threats set themselves up for it as on a move into it.
            StageController& stage = *StageController::Instance();
            if (std::find(stage.levels.begin(), stage.levels.end(), level) == stage.levels.end()) stage.levels.push_back(level);
            LevelGenerator& generator = *stage.m_LevelGenerator;
            generator.m_WellParameters = s_Well;
            generator.AllowPersistentChasing = s_Well->wellType == WellType::NORMAL && !s_Well->noChaser;
            generator.m_IsLavaWell = s_Well->lavaWell;
            MarkRoomSections(*level, *s_Well);
            // The chaser never starts in a stage's first level: where the well is about the chaser (a
            // faster or slower one) and lets it chase a room that has an entrance, a bare start level
            // (switched off) stands before the room, so the room is the stage's second. Other wells'
            // rooms stay the first level, as their runs expect.
            const bool chaserWell = s_Well->fasterChaser || s_Well->slowerChaser;
            if (chaserWell && generator.AllowPersistentChasing && !generator.m_IsLavaWell && !level->m_HasLanceGameplay &&
                level->m_Entrance && stage.levels.front() == level) {
                engine::SceneObject& startObject = scene.CreateObject("Level start(0)");
                Level& start = startObject.AddComponent<Level>();
                // It stands where the room's way in begins, so the stage's entrance questions have an answer.
                start.m_SourceName = "start level";
                start.m_Entrance = level->m_Entrance;
                startObject.SetActive(false);
                stage.levels.insert(stage.levels.begin(), &start);
            }
            StageController::AddThreatManagers(stage.GetObject());
            stage.CollectThreats();
            stage.InitAllThreatsForLevel(*level);
        } else if (level && !s_Well && (level->m_ContinuousThreat1Value > 0 || level->m_ContinuousThreat2Value > 0) &&
                   StageController::Instance()) {
            // A room with threat markers carries its theme's continuous threats without a well, as
            // a stage's level with those markers does.
            StageController& stage = *StageController::Instance();
            if (std::find(stage.levels.begin(), stage.levels.end(), level) == stage.levels.end()) stage.levels.push_back(level);
            StageController::AddThreatManagers(stage.GetObject());
            stage.CollectThreats();
            stage.InitAllThreatsForLevel(*level);
        }
        // A castle room carries the castle's big lasers and crossbows, set up for it as a stage's level is.
        if (level && StageController::Theme == StageController::THEME_ID::DK_CASTLE) {
            if (StageController* stage = StageController::Instance(); stage && !stage->GetObject().GetComponent<BigLaserManager>()) {
                BigLaserManager& lasers = stage->GetObject().AddComponent<BigLaserManager>();
                lasers.InitThreatInLevel(*level);
            }
            if (StageController* stage = StageController::Instance(); stage && !stage->GetObject().GetComponent<CrossbowManager>()) {
                CrossbowManager& crossbows = stage->GetObject().AddComponent<CrossbowManager>();
                crossbows.InitThreatInLevel(*level);
            }
        }
        // The screen transition of the program run: a stage end fades into the next scene through it.
        if (!TransitionController::Instance()) engine::Templates::TryInstantiate(TransitionController::kTemplateName);
        // The in-game canvas (the dialogue box, the heads-up display, the skip control) is made here
        // as a stage's start makes it: once, when none is up. Any room may come to need it, a
        // character's talk or his shop's lines as much as a line asked for or a boss's bar.
        if (!CanvasLink::Current()) engine::Templates::TryInstantiate(GameSessionController::kCanvasTemplate);
        if (!s_DialogueTerm.empty()) scene.CreateObject("Room dialogue").AddComponent<HeroRoomDialogue>();
        if (!s_Minigame.empty()) scene.CreateObject("Room minigame").AddComponent<HeroRoomMinigame>();
        if (!s_Cutscene.empty()) scene.CreateObject("Room cutscene").AddComponent<HeroRoomCutscene>();
        if (!s_SnowGlobeForm.empty()) scene.CreateObject("Room snow globe").AddComponent<HeroRoomSnowGlobe>();
        // The canvas carries the hero's bar: a second one would pulse the poison on him twice.
        IHealthBarLink* bars = HealthBarLink::Current();
        if (!bars) bars = &HealthBarCanvas::CreateStandIn(scene, HealthBar::kStartPermPips);
        DeathBackgroundCanvas::CreateStandIn(scene);   // the death circles over the room
        engine::SceneObject* heroObj = GameSessionController::player1.Get();
        if (Player* hero = heroObj ? heroObj->GetComponent<Player>() : nullptr) {
            // Test chunks start without the landing slam, unless the stage's own start landing is asked
            // for: then the room is made ready as a stage start makes its first level (the tower of dusk).
            hero->m_WillPlayDropLandAnim = false;
            if (s_StartLanding && level) {
                StageController* started = StageController::Instance();
                const auto& cutscenes = StageLinks::StageHooks().stageCutscenes;
                if (started && cutscenes) cutscenes(*started);
                scene.CreateObject("Room start landing").AddComponent<HeroRoomStartLanding>();
            }
            if (input) input->SetPlayerRef(hero);
            GiveHeroRoomItems(scene, *hero, bars->PlayerHealthBar());
            StageController* stage = StageController::Instance();
            // A decision room's characters come by their conditions, as in a stage (the spelunker's
            // payout for the bet given above).
            // A later world's start room is a stage's first level: its visitors are decided, then come.
            const bool laterWorldStart = level && GameSessionController::StageCountInRun > RoomBuildOptions::kStagesInWorld &&
                                         level->LevelName().find("start") != std::string::npos;
            if (laterWorldStart && stage && stage->m_LevelGenerator) stage->m_LevelGenerator->SetRandomEvents(false);
            // So does a sacrifice room's companion (with the questline staged: --questline).
            if (level && (level->m_SpecialType == SpecialRoomType::DECISION_ROOM || laterWorldStart || level->m_IsSacrificeRoom)) {
                if (const auto& check = StageFlowLinks::LevelHooks().checkCharacters) check(*level, false);
            }
            // The room counts as entered at the start: a tunnel entrance there gets its drill capsule,
            // once the camera frames the room (the capsule drops in above the view's middle).
            if (stage && level) {
                stage->Invoke("RoomRidurCapsule", kRoomCapsuleDelaySeconds, [stage, level] { stage->TrySpawnRidurCapsule(*level); });
            }
            if (s_Well && stage && stage->m_LevelGenerator) {
                stage->m_LevelGenerator->m_WellParameters = s_Well;
                // A lava well's room carries the lava under its marker, as the well's levels do.
                if (s_Well->lavaWell && level && level->m_HasLavaTide) {
                    if (!stage->m_LavaTide) stage->GetObject().AddComponent<LavaTide>();
                    if (stage->m_LavaTide) stage->m_LavaTide->Init(*level);
                }
                hero->AddGroundCallback([] {
                    if (StageController* current = StageController::Instance()) current->OnPlayerLandOnLandingPlatform();
                });
            }
            // A boss room is entered at the start, as a stage's camera passing into it enters it.
            if (level && level->m_IsBossLevel) {
                if (const auto& entered = LevelEntryLinks::Get().bossRoomEntered) entered(*level);
            }
        }
        if (level && !s_MoleThiefMode.empty() && StageController::Instance()) {
            // The room is the stage's first level; the thief comes as the stage's creation brings it.
            StageController& stage = *StageController::Instance();
            if (std::find(stage.levels.begin(), stage.levels.end(), level) == stage.levels.end()) stage.levels.push_back(level);
            using Enemies::Mole_Thief::MoleThief;
            MoleThief::ForcedAppearance() = s_MoleThiefMode == "quest" ? MoleThief::Appearance::QUEST : MoleThief::Appearance::RUN;
            MoleThief* thief = MoleThief::Create(stage);
            // The thief is the room's boss for --boss-health.
            if (thief && thief->enemy && s_BossHealth > 0) thief->enemy->m_Health = static_cast<float>(s_BossHealth);
        }
        if (!s_BossAdvanceFrames.empty()) scene.CreateObject("Room boss advance").AddComponent<HeroRoomBossAdvance>();
        if (s_GenieArenaRoom >= 0) scene.CreateObject("Room genie arena").AddComponent<HeroRoomGenieArena>();
        if (level && s_BossHealth > 0) {
            if (BossRoomEvents* room = BossRoomEvents::Of(level)) {
                const Boss* holder = room->GetObject().GetComponent<Boss>();
                Enemy* boss = holder ? holder->GetEnemy() : room->GetObject().GetComponent<Enemy>();
                if (boss && boss->m_IsBlackZiroveBoss && boss->StartingHealth <= 0.0f && boss->m_Health > 0.0f) {
                    auto& keep = scene.CreateObject("Room boss starting health").AddComponent<HeroRoomBossStartingHealth>();
                    keep.enemy = boss;
                    keep.templateHealth = boss->m_Health;
                }
                room->SetBossHealth(static_cast<float>(s_BossHealth));
            }
            scene.CreateObject("Room skeleton health").AddComponent<HeroRoomSkeletonHealth>();
        }
        if (level && s_BossBranch >= 0) {
            if (BossRoomEvents* room = BossRoomEvents::Of(level)) room->m_DefeatBranchOverride = s_BossBranch;
        }
    });
}

std::string DialogueField()
{
    if (DialogueBox::OpenCount() == 0) return "-";
    const DialogueBox* box = DialogueBox::Main();
    return box && box->IsActive() ? "open" : "closed";
}

// The end line's cutscene field: the playing cutscene's name, or none.
std::string CutsceneField()
{
    const InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
    if (!player || !player->IsPlaying()) return "none";
    return std::string(CutsceneObject::IdName(player->GetCurrentCutsceneID()));
}

std::string HeroStateLine()
{
    StageController* stage = StageController::Instance();
    Player* hero = stage ? stage->m_Player : nullptr;
    // Between two stages (inside the tunnel) no stage holds the hero, but the session still does.
    if (!hero) {
        if (engine::SceneObject* carried = GameSessionController::player1.Get()) hero = carried->GetComponent<Player>();
    }
    if (!hero || !hero->Anim()) return {};
    char pos[64];
    std::snprintf(pos, sizeof pos, "x=%.2f y=%.2f", hero->Position().x, hero->Position().y);
    std::string additive;
    for (const Animated::STATE& s : hero->Anim()->CurrentAdditiveStates()) {
        if (!additive.empty()) additive += ",";
        additive += std::to_string(s.id);
    }
    int dirt = 0;
    if (engine::World* world = engine::World::Current()) {
        for (Level* level : world->FindComponents<Level>()) {
            const TileGrid* grid = level->FrontTileGrid();
            for (int y = 0; grid && y < grid->Height(); ++y) {
                for (int x = 0; x < grid->Width(); ++x) {
                    const DiggableTile* cell = grid->GetDiggableTile(x, y, true);
                    dirt += cell && !cell->m_IsTriangle;
                }
            }
        }
    }
    const PlayerDeathSequence* sequence = hero->DeathSequence();
    const char* death = sequence && sequence->m_HasReachedDestination ? "panel"
                        : hero->IsState(Player::DEAD)                 ? "dead"
                        : hero->m_WillDie                             ? "pending"
                                                                      : "-";
    return "hero " + std::string(pos) + " unique=" + std::to_string(hero->UniqueState()) +
           " additive=" + (additive.empty() ? "-" : additive) + " health=" + std::to_string(StageController::Health()) + " " +
           PipsStateField(HealthBarLink::Current() ? HealthBarLink::Current()->PlayerHealthBar() : nullptr) +
           " dirt=" + std::to_string(dirt) + " death=" + death + " gold=" + std::to_string(StageController::GoldInRun) +
           " kills=" + std::to_string(Enemy::s_DefeatedCount) + " magic=" +
           (Inventory::Player1Inventory && Inventory::Player1Inventory->CurrentRelic() ? std::to_string(Inventory::GetCurrentMagic(1))
                                                                                       : std::string("-")) +
           " relic=" + CurrentRelicId() + " follow=" + FollowChainField() +
           " armour=" + (Inventory::Player1Inventory && Inventory::Player1Inventory->GetCurrentArmour()
                             ? Inventory::Player1Inventory->GetCurrentArmour()->m_ID
                             : std::string("-")) +
           " cogs=" + std::to_string(stage ? stage->m_TotalGearsCollectedInStage : 0) +
           " cutscene=" + CutsceneField() +   // mid-line: the line keeps ending with its boss field
           " familiars=" + FamiliarsField(*hero) + " dialogue=" + DialogueField() + " boss=" + BossRoomEvents::StateField();
}
