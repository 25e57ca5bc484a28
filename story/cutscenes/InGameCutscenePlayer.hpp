#pragma once
// The one player of the game's authored cutscenes: starts a cutscene in its level, runs its step
// list, lets the player skip it, ends it, applies what it changes and remembers that it was seen.
// One instance lives for the whole program run (re-made when the session resets).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "story/cutscenes/CutsceneStepRunner.hpp"
#include "story/cutscenes/CutsceneTemplate.hpp"
#include "story/sequences/ISkippableSequence.hpp"

class Level;

class InGameCutscenePlayer : public engine::Component, public ISkippableSequence, private ICutsceneStepHost {
public:
    enum FLAGS : int32_t {
        NONE = 0,
        HAS_QZ_LANDED_FOR_VAULT_ENTRANCE = 1,
        HAS_QZ_LANDED_FOR_ENCHANTRESS_INTRO = 2,
        HAS_TRIGGERED_DK_ENDING = 4,
        HAS_PLAYED_SCRAP_ZIROVE_INTRO = 8,
        HAS_SEEN_SCROLLING_CREDITS = 16,
        IS_SCROLLING_CREDITS = 32,
    };
    static constexpr std::string_view SEEN_CUTSCENE_KEY_PREFIX = "PLAYER_HAS_SEEN_";
    static constexpr std::string_view kDisableCutscenesKey = "DEBUG_DISABLE_CUTSCENES";
    static constexpr std::string_view kFreezeId = "cutscene";

    // The live player, or nullptr before the session made one.
    static InGameCutscenePlayer* Instance();
    // Makes the player on a persistent object, replacing an older one.
    static InGameCutscenePlayer& Create();

    void ResetRunParams();

    // True when the cutscene starts. Refused (logged, false) while another plays. When the
    // cutscene may not play (switched off in a developer run, a seen cutscene the option skips,
    // a template that does not read) its after-state is applied at once and the answer is false.
    bool PlayCutscene(CutsceneObject::ID id, Level* level);
    void StopCutscene(bool isInterrupted);
    void SkipCutscene();
    void Advance() { m_Runner.shouldAdvance = true; }

    bool IsPlaying() const { return m_IsPlaying; }
    // NONE without a cutscene.
    CutsceneObject::ID GetCurrentCutsceneID() const;
    const CutsceneObject::CutsceneTemplate* CurrentCutscene() const { return m_Current ? &*m_Current : nullptr; }
    int GetInt(std::string_view name) const;

    bool HasFlag(int32_t flag) const { return (m_Runner.flags & flag) > 0; }
    void AddFlag(int32_t flag) { m_Runner.flags |= flag; }
    void RemoveFlag(int32_t flag) { m_Runner.flags &= ~flag; }

    // What the end of a cutscene changes in the game; answers the cutscene whose scene change follows.
    CutsceneObject::ID AdvanceGameStateFromCutscene(CutsceneObject::ID id);

    static bool HasPlayerSeenCutscene(CutsceneObject::ID id);
    static void SavePlayerSeenCutscene(CutsceneObject::ID id);
    static bool IsSkippingSeenCutscenes();
    static void SetSkippingSeenCutscenes(bool skip);
    static bool SkippingSeenCutscenesPreventsCutscenePlaying(CutsceneObject::ID id);

    // The skip service.
    bool IsSkippable() const override;
    bool IsUsingSkipInput() const override;

    bool willPlayPreCreditsCutscene = false;
    bool willPlayPostCreditsCutscene = false;
    bool isEndOfGameSequence = false;
    bool trueCutscenes = false;
    bool hasCreatedVaultEntrance = false;
    // The bag in the vault's background, made by the drill boss: its ending cutscenes act on it.
    static inline engine::Handle<engine::SceneObject> DKBagInstance;

protected:
    void OnDestroy() override;

private:
    engine::Routine PlayRoutine(Level* level);

    // Step host.
    void SetInt(std::string_view name, int value) override;
    void FreezeGame() override;
    void UnfreezeGame() override;
    std::optional<float> TargetX(std::string_view point) const override;

    CutsceneStepRunner m_Runner{*this, *this};
    std::optional<CutsceneObject::CutsceneTemplate> m_Current;
    std::map<std::string, int, std::less<>> m_Ints;   // the timeline's integer parameters
    bool m_IsPlaying = false;
    bool m_HasEnded = false;
};
