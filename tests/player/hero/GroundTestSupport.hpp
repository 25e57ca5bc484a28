#pragma once
// Boxes on named layers with tags, high above the hero test's floor, for the ground and contact tests.
#include <string>

#include "HeroTestSupport.hpp"
#include "engine/physics/Layers.hpp"
#include "player/hero/links/GroundLinks.hpp"

namespace herotest {

inline constexpr float kHigh = 400.0f;   // well above the floor at y 0

class GroundTest : public HeroTest {
protected:
    engine::SceneObject& Box(engine::Vec2 centre, engine::Vec2 size, const char* layer = "Default", const char* tag = "Untagged",
                             float rotation = 0.0f)
    {
        engine::SceneObject& o = world.CreateObject(std::string("box ") + layer + " " + tag);
        o.SetLayer(engine::Layers::NameToLayer(layer));
        o.SetTag(tag);
        o.SetLocalPosition(centre);
        o.SetLocalRotation(rotation);
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        return o;
    }

    MovingProperty& Moving(engine::SceneObject& o, engine::Vec2 movement, MovingProperty::DIRECTION direction)
    {
        auto& m = o.AddComponent<MovingProperty>();
        m.m_UseMoveVector = true;
        m.m_Move = engine::Vec3{movement.x, movement.y, 0.0f};
        m.m_Direction = direction;
        return m;
    }

    // A detector with two points 10 apart, half a unit below its origin.
    GroundDetection& Detector(engine::Vec2 at, bool withBody = false)
    {
        engine::SceneObject& o = world.CreateObject("detector");
        o.SetLocalPosition(at);
        if (withBody) {
            auto& body = o.AddComponent<engine::Rigidbody>();
            body.SetKinematic(true);
        }
        auto& d = o.AddComponent<GroundDetection>();
        d.m_GroundPoints = {{-5.0f, -0.5f}, {5.0f, -0.5f}};
        d.m_GroundLayer = engine::LayerMask::Of(0) | engine::LayerMask::Of(engine::Layers::NameToLayer("Spike"));
        d.InitContactFliter();
        return d;
    }
};

} // namespace herotest
