/*
 * Runs the pixie catching game from opening to clean-up. OnSwipeToStart hides the hub's characters
 * and places the props, and OnStartPlay builds one state record per entry and creates the first
 * pixies. A caught pixie raises the count and may end the game; when a pixie removes itself,
 * UpdateActivePixies looks for those that may now appear. OnStop ends play and OnReturnToStart
 * destroys what was made. SetDifficulty must come before play, because it sets the total the
 * catches are compared with.
 */
#include "minigames/pixies/PixieMinigame.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "hub/EarthquakeManager.hpp"
#include "hub/Overworld.hpp"
#include "hub/campfire/CampfireManager.hpp"
#include "hub/characters/NPCMarker.hpp"
#include "hub/owl/Owl.hpp"
#include "levelgen/Level.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/MinigameWorld.hpp"
#include "minigames/pixies/WhackablePixie.hpp"
#include "stage/StageController.hpp"

namespace Pixie_Minigame {
namespace {
constexpr float kStartVolume = 0.7f;
constexpr float kCountdownAbovePixie = 25.0f;
constexpr float kCountdownBelowScreenTop = 12.0f;

// Null when there is no stage or no current level; callers then skip the exit locking.
Level* StageLevel()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}
} // namespace

// Created on first use and shared by every game, so a listener is not tied to one instance.
engine::Event<>& PixieMinigame::OnStartEvent()
{
    static engine::Event<> event;
    return event;
}

engine::Event<>& PixieMinigame::OnShutDownEvent()
{
    static engine::Event<> event;
    return event;
}

// Drops anchors that belong to no entry from both lists and logs each one. A list that loses all
// its anchors stays present but empty, which AllCaught treats as fulfilled.
void PixieMinigame::CheckAnchors(std::string_view where)
{
    auto check = [&](const PixieData& entry, std::optional<std::vector<PixieData::Anchor>>& list, std::string_view listName) {
        if (!list) return;
        std::vector<PixieData::Anchor> kept;
        for (const PixieData::Anchor& anchor : *list) {
            if (anchor.Get() && GetDataFromAnchor(anchor.Get())) {
                kept.push_back(anchor);
                continue;
            }
            const std::string named = anchor.Get() ? "'" + anchor->Name() + "'" : std::string("a missing anchor");
            engine::Log::Error(std::string(where) + ": pixie '" + entry.descriptiveName + "' lists " + named + " in " +
                               std::string(listName) + ", which is no pixie's anchor; skipped");
        }
        list = std::move(kept);
    };
    for (PixieData& entry : pixieData) {
        check(entry, entry.prerequisites, "prerequisites");
        check(entry, entry.pixiesRequiredForAutoCatch, "pixiesRequiredForAutoCatch");
    }
}

void PixieMinigame::SetDifficulty(DIFFICULTY difficulty)
{
    m_CurrentDifficulty = difficulty;
    // Spike balls are left out: with ten entries in this difficulty, two of them spike balls, the
    // total is 8. The number is not updated if the entries change afterwards.
    m_TotalPixiesInGame = static_cast<int>(std::count_if(pixieData.begin(), pixieData.end(), [this](const PixieData& data) {
        return InGame(data) && data.CountsTowardsCompletion();
    }));
}

std::optional<size_t> PixieMinigame::GetDataFromAnchor(const engine::SceneObject* anchor) const
{
    if (!anchor) return std::nullopt;
    for (size_t i = 0; i < pixieData.size(); ++i) {
        // Compares object identity, not names, so two anchors with the same name remain distinct.
        if (pixieData[i].anchor.Get() == anchor) return i;
    }
    return std::nullopt;
}

// Null for an index out of range, as well as for a pixie not yet created or already gone.
WhackablePixie* PixieMinigame::Instance(size_t index) const
{
    return index < m_PixieInstanceData.size() ? m_PixieInstanceData[index].instance.Get() : nullptr;
}

// Passes the same flag to every group, so the call with false in OnReturnToStart undoes the one
// with true. Managers that do not exist are skipped.
void PixieMinigame::HideHubCharacters(bool hidden)
{
    if (CampfireManager* campfire = CampfireManager::Instance()) campfire->HideNPCs(hidden);
    NPCMarker::HideNPCs(hidden);
    if (Overworld* hub = Overworld::FromStage()) {
        hub->SetShopKeepers(hidden);
        hub->HideGameStartRavadaVuzazi(hidden);
    }
    if (EarthquakeManager* quake = EarthquakeManager::Instance()) quake->HideGuardSilver(hidden);
}

