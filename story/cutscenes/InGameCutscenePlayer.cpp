#include "story/cutscenes/InGameCutscenePlayer.hpp"

#include <limits>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "save/Accessibility.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/input/InputSystem.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/links/SessionLink.hpp"
#include "gear/Familiar.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "save/RunHistory.hpp"
#include "story/feats/FeatsManager.hpp"
#include "ui/map/GearMenuMap.hpp"
#include "levelgen/LevelContentData.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/Player.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/RunCompletion.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/session/SessionServices.hpp"
#include "story/cutscenes/CutsceneActors.hpp"
#include "story/cutscenes/CutsceneComponents.hpp"
#include "story/cutscenes/CutsceneLinks.hpp"
#include "story/cutscenes/CutsceneObject.hpp"
#include "player/input/PlayerInput.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "items/Inventory.hpp"
#include "ui/screens/DiggingLogUI.hpp"
#include "save/SaveManager.hpp"
#include "stage/objects/CutsceneRooms.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/dialogue/CharacterDialogue.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/sequences/SkipButtonPositioning.hpp"
#include "story/sequences/SkippableSequence.hpp"
#include "story/credits/Credits.hpp"
#include "story/credits/CreditsBlock.hpp"
#include "ui/UICanvas.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"

namespace {


constexpr std::string_view kPlayerObjectName = "InGameCutscenePlayer";
constexpr std::string_view kTowerOfDuskRisenKey = "has tower of dusk risen";
constexpr std::string_view kFirstInputPlayer = "Player0";
// The terms of a credits flyby leg's cards, followed by the leg number.
constexpr std::string_view kCreditsHeaderPrefix = "CREDITS_HEADER_";
constexpr std::string_view kCreditsNamesPrefix = "CREDITS_NAMES_";
constexpr std::string_view kFlybyTitlePrefix = "CREDITS_FLYBY_TITLE_";
// The credits flyby's legs open half dark.
constexpr float kFlybyHalfFade = 0.5f;
// The post-credits clip's booleans for the figure companion beside the hero.
constexpr std::pair<std::string_view, Familiar::FamiliarType> kFigureBooleans[] = {
    {"amiibo delvar", Familiar::FamiliarType::Amiibo_Delvar},
    {"amiibo gold delvar", Familiar::FamiliarType::Amiibo_Gold_Delvar},
    {"amiibo kelbrin", Familiar::FamiliarType::Amiibo_Kelbrin},
    {"amiibo ostrum", Familiar::FamiliarType::Amiibo_Ostrum},
    {"amiibo zaphet", Familiar::FamiliarType::Amiibo_Zaphet},
};

InGameCutscenePlayer* s_Instance = nullptr;

void Log(std::string_view text, bool green)
{
    engine::Log::Info(std::string("<color=") + (green ? "#72b36f" : "#d1605a") + ">" + std::string(text) + "</color>");
}

std::string SeenKey(CutsceneObject::ID id) { return std::string(InGameCutscenePlayer::SEEN_CUTSCENE_KEY_PREFIX) + std::string(CutsceneObject::IdName(id)); }

} // namespace

InGameCutscenePlayer* InGameCutscenePlayer::Instance() { return s_Instance; }

InGameCutscenePlayer& InGameCutscenePlayer::Create()
{
    if (s_Instance) {
        s_Instance->StopCutscene(true);
        engine::Destroy(&s_Instance->GetObject());
        s_Instance = nullptr;
    }
    engine::SceneObject& object = engine::World::Get().CreateObject(std::string(kPlayerObjectName));
    engine::World::Get().DontDestroyOnLoad(object);
    s_Instance = &object.AddComponent<InGameCutscenePlayer>();
    InGameCutscenePlayer* player = s_Instance;
    player->m_LineIndexToken = DialogueBox::OnLineIndexEvent().Add([player](int index) { player->SetDialogueLineIndex(index); });
    SkippableSequence::Register(SkippableSequence::Slot::CUTSCENE_PLAYER, s_Instance);
    return *s_Instance;
}

void InGameCutscenePlayer::OnDestroy()
{
    // A freeze held by a cutscene that goes away with its player must not outlive it.
    if (m_IsPlaying) TimeScaleBypass::UnfreezeGame(kFreezeId);
    SkippableSequence::Unregister(SkippableSequence::Slot::CUTSCENE_PLAYER, this);
    if (m_LineIndexToken) DialogueBox::OnLineIndexEvent().Remove(m_LineIndexToken);
    if (s_Instance == this) s_Instance = nullptr;
}

void InGameCutscenePlayer::ResetRunParams()
{
    hasCreatedVaultEntrance = false;
    m_Runner.flags = NONE;
}

CutsceneObject::ID InGameCutscenePlayer::GetCurrentCutsceneID() const { return m_Current ? m_Current->m_ID : CutsceneObject::ID::NONE; }

int InGameCutscenePlayer::GetInt(std::string_view name) const
{
    auto it = m_Ints.find(name);
    return it == m_Ints.end() ? 0 : it->second;
}

// --- triggers and preloading ----------------------------------------------------------------

CutsceneTriggers::Facts InGameCutscenePlayer::CurrentFacts() const
{
    CutsceneTriggers::Facts f;
    const StageController* stage = StageController::Instance();
    if (stage && stage->m_LevelGenerator && stage->m_LevelGenerator->m_WellParameters) {
        f.well = stage->m_LevelGenerator->m_WellParameters->wellType;
    }
    f.creditsFlybyLoaded = GameSessionController::CREDITS_FLYBY_QUICK_LOAD;
    f.drillFlybyLoaded = GameSessionController::RIDUR_FLYBY_QUICK_LOAD();
    f.nightmareMode = GameSessionController::GameMode() == GameSessionController::GAME_MODE::ZIROVEMARE;
    f.nightmareLevel = DifficultySettings::DifficultyLevel();
    f.flybyLeg = GameSessionController::FLYBY_LEVEL_INDEX;
    f.theme = StageController::Theme;
    f.stage = StageController::Stage;
    const CutsceneTriggers::QuestAnswers& q = CutsceneTriggers::Quest();
    auto ask = [](const std::function<bool()>& answer) { return answer && answer(); };
    f.breakCogMachineActive = ask(q.breakCogMachineActive);
    f.hasBrokenCogMachine = ask(q.hasBrokenCogMachine);
    f.protectSkeletonKeyActive = ask(q.protectSkeletonKeyActive);
    f.owlFlownOffWithScrewdriver = ask(q.owlFlownOffWithScrewdriver);
    f.destroyDrillMachineActive = ask(q.destroyDrillMachineActive);
    f.heroHasFiveGems = ask(q.heroHasFiveGems);
    if (q.nextSnowGlobeSequence) f.nextSnowGlobeSequence = q.nextSnowGlobeSequence();
    if (q.snowGlobeFollowUp) f.snowGlobeFollowUp = q.snowGlobeFollowUp();
    f.hasPlayedScrapZiroveIntro = HasFlag(HAS_PLAYED_SCRAP_ZIROVE_INTRO);
    f.hasCreatedVaultEntrance = hasCreatedVaultEntrance;
    f.debugCutscene = DebugCutsceneID;
    return f;
}

bool InGameCutscenePlayer::CheckForCutscene(CutsceneObject::ID& id, Level*& outLevel, bool isEnteringLevel, Level* level)
{
    outLevel = level;
    id = CutsceneObject::ID::CUT_SNOW_1;
    if (!level && StageController::Instance()) level = StageController::Instance()->m_CurrentLevel;
    InGameCutscenePlayer* player = Instance();
    if (!level || !player) return false;
    outLevel = level;
    CutsceneTriggers::Facts facts = player->CurrentFacts();
    const std::optional<CutsceneTriggers::Due> due = CutsceneTriggers::Check(facts, *level, isEnteringLevel);
    player->hasCreatedVaultEntrance = facts.hasCreatedVaultEntrance;
    if (!due) return false;
    if (due->id == CutsceneObject::ID::ENCHANTRESS_END) player->DisablePlayer();
    id = due->id;
    outLevel = due->level;
    return true;
}

std::vector<CutsceneObject::ID> InGameCutscenePlayer::GetCutscenesToLoadForStage(ThemeId theme, int stage) const
{
    return CutsceneTriggers::CutscenesToLoadForStage(CurrentFacts(), theme, stage);
}

std::optional<TemporaryAssetLoader::ASSET_ID> InGameCutscenePlayer::IDToAssetID(CutsceneObject::ID id, bool convertFlyby)
{
    return CutsceneTriggers::IDToAssetID(id, convertFlyby, GameSessionController::FLYBY_LEVEL_INDEX);
}

void InGameCutscenePlayer::LoadCutscenesForStage(ThemeId theme, int stage)
{
    if (!TemporaryAssetLoader::Instance()) return;
    for (CutsceneObject::ID id : GetCutscenesToLoadForStage(theme, stage)) {
        // A cutscene with no group yet (not authored) is fetched, and found missing, when it is due.
        const std::optional<TemporaryAssetLoader::ASSET_ID> group = IDToAssetID(id, true);
        if (group && TemporaryAssetLoader::GetAssetByID(*group)) {
            TemporaryAssetLoader::LoadAssetAsync<CutsceneObject::CutsceneTemplateAsset>(*group, true);
        }
    }
    for (CUTSCENE_ADDITIONAL_OBJECT_ID kind : GetAdditionalObjectsToLoadForStage(theme, stage)) {
        if (TemporaryAssetLoader::GetAssetByID(IDToAssetID(kind))) {
            TemporaryAssetLoader::LoadAssetAsync<CutsceneActors::ActorAsset>(IDToAssetID(kind), true);
        }
    }
}

TemporaryAssetLoader::ASSET_ID InGameCutscenePlayer::IDToAssetID(CUTSCENE_ADDITIONAL_OBJECT_ID kind)
{
    using A = TemporaryAssetLoader::ASSET_ID;
    switch (kind) {
    case ADDITIONAL_OBJECT_DELVAR: return A::ADDITIONAL_OBJECT_DELVAR;
    case ADDITIONAL_OBJECT_RAVADA_VUZAZI: return A::ADDITIONAL_OBJECT_RAVADA_VUZAZI;
    case ADDITIONAL_OBJECT_AMULET: return A::ADDITIONAL_OBJECT_AMULET;
    case ADDITIONAL_OBJECT_ENCHANTRESS: return A::ADDITIONAL_OBJECT_ENCHANTRESS;
    case ADDITIONAL_OBJECT_THE_END_TEXT: break;
    }
    return A::ADDITIONAL_OBJECT_THE_END_TEXT;
}

