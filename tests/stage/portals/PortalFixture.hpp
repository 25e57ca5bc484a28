/*
 * Gives tests a session in which rooms, portal ends and moving objects are built by code and then
 * driven step by step. A test makes a room, places ends in it and joins them; Connect builds the
 * portals, so the teleporters are reached through the pair it returns. The link hooks, the level
 * context and the stage theme are static state, which the constructor sets ahead of each test.
 */
#pragma once
// Rooms with portal ends placed by hand, a stand-in hero, and a teleportable object with a body.
#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "levelgen/ILevelContext.hpp"
#include "stage/SessionFixture.hpp"
#include "stage/portals/IPortalHero.hpp"
#include "stage/portals/PortalEnd.hpp"
#include "stage/portals/PortalLinks.hpp"
#include "stage/portals/PortalMasker.hpp"
#include "stage/portals/PortalsInstall.hpp"
#include "stage/portals/Teleportable.hpp"
#include "stage/portals/Teleporter.hpp"
#include "terrain/TileGrid.hpp"

// Records what portal code asks of the hero, so a test can read the requests back from plain
// fields. SetInvincible leaves the invincible flag alone: IsInvincible answers whatever the test
// chose, even after a grant.
class FakePortalHero : public IPortalHero {
public:
    bool FacesLeft() const override { return facingLeft; }
    bool FacesRight() const override { return !facingLeft; }
    bool IsInvincible() const override { return invincible; }
    bool IsOnMobileGear() const override { return onMobileGear; }
    void SetJumpReleased() override { jumpReleased = true; }
    void StopVerticalVelocity() override { ++verticalStops; }
    void ResetTimeSinceLastTeleport() override { teleportReset = true; }
    // Keeps only the size, width in x and height in y; the place of the dig is dropped.
    void DigRectangle(engine::Vec3, float width, float height) override { digs.push_back({width, height}); }
    void SetInvincible(int steps, bool flash) override
    {
        invincibleSteps = steps;
        invincibleFlash = flash;
    }
    void SetSortingLayer(std::string_view layer, int order) override
    {
        sortingLayer = std::string(layer);
        sortingOrder = order;
    }
    engine::Vec3 HeroPosition() const override { return position; }
    void MoveTo(engine::Vec3 p) override { position = p; }

    engine::Vec3 position;

    bool facingLeft = false;
    bool invincible = false;
    bool onMobileGear = false;
    bool jumpReleased = false;
    bool teleportReset = false;
    int verticalStops = 0;
    int invincibleSteps = 0;
    // Starts true so that reading false later proves a call passed false.
    bool invincibleFlash = true;
    std::vector<engine::Vec2> digs;
    std::string sortingLayer;
    int sortingOrder = 0;
};

class PortalTest : public SessionTest {
protected:
    PortalTest()
    {
        PortalLinks::Reset();
        PortalsInstall::RegisterTemplates();
        Level::SetContext(&context);
        StageController::Theme = ThemeId::MAGIC_LANDFILL;
    }
    ~PortalTest() override
    {
        PortalLinks::Reset();
        // The context is a member of this fixture, so the static pointer must be cleared before
        // the member dies.
        Level::SetContext(nullptr);
    }

    Level& Room(int widthTiles = 20, int heightTiles = 12, engine::Vec2 at = {0.0f, 0.0f}, std::string name = "Level portals(0)")
    {
        Level& level = MakeLevel(at, std::move(name));
        level.CreateGrid(widthTiles, heightTiles);
        level.m_SourceName = "portal_test.xml";
        return level;
    }

    // An end on editor tile (x, y), turned and optionally mirrored, placed in its room.
    PortalEnd& End(Level& level, int x, int y, int rotation, bool mirrored = false)
    {
        engine::SceneObject* object = engine::Templates::TryInstantiate(std::string(PortalEnd::kTemplateName), {}, &level.GetObject());
        // Editor rows count downwards while y grows upwards, and the half tile of 8 reaches the
        // tile's centre: tile (2, 4) lands at (40, -72).
        object->SetLocalPosition(engine::Vec3{16.0f * x + 8.0f, -16.0f * y - 8.0f, 0.0f});
        object->SetLocalRotation(static_cast<float>(rotation));
        if (mirrored) object->SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
        PortalEnd& end = *object->GetComponent<PortalEnd>();
        // Comes last, once place, turn and mirroring are set, so Init sees the end as it will
        // stand.
        end.Init(level);
        return end;
    }

    // A pair of portals, the first end of each joined by a connection, built in their room.
    struct Pair {
        PortalEnd* a1;
        PortalEnd* a2;
        PortalEnd* b1;
        PortalEnd* b2;
        // Dereferenced unchecked, so use In and Out only after the portals are built.
        Teleporter& In() const { return *a1->DATA.teleporter; }
        Teleporter& Out() const { return *b1->DATA.teleporter; }
    };
    Pair Connect(Level& level, PortalEnd& a1, PortalEnd& a2, PortalEnd& b1, PortalEnd& b2)
    {
        // Joined before the build. Only the first ends are linked; a2 and b2 are just carried into
        // the result.
        a1.ConnectToOtherPortal(b1.GetObject());
        level.BuildPortals();
        return Pair{&a1, &a2, &b1, &b2};
    }

    // A moving object with a body and a box, carried by portals.
    Teleportable& Mover(engine::Vec3 at, std::string name = "mover")
    {
        engine::SceneObject& object = world.CreateObject(std::move(name));
        object.SetPosition(at);
        engine::Rigidbody& body = object.AddComponent<engine::Rigidbody>();
        // Without gravity, fixed steps add no fall to the velocities a test sets.
        body.SetGravityScale(0.0f);
        object.AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
        Teleportable& t = object.AddComponent<Teleportable>();
        t.body = &body;
        // Motion is measured from here, so the spawn itself doesn't count as movement.
        t.LastPosition = at;
        return t;
    }

    engine::Collider& ColliderOf(Teleportable& t) { return *t.GetObject().GetComponent<engine::Collider>(); }

    DefaultLevelContext context;
};
