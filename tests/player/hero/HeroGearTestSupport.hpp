#pragma once
// A recording gear link and a run stage for the difficulty features, installed for one test.
#include <string>
#include <utility>
#include <vector>

#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"

namespace geartest {

class RecordingGear : public IHeroGearLink {
public:
    std::vector<std::pair<std::string, int>> challenges;
    std::vector<Ring> ringHits;
    bool ringReady = false;
    bool relicUsable = false;
    int relicUses = 0, cannotUse = 0, mudClears = 0, slotRefreshes = 0;
    bool mud = false, electricWater = false;
    std::vector<std::pair<bool, bool>> contextButtons;
    bool owlDrill = false, roulette = false, moleThief = false, spelunker = false, portalNear = false;
    int rouletteStops = 0;
    // Objects that are enemies, and those that are light boss projectiles.
    std::vector<std::pair<const engine::SceneObject*, IContactEnemy*>> enemies;
    // Raw pointers compared by address and not owned: an entry matches only the very object a test
    // put in, not another with the same name or tag.
    std::vector<const engine::SceneObject*> lightProjectiles;

    bool OwlDrillSceneStartsHere() const override { return owlDrill; }
    // The falling tower of dusk takes the first landing; the combo counter's starts.
    bool towerFalls = false;
    int towerStarts = 0, comboStarts = 0;
    // The && stops early, so a call made while towerFalls is false returns false and is not
    // counted. When it is true the counter is raised first, which makes the comparison hold, and
    // the landing is taken.
    bool StartFallingTowerOfDusk() override { return towerFalls && ++towerStarts > 0; }
    void StartComboCounter(Player&) override { ++comboStarts; }
    bool ArmourRouletteSpinning() const override { return roulette; }
    void StopArmourRoulette() override { ++rouletteStops; }
    bool MoleThiefStage() const override { return moleThief; }
    bool CurrentLevelHasSpelunker() const override { return spelunker; }
    // Answers only for a radius of exactly 160, so a hero that asks with another distance gets
    // false even with portalNear set.
    bool PortalHalfwayNear(engine::Vec2, float radius) const override { return portalNear && radius == 160.0f; }
    // Walks the list in order and returns the first entry for the object. Null means the object is
    // not an enemy, which is the answer for everything until a test fills the list.
    IContactEnemy* ContactEnemy(engine::SceneObject& object) const override
    {
        for (const auto& e : enemies) {
            if (e.first == &object) return e.second;
        }
        return nullptr;
    }
    bool IsLightBossProjectile(const engine::SceneObject& object) const override
    {
        for (const engine::SceneObject* o : lightProjectiles) {
            if (o == &object) return true;
        }
        return false;
    }

    // One flag answers for every ring and player; which ring was asked about shows only in
    // ringHits, once its hit is reported.
    bool RingReady(const Player&, Ring) const override { return ringReady; }
    void RingOnHit(Player&, Ring ring) override { ringHits.push_back(ring); }
    // The name is stored as a std::string, so the record stays valid after the caller's text is
    // gone.
    void ReportChallengeValue(std::string_view challenge, int value) override { challenges.emplace_back(challenge, value); }
    // The roll, the new-item box and the net.
    int rollStarts = 0, rollStops = 0, netMashes = 0;
    std::vector<int> rollTurns;
    bool newItemBox = false, netted = false;
    void StartArmadilloRoll(Player&) override { ++rollStarts; }
    void TurnArmadilloRoll(Player&, int direction) override { rollTurns.push_back(direction); }
    void StopArmadilloRoll(Player&) override { ++rollStops; }
    bool NewItemBoxShown() const override { return newItemBox; }
    bool HeroCaughtInNet(const Player&) const override { return netted; }
    void MashNet(Player&) override { ++netMashes; }
    bool WaterElectrocutesAt(engine::Vec2) const override { return electricWater; }
    // The ghost cast.
    bool ghostMoving = false;
    int ghostPresses = 0, ghostInterrupts = 0;
    bool GhostCastMoving(const Player&) const override { return ghostMoving; }
    void GhostCastTeleportPressed(Player&) override { ++ghostPresses; }
    void InterruptGhostCast(Player&) override { ++ghostInterrupts; }
    // The fishing rod.
    bool rodCanRetract = false;
    int rodRetracts = 0, rodInterrupts = 0, rodDestroys = 0;
    bool FishingRodCanRetract(const Player&) const override { return rodCanRetract; }
    void FishingRodRetractInput(Player&) override { ++rodRetracts; }
    void InterruptFishingRod(Player&) override { ++rodInterrupts; }
    void DestroyFishingRodAndObjectsImmediate(Player&) override { ++rodDestroys; }
    void FigureCompanionsLaugh(Player&, float chance) override { laughs.push_back(chance); }
    std::vector<float> laughs;
};

// The display's relic slot and the slot's relic, counted on the gear recorder: while relicUsable a
// bubble frog with magic sits in the slot, and each paid use counts.
class SlotHud : public RecordedHeroHud {
public:
    explicit SlotHud(RecordingGear& gear) : m_Gear(gear) {}
    void RefreshRelicSlot() override { ++m_Gear.slotRefreshes; }
    void RelicCannotBeUsed() override { ++m_Gear.cannotUse; }
    // Turns the flag into an index: 0 while there is mud, -1 for none. ClearMudCover drops the
    // flag, so the next query gives -1 and the hero sees the mud gone.
    int MudCoverIndex() const override { return m_Gear.mud ? 0 : -1; }
    void ClearMudCover() override
    {
        m_Gear.mud = false;
        ++m_Gear.mudClears;
    }

private:
    RecordingGear& m_Gear;
};
class SlotRelics : public IHeroRelics {
public:
    explicit SlotRelics(RecordingGear& gear) : m_Gear(gear) {}
    std::string RelicId(const Player&) const override { return m_Gear.relicUsable ? "BUBBLE_FROG" : ""; }
    // Stays at 3 however often the relic is used, because ChangeMagic counts the call and ignores
    // the amount. A test can therefore use the relic again and again without running out.
    int Magic(const Player&) const override { return 3; }
    void ChangeMagic(Player&, int) override { ++m_Gear.relicUses; }

private:
    RecordingGear& m_Gear;
};

// Installs the recorder and a session on a run stage (difficulty features are off in the hub).
class GearScope {
public:
    struct RunStage : ISessionState {
        int Stage() const override { return 1; }
    };
    GearScope()
    {
        HeroGearLink::Install(&gear);
        HeroHudLink::Set(&hud);
        HeroRelicLink::Install(&relics);
        SaveContext::SetSession(&runStage);
    }
    // The links, the session and the feature switches are static and would carry over into the
    // next test. Every feature id from 0 to kIdCount - 1 is switched off, whichever ones the test
    // turned on.
    ~GearScope()
    {
        HeroGearLink::Install(nullptr);
        HeroHudLink::Set(nullptr);
        HeroRelicLink::Install(nullptr);
        SaveContext::SetSession(nullptr);
        for (int id = 0; id < DifficultySettings::kIdCount; ++id) {
            DifficultySettings::SetFeature(static_cast<DifficultySettings::ID>(id), false);
        }
    }
    // The installed links point at this object's own members, so a copy would not be the one
    // installed, and its destructor would clear the links under the first.
    GearScope(const GearScope&) = delete;
    GearScope& operator=(const GearScope&) = delete;

    // Declared before hud and relics because members are built in this order and both take a
    // reference to it. All of them exist before the constructor body hands out their addresses.
    RecordingGear gear;
    SlotHud hud{gear};
    SlotRelics relics{gear};
    RunStage runStage;
};

} // namespace geartest
