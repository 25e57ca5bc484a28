/*
 * Starts the move to the next stage when an accepted collider enters the box at a well's bottom.
 * Init ties the trigger to a passage, ProcessTriggerEnter starts a step timer and fixes the route,
 * and OnFixedUpdate starts the tunnel or the fade when the timer reaches its step. A tunnel that
 * cannot start falls back to the fade. The timer is also the latch: 0 means unused, and nothing
 * here sets it back.
 */
#include "stage/objects/EndOfStageTrigger.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "stage/StageController.hpp"
#include "stage/flow/TunnelLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/objects/VeravaPassage.hpp"
#include "stage/session/GameSessionController.hpp"

void EndOfStageTrigger::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        EndOfStageTrigger& trigger = root.AddComponent<EndOfStageTrigger>();
        engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
        // The width of a well and deep enough that a hero landing on the well floor is inside it.
        box.SetSize({64.0f, 32.0f});
        box.SetTrigger(true);
        ObjectImporter& importer = root.AddComponent<ObjectImporter>();
        importer.m_InitEvent.Add([&trigger](const ObjectImporter::INIT_DATA& data) { trigger.Init(data); });
    });
}

void EndOfStageTrigger::Init(const ObjectImporter::INIT_DATA& data)
{
    if (!data.level) return;
    const Level& level = *data.level;
    const std::vector<VeravaPassage*> passages = VeravaPassage::PassagesOf(level);
    if (passages.size() != 2) return;
    // The width counts 16-unit cells and x is taken from the level's own position: a width of 40
    // puts the middle at 320, so an object at 400 is on the right.
    const float middle = static_cast<float>(level.m_Width) * 16.0f * 0.5f;
    const float levelX = level.GetObject().Position().x;
    auto side = [&](const engine::SceneObject& object) { return object.Position().x - levelX > middle; };
    const bool mine = side(GetObject());
    m_VeravaPassage = side(passages[0]->GetObject()) == mine ? passages[0] : passages[1];
    const engine::Vec3 p = GetObject().Position();
    // The level reaches downward from its y: at y 0 with height 20 and no decal the trigger goes
    // to −324, 4 units below the bottom edge.
    const float y = level.GetObject().Position().y - static_cast<float>(level.m_Height) * 16.0f +
                    StageController::CalculateVeravaRoomDecalDown(StageLinks::View()) - 4.0f;
    GetObject().SetPosition(engine::Vec3{p.x, y, p.z});
}

bool EndOfStageTrigger::Accepts(const engine::SceneObject& other)
{
    return other.Tag() == StageController::PLAYER || other.Name() == StageController::BOP_ATTACK ||
           other.Tag() == StageController::COFFER;
}

void EndOfStageTrigger::OnTriggerEnter(engine::Collider& other)
{
    if (m_DeactivaterPlayerTimer != 0) return;
    // The hero's colliders sit on children of its body's object. His swing's boxes are triggers
    // that reach through the floor: only his body takes the well (the bop is let in by name).
    const engine::Rigidbody* body = other.AttachedRigidbody();
    const engine::SceneObject& owner = body ? body->GetObject() : other.GetObject();
    const bool heroPart = &owner == GameSessionController::player1.Get();
    const bool hero = heroPart && !other.IsTrigger();
    // Accepts(owner) is not asked for the hero's own parts, because the owner's tag would let his
    // swing's trigger boxes in as well. The last test looks at the collider's own object, which is
    // how the bop gets in.
    if (hero || (!heroPart && Accepts(owner)) || Accepts(other.GetObject())) ProcessTriggerEnter();
}

bool EndOfStageTrigger::TunnelPath() const
{
    const auto& record = GameSessionController::NextStageInfo;
    return record && record->startsWithTunnelTransition && !GameSessionController::EditorMode;
}

