#pragma once
// Stand-ins for the hero, levels and the stage as the camera sees them, and a fixture with a live
// "Main Camera" on a chosen screen size.
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/HeroLink.hpp"
#include "foundation/links/SessionLink.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/TimeScaleBypass.hpp"

namespace camera_test {

// One recorded SetCameraPanningMovement call, with its arguments as they were passed.
struct PanCall {
    bool active;
    float slowFactor;
    CameraPanningDirection direction;
};

class FakeHero : public IHeroLink {
public:
    engine::Vec2 Position() const override { return pos; }
    engine::Vec2 Velocity() const override { return vel; }
    int UniqueState() const override { return state; }
    std::string_view AnimationName() const override { return anim; }
    HorDirection HorizontalInput() const override { return input; }
    void ClearHorizontalInput() override { input = HorDirection::NONE; }
    // A running pan counts as locked input, so a test need not set the lock itself.
    bool IsInputLocked() const override { return locked || panning; }
    bool IsInsideWarpDoor() const override { return warp; }
    bool IsInsideCoffer() const override { return coffer; }
    std::optional<float> CofferMaxCameraY() const override { return cofferCeiling; }
    // One flag answers this and the next query, so a hero who is carried before the first flap
    // cannot be expressed.
    bool IsCarriedByFlappingOwl() const override { return owl; }
    bool OwlHasFlapped() const override { return owl; }
    int TimeSinceMovingIntoPortal() const override { return portalFrames; }
    void SetPositionY(float y) override { pos.y = y; }
    // The fields hold the latest call while the list keeps the whole sequence, including calls
    // that end a pan.
    void SetCameraPanningMovement(bool active, float slowFactor, CameraPanningDirection direction) override
    {
        panning = active;
        slow = slowFactor;
        panCalls.push_back({active, slowFactor, direction});
    }
    bool IsCameraPanningMovement() const override { return panning; }
    float SlowMovingFactor() const override { return slow; }
    // Works in units of 16 per tile and changes x alone. In a level 100 tiles wide at x 0, with a
    // right inset of 20 and a margin of 5, the right edge gives 1600 - 20 - 14 - 5 = 1561. Any
    // direction other than RIGHT is treated as the left edge.
    void RepositionPlayerAtLevelEdge(ILevelLink& level, CameraPanningDirection edge, float margin) override
    {
        repositions.push_back(margin);
        LevelCameraStops s = level.CameraStops();
        float left = level.LevelPosition().x, right = left + static_cast<float>(level.WidthTiles()) * 16.0f;
        pos.x = edge == CameraPanningDirection::RIGHT ? right - s.decalRight - 14.0f - margin : left + s.decalLeft + 14.0f + margin;
    }
    engine::SpriteRenderer* SpriteRenderer() const override { return sprite; }

    engine::Vec2 pos;
    engine::Vec2 vel;
    int state = 0;
    std::string anim = "idle";
    HorDirection input = HorDirection::NONE;
    bool locked = false;
    bool warp = false;
    bool coffer = false;
    std::optional<float> cofferCeiling;
    bool owl = false;
    // Starts high so that a new hero does not look as if it had just entered a portal.
    int portalFrames = 1000;
    bool panning = false;
    float slow = 0.0f;
    std::vector<PanCall> panCalls;
    std::vector<float> repositions;
    engine::SpriteRenderer* sprite = nullptr;
};

// The position is the top-left corner and the size is in tiles, so the bottom lies at pos.y -
// height x 16.
class FakeLevel : public ILevelLink {
public:
    FakeLevel(engine::Vec2 topLeft, int w, int h) : pos(topLeft), width(w), height(h) {}
    void AddResetObject(engine::SceneObject&) override {}
    void RemoveResetObject(engine::SceneObject&) override {}
    int SpecialRoomType() const override { return special; }
    ILevelLink* LevelBelow() const override { return nullptr; }
    engine::Vec2 LevelPosition() const override { return pos; }
    int WidthTiles() const override { return width; }
    int HeightTiles() const override { return height; }
    LevelCameraStops CameraStops() const override { return stops; }
    // The side's numeric value is the index, so it has to lie between 0 and 3.
    bool HasExit(LevelSide side) const override { return exits[static_cast<int>(side)]; }
    bool HasEntrance(LevelSide side) const override { return entrances[static_cast<int>(side)]; }
    std::vector<int> ExitRows() const override { return exitRows; }
    bool IsSideRoom() const override { return sideRoom; }
    int LocationId() const override { return location; }
    void Clear() override { ++clears; }
    void RebuildMushDooms() override { ++rebuilds; }
    // Opens the level downward on both counts the camera can query: the stop at the bottom goes
    // and an exit appears there.
    void ConnectBossRoomToNextRoom() override
    {
        stops.down = false;
        exits[static_cast<int>(LevelSide::BOTTOM)] = true;
    }