std::vector<InGameCutscenePlayer::CUTSCENE_ADDITIONAL_OBJECT_ID> InGameCutscenePlayer::GetAdditionalObjectsToLoadForStage(ThemeId, int stage) const
{
    if (stage == 0 && willPlayPostCreditsCutscene) return {ADDITIONAL_OBJECT_THE_END_TEXT};
    return {};
}

namespace {
void UnloadActorGroups(bool all, CutsceneObject::ID id)
{
    using P = InGameCutscenePlayer;
    if (all || id == CutsceneObject::ID::ENCHANTRESS_END) {
        for (P::CUTSCENE_ADDITIONAL_OBJECT_ID kind : {P::ADDITIONAL_OBJECT_DELVAR, P::ADDITIONAL_OBJECT_RAVADA_VUZAZI,
                                                     P::ADDITIONAL_OBJECT_ENCHANTRESS, P::ADDITIONAL_OBJECT_AMULET}) {
            TemporaryAssetLoader::UnloadAsset(P::IDToAssetID(kind));
        }
    }
    if (all || id == CutsceneObject::ID::CREDITS_POST) TemporaryAssetLoader::UnloadAsset(P::IDToAssetID(P::ADDITIONAL_OBJECT_THE_END_TEXT));
}
} // namespace

void InGameCutscenePlayer::CreateAdditionalObjects(CutsceneObject::ID id)
{
    auto make = [&](CUTSCENE_ADDITIONAL_OBJECT_ID kind, engine::SceneObject* parent, engine::Vec3 at, bool onCanvas) -> engine::SceneObject* {
        const TemporaryAssetLoader::ASSET_ID group = IDToAssetID(kind);
        std::shared_ptr<const CutsceneActors::ActorAsset> asset;
        if (TemporaryAssetLoader::Instance() && TemporaryAssetLoader::GetAssetByID(group)) {
            asset = TemporaryAssetLoader::GetAsset<CutsceneActors::ActorAsset>(group, true);
        } else {
            // Without the loader (tools, tests) straight from the data folder, as the cutscenes are.
            const std::filesystem::path file = engine::Paths::DataPath() / CutsceneActors::kFolder /
                                               (std::string(TemporaryAssetLoader::AssetIdName(group)) + ".json");
            asset = CutsceneActors::ActorAsset::FromFileText(engine::Files::ReadText(file), file);
        }
        if (!asset) {
            Log("cutscene actor " + std::string(TemporaryAssetLoader::AssetIdName(group)) + " is missing; " +
                    std::string(CutsceneObject::IdName(id)) + " plays without it",
                false);
            return nullptr;
        }
        engine::SceneObject& object = CutsceneActors::Build(asset->data, parent, at, onCanvas);
        createdAdditionalObjects.push_back({id, kind, &object});
        return &object;
    };
    if (id == CutsceneObject::ID::CREDITS_POST) {
        UICanvas* canvas = UICanvas::UI();
        if (!canvas) {
            Log("CREDITS_POST: no canvas for the end text", false);
            return;
        }
        make(ADDITIONAL_OBJECT_THE_END_TEXT, &canvas->GetObject(), {0.0f, 53.0f, 0.0f}, true);
        return;
    }
    if (id != CutsceneObject::ID::ENCHANTRESS_END) return;
    const CameraController* camera = CameraController::Instance();
    const engine::Vec3 c = camera ? camera->GetObject().Position() : engine::Vec3{};
    make(ADDITIONAL_OBJECT_DELVAR, nullptr, {c.x - 96.0f, c.y + 32.0f, 0.0f}, false);
    // The real hero waits, hidden, where his figure stands.
    if (Player* hero = StageController::CurrentHero()) {
        engine::SceneObject& object = hero->GetObject();
        m_HeroBeforeActors = object.Position();
        object.SetActive(false);
        object.SetPosition(engine::Vec3{c.x - 96.0f, c.y + 32.0f, object.Position().z});
        if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(hero)) familiars->DisableAllFamiliars(false, true, false);
    }
    if (Inventory* inventory = Inventory::GetInventory(1)) inventory->SetAllFollowItemsActive(false);
    if (engine::SceneObject* ally = make(ADDITIONAL_OBJECT_RAVADA_VUZAZI, nullptr, {c.x + 96.0f, c.y + 32.0f, 0.0f}, false)) {
        ally->SetLocalScale({-1.0f, 1.0f, 1.0f});   // faces left, toward the hero
    }
    make(ADDITIONAL_OBJECT_ENCHANTRESS, nullptr, {c.x, c.y - 100.0f, 0.0f}, false);
    if (const auto& boss = CutsceneEnding::Stand().enchantressBossObject) {
        if (engine::SceneObject* real = boss()) real->SetActive(false);
    }
    make(ADDITIONAL_OBJECT_AMULET, nullptr, {c.x, c.y, 0.0f}, false);
}

std::vector<engine::SceneObject*> InGameCutscenePlayer::AdditionalObjectsOf(CutsceneObject::ID id) const
{
    std::vector<engine::SceneObject*> objects;
    for (const AdditionalObject& entry : createdAdditionalObjects) {
        if (engine::SceneObject* object = entry.object.Get(); object && entry.cutscene == id) objects.push_back(object);
    }
    return objects;
}

void InGameCutscenePlayer::CancelAdditionalObjects(CutsceneObject::ID id)
{
    DestroyAdditionalObjects(false, id);
    if (id != CutsceneObject::ID::ENCHANTRESS_END) return;
    // Everything the figures stood in for comes back where it was.
    if (Player* hero = StageController::CurrentHero()) {
        engine::SceneObject& object = hero->GetObject();
        if (m_HeroBeforeActors) object.SetPosition(*m_HeroBeforeActors);
        object.SetActive(true);
        if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(hero)) familiars->ReenableAllFamiliars(false);
    }
    m_HeroBeforeActors.reset();
    if (Inventory* inventory = Inventory::GetInventory(1)) inventory->SetAllFollowItemsActive(true);
    if (const auto& boss = CutsceneEnding::Stand().enchantressBossObject) {
        if (engine::SceneObject* real = boss()) real->SetActive(true);
    }
    Log("cutscene: the actors of ENCHANTRESS_END taken back", true);
}

void InGameCutscenePlayer::DestroyAdditionalObjects(bool isInterrupted, CutsceneObject::ID id)
{
    if (!isInterrupted && id == CutsceneObject::ID::NONE) return;
    std::erase_if(createdAdditionalObjects, [&](const AdditionalObject& entry) {
        if (!isInterrupted && entry.cutscene != id) return false;
        if (engine::SceneObject* object = entry.object.Get()) engine::Destroy(object);
        return true;
    });
}

void InGameCutscenePlayer::UnloadCutscenes(bool all, CutsceneObject::ID id)
{
    if (all) {
        // Runs to its end inside this call: the next stage's preload follows at once.
        if (SoundManager* sound = SoundManager::Instance()) sound->StopAllCutsceneSounds();
        for (engine::Handle<engine::SceneObject>& kept : persistentCutsceneInstances) {
            if (engine::SceneObject* object = kept.Get()) engine::Destroy(object);
        }
        persistentCutsceneInstances.clear();
        ReportLeftActors();
        if (!TemporaryAssetLoader::Instance()) return;
        for (int i = 0; i < CutsceneObject::kIdCount; ++i) {
            const auto each = static_cast<CutsceneObject::ID>(i);
            if (each == CutsceneObject::ID::NONE) continue;
            for (TemporaryAssetLoader::ASSET_ID group : CutsceneTriggers::GroupsOf(each)) TemporaryAssetLoader::UnloadAsset(group);
        }
        UnloadActorGroups(true, CutsceneObject::ID::NONE);
        return;
    }
    StartRoutine(UnloadRoutine(id));
}