void PixieMinigame::OnSwipeToStart()
{
    // Set before anything is hidden or created, since OnDestroy cleans up only while this is true.
    m_IsOpen = true;
    HideHubCharacters(true);
    if (Overworld::FromStage()) {
        if (Owl* owl = Overworld::FindHubOwl()) owl->ReturnToSign();
    }
    const engine::Vec3 bounceAt{kBouncePixiePosition.x, kBouncePixiePosition.y, 0.0f};
    if (!bouncePixiePrefab.empty()) {
        if (engine::SceneObject* bounce = engine::Templates::TryInstantiate(bouncePixiePrefab, bounceAt, nullptr)) {
            bounce->SetPosition(bounceAt);
            m_BouncePixieInstance = engine::Handle<engine::SceneObject>(bounce);
        }
    }
    const engine::Vec3 decoyAt{kFakeLeaderboardNPCPosition.x, kFakeLeaderboardNPCPosition.y, 0.0f};
    if (!fakeLeaderboardNPCPrefab.empty()) {
        if (engine::SceneObject* decoy = engine::Templates::TryInstantiate(fakeLeaderboardNPCPrefab, decoyAt, nullptr)) {
            decoy->SetPosition(decoyAt);
            Animated* anim = decoy->GetComponentInChildren<Animated>(true);
            if (!anim) engine::Log::Error("pixie game: template \"" + fakeLeaderboardNPCPrefab + "\" has no animation; the last pixie hides in nothing");
            m_FakeLeaderboardNPCInstance = engine::Handle<Animated>(anim);
            // Kept apart from the animation handle so that the decoy can still be destroyed when
            // it has no animation.
            m_FakeLeaderboardNPCObject = engine::Handle<engine::SceneObject>(decoy);
        }
    }
}

void PixieMinigame::OnStartPlay()
{
    m_CaughtCount = 0;
    m_FloatingCountdownCounter = 0;
    // Cleared before any pixie is created, because each one is given a callback that asks for this
    // flag.
    m_IsStopped = false;
    // One blank record per entry, at the same index. UpdateActivePixies does nothing until the
    // sizes match, so this has to come first.
    m_PixieInstanceData.assign(pixieData.size(), PixieInstanceData{});
    UpdateActivePixies();
    SoundManager::Play(kStartSound, kStartVolume);
    OnStartEvent().Invoke();
    // OnStop restores the exits under the same condition, so the difficulty must not change
    // between the two.
    if (m_CurrentDifficulty == DIFFICULTY::NORMAL) {
        if (Level* level = StageLevel()) level->LockExitsInLevel();
    }
}

bool PixieMinigame::AllCaught(const std::vector<PixieData::Anchor>& anchors) const
{
    for (const PixieData::Anchor& anchor : anchors) {
        const std::optional<size_t> listed = GetDataFromAnchor(anchor.Get());
        // An anchor of no entry was logged when the template loaded; it is not waited for.
        if (!listed || !InGame(pixieData[*listed])) continue;
        const PixieInstanceData& state = m_PixieInstanceData[*listed];
        if (!state.hasBeenCreated || !state.hasBeenCaught) return false;
    }
    return true;
}

// Walks all entries once: those already created are checked for an automatic catch, the others for
// whether they may appear now.
void PixieMinigame::UpdateActivePixies()
{
    if (m_PixieInstanceData.size() != pixieData.size()) return;
    // Taken once: catches made by this pass count from the next one on.
    const int remaining = m_TotalPixiesInGame - m_CaughtCount;
    for (size_t i = 0; i < pixieData.size(); ++i) {
        const PixieData& data = pixieData[i];
        PixieInstanceData& state = m_PixieInstanceData[i];
        if (state.hasBeenCreated) {
            // AllCaught is true for an empty list, so without this test a pixie with an emptied
            // list would be caught as soon as it was checked.
            const bool autoCatches = data.pixiesRequiredForAutoCatch && !data.pixiesRequiredForAutoCatch->empty();
            if (!state.hasBeenCaught && autoCatches && AllCaught(*data.pixiesRequiredForAutoCatch)) {
                if (WhackablePixie* pixie = state.instance.Get()) pixie->Catch();
            }
            continue;
        }
        if (!InGame(data)) continue;
        // A PIGEON ignores its prerequisites and waits until one catch is left: with a total of 10
        // it comes once 9 are caught. Other types wait only for their list, if they have one.
        const bool ready = data.type == PixieType::PIGEON ? remaining == 1 : !data.prerequisites || AllCaught(*data.prerequisites);
        if (ready) CreatePixie(i);
    }
}

