#include "story/cutscenes/InGameCutscenePlayer.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "levelgen/Level.hpp"
#include "save/SaveManager.hpp"
#include "stage/objects/CutsceneRooms.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/sequences/SkippableSequence.hpp"

namespace {


constexpr std::string_view kPlayerObjectName = "InGameCutscenePlayer";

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
    SkippableSequence::Register(SkippableSequence::Slot::CUTSCENE_PLAYER, s_Instance);
    return *s_Instance;
}

void InGameCutscenePlayer::OnDestroy()
{
    // A freeze held by a cutscene that goes away with its player must not outlive it.
    if (m_IsPlaying) TimeScaleBypass::UnfreezeGame(kFreezeId);
    SkippableSequence::Unregister(SkippableSequence::Slot::CUTSCENE_PLAYER, this);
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

// --- seen cutscenes ---------------------------------------------------------------------------

bool InGameCutscenePlayer::HasPlayerSeenCutscene(CutsceneObject::ID id) { return SaveManager::GetInt(SeenKey(id), 0) == 1; }
void InGameCutscenePlayer::SavePlayerSeenCutscene(CutsceneObject::ID id) { SaveManager::SetInt(SeenKey(id), 1); }
bool InGameCutscenePlayer::IsSkippingSeenCutscenes() { return CutsceneRooms::IsSkippingSeenCutscenes(); }
void InGameCutscenePlayer::SetSkippingSeenCutscenes(bool skip) { CutsceneRooms::SetSkippingSeenCutscenes(skip); }
bool InGameCutscenePlayer::SkippingSeenCutscenesPreventsCutscenePlaying(CutsceneObject::ID id)
{
    return id == CutsceneObject::ID::SCRAP_ZIROVE_INTRO || id == CutsceneObject::ID::ENCHANTRESS_END;
}

CutsceneObject::ID InGameCutscenePlayer::AdvanceGameStateFromCutscene(CutsceneObject::ID id)
{
    engine::Log::Info("SetGameStateToAfterCutscene: " + std::string(CutsceneObject::IdName(id)));
    if (id == CutsceneObject::ID::SCRAP_ZIROVE_INTRO) AddFlag(HAS_PLAYED_SCRAP_ZIROVE_INTRO);
    SavePlayerSeenCutscene(id);
    SaveManager::Save();   // a seen cutscene stays seen after a crash
    return id;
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
        AdvanceGameStateFromCutscene(id);
        return false;
    }
    if (SkippingSeenCutscenesPreventsCutscenePlaying(id) && IsSkippingSeenCutscenes() && HasPlayerSeenCutscene(id)) {
        Log("IsSkippingSeenCutscene: " + name, true);
        AdvanceGameStateFromCutscene(id);
        return false;
    }
    std::optional<CutsceneObject::CutsceneTemplate> loaded = CutsceneObject::LoadCutsceneTemplate(id);
    if (!loaded) {
        Log("no cutscene " + name + " to play; the game moves on past it", false);
        AdvanceGameStateFromCutscene(id);
        return false;
    }
    Log("playing cutscene " + name, true);
    m_Current = std::move(loaded);
    m_HasEnded = false;
    m_IsPlaying = true;
    m_Runner.shouldAdvance = false;
    m_Runner.curDialogueIndex = -1;
    m_Runner.isSkippable = true;
    m_Ints.clear();
    StartRoutine(PlayRoutine(level));
    return true;
}

engine::Routine InGameCutscenePlayer::PlayRoutine(Level* level)
{
    if (m_Current->isSkippable) SkippableSequence::ListenForSkip(*this, *this, [this] { SkipCutscene(); });
    if (m_Current->startDelay > 0.0f) co_await engine::WaitSeconds(m_Current->startDelay);
    Log("starting cutscene sequence " + (level ? level->Name() : std::string("none")) + " " +
            std::to_string(GameSessionController::FLYBY_LEVEL_INDEX),
        true);
    co_await m_Runner.Run(m_Current->sequence);
    StopCutscene(false);
}

void InGameCutscenePlayer::SkipCutscene()
{
    if (!m_IsPlaying) return;
    StopAllRoutines();
    SkippableSequence::OnSkippableSequenceStartSkip(*this);
    StopCutscene(false);
}

void InGameCutscenePlayer::StopCutscene(bool isInterrupted)
{
    // Released before anything else: a skip between a freeze and its release must not leave the
    // game frozen, nor the waits of the end in game time stalled.
    TimeScaleBypass::UnfreezeGame(kFreezeId);
    StopAllRoutines();
    if (!m_Current || m_HasEnded) return;
    m_HasEnded = true;
    const CutsceneObject::ID id = m_Current->m_ID;
    if (!isInterrupted) AdvanceGameStateFromCutscene(id);
    m_Current.reset();
    m_IsPlaying = false;
    SkippableSequence::OnSkippableSequenceStop(*this);
}

bool InGameCutscenePlayer::IsSkippable() const { return m_Current && m_Runner.isSkippable; }
bool InGameCutscenePlayer::IsUsingSkipInput() const { return m_IsPlaying; }

// --- step host --------------------------------------------------------------------------------

void InGameCutscenePlayer::SetInt(std::string_view name, int value) { m_Ints[std::string(name)] = value; }
void InGameCutscenePlayer::FreezeGame() { TimeScaleBypass::FreezeGame(kFreezeId, TimeScaleBypass::CATEGORY::ALL); }
void InGameCutscenePlayer::UnfreezeGame() { TimeScaleBypass::UnfreezeGame(kFreezeId); }

std::optional<float> InGameCutscenePlayer::TargetX(std::string_view point) const
{
    const CutsceneObject::QZTarget* target = m_Current ? m_Current->GetDelvarTarget(point) : nullptr;
    return target ? std::optional<float>(target->x) : std::nullopt;
}