engine::Routine InGameCutscenePlayer::UnloadRoutine(CutsceneObject::ID id)
{
    // A cutscene's last sounds ring out first; past 250 steps they are faded.
    for (int waited = 0; SoundManager::Instance() && SoundManager::Instance()->IsCutsceneSoundPlaying(); ++waited) {
        if (waited == 250) SoundManager::Instance()->FadeOutAllCutsceneSounds();
        co_await engine::NextFixedStep();
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->StopAllCutsceneSounds();
    ReportLeftActors();
    if (!TemporaryAssetLoader::Instance()) co_return;
    for (TemporaryAssetLoader::ASSET_ID group : CutsceneTriggers::GroupsOf(id)) TemporaryAssetLoader::UnloadAsset(group);
    UnloadActorGroups(false, id);
}

void InGameCutscenePlayer::ReportLeftActors() const
{
    if (createdAdditionalObjects.empty()) return;
    Log("Cutscenes were unloaded but there are still undestroyed additional objects:", false);
    for (const AdditionalObject& entry : createdAdditionalObjects) {
        if (const engine::SceneObject* object = entry.object.Get()) Log(object->Name(), false);
    }
}

std::optional<CutsceneObject::CutsceneTemplate> InGameCutscenePlayer::FetchTemplate(CutsceneObject::ID id) const
{
    // Through the loader when the game has one and knows the group (a preloaded group comes at
    // once, another is loaded now); straight from the data folder otherwise.
    const std::optional<TemporaryAssetLoader::ASSET_ID> group = IDToAssetID(id, true);
    if (TemporaryAssetLoader::Instance() && group && TemporaryAssetLoader::GetAssetByID(*group)) {
        std::shared_ptr<const CutsceneObject::CutsceneTemplateAsset> asset =
            TemporaryAssetLoader::GetAsset<CutsceneObject::CutsceneTemplateAsset>(*group, true);
        if (!asset) return std::nullopt;
        CutsceneObject::CutsceneTemplate t = asset->data;
        t.m_ID = id;   // the flyby legs share one file
        return t;
    }
    return CutsceneObject::LoadCutsceneTemplate(id);
}

// --- music ------------------------------------------------------------------------------------

bool InGameCutscenePlayer::ShouldFadeOutMusic() const
{
    const bool flyby = GameSessionController::RIDUR_FLYBY_QUICK_LOAD() || GameSessionController::CREDITS_FLYBY_QUICK_LOAD;
    if (!m_IsPlaying && ((flyby && GameSessionController::FLYBY_LEVEL_INDEX == 1) || willPlayPreCreditsCutscene ||
                         willPlayPostCreditsCutscene)) {
        return true;
    }
    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    if (HasFlag(HAS_PLAYED_SCRAP_ZIROVE_INTRO) && level) {
        const SpecialRoomType type = level->m_SpecialType;
        const bool bossSide = type == SpecialRoomType::BOSS || type == SpecialRoomType::MAGIC_BAG ||
                              type == SpecialRoomType::POST_BOSS || type == SpecialRoomType::DECISION_ROOM;
        const auto& gem = CutsceneTriggers::Quest().heroHasBossGem;
        const bool hasGem = gem && (gem(ThemeId::HIVE) || gem(ThemeId::MAGIC_LANDFILL));
        if (!bossSide && !hasGem) return true;   // the way from the intro to the boss is silent
    }
    if (m_Current && m_Current->noMusic) return true;
    if (shouldFadeOutMusic) return true;
    return level && level->m_SpecialType == SpecialRoomType::VAULT && HasFlag(HAS_TRIGGERED_DK_ENDING);
}

bool InGameCutscenePlayer::ShouldPlayCutsceneMusic(std::string& bgm, bool& loops) const
{
    loops = true;
    if (m_Current && !m_Current->musicName.empty()) {
        bgm = m_Current->musicName;
        loops = bgm != "bgm_cut_ridur_emerge_highscore" && bgm != "bgm_cut_postcredits";
        return true;
    }
    if (GameSessionController::RIDUR_FLYBY_QUICK_LOAD()) {
        bgm = "bgm_cut_ridur_escape";
        return true;
    }
    if (GameSessionController::CREDITS_FLYBY_QUICK_LOAD) {
        bgm = "bgm_cut_credits";
        return true;
    }
    bgm.clear();
    return false;
}

// --- the heroes -------------------------------------------------------------------------------

bool InGameCutscenePlayer::IsHitFromVaultEntranceCutscene(const engine::SceneObject* source)
{
    const StageController* stage = StageController::Instance();
    if (!stage || !stage->m_CurrentLevel || stage->m_CurrentLevel->m_SpecialType != SpecialRoomType::VAULT_ENTRANCE) return false;
    return source && source->GetComponentInParent<CutsceneObject::Component>(true) != nullptr;
}

bool InGameCutscenePlayer::IsAnyInputDown()
{
    if (const auto& console = StageFlowLinks::LevelHooks().consoleShown; console && console()) return false;
    engine::InputSystem* input = engine::InputSystem::Current();
    if (!input) return false;
    if (input->GetKeyDown(engine::KeyCode::P) || input->GetKeyDown(engine::KeyCode::ESCAPE)) return false;
    engine::InputPlayer* first = input->GetPlayer(kFirstInputPlayer);
    if (first && (first->GetButtonDown("plus") || first->GetButtonDown("minus"))) return false;
    return TapOrClickWentDown(*input) || (first && first->GetAnyButtonDown());
}

bool InGameCutscenePlayer::TapOrClickWentDown(const engine::InputSystem& input)
{
    for (int i = 0; i < input.TouchCount(); ++i) {
        if (input.GetTouch(i).phase == engine::TouchPhase::BEGAN) return true;
    }
    return input.GetMouseButtonDown(0);
}

void InGameCutscenePlayer::DisablePlayer()
{
    const StageController* stage = StageController::Instance();
    if (!stage) return;
    for (int p : {1, 2}) {
        if (Player* hero = stage->GetPlayer(p)) hero->GetObject().SetActive(false);
    }
}

// --- seen cutscenes ---------------------------------------------------------------------------

bool InGameCutscenePlayer::HasPlayerSeenCutscene(CutsceneObject::ID id) { return SaveManager::GetInt(SeenKey(id), 0) == 1; }
void InGameCutscenePlayer::SavePlayerSeenCutscene(CutsceneObject::ID id) { SaveManager::SetInt(SeenKey(id), 1); }
bool InGameCutscenePlayer::IsSkippingSeenCutscenes() { return CutsceneRooms::IsSkippingSeenCutscenes(); }
void InGameCutscenePlayer::SetSkippingSeenCutscenes(bool skip) { CutsceneRooms::SetSkippingSeenCutscenes(skip); }
bool InGameCutscenePlayer::SkippingSeenCutscenesPreventsCutscenePlaying(CutsceneObject::ID id)
{
    return id == CutsceneObject::ID::SCRAP_ZIROVE_INTRO || id == CutsceneObject::ID::ENCHANTRESS_END;
}

CutsceneEnding::ChainFacts InGameCutscenePlayer::ChainFactsNow(bool skipped) const
{
    CutsceneEnding::ChainFacts facts;
    facts.skipSeenOption = IsSkippingSeenCutscenes();
    facts.seen = [](CutsceneObject::ID id) { return HasPlayerSeenCutscene(id); };
    facts.nightmareMode = GameSessionController::GameMode() == GameSessionController::GAME_MODE::ZIROVEMARE;
    facts.nightmareLevel = DifficultySettings::DifficultyLevel();
    facts.skipped = skipped;
    facts.flybyLeg = GameSessionController::FLYBY_LEVEL_INDEX;
    return facts;
}

CutsceneObject::ID InGameCutscenePlayer::AdvanceGameStateFromCutscene(CutsceneObject::ID id, bool skipped)
{
    const std::vector<CutsceneObject::ID> chain = CutsceneEnding::Chain(id, ChainFactsNow(skipped));
    for (CutsceneObject::ID each : chain) SetGameStateToAfterCutscene(each);
    SaveManager::Save();   // a seen cutscene stays seen after a crash
    return chain.back();
}

void InGameCutscenePlayer::SetGameStateToAfterCutscene(CutsceneObject::ID id)
{
    using CutsceneObject::ID;
    if (CutsceneEnding::WritesSeenKey(id, GameSessionController::FLYBY_LEVEL_INDEX)) SavePlayerSeenCutscene(id);
    Log("SetGameStateToAfterCutscene: " + std::string(CutsceneObject::IdName(id)), true);
    const CutsceneEnding::Answers& answers = CutsceneEnding::Stand();
    StageController* stage = StageController::Instance();
    Player* hero = StageController::CurrentHero();
    switch (id) {
    case ID::CUT_SNOW_2:
        if (answers.unlockRavadaVuzazi) answers.unlockRavadaVuzazi();
        // Placed again in case the clip's own event did not (a skip): she is made once.
        CutsceneObject::CutSnow2SpawnRavadaVuzaziStatic();
        break;
    case ID::SCRAP_ZIROVE_INTRO: {
        Level* bossLevel = nullptr;
        if (stage) {
            for (Level* level : stage->levels) {
                if (level && level->m_SpecialType == SpecialRoomType::BOSS) {
                    bossLevel = level;
                    break;
                }
            }
        }
        if (bossLevel) {
            if (StageController::Theme == ThemeId::MAGIC_LANDFILL) {
                SetScrapBagShown(bossLevel, true);
            } else {
                SetBossFiguresShown(bossLevel, true);
            }
        }
        AddFlag(HAS_PLAYED_SCRAP_ZIROVE_INTRO);
        break;
    }
    case ID::ZORID_OZAVUV_END:
    case ID::ZORID_OZAVUV_END_TRUE_FAIL:
        trueCutscenes = false;
        DKBagInstance = {};
        RunCompletion::OnCompleteRun(false);
        StageController::CompleteWorld(ThemeId::DK_CASTLE);
        break;
    case ID::RIDUR_FLYBY:
        // The companions stay behind for the last leg.
        if (GameSessionController::FLYBY_LEVEL_INDEX == 6) {
            if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(hero)) familiars->DisableAllFamiliars(false, false, false);
        }
        break;
    case ID::CREDITS_PRE:
        CutsceneObject::TryUnlockTimePlayedFeatStatic();
        if (trueCutscenes) SaveManager::SetInt(kTowerOfDuskRisenKey, 1);
        if (answers.resetFireflies) answers.resetFireflies();
        break;
    case ID::CREDITS_POST:
        trueCutscenes = false;
        isEndOfGameSequence = false;
        shouldFadeOutMusic = true;
        break;
    case ID::BREAK_COG_MACHINE_SUCCEED:
        if (answers.completeSubquest) answers.completeSubquest("break cog machine");
        break;
    case ID::PROTECT_SKELETON_KEY_SUCCEED:
        if (answers.completeSubquest) answers.completeSubquest("protect skeleton key");
        break;
    case ID::ENCHANTRESS_INTRO:
        if (stage && stage->m_CurrentLevel) CutsceneLinks::Get().tombRoomEvent(*stage->m_CurrentLevel, CutsceneLinks::TombRoomOp::OPEN_FLOOR);
        break;
    case ID::VAULT_ENTRANCE:
        // A skipped entrance never reaches its timeline's floor opening: the floor opens here (once).
        CutsceneObject::OpenVaultFloorOf(m_Level ? m_Level : (stage ? stage->m_CurrentLevel : nullptr));
        break;
    case ID::ZORID_OZAVUV_END_TRUE:
        if (answers.deactivateDrillBoss) answers.deactivateDrillBoss();
        if (hero) hero->PlayAnimation("idle", true);
        if (engine::SceneObject* bag = DKBagInstance.Get()) bag->SetActive(false);
        DKBagInstance = {};
        if (hero) {
            hero->FullyHeal(true, false, true, true);
            hero->SetInvincible(0, false);
        }
        StageController::CompleteWorld(ThemeId::DK_CASTLE);
        break;
    case ID::ENCHANTRESS_END:
        trueCutscenes = true;
        RunCompletion::OnCompleteRun(true);
        break;
    case ID::RIDUR_FLYBY_SMELT_AMBUSH:
        ReenablePlayer(false);
        shouldFadeOutMusic = true;
        break;
    default: break;
    }
}

CutsceneEnding::SceneChangeData InGameCutscenePlayer::GetSceneChangeData(CutsceneObject::ID id, bool skipped) const
{
    return CutsceneEnding::GetSceneChangeData(id, ChainFactsNow(skipped), GameSessionController::FLYBY_LEVEL_INDEX);
}

namespace {
// A black fade to the game scene, or, without a screen transition (headless tools), at once.
void AfterBlackFade(const std::string& what, std::function<void()> onFaded)
{
    TransitionController* transition = TransitionController::Instance();
    if (transition && transition->FadeIn(TransitionController::SCENE::GAME, onFaded)) return;
    engine::Log::Warning("cutscene scene change: no screen transition; " + what + " at once");
    onFaded();
}
} // namespace

