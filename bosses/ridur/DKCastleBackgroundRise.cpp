/*
 * Gives a background element's picture a moving layer of its own and drives that layer in fixed
 * steps. BuildOnElement hangs two nested children under the element, moves the picture to the
 * inner one and copies in the authored values. Step then moves the layer away from the local
 * position that OnStart recorded and wraps it back. Event subscriptions, held while the component
 * is enabled, start the tremors or switch the component off.
 */
#include "bosses/ridur/DKCastleBackgroundRise.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "levelgen/background/BackgroundElement.hpp"
#include "levelgen/background/BackgroundElementGenerator.hpp"
#include "stage/StageController.hpp"

namespace {

engine::Vec2 ReadVec2(const engine::Value& v, engine::Vec2 def = {})
{
    // Anything but an array of two or more entries gives the whole default, never half a vector.
    if (!v.IsArray() || v.Size() < 2) return def;
    return {v[0].AsFloat(def.x), v[1].AsFloat(def.y)};
}

} // namespace

void DKCastleBackgroundRise::RegisterElementPart()
{
    BackgroundElementGenerator::RegisterElementPart(std::string(kPartKey), BuildOnElement);
}

void DKCastleBackgroundRise::BuildOnElement(engine::SceneObject& root, const engine::Value& v)
{
    // The element's parallax sets its root's position every frame: the layer moves a grandchild,
    // under a child that the castle's tremors shake.
    engine::SceneObject& shaken = root.CreateChild("castle shake");
    // The leading colons are needed because Shake alone names this class's own method here.
    if (v["shake"].AsBool(false)) shaken.AddComponent<::Shake>().SetScaledTime(true);
    engine::SceneObject& layer = shaken.CreateChild("castle rise");
    if (auto* picture = root.GetComponent<engine::SpriteRenderer>()) {
        auto& moved = layer.AddComponent<engine::SpriteRenderer>();
        moved.SetSprite(picture->GetSprite());
        moved.SetSortingLayerName(picture->SortingLayerName());
        moved.SetSortingOrder(picture->SortingOrder());
        // The copy has the same sprite, layer and order, so leaving the original on would draw a
        // second, unmoving picture.
        picture->SetEnabled(false);
    }
    DKCastleBackgroundRise& rise = layer.AddComponent<DKCastleBackgroundRise>();
    rise.size = ReadVec2(v["size"]);
    rise.vel = ReadVec2(v["vel"]);
    rise.m_SpeedAdjustment = v["speedAdjustment"].AsBool(false);
    rise.m_Shake = v["shake"].AsBool(false);
}

void DKCastleBackgroundRise::OnStart()
{
    startPos = GetObject().LocalPosition();
    m_Started = true;
    // Once a run, so a stage's log shows the castle sinking.
    static bool s_Logged = false;
    if (!s_Logged) {
        s_Logged = true;
        // The layer sits two levels below its element, so the element's name is found at the
        // parent's parent.
        const engine::SceneObject* element = GetObject().Parent() ? GetObject().Parent()->Parent() : nullptr;
        engine::Log::Info("castle background: layers rise ('" + (element ? element->Name() : GetObject().Name()) + "' first)");
    }
}

void DKCastleBackgroundRise::OnEnable()
{
    if (m_Subscribed) return;
    m_Subscribed = true;
    m_StopToken = BackgroundElement::StopDKCastleBackgroundEvent().Add([this] { SetEnabled(false); });
    if (m_Shake) m_ShakeToken = StageController::OnDKCastleShakeEvent.Add([this](float value) { Shake(value); });
}

void DKCastleBackgroundRise::OnDisable()
{
    if (!m_Subscribed) return;
    m_Subscribed = false;
    BackgroundElement::StopDKCastleBackgroundEvent().Remove(m_StopToken);
    if (m_ShakeToken) StageController::OnDKCastleShakeEvent.Remove(m_ShakeToken);
    m_ShakeToken = 0;
}

::Shake* DKCastleBackgroundRise::ParentShake()
{
    ::Shake* shake = GetObject().GetComponentInParent<::Shake>();
    // Step asks for the Shake on every run while m_Shake is set, so the flag keeps the error to
    // one line per layer.
    if (!shake && !m_NoShakeLogged) {
        m_NoShakeLogged = true;
        engine::Log::Error("castle layer '" + GetObject().Name() + "': takes part in the tremors but has no Shake above it; tremors ignored");
    }
    return shake;
}

void DKCastleBackgroundRise::Shake(float value)
{
    if (::Shake* shake = ParentShake()) shake->StartShake(0.0f, value, false, 1.3f, 0.93f);
}

void DKCastleBackgroundRise::Step()
{
    if (!m_Started) OnStart();
    float v = vel.y;
    if (m_SpeedAdjustment) {
        const CameraController* camera = CameraController::Instance();
        const float yMove = camera ? camera->Y_Move() : 0.0f;
        // Only a downward camera move counts: a yMove of -7 adds 2 to the speed, and an upward one
        // adds nothing.
        if (yMove < 0.0f) v += yMove / -3.5f;
    }
    if (m_Shake) {
        // The tremor's offset enters with its sign turned: an offset of -2.8 adds 1 to the speed
        // and 2.8 takes 1 away.
        if (const ::Shake* shake = ParentShake(); shake && shake->IsShaking()) v += shake->YShake() / -2.8f;
    }
    // A layer made without vertical speed stays put, whatever the camera and the tremors do.
    if (vel.y == 0.0f) return;
    engine::Vec3 p = GetObject().LocalPosition();
    p.x += vel.x;
    p.y += v;
    const float d = p.y - startPos.y;
    // The jump goes to the exact start and drops any overshoot. With size.y 100 and a speed of 3,
    // step 33 stands at 99 and step 34 would reach 102, so it returns to the start.
    if (d > size.y || d < -size.y) p = startPos;
    GetObject().SetLocalPosition(p);
}