void PixieMinigame::CreatePixie(size_t index)
{
    const PixieData& data = pixieData[index];
    Animated* decoy = data.type == PixieType::PIGEON ? m_FakeLeaderboardNPCInstance.Get() : nullptr;
    const engine::Handle<PixieMinigame> self(this);
    // The pixie receives the list of ground patches that OnReturnToStart later destroys, and a
    // callback that reports a stopped game also when this object is gone.
    WhackablePixie* pixie = WhackablePixie::Create(data, m_DamagedGroundObjects, decoy, [self] {
        const PixieMinigame* game = self.Get();
        return !game || game->IsStopped();
    });
    PixieInstanceData& state = m_PixieInstanceData[index];
    // Set even if creation failed, so later passes do not try this entry again.
    state.hasBeenCreated = true;
    if (!pixie) {
        // Nothing to catch: it stands caught, so the pixies waiting for it still come.
        state.hasBeenCaught = true;
        return;
    }
    // The handlers carry the index instead of a pointer to the record, as the records are replaced
    // at each start and cleared at the end.
    pixie->OnCaughtEvent.Add([self, index](const PixieData&, engine::Vec3 at) {
        if (PixieMinigame* game = self.Get()) game->OnPixieCaught(index, at);
    });
    pixie->OnRemoveSelfEvent.Add([self, index](const PixieData&, engine::Vec3 at) {
        if (PixieMinigame* game = self.Get()) game->OnPixieRemoveSelf(index, at);
    });
    state.instance = engine::Handle<WhackablePixie>(pixie);
    engine::Log::Info("pixie game: pixie '" + data.descriptiveName + "' appears");
}

void PixieMinigame::OnPixieCaught(size_t index, engine::Vec3 position)
{
    // Once the records have been cleared, an event that arrives late finds no entry and is
    // ignored.
    if (index >= m_PixieInstanceData.size()) return;
    const PixieData& data = pixieData[index];
    const bool counts = data.CountsTowardsCompletion();
    if (counts) ++m_CaughtCount;
    // Recorded before the game may be stopped below, so the state is complete by then.
    m_PixieInstanceData[index].hasBeenCaught = true;
    engine::Log::Info("pixie game: pixie '" + data.descriptiveName + "' caught, " + std::to_string(GetNumPixiesLeftToCatch()) + " to go");
    if (counts) {
        ++m_FloatingCountdownCounter;
        float y = position.y + kCountdownAbovePixie;
        // Keeps the number on screen: for a pixie at y = 80 and a screen top of 100, 105 is
        // lowered to 88.
        if (CameraController* camera = CameraController::Instance()) y = std::min(y, camera->GetScreenTop() - kCountdownBelowScreenTop);
        // The counter has already been raised, so with a total of 10 the first catch shows 9 and
        // the last one 0.
        MinigameWorldLink::Current().CountdownText(std::to_string(m_TotalPixiesInGame - m_FloatingCountdownCounter), {position.x, y});
    }
    if (m_CaughtCount == m_TotalPixiesInGame) {
        if (Minigame* frame = minigame.Get()) frame->StopGame(true);
    }
}

void PixieMinigame::OnPixieRemoveSelf(size_t index, engine::Vec3)
{
    if (index >= m_PixieInstanceData.size()) return;
    // Forgets the pixie so that OnReturnToStart does not remove it a second time.
    m_PixieInstanceData[index].instance.Reset();
    // New pixies are looked for when one leaves, not at the moment it is caught.
    UpdateActivePixies();
}

// Leaves the pixies and props in place; OnReturnToStart removes them.
void PixieMinigame::OnStop(bool)
{
    m_IsStopped = true;
    if (m_CurrentDifficulty == DIFFICULTY::NORMAL) {
        if (Level* level = StageLevel()) level->RestoreExitsInLevel();
    }
}

// Finishes whatever steps are still open if the object goes away in the middle of a game, so the
// exits and hub characters are restored.
void PixieMinigame::OnDestroy()
{
    if (!m_IsOpen) return;
    if (!m_IsStopped) OnStop(false);
    OnReturnToStart(false);
}

void PixieMinigame::OnReturnToStart(bool)
{
    // Cleared first, so that a later OnDestroy does not repeat the clean-up.
    m_IsOpen = false;
    for (PixieInstanceData& state : m_PixieInstanceData) {
        if (WhackablePixie* pixie = state.instance.Get()) pixie->Remove();
        state.instance.Reset();
    }
    m_PixieInstanceData.clear();
    for (engine::Handle<engine::SceneObject>& patch : m_DamagedGroundObjects) {
        // A patch that is already gone gives a null handle and is skipped.
        if (engine::SceneObject* object = patch.Get()) engine::Destroy(object);
    }
    m_DamagedGroundObjects.clear();
    if (engine::SceneObject* bounce = m_BouncePixieInstance.Get()) engine::Destroy(bounce);
    if (engine::SceneObject* decoy = m_FakeLeaderboardNPCObject.Get()) engine::Destroy(decoy);
    m_FakeLeaderboardNPCObject.Reset();
    m_BouncePixieInstance.Reset();
    m_FakeLeaderboardNPCInstance.Reset();
    HideHubCharacters(false);
    // Invoked last, so listeners find the props destroyed and the hub characters shown again.
    OnShutDownEvent().Invoke();
}

} // namespace Pixie_Minigame