void InGameCutscenePlayer::ProcessSceneChange(const CutsceneEnding::SceneChangeData& change)
{
    using Session = GameSessionController;
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    const int legs = change.isRidurFlyby ? (hooks.drillFlybyCount ? hooks.drillFlybyCount() : 0)
                                         : static_cast<int>(CutsceneEnding::CreditFlybyData.size());
    const std::string name = CutsceneEnding::SceneChangeName(change, Session::FLYBY_LEVEL_INDEX, legs);
    if (!name.empty()) Log("cutscene scene change: " + name, true);
    if (change.returnToTitleScreenAndResetCutsceneStatics) {
        AfterBlackFade("the title", [] { StageController::ResetGameFromStart(true, true, true, false, false); });
    } else if (change.willMoveToNextWorldForFlyby) {
        StageController::MoveToNextWorldForFlyby(change.isRidurFlyby);
    } else if (change.blackZiroveLevel) {
        Session::RIDUR_FLYBY_QUICK_LOAD() = false;
        Session::FLYBY_LEVEL_INDEX = 0;
        const std::shared_ptr<const LevelContentData> content = LevelContentData::Instance;
        if (content && content->m_BlackZiroveBossLevel) {
            Session::TestChunk = content->m_BlackZiroveBossLevel->Text();
            Session::TestChunkType = Session::TEST_CHUNK_TYPE::BLACK_ZIROVE;
        } else {
            engine::Log::Error("cutscene scene change: the level catalogue has no black zirove boss level; the next stage is a plain one");
        }
        AfterBlackFade("the black zirove's level", [] {
            ClearScreenEffects(true);
            if (StageController* current = StageController::Instance()) {
                current->MoveToNextStage(ThemeId::SMELT_WORKS, 1, false, false, true);
            } else {
                SessionServices::Story().SetEndOfGameSequence(false);
            }
        });
    }
}

void InGameCutscenePlayer::ApplyEndAtOnce(CutsceneObject::ID id)
{
    ProcessSceneChange(GetSceneChangeData(AdvanceGameStateFromCutscene(id)));
}

// --- playing ----------------------------------------------------------------------------------

bool InGameCutscenePlayer::PlayCutscene(CutsceneObject::ID id, Level* level)
{
    const std::string name(CutsceneObject::IdName(id));
    if (id == CutsceneObject::ID::NONE) {
        engine::Log::Warning("PlayCutscene asked for no cutscene; nothing plays");
        return false;
    }
    if (m_IsPlaying) {
        Log("PlayCutscene: " + name + " refused while " + std::string(CutsceneObject::IdName(GetCurrentCutsceneID())) +
                " plays",
            false);
        return false;
    }
    // A developer switch; only developer runs read it, and the game still moves on past the cutscene.
    if (GameSessionController::DeveloperMode && SaveManager::GetInt(kDisableCutscenesKey, 0) == 1) {
        Log("cutscenes are switched off: " + name + " skipped", false);
        ApplyEndAtOnce(id);
        return false;
    }
    if (SkippingSeenCutscenesPreventsCutscenePlaying(id) && IsSkippingSeenCutscenes() && HasPlayerSeenCutscene(id)) {
        Log("IsSkippingSeenCutscene: " + name, true);
        DestroyAdditionalObjects(false, id);
        UnloadCutscenes(false, id);
        ApplyEndAtOnce(id);
        return false;
    }
    std::optional<CutsceneObject::CutsceneTemplate> loaded = FetchTemplate(id);
    if (!loaded) {
        Log("no cutscene " + name + " to play; the game moves on past it", false);
        ApplyEndAtOnce(id);
        return false;
    }
    Log("playing cutscene " + name, true);
    m_Current = std::move(loaded);
    m_HasEnded = false;
    m_IsPlaying = true;
    // The camera keeps every enemy while the drill flies by.
    SessionLink::DrillFlybyPlaying() = id == CutsceneObject::ID::RIDUR_FLYBY;
    m_Runner.shouldAdvance = false;
    DebugCutsceneID = CutsceneObject::ID::NONE;
    m_Runner.curDialogueIndex = -1;
    m_Runner.isSkippable = true;
    m_Ints.clear();
    m_Level = level ? level : (StageController::Instance() ? StageController::Instance()->m_CurrentLevel : nullptr);
    ClearScreenEffects(true);
    OnBeforeCreateCutscene(id);
    // The drill's flyby is made at the frame's end, once the frames before it have drawn; the others now.
    if (id != CutsceneObject::ID::RIDUR_FLYBY) {
        MakeInstance();
        OnAfterCreateCutscene();
    }
    StartRoutine(PlayRoutine(m_Level));
    return true;
}

engine::Routine InGameCutscenePlayer::PlayRoutine(Level* level)
{
    if (m_Current->m_ID == CutsceneObject::ID::RIDUR_FLYBY) {
        co_await engine::EndOfFrame{};
        if (!m_IsPlaying || !m_Current) co_return;
        MakeInstance();
        co_await engine::EndOfFrame{};
        if (!m_IsPlaying || !m_Current) co_return;
        OnAfterCreateCutscene();
    }
    if (m_Current->isSkippable) SkippableSequence::ListenForSkip(*this, *this, [this] { SkipCutscene(); });
    if (m_Current->m_ID == CutsceneObject::ID::CREDITS_POST) {
        // The end text waits, hidden, for its step.
        CreateAdditionalObjects(CutsceneObject::ID::CREDITS_POST);
        for (const AdditionalObject& entry : createdAdditionalObjects) {
            if (entry.kind != ADDITIONAL_OBJECT_THE_END_TEXT) continue;
            if (engine::SceneObject* text = entry.object.Get()) text->SetActive(false);
        }
    }
    // The cutscene's own track (or its silence) takes over from the stage's.
    if (StageController::Instance()) StageController::Instance()->UpdateMusic(false);
    if (m_Current->startDelay > 0.0f) co_await engine::WaitSeconds(m_Current->startDelay);
    // The heads-up display makes way for the cutscene.
    if (UICanvas* canvas = UICanvas::UI(); canvas && m_Current->slideHUD && canvas->m_HudIsInside) {
        canvas->SlideHud(false);
        if (m_Current->waitForHudSlide) {
            co_await engine::WaitUntil([c = engine::Handle<UICanvas>(canvas)] { return !c || !c->m_HudIsInside; });
        }
    }
    Log("starting cutscene sequence " + (level ? level->Name() : std::string("none")) + " " +
            std::to_string(GameSessionController::FLYBY_LEVEL_INDEX),
        true);
    co_await m_Runner.Run(m_Current->sequence);
    StopCutscene(false);
}

bool InGameCutscenePlayer::IsSkippingScrollingCredits() const
{
    return m_Current && m_Current->m_ID == CutsceneObject::ID::CREDITS_POST && HasFlag(IS_SCROLLING_CREDITS);
}

void InGameCutscenePlayer::SkipCutscene()
{
    if (!m_IsPlaying) return;
    CloseDialogue();
    // A skip of the credits roll keeps the steps waiting for the roll's end.
    const bool credits = IsSkippingScrollingCredits();
    if (!credits) StopAllRoutines();
    SkippableSequence::OnSkippableSequenceStartSkip(*this);
    if (m_Current && (!m_Current->musicName.empty() || m_Current->fadeOutGameMusicOnSkip)) {
        m_Current->noMusic = true;
        m_Current->musicName.clear();
        if (StageController::Instance()) StageController::Instance()->UpdateMusic(false);
    }
    // The swipe covers the screen first; the end (or the roll's) goes on behind it.
    StartRoutine(SkippableSequence::Swipe(true, [this] {
        if (IsSkippingScrollingCredits()) {
            StartRoutine(OnSkipScrollingCredits());
        } else {
            StopCutscene(false);
        }
    }));
}

void InGameCutscenePlayer::StopCutscene(bool isInterrupted)
{
    // Released before anything else: a skip between a freeze and its release must not leave the
    // game frozen, nor the waits of the end in game time stalled.
    TimeScaleBypass::UnfreezeGame(kFreezeId);
    if (m_HasScrollCor) StopScrollingCredits();
    StopAllRoutines();
    if (isInterrupted) {
        DKBagInstance = {};
        SkippableSequence::OnSkippableSequenceStop(*this);
        DestroyAdditionalObjects(true, CutsceneObject::ID::NONE);
    } else if (m_Current) {
        DestroyAdditionalObjects(false, m_Current->m_ID);
    }
    // A second stop while the first one's waits run would leave the cutscene playing for ever:
    // it finishes that end at once.
    if (m_StopRunning) {
        FinishStop(m_Current ? m_Current->m_ID : CutsceneObject::ID::NONE, isInterrupted);
        return;
    }
    if (!m_Current || m_HasEnded) return;
    m_HasEnded = true;
    if (CutsceneObject::Component* instance = m_Instance.Get()) instance->HasEnded = true;
    StartRoutine(StopRoutine(isInterrupted));
}