    engine::Vec2 pos;
    int width;
    int height;
    int special = 0;
    LevelCameraStops stops;
    bool exits[4] = {false, false, false, false};
    bool entrances[4] = {false, false, false, false};
    std::vector<int> exitRows;
    bool sideRoom = false;
    int location = 0;
    int clears = 0;
    int rebuilds = 0;
    FakeLevel* next = nullptr;
    FakeLevel* previous = nullptr;
};

class FakeStage : public IStageLink {
public:
    // Registering in the constructor makes the stage visible to the camera as soon as it exists.
    // As a member of a derived fixture it is destroyed, and so unregistered, before the base class
    // tears the world down.
    FakeStage() { StageLink::Install(this); }
    ~FakeStage() override { StageLink::Uninstall(this); }
    TimeScaleBypass::FreezeList& FreezeList() override { return freezes; }
    bool IsPaused() const override { return false; }
    void AddContinuousResetObject(engine::SceneObject&) override {}
    void RemoveContinuousResetObject(engine::SceneObject&) override {}
    ILevelLink* CurrentLevel() const override { return current; }
    // The cast is unchecked, so the level passed in must be a FakeLevel or null.
    void SetCurrentLevel(ILevelLink* l) override { current = static_cast<FakeLevel*>(l); }
    ILevelLink* FirstLevel() const override { return first; }
    // Index 0 is the first hero; any other index gives the second, which is null unless a test
    // sets it.
    IHeroLink* Hero(int i) const override { return i == 0 ? hero : hero2; }
    int32_t StageTimer() const override { return timer; }
    void MoveToNextLevel(CameraPanningDirection dir, IHeroLink&) override
    {
        // The request is logged even if there is no next level, with the direction as its number.
        calls.push_back("next " + std::to_string(static_cast<int>(dir)));
        if (current && current->next) current = current->next;
    }
    void MoveToPreviousLevel() override
    {
        calls.push_back("previous");
        if (current && current->previous) current = current->previous;
    }
    void DeactivateLevelGroup(ILevelLink& l) override { calls.push_back("deactivate " + Name(l)); }
    void ActivateLevelGroup(ILevelLink& l, int delay) override
    {
        calls.push_back("activate " + Name(l) + " " + std::to_string(delay));
    }
    void ResetLevelGroup(ILevelLink& l) override { calls.push_back("reset " + Name(l)); }
    void ActivateBackgroundElementsInArea(bool active, int location) override
    {
        calls.push_back(std::string("background ") + (active ? "on " : "off ") + std::to_string(location));
    }
    // Tells levels apart by identity with the first one. Any other level is called B, so the log
    // is unambiguous for two levels.
    std::string Name(const ILevelLink& l) const { return &l == first ? "A" : "B"; }

    TimeScaleBypass::FreezeList freezes;
    FakeLevel* current = nullptr;
    FakeLevel* first = nullptr;
    IHeroLink* hero = nullptr;
    IHeroLink* hero2 = nullptr;
    int32_t timer = 0;
    // Kept in call order, so a test can check the sequence of a level change and not merely its
    // parts.
    std::vector<std::string> calls;
};

// A world with a "Main Camera" (engine camera + controller) on a 1920 x 1080 screen in stage 1.
class CameraFixture : public engine::test::WorldTest {
protected:
    // These values are static and survive from one test to the next, so each test starts by
    // setting them. The screen size has to be in place before MakeCamera, because the controller
    // takes its view from it.
    CameraFixture()
    {
        engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
        CameraController::viewportScale = 1.0f;
        SessionLink::LastScreenWidth() = 0;
        SessionLink::LastScreenHeight() = 0;
        SessionLink::SetScreenShakeQuery({});
        StageLink::StageNumber() = 1;
        StageLink::Theme() = ThemeId::MUSHROOM;
        StageLink::GameSpeed() = 1.0f;
    }
    // Restores the values for tests that build their own world without this fixture. The stage
    // number goes back to 0, not to the 1 used during the test.
    ~CameraFixture() override
    {
        engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
        CameraController::viewportScale = 1.0f;
        StageLink::StageNumber() = 0;
        StageLink::Theme() = ThemeId::MUSHROOM;
        SessionLink::SetScreenShakeQuery({});
    }
    // The engine camera is added first, so it is already there when the controller is created. The
    // world owns both. Call this once per test, as a second controller destroys itself.
    CameraController& MakeCamera()
    {
        engine::SceneObject& o = world.CreateObject("Main Camera");
        o.AddComponent<engine::Camera>();
        return o.AddComponent<CameraController>();
    }
};

} // namespace camera_test
