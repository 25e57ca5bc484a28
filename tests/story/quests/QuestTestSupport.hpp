/*
 * Gives quest tests a fixture that points the quest services at recorders it owns, so a test acts
 * on quests and then reads what they asked for. Notices, save requests and reward calls land in
 * the fixture's own members. The services are reached through a static accessor and hold the
 * fixture's address, so set-up must run before quests are used and tear-down must reset them. A
 * test that needs its own quests swaps the catalogue after set-up, and tear-down unloads it again.
 */
#pragma once
// A save store in memory, a small quest catalogue written for the test, and recorders in place of
// the canvas's notices, the save requests and the rewards.
#include <string>
#include <vector>

#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "story/quests/QuestServices.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace questtest {

// Writes reward calls as short strings into one list, so a test can compare their order as well as
// their content. Callbacks for trails and boxes are stored, not run: the test invokes them itself
// to say when a trail has landed or a box has closed.
class RecordingHolder : public Quests::IQuestRewardHolder {
public:
    std::vector<std::string> calls;
    bool heroPresent = true;
    float heroX = 0.0f;
    std::vector<std::string> unknown;   // item IDs that do not exist
    std::vector<std::function<void()>> boxClosers;
    float heroY = 0.0f;
    engine::Vec3 camera{};   // the camera's world position
    struct Trail {
        engine::Vec3 start, target, direction;
        float speed, smoothing;
    };
    std::vector<Trail> trails;
    std::vector<engine::Vec3> relicTrailStarts;
    std::vector<std::function<void()>> trailArrivals;

    bool CanTakeGemGift() const override { return heroPresent; }
    void GiveGemGift(int gems, bool throwRight) override
    {
        // GiveGemGift(5, true) is recorded as "gems 5 right".
        calls.push_back("gems " + std::to_string(gems) + (throwRight ? " right" : " left"));
    }
    bool GiveBuff(const std::string& id) override { return Give("buff ", id); }
    bool GiveRelic(const std::string& id, engine::Vec3 trailStart) override
    {
        // The start is stored before the ID is checked, so an unknown relic still adds an entry
        // here but none to calls.
        relicTrailStarts.push_back(trailStart);
        return Give("relic ", id);
    }
    bool GiveFamiliar(const std::string& id) override { return Give("familiar ", id); }
    float HeroX() const override { return heroX; }
    engine::Vec3 HeroPosition() const override { return {heroX, heroY, 0.0f}; }
    // With the camera at x 100, a world x of 130 gives 30; z is dropped to 0.
    engine::Vec3 CameraRelative(engine::Vec3 world) const override { return {world.x - camera.x, world.y - camera.y, 0.0f}; }
    void LockForReward() override { calls.push_back("lock"); }
    void UnlockAfterReward() override { calls.push_back("unlock"); }
    void LaunchTrail(engine::Vec3 start, engine::Vec3 target, engine::Vec3 direction, float speed, float smoothing,
                     std::function<void()> arrived) override
    {
        calls.push_back("trail");
        trails.push_back({start, target, direction, speed, smoothing});
        // Filled in step with trails, so the same index in both belongs to one launch.
        trailArrivals.push_back(std::move(arrived));
    }
    void HeroParticle(std::string_view particle, int frames) override
    {
        calls.push_back("particle " + std::string(particle) + " " + std::to_string(frames));
    }
    void ShowRewardBox(const std::string& id, bool atTop, std::function<void()> onClosed) override
    {
        calls.push_back("box " + id + (atTop ? " top" : ""));
        boxClosers.push_back(std::move(onClosed));
    }
    void SlideHudIn() override { calls.push_back("hud in"); }
    void RunQueuedCloseActions() override { calls.push_back("close actions"); }

private:
    bool Give(const std::string& kind, const std::string& id)
    {
        // An ID listed in unknown is refused before anything is recorded, so a failed gift leaves
        // no trace in calls.
        if (std::find(unknown.begin(), unknown.end(), id) != unknown.end()) return false;
        calls.push_back(kind + id);
        return true;
    }
};

class QuestTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        InitializeCurrent();
        StageController::Stage = 0;
        GameSessionController::SetGameMode(GameSessionController::GAME_MODE::NORMAL);
        Quests::Quest::UnmuteNotifications();
        Quests::Services().notify = [this](const Quests::QuestNotice& n) { notices.push_back(n); };
        Quests::Services().save = [this] { ++saves; };
        // Terms come back untranslated, so tests compare texts by their term.
        Quests::Services().translate = [](std::string_view term) { return std::string(term); };
        Quests::Services().rewards = &holder;
    }
    void TearDown() override
    {
        // The services hold lambdas over this fixture and a pointer to its holder, so they are
        // reset before those members die.
        Quests::ResetServices();
        Quests::QuestCatalogue::Unload();
        StageController::Stage = 0;
        GameSessionController::SetGameMode(GameSessionController::GAME_MODE::NORMAL);
    }
    // Replaces the catalogue by the quests of the JSON list.
    static void UseQuests(const std::string& questList)
    {
        // The argument must be a whole JSON array, such as [{"id": "PINBALL"}], because it is
        // pasted in as the value of "quests".
        Quests::QuestCatalogue::SetQuests(
            Quests::QuestCatalogue::Parse("{\"version\":1,\"quests\":" + questList + "}", "test quests"));
    }
    static Quests::Quest& Get(Quests::QuestId id) { return Quests::QuestCatalogue::GetQuest(id); }
    // The unusual default keeps a key that was never written apart from a saved 0.
    static int SavedInt(const std::string& key, int def = -99) { return SaveManager::GetInt(key, def); }

    std::vector<Quests::QuestNotice> notices;
    int saves = 0;
    RecordingHolder holder;
};

} // namespace questtest