engine::Routine InGameCutscenePlayer::StopRoutine(bool isInterrupted)
{
    m_StopRunning = true;
    const bool skipping = IsSkippingSequence();
    const CutsceneObject::CutsceneTemplate& cutscene = *m_Current;
    const CutsceneObject::ID id = cutscene.m_ID;
    if (CameraController* camera = CameraController::Instance()) {
        camera->SetIgnoreTimeScale(false);
        camera->StopCameraOnManualTarget();
    }
    CloseDialogue();
    if (SkipButtonPositioning* skipButton = SkippableSequence::Canvas().m_SkipSequenceButtonPositioning.Get()) {
        skipButton->GetObject().SetActive(false);
    }
    if (!isInterrupted) {
        if (!skipping) {
            if (cutscene.slideHUDBackOnEnd) SlideHudIn();
            if (cutscene.reenablePlayerOnEnd) ReenablePlayer(true);
        }
        // The flybys and credits hid the follow items at their start; an end, watched or skipped, brings them back.
        if (Inventory* inventory = Inventory::GetInventory(1)) inventory->SetAllFollowItemsHidden(false);
    }
    // A skip keeps its own covering swipe; the cutscene's effects go.
    if (isInterrupted || cutscene.clearScreenEffectsOnEnd || skipping) ClearScreenEffects(!skipping);
    std::optional<CutsceneObject::SkipAnchor> heroTo;
    if (skipping && cutscene.skippedDelvarAnchor) {
        heroTo = cutscene.skippedDelvarAnchor;
        if (m_Level) {
            heroTo->x += m_Level->GetObject().Position().x;
            heroTo->y += m_Level->GetObject().Position().y;
        }
    }
    // A skip can leave the state the cutscene would have ended in: its template, where the cutscene stood.
    std::optional<std::pair<std::string, engine::Vec3>> skippedState;
    if (skipping) {
        if (CutsceneObject::Component* instance = m_Instance.Get(); instance && !cutscene.skippedPrefab.empty()) {
            skippedState.emplace(cutscene.skippedPrefab, instance->GetObject().Position());
            // The state left in its place may draw on the cutscene's art: the group stays to the
            // next stage's unload.
            m_PendingUnload = false;
        }
        OnSkip();
    }
    // A cutscene authored to stay keeps its object to the next stage's unload; a skip or an
    // interruption takes it.
    if (CutsceneObject::Component* instance = m_Instance.Get()) {
        if (!isInterrupted && !skipping && cutscene.dontDestroyOnEnd) {
            persistentCutsceneInstances.push_back(&instance->GetObject());
            m_PendingUnload = false;
        } else {
            engine::Destroy(&instance->GetObject());
        }
    }
    m_Instance = {};
    const CutsceneObject::ID effective = isInterrupted ? CutsceneObject::ID::NONE : AdvanceGameStateFromCutscene(id, skipping);
    // Kept on the player: a second stop that finishes this end at once still moves the game on.
    m_PendingSceneChange = GetSceneChangeData(effective, skipping);
    if (skipping && cutscene.skipBehaviour == CutsceneObject::SKIP_BEHAVIOUR::BACK_TO_SCENE) {
        // The game is put back behind the covering swipe, then uncovered.
        co_await engine::WaitSeconds(0.5f);
        CutsceneParticleEffect::RemoveAllCutsceneParticles();
        ReenablePlayer(false);
        if (Player* hero = StageController::CurrentHero(); hero && heroTo) {
            const engine::Vec3 at = hero->GetObject().Position();
            hero->GetObject().SetPosition({heroTo->x, heroTo->y, at.z});
            hero->FlipImmediate(heroTo->facingRight);
            CutsceneObject::SnapFollowersStatic(true, true);
            Log("cutscene skipped: hero put back at " + std::to_string(static_cast<int>(heroTo->x)) + "," +
                    std::to_string(static_cast<int>(heroTo->y)),
                true);
        }
        // The view goes back to the hero, still.
        if (CameraController* camera = CameraController::Instance()) {
            camera->StopScreenShake();
            camera->GetTarget();
            camera->SetCameraOnTarget();
        }
        co_await engine::WaitSeconds(0.5f);
        SkippableSequence::OnSkippableSequenceResumeGame(*this);
        if (skippedState) MakeSkippedState(skippedState->first, skippedState->second);
        co_await engine::NextFrame{};
        co_await SkippableSequence::Swipe(false, {});
        if (cutscene.slideHUDBackOnEnd) SlideHudIn();
        ReenablePlayer(true);
    }
    FinishStop(id, isInterrupted);
}

void InGameCutscenePlayer::OnSkip()
{
    const CutsceneObject::ID id = GetCurrentCutsceneID();
    if (id != CutsceneObject::ID::ENCHANTRESS_INTRO) return;
    // The skipped intro's tomb rooms are left as its clip leaves them: without their floor.
    if (CutsceneObject::Component* instance = m_Instance.Get()) instance->DisableTombRoomFloor();
}

void InGameCutscenePlayer::MakeSkippedState(const std::string& templateName, engine::Vec3 at)
{
    engine::SceneObject* state = engine::Templates::Has(templateName) ? engine::Templates::TryInstantiate(templateName, at) : nullptr;
    if (!state) {
        Log("cutscene skipped: no template \"" + templateName + "\" for the state it leaves; none is made", false);
        return;
    }
    persistentCutsceneInstances.push_back(state);
}

void InGameCutscenePlayer::FinishStop(CutsceneObject::ID id, bool isInterrupted)
{
    const CutsceneEnding::SceneChangeData change = m_PendingSceneChange;
    m_PendingSceneChange = {};
    const bool unload = m_PendingUnload || isInterrupted;
    m_PendingUnload = true;
    m_StopRunning = false;
    if (CutsceneObject::Component* instance = m_Instance.Get()) engine::Destroy(&instance->GetObject());
    m_Instance = {};
    m_Current.reset();
    m_Level = nullptr;
    m_IsPlaying = false;
    SessionLink::DrillFlybyPlaying() = false;
    ShouldSnapHUDOutside = false;
    if (id != CutsceneObject::ID::NONE && unload) UnloadCutscenes(false, id);
    ProcessSceneChange(change);
    SkippableSequence::OnSkippableSequenceStop(*this);
    if (!isInterrupted && StageController::Instance()) StageController::Instance()->UpdateMusic(false);
    shouldFadeOutMusic = false;
}

// What a cutscene changes in the game before its object is made.
void InGameCutscenePlayer::OnBeforeCreateCutscene(CutsceneObject::ID id)
{
    using CutsceneObject::ID;
    StageController* stage = StageController::Instance();
    const CutsceneEnding::Answers& answers = CutsceneEnding::Stand();
    const bool flybyOrCredits = id == ID::RIDUR_FLYBY || id == ID::CREDITS_PRE || id == ID::CREDITS_POST || id == ID::CREDITS_FLYBY;
    if (flybyOrCredits) CutsceneObject::HideFollowItemsStatic();
    // The hero keeps his input in the cutscenes he plays on in; in the others it is taken at once.
    if (id != ID::SCRAP_ZIROVE_INTRO && id != ID::VAULT_ENTRANCE && id != ID::ENCHANTRESS_INTRO) DisablePlayerInput();
    ShouldSnapHUDOutside = flybyOrCredits;
    switch (id) {
    case ID::SCRAP_ZIROVE_INTRO:
        // The boss room beyond the connection is made live ahead of the cutscene.
        if (stage && stage->m_CurrentLevel && !stage->m_CurrentLevel->m_NextLevels.empty()) {
            const Level* next = stage->m_CurrentLevel->m_NextLevels.front();
            if (next && !next->m_NextLevels.empty() && next->m_NextLevels.front()) stage->ActivateLevel(*next->m_NextLevels.front(), false);
        }
        break;
    case ID::BREAK_COG_MACHINE_SUCCEED:
    case ID::PROTECT_SKELETON_KEY_SUCCEED:
        if (Player* hero = StageController::CurrentHero()) hero->FlipImmediate(true);
        break;
    case ID::CUT_SNOW_1:
    case ID::CUT_SNOW_2:
        // The snow globe's flash hands over to the cutscene under white.
        SetCutsceneScreenFade(engine::Color::White(), 1.0f, true);
        if (id == ID::CUT_SNOW_2 && answers.markCutSnow2Played) answers.markCutSnow2Played();
        break;
    case ID::ZORID_OZAVUV_END:
    case ID::ZORID_OZAVUV_END_TRUE_FAIL:
        // The maps show the castle done before the flyby leaves it.
        GearMenuMap::CompleteWorld(static_cast<int>(ThemeId::DK_CASTLE));
        break;
    case ID::CREDITS_PRE:
        willPlayPreCreditsCutscene = false;
        HideOverworldOwl();
        FillScreenWithSwipe();
        break;
    case ID::RIDUR_FLYBY:
    case ID::RIDUR_FLYBY_SMELT_AMBUSH:
        // A flyby leg opens under the swipe its scene change left; its steps uncover it.
        FillScreenWithSwipe();
        break;
    case ID::CREDITS_POST:
        FillScreenWithSwipe();
        willPlayPostCreditsCutscene = false;
        HideOverworldOwl();
        break;
    case ID::ENCHANTRESS_END:
        if (m_Level) CutsceneLinks::Get().tombRoomEvent(*m_Level, CutsceneLinks::TombRoomOp::DISABLE_BALL_OF_VINES);
        CutsceneObject::DestroyCutscenesOfID(ID::ENCHANTRESS_INTRO);
        CutsceneObject::SnapFollowersStatic(true, true);
        if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(StageController::CurrentHero())) familiars->ResetLayering();
        break;
    case ID::CREDITS_FLYBY:
        // The first leg comes out of black; the later ones out of the swipe, half dark.
        if (GameSessionController::FLYBY_LEVEL_INDEX == 1) {
            SetCutsceneScreenFade(engine::Color::Black(), 1.0f, true);
        } else {
            SetCutsceneScreenFade(engine::Color::Black(), kFlybyHalfFade, true);
            FillScreenWithSwipe();
        }
        break;
    default: break;
    }
}

void InGameCutscenePlayer::HideOverworldOwl()
{
    const auto& owl = CutsceneEnding::Stand().overworldOwl;
    if (engine::SceneObject* object = owl ? owl() : nullptr) {
        object->SetActive(false);
        Log("cutscene: the hub's owl put away", true);
    }
}

namespace {
const char* ShownWord(bool shown) { return shown ? "shown" : "hidden"; }
} // namespace

void InGameCutscenePlayer::SetBossFiguresShown(Level* level, bool shown)
{
    engine::SceneObject* boss = level ? level->m_Boss.Get() : nullptr;
    const Enemy* enemy = boss ? boss->GetComponent<Enemy>() : nullptr;
    if (enemy && enemy->m_Anim) {
        enemy->m_Anim->GetObject().SetActive(shown);
        Log(std::string("cutscene: the boss's picture ") + ShownWord(shown), true);
    }
    const auto& partner = CutsceneEnding::Stand().hiveBossPartner;
    if (engine::SceneObject* bug = partner ? partner() : nullptr) {
        bug->SetActive(shown);
        Log(std::string("cutscene: the hive partner ") + ShownWord(shown), true);
    }
}

void InGameCutscenePlayer::SetScrapBagShown(Level* level, bool shown)
{
    const auto& find = CutsceneEnding::Stand().scrapBossBag;
    if (engine::SceneObject* bag = find && level ? find(level) : nullptr) {
        bag->SetActive(shown);
        Log(std::string("cutscene: the scrap boss's bag ") + ShownWord(shown), true);
    }
}

