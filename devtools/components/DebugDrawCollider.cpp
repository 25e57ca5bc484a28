/*
 * Works out an outline in m_Points and hands it to a line renderer that follows the hit-box
 * switch. Waking up applies the current switch and subscribes to its changes; the outline is
 * calculated when first needed on an active object. After that m_HasCalculatedBounds blocks
 * further runs, so later collider changes show only if GetBounds is called again.
 */
#include "devtools/components/DebugDrawCollider.hpp"

#include <algorithm>
#include <cmath>

#include "devtools/panel/GeneralSettingsPanel.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PolygonCollider.hpp"
#include "engine/render/LineRenderer.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
// The start corners: any box widens them to its own.
constexpr float kStartCorner = 1000.0f;
} // namespace

void DebugDrawCollider::OnAwake()
{
    UpdateState();
    // The callback holds a handle instead of this, so a call that arrives after the component is
    // gone finds null and does nothing.
    const engine::Handle<DebugDrawCollider> self(this);
    m_HitBoxToken = GeneralSettingsPanel::OnupdateHitBoxStateEvent().Add([self] {
        if (DebugDrawCollider* d = self.Get()) d->UpdateState();
    });
}

void DebugDrawCollider::OnDestroy() { GeneralSettingsPanel::OnupdateHitBoxStateEvent().Remove(m_HitBoxToken); }

// Catches objects that were inactive when the switch was turned on, as UpdateState does not
// calculate for those.
void DebugDrawCollider::OnEnable()
{
    if (GameSessionController::DEBUG_HIT_BOX && !m_HasCalculatedBounds) {
        GetBounds();
        m_HasCalculatedBounds = true;
    }
}

void DebugDrawCollider::UpdateState()
{
    const bool on = GameSessionController::DEBUG_HIT_BOX;
    if (engine::LineRenderer* line = m_LineRenderer.Get()) line->SetEnabled(on);
    if (on && !m_HasCalculatedBounds && GetObject().ActiveInHierarchy()) {
        GetBounds();
        m_HasCalculatedBounds = true;
    }
}

void DebugDrawCollider::GetBounds()
{
    m_Points.clear();
    // Only a lone polygon is drawn point by point. Among several colliders, a polygon is skipped
    // by the box loop below.
    const engine::PolygonCollider* polygon =
        m_Colliders.size() == 1 ? dynamic_cast<const engine::PolygonCollider*>(m_Colliders[0].Get()) : nullptr;
    if (polygon) {
        const engine::Vec2 o = polygon->Offset();
        for (const engine::Vec2& p : polygon->Points()) m_Points.push_back({p.x + o.x, p.y + o.y, kOutlineZ});
    } else {
        m_Points = {{kStartCorner, -kStartCorner, kOutlineZ},
                    {-kStartCorner, -kStartCorner, kOutlineZ},
                    {-kStartCorner, kStartCorner, kOutlineZ},
                    {kStartCorner, kStartCorner, kOutlineZ}};
        float sx = 1.0f, sy = 1.0f;
        if (const engine::SceneObject* scaled = m_ScaledObject.Get()) {
            sx = 1.0f / scaled->LocalScale().x;
            sy = 1.0f / scaled->LocalScale().y;
        }
        for (const auto& handle : m_Colliders) {
            const auto* box = dynamic_cast<const engine::BoxCollider*>(handle.Get());
            if (!box) continue;
            const engine::Vec3 scale = box->GetObject().LossyScale();
            // Half the box's size in world scale; abs keeps a mirrored object, whose scale is
            // negative, from swapping its edges. With size 10, world scale 2 and a scaled object
            // of local scale 2, this gives 10, and sx = 0.5 brings it back to 5.
            const engine::Vec2 e{box->Size().x * std::abs(scale.x) * 0.5f, box->Size().y * std::abs(scale.y) * 0.5f};
            const engine::Vec2 o = box->Offset();
            // Each corner moves only outwards, so the result spans all boxes: x ranges -8..8 and
            // 4..20 give -8..20.
            m_Points[0].x = std::min(m_Points[0].x, o.x - sx * e.x);
            m_Points[0].y = std::max(m_Points[0].y, o.y + sy * e.y);
            m_Points[1].x = std::max(m_Points[1].x, o.x + sx * e.x);
            m_Points[1].y = std::max(m_Points[1].y, o.y + sy * e.y);
            m_Points[2].x = std::max(m_Points[2].x, o.x + sx * e.x);
            m_Points[2].y = std::min(m_Points[2].y, o.y - sy * e.y);
            m_Points[3].x = std::min(m_Points[3].x, o.x - sx * e.x);
            m_Points[3].y = std::min(m_Points[3].y, o.y - sy * e.y);
        }
    }
    if (engine::LineRenderer* line = m_LineRenderer.Get()) {
        // The line takes flat points, so kOutlineZ is dropped here and remains only in what
        // Outline returns.
        std::vector<engine::Vec2> flat;
        for (const engine::Vec3& p : m_Points) flat.push_back({p.x, p.y});
        line->SetPoints(std::move(flat));
        line->SetLoop(true);
    }
}

std::vector<engine::Vec3> DebugDrawCollider::Outline() const { return m_Points; }