void EndOfStageTrigger::ProcessTriggerEnter()
{
    if (m_DeactivaterPlayerTimer != 0) return;
    // Set before the hooks and events run, so a second collider that enters meanwhile is turned
    // away.
    m_DeactivaterPlayerTimer = 1;
    // The path is kept from here: the stage end rewrites the record the next stage reads.
    m_TunnelPath = TunnelPath();
    StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    if (const StageController* stage = StageController::Instance()) {
        hooks.stageCompleted(static_cast<float>(engine::Time::RealtimeSinceStartup()) - stage->StageStartTimer);
    }
    if (hooks.resetHeroForTransition) hooks.resetHeroForTransition();
    if (m_TunnelPath && hooks.lockInput) hooks.lockInput("tunnel");
    // What the decision room leaves behind goes as the hero drops into the well.
    StageController::OnDestroyElementEvent.Invoke(DestroyMeEvents::DESTROY_EVENT_TYPE::ENTERING_TUNNEL);
    engine::Log::Info(std::string("well entered: stage ") + std::to_string(StageController::Stage) +
                      (m_VeravaPassage ? " through a passage" : ""));
}

void EndOfStageTrigger::OnFixedUpdate()
{
    if (m_DeactivaterPlayerTimer < 1) return;
    // The timer is 1 at entry and rises before the tests, so step 2 is the first fixed step after
    // it, 8 the seventh and 15 the fourteenth. Equality keeps a start from repeating.
    ++m_DeactivaterPlayerTimer;
    if (m_TunnelPath) {
        const int start = StageController::Stage == 0 ? kTunnelStepOverworld : kTunnelStep;
        if (m_DeactivaterPlayerTimer == start) StartTunnel();
        if (m_DeactivaterPlayerTimer == kHudStep && StageFlowLinks::LevelHooks().slideHudOut) {
            StageFlowLinks::LevelHooks().slideHudOut();
        }
    } else if (m_DeactivaterPlayerTimer == kFadeStep) {
        StartFade();
    }
}

void EndOfStageTrigger::StartTunnel()
{
    StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    if (hooks.resetHeroForTransition) hooks.resetHeroForTransition();
    if (m_VeravaPassage) {
        LevelGenerator::NextWellParameters = m_VeravaPassage->GetWellParameters();
        StageController::SignSymbolIDsToUnlock = m_VeravaPassage->m_SignSymbolIDs;
    } else {
        // A well without a passage clears the parameters, so an earlier choice does not reach the
        // next stage.
        LevelGenerator::NextWellParameters.reset();
    }
    m_StartedTunnel = true;
    StageController::BuildAllAtOnce = false;
    if (hooks.startTunnel && hooks.startTunnel(m_VeravaPassage)) {
        if (TunnelLinks::Get().owlTunnelSorting) TunnelLinks::Get().owlTunnelSorting();
        return;
    }
    // No tunnel could be made: the fade carries the hero over instead.
    StageController::BuildAllAtOnce = true;
    StartFade();
}

void EndOfStageTrigger::StartFade()
{
    StageController* stage = StageController::Instance();
    if (!stage) return;
    using THEME_ID = StageController::THEME_ID;
    THEME_ID theme = StageController::Theme;
    int nextStage = 0;
    // The target is picked in order: passage, hub, vault. A well that fits none of them returns
    // with no move.
    if (m_VeravaPassage) {
        const WellParametersPtr well = m_VeravaPassage->GetWellParameters();
        LevelGenerator::NextWellParameters = well;
        theme = well->theme;
        nextStage = well->stage;
    } else if (StageController::Stage == 0) {
        // The hub's well leads to the first stage of the start theme.
        theme = static_cast<THEME_ID>(GameSessionController::DEBUG_START_THEME);
        nextStage = 1;
    } else if (stage->m_CurrentLevel && stage->m_CurrentLevel->m_SpecialType == SpecialRoomType::VAULT) {
        theme = THEME_ID::CHRYSTAL_CORE;
        nextStage = 1;
    } else {
        return;
    }
    // A passage in the hub keeps its well's stage number but takes the start theme.
    if (StageController::Stage == 0 && m_VeravaPassage) theme = static_cast<THEME_ID>(GameSessionController::DEBUG_START_THEME);
    m_StartedFade = true;
    // Copies theme and stage and asks for the controller when it runs, so it does not depend on
    // this trigger if the fade calls it later.
    auto move = [theme, nextStage] {
        if (StageController* current = StageController::Instance()) current->MoveToNextStage(theme, nextStage, false, false, false);
    };
    TransitionController* transition = TransitionController::Instance();
    // A missing or refused transition must still move on, or the run would stop at the well.
    if (!transition || !transition->FadeIn(TransitionController::SCENE::GAME, move)) {
        engine::Log::Warning("end of stage: no screen transition; the next stage is set up at once");
        move();
    }
}