// What the new object is told by its cutscene's id.
void InGameCutscenePlayer::OnAfterCreateCutscene()
{
    using CutsceneObject::ID;
    CutsceneObject::Component* instance = m_Instance.Get();
    if (!instance) return;
    switch (instance->m_ID) {
    case ID::SCRAP_ZIROVE_INTRO: {
        if (CameraController* camera = CameraController::Instance()) camera->SetYOffset(30.0f, false);
        // The cutscene's own figures stand in for the boss's: in the hive its zirove and partner bug,
        // elsewhere the bag the scrap boss drops in with.
        const bool hive = StageController::Theme == ThemeId::HIVE;
        instance->SetBool("is in hive", hive);
        for (std::string_view figure : {"hive zirove", "zerar"}) {
            if (engine::SceneObject* child = instance->GetObject().FindChild(figure)) child->SetActive(hive);
        }
        if (hive) {
            SetBossFiguresShown(m_Level, false);
        } else {
            SetScrapBagShown(m_Level, false);
        }
        break;
    }
    case ID::ZORID_OZAVUV_END: instance->SetZoridOzavuvEndOnWallState(); break;
    case ID::RIDUR_FLYBY:
    case ID::CREDITS_PRE: instance->SetBool("true ending", trueCutscenes); break;
    case ID::CREDITS_POST: {
        instance->SetBool("true ending", trueCutscenes);
        // The figure companion at the hero's side joins the last scene.
        const Familiar::FamiliarType figure = PlayerFamiliarManager::GetCurrentAmiibo();
        for (const auto& [name, type] : kFigureBooleans) instance->SetBool(name, figure == type);
        // The feats this run earned at its end are announced over it.
        const RunHistory* history = RunHistory::Current();
        for (FeatsManager::FEAT_ID feat : {FeatsManager::FEAT_ID::COMPLETEGAME, FeatsManager::FEAT_ID::NORELICS,
                                           FeatsManager::FEAT_ID::NOMONEY, FeatsManager::FEAT_ID::FULL_ENDING}) {
            if (history && history->IsFeatUnlocked(static_cast<int>(feat)) && FeatsManager::HasInstance()) {
                FeatsManager::Instance().ShowNotification(feat);
            }
        }
        break;
    }
    case ID::CREDITS_FLYBY:
        if (GameSessionController::FLYBY_LEVEL_INDEX == 1) SetCutsceneScreenFade(engine::Color::Black(), kFlybyHalfFade, true);
        break;
    case ID::ZORID_OZAVUV_END_TRUE:
        // Only a SET_SKIPPABLE step makes it skippable.
        instance->IsSkippable = false;
        m_Runner.isSkippable = false;
        break;
    default: break;
    }
}

// The cutscene's own object in its level, at the level's cutscene anchor when it has one: the
// target of the timeline's events, found by the components under it.
void InGameCutscenePlayer::MakeInstance()
{
    engine::SceneObject& object = m_Level ? m_Level->GetObject().CreateChild("cutscene " + std::string(CutsceneObject::IdName(m_Current->m_ID)))
                                          : engine::World::Get().CreateObject("cutscene " + std::string(CutsceneObject::IdName(m_Current->m_ID)));
    if (m_Level && m_Level->m_CutsceneAnchor) object.SetPosition(m_Level->m_CutsceneAnchor->Position());
    else object.SetLocalPosition(m_Current->prefabPositionLocal);
    // Nothing under it wakes before the whole template is set up and linked.
    object.BeginConstruction();
    CutsceneObject::Component& instance = object.AddComponent<CutsceneObject::Component>();
    instance.m_ID = m_Current->m_ID;
    instance.level = m_Level;
    instance.musicName = m_Current->musicName;
    instance.noMusic = m_Current->noMusic;
    instance.OnCreated();
    CutsceneComponents::Build(*m_Current, instance);
    object.EndConstruction();
    instance.PlayTimeline(m_Current->timeline);
    m_Instance = &instance;
}

bool InGameCutscenePlayer::DisablePlayerInput()
{
    const StageController* stage = StageController::Instance();
    if (!stage) return false;
    const Player* first = stage->GetPlayer(1);
    const bool wasLive = first && first->InputLive();
    // A cutscene plays at full speed whatever the assist; the hero's input coming back restores it.
    if (Accessibility::GetGameSpeedPercent() != 100) {
        Accessibility::ResetGameSpeedTemporarily();
        m_GameSpeedHeld = true;
    }
    for (int p : {1, 2}) {
        Player* hero = stage->GetPlayer(p);
        if (!hero) continue;
        if (hero->InputLive()) hero->EndOfInvincibility();
        hero->DisablePlayerInput();
        hero->ResetStates(false, true, true, true, true, false, true, true, nullptr, true);
    }
    return wasLive;
}

void InGameCutscenePlayer::ReEnablePlayerInput()
{
    Player* hero = StageController::CurrentHero();
    if (!hero) return;
    // The assists' game speed comes back with the hero's input.
    if (m_GameSpeedHeld || !hero->InputLive()) Accessibility::LoadSettings();
    m_GameSpeedHeld = false;
    hero->ReEnablePlayerInput();
}

void InGameCutscenePlayer::SlideHudIn()
{
    if (UICanvas* canvas = UICanvas::UI()) canvas->SlideHud(true);
}

void InGameCutscenePlayer::ReenablePlayer(bool reenableInput)
{
    Player* hero = StageController::CurrentHero();
    if (!hero) return;
    if (!hero->GetObject().ActiveInHierarchy()) {
        // Back from being switched off: standing, still, with nothing of before left running.
        hero->GetObject().SetActive(true);
        hero->ResetStates(true, true, true, true, true, false, false, true, nullptr, true);
    }
    if (reenableInput) ReEnablePlayerInput();
}

bool InGameCutscenePlayer::IsSkippable() const
{
    const CutsceneObject::Component* instance = m_Instance.Get();
    if (!m_Current || !m_Runner.isSkippable || !instance || !instance->HasInitialised || !instance->IsSkippable) return false;
    // A skip that changes the scene waits for a running screen transition to finish.
    const TransitionController* transition = TransitionController::Instance();
    return m_Current->skipBehaviour != CutsceneObject::SKIP_BEHAVIOUR::NEW_SCENE || !transition || !transition->IsFading();
}

bool InGameCutscenePlayer::GetIsPlayingRidurFlyby() const { return m_IsPlaying && GetCurrentCutsceneID() == CutsceneObject::ID::RIDUR_FLYBY; }
// The skip key is the cutscene's only while it holds the hero; a cutscene he plays on in leaves
// Escape to the pause menu.
bool InGameCutscenePlayer::IsUsingSkipInput() const
{
    if (!m_IsPlaying || !StageController::Instance()) return false;
    const Player* hero = StageController::CurrentHero();
    return hero && hero->Input() && hero->Input()->DisabledInput();
}

// --- step host --------------------------------------------------------------------------------

void InGameCutscenePlayer::SetInt(std::string_view name, int value)
{
    m_Ints[std::string(name)] = value;
    if (CutsceneObject::Component* instance = m_Instance.Get()) instance->SetInt(name, value);
}
void InGameCutscenePlayer::FreezeGame() { TimeScaleBypass::FreezeGame(kFreezeId, TimeScaleBypass::CATEGORY::ALL); }
void InGameCutscenePlayer::UnfreezeGame() { TimeScaleBypass::UnfreezeGame(kFreezeId); }

std::optional<float> InGameCutscenePlayer::TargetX(std::string_view point) const
{
    const CutsceneObject::QZTarget* target = m_Current ? m_Current->GetDelvarTarget(point) : nullptr;
    if (!target) return std::nullopt;
    // Authored, like the actors, from the cutscene's own object.
    const CutsceneObject::Component* instance = m_Instance.Get();
    return target->x + (instance ? instance->GetObject().Position().x : 0.0f);
}

void InGameCutscenePlayer::LogMissingOnce(std::string_view what) const
{
    // The waits ask every frame: one line per step is enough.
    if (m_MissingLoggedStep == m_Runner.currentStep && m_MissingLogged == what) return;
    m_MissingLoggedStep = m_Runner.currentStep;
    m_MissingLogged = std::string(what);
    Log("cutscene " + std::string(CutsceneObject::IdName(GetCurrentCutsceneID())) + " step " +
            std::to_string(m_Runner.currentStep) + ": " + std::string(what),
        false);
}

bool InGameCutscenePlayer::HasHero() const
{
    if (StageController::CurrentHero()) return true;
    LogMissingOnce("no hero to wait for; the step goes on");
    return false;
}

void InGameCutscenePlayer::FlipHero(bool right)
{
    if (Player* hero = StageController::CurrentHero()) hero->FlipImmediate(right);
    else LogMissingOnce("no hero to turn");
}

bool InGameCutscenePlayer::IsHeroGrounded() const
{
    const Player* hero = StageController::CurrentHero();
    return !hero || hero->IsGrounded();
}

engine::Vec2 InGameCutscenePlayer::HeroPosition() const
{
    const Player* hero = StageController::CurrentHero();
    if (!hero) return {};
    const engine::Vec3 at = hero->GetObject().Position();
    return {at.x, at.y};
}

std::string InGameCutscenePlayer::HeroAnimation() const
{
    const Player* hero = StageController::CurrentHero();
    return hero ? hero->GetCurrentAnimation() : std::string();
}

float InGameCutscenePlayer::LevelY(bool previous) const
{
    const Level* level = m_Level && previous ? m_Level->m_PreviousLevel : m_Level;
    if (!level) {
        LogMissingOnce(previous ? "no level before the cutscene's; its height is taken as 0" : "no level of its own; its height is taken as 0");
        return 0.0f;
    }
    return level->GetObject().Position().y;
}

std::optional<engine::Vec2> InGameCutscenePlayer::ActorPosition(std::string_view actor) const
{
    const engine::SceneObject* object = CutsceneActorObject(actor);
    if (!object) return std::nullopt;
    const engine::Vec3 at = object->Position();
    return engine::Vec2{at.x, at.y};
}

void InGameCutscenePlayer::SetActorPosition(std::string_view actor, engine::Vec2 position)
{
    engine::SceneObject* object = CutsceneActorObject(actor);
    if (!object) return;
    const engine::Vec3 at = object->Position();
    object->SetPosition({position.x, position.y, at.z});
}

void InGameCutscenePlayer::SetActorFacing(std::string_view actor, bool right)
{
    if (engine::SceneObject* object = CutsceneActorObject(actor)) object->SetLocalScale({right ? 1.0f : -1.0f, 1.0f, 1.0f});
}

