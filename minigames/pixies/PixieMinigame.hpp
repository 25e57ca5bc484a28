#pragma once
// The pixie-catching game in the hub: its pixies show up in waves around the area (each waits for
// the ones it lists to be caught), and the hero must catch every one that counts before the frame's
// timer runs out. It sits beside the frame on the game's template; the host sets the difficulty and
// starts the frame. While it runs the hub's other characters are hidden, and in the NORMAL game the
// level's exits are locked. The shop building hears its start and shut-down.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "minigames/pixies/PixieData.hpp"

class Animated;
class Minigame;

namespace Pixie_Minigame {

class WhackablePixie;

// The bounce pixie's marker: its template carries its behaviour.
class BouncePixie : public engine::Component {};

class PixieMinigame : public engine::Component {
public:
    using DIFFICULTY = PixieDifficulty;
    using PixieData = Pixie_Minigame::PixieData;
    struct PixieInstanceData {
        bool hasBeenCreated = false;
        engine::Handle<WhackablePixie> instance;
        bool hasBeenCaught = false;
    };

    static constexpr std::string_view kTemplateName = "Minigame_pixies";
    static constexpr std::string_view kStartSound = "cell_tadpole_wakeup";
    static constexpr engine::Vec2 kBouncePixiePosition{264.0f, -254.0f};
    static constexpr engine::Vec2 kFakeLeaderboardNPCPosition{-193.5f, -233.0f};

    // Raised at each start of play and at each shut-down.
    static engine::Event<>& OnStartEvent();
    static engine::Event<>& OnShutDownEvent();

    // Authored.
    std::vector<PixieData> pixieData;
    std::string bouncePixiePrefab;
    std::string fakeLeaderboardNPCPrefab;
    engine::Handle<Minigame> minigame;

    // Drops list entries that name no entry's anchor, each logged with `where`, so the waves never
    // wait for a pixie that does not exist. The template's load calls it.
    void CheckAnchors(std::string_view where);

    void SetDifficulty(DIFFICULTY difficulty);
    DIFFICULTY CurrentDifficulty() const { return m_CurrentDifficulty; }
    int GetNumPixiesLeftToCatch() const { return m_TotalPixiesInGame - m_CaughtCount; }
    int TotalPixiesInGame() const { return m_TotalPixiesInGame; }
    int CaughtCount() const { return m_CaughtCount; }
    int FloatingCountdownCounter() const { return m_FloatingCountdownCounter; }
    bool IsStopped() const { return m_IsStopped; }
    // The first entry (array order) with that anchor; none for none.
    std::optional<size_t> GetDataFromAnchor(const engine::SceneObject* anchor) const;
    const std::vector<PixieInstanceData>& InstanceData() const { return m_PixieInstanceData; }
    WhackablePixie* Instance(size_t index) const;
    engine::SceneObject* BouncePixieInstance() const { return m_BouncePixieInstance.Get(); }
    Animated* FakeLeaderboardNPCInstance() const { return m_FakeLeaderboardNPCInstance.Get(); }
    const std::vector<engine::Handle<engine::SceneObject>>& DamagedGroundObjects() const { return m_DamagedGroundObjects; }

    // The frame's events (bound by the template). OnStartPlay is the start of play after the
    // countdown (the engine's OnStart is another call).
    void OnSwipeToStart();
    void OnStartPlay();
    void OnStop(bool won);
    void OnReturnToStart(bool won);

    // Creates every entry that is ready and auto-catches those whose list is caught.
    void UpdateActivePixies();

protected:
    // A game taken away before its closing swipe (a stage change) still cleans up after itself.
    void OnDestroy() override;

private:
    bool InGame(const PixieData& data) const { return data.AppearsIn(m_CurrentDifficulty); }
    // Every listed entry of this difficulty is created and caught (others are not waited for).
    bool AllCaught(const std::vector<PixieData::Anchor>& anchors) const;
    void CreatePixie(size_t index);
    void OnPixieCaught(size_t index, engine::Vec3 position);
    void OnPixieRemoveSelf(size_t index, engine::Vec3 position);
    void HideHubCharacters(bool hidden);

    engine::Handle<engine::SceneObject> m_BouncePixieInstance;
    engine::Handle<Animated> m_FakeLeaderboardNPCInstance;
    engine::Handle<engine::SceneObject> m_FakeLeaderboardNPCObject;   // the decoy's root
    int m_CaughtCount = 0;
    int m_FloatingCountdownCounter = 0;
    std::vector<PixieInstanceData> m_PixieInstanceData;   // one per entry of pixieData
    std::vector<engine::Handle<engine::SceneObject>> m_DamagedGroundObjects;
    DIFFICULTY m_CurrentDifficulty = DIFFICULTY::NORMAL;
    int m_TotalPixiesInGame = 0;
    bool m_IsStopped = false;
    bool m_IsOpen = false;   // from the opening swipe to the shut-down
};

} // namespace Pixie_Minigame
