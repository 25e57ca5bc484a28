#pragma once
// The hero's answers to its portals and warp doors: facing, invincibility, the jump and vertical
// speed a pass resets, the dig at the exit and the layer swap behind a portal. It sits on the
// hero's object next to the hero's teleportable.
#include "engine/core/Object.hpp"
#include "stage/portals/IPortalHero.hpp"

class Player;

class HeroPortalAnswers : public engine::Component, public IPortalHero {
public:
    Player* m_Player = nullptr;

    bool FacesLeft() const override;
    bool FacesRight() const override;
    bool IsDead() const override;
    bool IsInvincible() const override;
    bool IsInFlareRazer() const override;
    void InterruptFlareRazer() override;
    void SetJumpReleased() override;
    void StopVerticalVelocity() override;
    void ResetTimeSinceLastTeleport() override;
    void DigRectangle(engine::Vec3 at, float width, float height) override;
    void SetInvincible(int steps, bool flash) override;
    void SetSortingLayer(std::string_view layer, int order) override;

    engine::Vec3 HeroPosition() const override;
    void MoveTo(engine::Vec3 position) override;
    bool IsReadyForWarpDoor() const override;
    bool IsSpriteShown() const override;
    void SetSpriteShown(bool shown) override;
    void SetInputLock(std::string_view name, bool locked) override;
    void SetParked(bool parked) override;
    void SetInsideWarpDoor(bool inside) override;
    bool HasLookingGlass() const override;
    void HideFlameJumpAura() override;
    engine::SceneObject* HeroObject() override;
    void DigSquare(engine::Vec3 at, float radius, engine::SceneObject* digObject) override;
    void Bounce(float upwardSpeed) override;
};