void InGameCutscenePlayer::RunCallbacks(const std::vector<std::string>& names)
{
    CutsceneObject::Component* instance = m_Instance.Get();
    for (const std::string& name : names) {
        if (!instance || !instance->CallEvent("cutscene", name, {})) LogMissingOnce("no cutscene operation \"" + name + "\" for the press");
    }
}

void InGameCutscenePlayer::SlideHud(bool inside)
{
    m_HudRequestedInside = inside;
    if (UICanvas* canvas = UICanvas::UI()) canvas->SlideHud(inside);
    else LogMissingOnce("no heads-up display to slide");
}

bool InGameCutscenePlayer::IsHudInside() const
{
    const UICanvas* canvas = UICanvas::UI();
    return canvas ? canvas->m_HudIsInside : m_HudRequestedInside;
}

void InGameCutscenePlayer::SetCutsceneMusic(std::string_view music, bool none)
{
    if (!m_Current) return;
    m_Current->musicName = std::string(music);
    m_Current->noMusic = none;
}

void InGameCutscenePlayer::UpdateMusic(std::string_view music, bool stop)
{
    if (CutsceneObject::Component* instance = m_Instance.Get()) instance->UpdateMusic(music, stop);
    else LogMissingOnce("no cutscene object for its music");
}

void InGameCutscenePlayer::FadeOutMusic()
{
    if (CutsceneObject::Component* instance = m_Instance.Get()) instance->FadeOutMusic();
    else LogMissingOnce("no cutscene object for its music");
}

void InGameCutscenePlayer::FadeOutAllCutsceneSounds()
{
    if (SoundManager* sound = SoundManager::Instance()) sound->FadeOutAllCutsceneSounds();
}

CutsceneSounds* InGameCutscenePlayer::StepSounds(std::string_view key) const
{
    const CutsceneObject::Component* instance = m_Instance.Get();
    CutsceneSounds* sounds = instance ? instance->GetObject().GetComponentInChildren<CutsceneSounds>(true) : nullptr;
    if (!sounds) LogMissingOnce("carries no cutscene sounds; \"" + std::string(key) + "\" stays silent");
    return sounds;
}

void InGameCutscenePlayer::PlayGameSound(std::string_view key)
{
    if (CutsceneSounds* sounds = StepSounds(key)) sounds->PlayGameSound(key);
}

void InGameCutscenePlayer::FadeInGameSound(std::string_view key)
{
    if (CutsceneSounds* sounds = StepSounds(key)) sounds->FadeInGameSound(key);
}

void InGameCutscenePlayer::FadeOutGameSound(std::string_view key)
{
    if (CutsceneSounds* sounds = StepSounds(key)) sounds->FadeOutGameSound(key);
}

engine::SceneObject* InGameCutscenePlayer::CutsceneActorObject(std::string_view name) const
{
    if (name.empty()) return nullptr;
    const CutsceneObject::Component* instance = m_Instance.Get();
    engine::SceneObject* actor = instance ? instance->GetObject().FindInDescendants(name) : nullptr;
    if (!actor) {
        Log("cutscene " + std::string(CutsceneObject::IdName(GetCurrentCutsceneID())) + ": no actor named \"" +
                std::string(name) + "\"",
            false);
    }
    return actor;
}

engine::Routine InGameCutscenePlayer::SwapActor(CutsceneObject::STEP step)
{
    using CutsceneObject::ID;
    const ID id = GetCurrentCutsceneID();
    const std::string cutscene(CutsceneObject::IdName(id));
    Player* hero = StageController::CurrentHero();
    engine::SceneObject* heroObject = hero ? &hero->GetObject() : nullptr;
    auto namesHero = [](std::string_view selector) { return selector.find("delvar") != std::string_view::npos; };
    engine::Handle<engine::SceneObject> hide = CutsceneActorObject(step.actorObjectToDisable);
    if (namesHero(step.actorToDisable)) hide = heroObject;
    engine::Handle<engine::SceneObject> show = CutsceneActorObject(step.actorToEnable);
    const bool showsHero = namesHero(step.actorToEnable_string);
    if (showsHero) show = heroObject;
    const bool trueEnding = id == ID::ZORID_OZAVUV_END_TRUE || id == ID::ZORID_OZAVUV_END_TRUE_FAIL;
    if ((trueEnding || id == ID::ZORID_OZAVUV_END) && step.actorToDisable == "bag") hide = DKBagInstance;
    if (trueEnding && step.actorToDisable == "DK") {
        // The boss's own object goes only once it stands on the floor: until then it is still falling.
        const CutsceneEnding::Answers& answers = CutsceneEnding::Stand();
        auto boss = [&answers] { return answers.drillBossObject ? answers.drillBossObject() : nullptr; };
        auto landed = [&answers] { return answers.drillBossLandedForTrueEnding && answers.drillBossLandedForTrueEnding(); };
        while (boss() && !landed()) co_await engine::NextFrame();
        hide = boss();
    }
    engine::SceneObject* hidden = hide.Get();
    if (!hidden) {
        Log("cutscene " + cutscene + ": no actor to swap for \"" + step.actorToDisable + step.actorObjectToDisable + "\"", false);
        co_return;
    }
    engine::SceneObject* shown = show.Get();
    if (shown) {
        if (step.matchPosition) shown->SetPosition(hidden->Position());
        if (!showsHero) {
            shown->SetActive(true);
            if (step.matchFacing) shown->SetLocalScale(hidden->LocalScale());
        } else {
            ReenablePlayer(false);
            // Looked up afresh: the waits above may have outlived the hero of the start.
            if (Player* now = StageController::CurrentHero()) now->FlipImmediate(hidden->LocalScale().x > 0.0f);
        }
    }
    hidden->SetActive(false);
    Log("cutscene " + cutscene + ": " + hidden->Name() + " makes way for " + (shown ? shown->Name() : std::string("nothing")), true);
}

namespace {
// A card's show: up until its clip (or its time) ends, then hidden again.
engine::Routine ElementRoutine(CutsceneUIElement* element)
{
    engine::Handle<CutsceneUIElement> card = element;
    card->StartAnim();
    Log(std::string("cutscene card shown: ") + card->GetObject().Name(), true);
    co_await engine::WaitUntil([card] { return !card || card->IsFinished; });
    if (CutsceneUIElement* c = card.Get()) c->Reset();
}

engine::Routine RollColumn(Credits* column)
{
    if (!column) co_return;
    column->GetObject().SetActive(true);
    column->StartScroll();
    co_await engine::WaitUntil([h = engine::Handle<Credits>(column)] { return !h || !h->IsScrolling(); });
}
} // namespace

engine::Routine InGameCutscenePlayer::OtherScreenEffect(const CutsceneObject::STEP& step)
{
    using Effect = CutsceneObject::STEP::EFFECT_TYPE;
    if (step.effectType == Effect::SWIPE_IN || step.effectType == Effect::SWIPE_OUT) {
        co_await SwipeRoutine(step.effectType == Effect::SWIPE_IN);
        co_return;
    }
    if (step.effectType == Effect::UNLOCKS_IN) {
        StartRoutine(ShowUnlocks());
        co_return;
    }
    UICanvas* canvas = UICanvas::UI();
    const int leg = GameSessionController::FLYBY_LEVEL_INDEX;
    if (step.effectType == Effect::SHOW_CREDITS_LOGO) {
        // The logo stays up on its own while the steps go on.
        if (CutsceneUIElement* logo = canvas ? canvas->m_CreditsLogo.Get() : nullptr) StartRoutine(ElementRoutine(logo));
        co_return;
    }
    if (step.effectType == Effect::SHOW_CREDITS_OVERLAY) {
        CutsceneUIElement* overlay = canvas ? canvas->m_CreditsOverlay.Get() : nullptr;
        if (!overlay) co_return;
        // The leg's names stand on alternate sides of the screen, left on the odd legs.
        if (CreditsBlock* block = overlay->GetObject().GetComponentInChildren<CreditsBlock>(true)) {
            block->SetAlignment(leg % 2 == 1 ? CreditsBlock::ALIGNMENT::left : CreditsBlock::ALIGNMENT::right);
            block->SetHeader(std::string(kCreditsHeaderPrefix) + std::to_string(leg));
            block->SetNames(std::string(kCreditsNamesPrefix) + std::to_string(leg));
        }
        co_await ElementRoutine(overlay);
        co_return;
    }
    if (step.effectType == Effect::SHOW_CREDITS_FLYBY_TITLE) {
        CutsceneUIElement* title = canvas ? canvas->m_CreditsFlybyTitle.Get() : nullptr;
        if (!title) co_return;
        title->SetText(std::string(kFlybyTitlePrefix) + std::to_string(leg));
        co_await ElementRoutine(title);
        co_return;
    }
    if (step.effectType == Effect::THE_END) {
        co_await TheEndEffectCor();
        co_return;
    }
    if (step.effectType == Effect::END_CARD_IN) {
        co_await engine::WaitSeconds(1.0f);
        UICanvas* canvas = UICanvas::UI();
        EndOfRunPanel* tally = canvas ? canvas->m_EndTally.Get() : nullptr;
        if (!tally) {
            engine::Log::Error("end card: the canvas has no end tally panel; the cutscene goes on without it");
            co_return;
        }
        // Only the player leaving the panel ends the cutscene now.
        tally->ShowPanel();
        m_Runner.isSkippable = false;
        co_return;
    }
    if (step.effectType != Effect::SHOW_SCROLLING_CREDITS_AND_DIGGING_LOG) co_return;
    // The roll runs on its own so a skip can stop it while the steps wait here for its end.
    StopScrollingCredits();
    m_ScrollCreditsAndDiggingLogCor = StartRoutine(ScrollCreditsAndDiggingLog());
    m_HasScrollCor = true;
    co_await engine::WaitUntil([this] { return HasFlag(HAS_SEEN_SCROLLING_CREDITS); });
}

std::string InGameCutscenePlayer::DialogueFor(int index) const
{
    if (!m_Current || index < 0) return {};
    switch (m_Current->m_ID) {
    case CutsceneObject::ID::SCRAP_ZIROVE_INTRO:
        // One dialogue for the whole intro, by the boss it meets.
        return StageController::Theme == ThemeId::HIVE ? Dialogue_Cut_Scrap_Zirove_Intro_Hive : Dialogue_Cut_Scrap_Zirove_Intro_ML;
    case CutsceneObject::ID::CREDITS_POST:
        // The true ending's own words, even where the clip authors fewer dialogues.
        if (trueCutscenes && index == 0) return Dialogue_Cut_Credits_Post_Part_0_True;
        if (trueCutscenes && index == 3) return Dialogue_Cut_Credits_Post_Part_3_True;
        break;
    default: break;
    }
    if (index >= static_cast<int>(m_Current->dialogues.size())) return {};
    return m_Current->dialogues[static_cast<size_t>(index)];
}

