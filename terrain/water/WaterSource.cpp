/*
 * Keeps the shared list of enabled sources and prepares each source once, first showing or hiding
 * its outlet picture where it was placed, then moving it onto the cell grid.
 */
#include "terrain/water/WaterSource.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Routine.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace {

constexpr float kCell = 8.0f;
constexpr float kOutletProbeRadius = 4.0f;
constexpr std::string_view kBackgroundLayer = "Background";
constexpr int kBackgroundOrder = 300;
constexpr engine::Vec3 kBubbleLift{0.0f, 2.0f, 0.0f};
constexpr engine::Vec3 kBubbleShift{8.0f, 8.0f, 0.0f};

std::vector<WaterSource*>& Sources()
{
    static std::vector<WaterSource*> s_Sources;
    return s_Sources;
}

} // namespace

// This is the live list, so enabling or disabling a source while walking over it changes it
// mid-walk.
const std::vector<WaterSource*>& WaterSource::All() { return Sources(); }

void WaterSource::OnEnable() { Sources().push_back(this); }

void WaterSource::OnDisable()
{
    std::vector<WaterSource*>& all = Sources();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void WaterSource::OnStart() { SetUp(); }

void WaterSource::SetUp()
{
    if (m_SetUp) return;
    // SetUp is public and also runs on start, so the work must not repeat: a second snap would
    // move a source from 12 to 4.
    m_SetUp = true;
    engine::SceneObject& object = GetObject();
    if (m_HasSprite) {
        // An outlet in the open shows its picture; one buried in a solid collider does not.
        const engine::Collider* hit =
            engine::Physics::Get().OverlapCircle(object.Position2D(), kOutletProbeRadius, engine::QueryFilter{m_TileLayer, true});
        engine::SpriteRenderer* r = object.GetComponent<engine::SpriteRenderer>();
        if (!hit || hit->IsTrigger()) {
            if (!r) r = &object.AddComponent<engine::SpriteRenderer>();
            r->SetSprite(m_BackgroundSprite);
            r->SetSortingLayerName(kBackgroundLayer);
            r->SetSortingOrder(kBackgroundOrder);
            r->SetEnabled(true);
        } else if (r) {
            r->SetEnabled(false);
        }
    }
    if (m_SnapToGrid) {
        const engine::Vec3 p = object.Position();
        // A coordinate ends half a cell below the cell border at or under it: 21 gives 8 * 2 - 4 =
        // 12. A bubble source then moves 8 right and 10 up, here to x = 20.
        object.SetPosition(engine::Vec3{kCell * std::floor(p.x / kCell) - kCell / 2, kCell * std::floor(p.y / kCell) - kCell / 2, 0.0f});
        if (m_FromBubble) object.SetPosition(object.Position() + kBubbleLift + kBubbleShift);
    }
}

void WaterSource::DeActivateOverTime(float seconds)
{
    // A handle, so the delayed call does nothing if the object is gone by then.
    engine::Handle<engine::SceneObject> self(&GetObject());
    Invoke("deactivate water source", seconds, [self] {
        if (engine::SceneObject* o = self.Get()) o->SetActive(false);
    });
}

void WaterSource::DeActivate() { GetObject().SetActive(false); }