void InGameCutscenePlayer::SetDialogueLineIndex(int index)
{
    if (m_Current) SetInt(CutsceneStepRunner::kDialogueLineIndexParam, index);
}

void InGameCutscenePlayer::SetDialogueNumber(int index)
{
    if (m_Current) SetInt(CutsceneStepRunner::kDialogueIndexParam, index);
}

bool InGameCutscenePlayer::OpenDialogue(int index, bool atTop)
{
    DialogueBox* box = DialogueBox::Main();
    const std::string firstLine = DialogueFor(index);
    if (!m_Current || !box || firstLine.empty()) return false;
    CharacterDialogue dialogue("cutscene " + std::string(CutsceneObject::IdName(m_Current->m_ID)));
    dialogue.m_FirstLineID = firstLine;
    box->SetDialogue(dialogue, false);
    box->Open(atTop, {}, false, true, {});
    return true;
}

bool InGameCutscenePlayer::IsDialogueOpen() const
{
    const DialogueBox* box = DialogueBox::Main();
    return box && box->GetObject().ActiveSelf();
}

int InGameCutscenePlayer::DialogueLineCount(int) const
{
    const DialogueBox* box = DialogueBox::Main();
    return box ? static_cast<int>(box->CurrentDialogue().m_Lines.size()) : 0;
}

void InGameCutscenePlayer::CloseDialogue()
{
    if (DialogueBox* box = DialogueBox::Main(); box && box->IsActive()) box->Close();
}

void InGameCutscenePlayer::ClearScreenEffects(bool skipSequenceFade)
{
    if (skipSequenceFade) {
        if (engine::UiImage* fade = SkippableSequence::Canvas().m_SkipSequenceFade.Get()) fade->GetObject().SetActive(false);
    }
    UICanvas* canvas = UICanvas::UI();
    if (!canvas) return;
    for (engine::UiImage* image : {canvas->m_CutsceneScreenFade.Get(), canvas->m_CutsceneScreenSwipe.Get()}) {
        if (image) image->GetObject().SetActive(false);
    }
    for (Credits* column : {canvas->m_ScrollingCredits.Get(), canvas->m_ScrollingThankyou.Get()}) {
        if (column) column->GetObject().SetActive(false);
    }
    if (DiggingLogUI* log = canvas->m_ScrollingDiggingLog.Get()) log->Show(false);
    for (CutsceneUIElement* card : {canvas->m_CreditsLogo.Get(), canvas->m_CreditsFlybyTitle.Get(), canvas->m_CreditsOverlay.Get()}) {
        if (card) card->Reset();
    }
}

void InGameCutscenePlayer::FillScreenWithSwipe()
{
    UICanvas* canvas = UICanvas::UI();
    engine::UiImage* swipe = canvas ? canvas->m_CutsceneScreenSwipe.Get() : nullptr;
    if (!swipe) return;
    engine::RectOf(swipe->GetObject()).SetAnchoredPosition({0.0f, 0.0f});
    swipe->GetObject().SetActive(true);
}

engine::Routine InGameCutscenePlayer::SwipeRoutine(bool swipeIn)
{
    CutsceneObject::Component* instance = m_Instance.Get();
    if (swipeIn && instance) instance->IsSkippable = false;
    co_await engine::WaitUntil([] {
        const TransitionController* transition = TransitionController::Instance();
        return !transition || !transition->IsFading();
    });
    UICanvas* canvas = UICanvas::UI();
    engine::UiImage* swipe = canvas ? canvas->m_CutsceneScreenSwipe.Get() : nullptr;
    // A screen the swipe does not cover is uncovered already: no swipe flashes across it.
    if (swipe && (swipeIn || swipe->GetObject().ActiveSelf())) {
        // A frozen game swipes in real time.
        const bool frozen = engine::Time::TimeScale() < std::numeric_limits<float>::min();
        co_await SkippableSequence::Swipe(swipeIn, {}, swipe, 0.25f, frozen);
    }
    // Covered by its own swipe, the cutscene may be skipped again.
    if (swipeIn && (instance = m_Instance.Get())) instance->IsSkippable = true;
}

void InGameCutscenePlayer::SetCutsceneScreenFade(engine::Color color, float alpha, bool active)
{
    UICanvas* canvas = UICanvas::UI();
    engine::UiImage* fade = canvas ? canvas->m_CutsceneScreenFade.Get() : nullptr;
    if (!fade) return;
    color.a = alpha;
    fade->SetColor(color);
    fade->GetObject().SetActive(active);
}

bool InGameCutscenePlayer::IsEndTextPress()
{
    engine::InputSystem* input = engine::InputSystem::Current();
    if (!input) return false;
    if (input->AnyKeyDown()) return true;
    const engine::InputPlayer* first = input->GetPlayer(kFirstInputPlayer);
    if (first && first->GetAnyButtonDown()) return true;
    // The mouse and taps count only where the touch controls are in use.
    const PlayerInput* controls = PlayerInput::instance;
    return controls && controls->ControlType() != PlayerInput::CONTROL_TYPE::KEYS && TapOrClickWentDown(*input);
}

engine::Routine InGameCutscenePlayer::TheEndEffectCor()
{
    m_Runner.isSkippable = false;
    engine::SceneObject* text = nullptr;
    if (!createdAdditionalObjects.empty()) text = createdAdditionalObjects.front().object.Get();
    if (!text) {
        Log("THE_END: no end text was made; the effect ends", false);
        co_return;
    }
    text->SetActive(true);
    // Drawn where the fade was, so the fade that follows covers it.
    UICanvas* canvas = UICanvas::UI();
    if (engine::UiImage* fade = canvas ? canvas->m_CutsceneScreenFade.Get() : nullptr) {
        if (fade->GetObject().Parent() == text->Parent()) text->SetSiblingIndex(fade->GetObject().SiblingIndex());
    }
    engine::Handle<Animated> anim = text->GetComponent<Animated>();
    if (Animated* a = anim.Get(); a && !a->Animations().empty()) a->PlayAnimation(a->Animations().front()->name, true);
    Log("THE_END: the end text is shown", true);
    co_await engine::WaitUntil([anim] { return !anim || anim->HasFinished(); });
    // Presses during the clip do not count: the first one after it does.
    co_await engine::NextFrame();
    co_await engine::WaitUntil([] { return IsEndTextPress(); });
    Log("THE_END: pressed", true);
    co_await m_Runner.ScreenFade(engine::Color::Black(), 0.0f, 1.0f, 1.0f, true);
    co_await engine::WaitRealSeconds(0.5f);
}

engine::Routine InGameCutscenePlayer::ScrollCreditsAndDiggingLog()
{
    AddFlag(IS_SCROLLING_CREDITS);
    UICanvas* canvas = UICanvas::UI();
    engine::Log::Info("credits roll: starts");
    if (canvas) {
        co_await RollColumn(canvas->m_ScrollingCredits.Get());
        engine::Log::Info("credits roll: the column has left the top");
        // The digging log follows; the thank-you starts once the log nears the top, and the roll
        // ends when both have gone.
        engine::Handle<DiggingLogUI> log = canvas->m_ScrollingDiggingLog.Get();
        if (DiggingLogUI* l = log.Get()) {
            l->Show(true);
            l->StartScroll();
            co_await engine::WaitUntil([log] { return !log || log->IsScrolledNearTop() || !log->IsScrolling(); });
            engine::Log::Info("credits roll: the digging log nears the top");
        }
        engine::Handle<Credits> thankYou = canvas->m_ScrollingThankyou.Get();
        if (Credits* t = thankYou.Get()) {
            t->GetObject().SetActive(true);
            t->StartScroll();
        }
        co_await engine::WaitUntil([log] { return !log || !log->IsScrolling(); });
        co_await engine::WaitUntil([thankYou] { return !thankYou || !thankYou->IsScrolling(); });
    }
    engine::Log::Info("credits roll: the thank-you has closed");
    m_HasScrollCor = false;   // ends here: not stopped from inside itself
    StopScrollingCredits();
    AddFlag(HAS_SEEN_SCROLLING_CREDITS);
}

void InGameCutscenePlayer::StopScrollingCredits()
{
    if (m_HasScrollCor) engine::Component::StopRoutine(m_ScrollCreditsAndDiggingLogCor);
    m_HasScrollCor = false;
    if (UICanvas* canvas = UICanvas::UI()) {
        for (Credits* column : {canvas->m_ScrollingCredits.Get(), canvas->m_ScrollingThankyou.Get()}) {
            if (column) column->GetObject().SetActive(false);
        }
        if (DiggingLogUI* log = canvas->m_ScrollingDiggingLog.Get()) log->Show(false);
    }
    RemoveFlag(IS_SCROLLING_CREDITS);
}

engine::Routine InGameCutscenePlayer::OnSkipScrollingCredits()
{
    StopScrollingCredits();
    co_await engine::WaitSeconds(1.0f);
    // The steps go on past the roll; the rest of the cutscene can be skipped again.
    AddFlag(HAS_SEEN_SCROLLING_CREDITS);
    engine::Log::Info("credits roll: skipped");
    SkippableSequence::OnSkippableSequenceResumeGame(*this);
    StartRoutine(SkippableSequence::Swipe(false, {}));
    SkippableSequence::ListenForSkip(*this, *this, [this] { SkipCutscene(); });
}

engine::Routine InGameCutscenePlayer::ShowUnlocks()
{
    m_Runner.isSkippable = false;
    co_await engine::WaitSeconds(0.5f);
    OnUnlocksHidden();
}

void InGameCutscenePlayer::OnUnlocksHidden() { StopCutscene(false); }

void InGameCutscenePlayer::OnTallyHidden()
{
    if (!m_IsPlaying) return;
    StartRoutine(TallyHiddenRoutine());
}

engine::Routine InGameCutscenePlayer::TallyHiddenRoutine()
{
    co_await m_Runner.ScreenFade(engine::Color::Black(), 0.0f, 1.0f, 1.0f, false);
    StopCutscene(false);
}
