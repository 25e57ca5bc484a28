/*
 * Moves a screw platform one 32-unit slot per strike and keeps it flush against whatever blocks
 * it. A hero's bop waits in s_Bopped until ProcessHits settles the step, while other hits are
 * settled at once in OnHitScrew. Both routes ask CanMove and end in StartMove or Refuse, and
 * OnFixedUpdate then carries the motion. Platforms find each other through the shared s_Platforms,
 * and a pair is tied by m_ScrewAhead and m_ScrewBehind. The level must be set before OnStart,
 * which reverses the direction in a mirrored level.
 */
#include "terrain/hazards/ScrewPlatform.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/HazardSupport.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {
constexpr float kCell = 8.0f;
// Measured from the centre, 17 is one unit past the 16-unit half width, so the probe lands just
// beyond the leading edge.
constexpr float kProbeAhead = 17.0f;
constexpr float kSameRow = 8.0f;
constexpr float kCloseEnough = 8.0f;
constexpr std::string_view kSingleBlockPrefix = "Single";
constexpr std::string_view kTurn = "turn";
constexpr std::string_view kHitBlock = "hit block";
constexpr std::string_view kIdle = "idle";
} // namespace

std::vector<engine::Handle<ScrewPlatform>> ScrewPlatform::s_Platforms;
std::vector<engine::Handle<ScrewPlatform>> ScrewPlatform::s_Bopped;

void ScrewPlatform::Init(const ObjectImporter::INIT_DATA& data) { m_Level = Hazards::TerrainOf(data.level); }

void ScrewPlatform::OnStart()
{
    if (m_Anim) {
        engine::Handle<ScrewPlatform> self(this);
        // A pair parts once its move is over; a short turn picture must not part it mid-move, or
        // the follower would meet its leader and stop short of its slot.
        m_Anim->SetEndOfAnimDelegate(kTurn, [self] {
            if (ScrewPlatform* s = self.Get()) s->PartIfStill();
        });
        m_Anim->PlayAnimation(kIdle, true);
    }
    if (m_Level && m_Level->IsMirrored()) m_Direction = m_Direction == DIRECTION::RIGHT ? DIRECTION::LEFT : DIRECTION::RIGHT;
    s_Platforms.emplace_back(this);
    m_Started = true;
}

// Unties the pair only when this platform and both neighbours stand still, so the links outlast
// whichever of the two stops first. Without links it changes nothing.
void ScrewPlatform::PartIfStill()
{
    ScrewPlatform* leader = m_ScrewAhead.Get();
    ScrewPlatform* follower = m_ScrewBehind.Get();
    if (IsMoving() || (leader && leader->IsMoving()) || (follower && follower->IsMoving())) return;
    // A partner's link is cleared only if it still points here, as the partner may have been
    // paired with another platform since.
    if (leader && leader->m_ScrewBehind.Get() == this) leader->m_ScrewBehind.Reset();
    if (follower && follower->m_ScrewAhead.Get() == this) follower->m_ScrewAhead.Reset();
    m_ScrewAhead.Reset();
    m_ScrewBehind.Reset();
}

void ScrewPlatform::OnDestroy()
{
    std::erase_if(s_Platforms, [this](const engine::Handle<ScrewPlatform>& h) { return !h.Get() || h.Get() == this; });
    std::erase_if(s_Bopped, [this](const engine::Handle<ScrewPlatform>& h) { return !h.Get() || h.Get() == this; });
}

engine::Vec3 ScrewPlatform::LevelPosition() const
{
    const engine::Vec3 origin = m_Level ? m_Level->LevelObject().Position() : engine::Vec3{};
    return GetObject().Position() - origin;
}

bool ScrewPlatform::IsSingleGenericTile(const ITerrainLevel& level, int xT, int yT)
{
    const TileGrid* grid = level.FrontTileGrid();
    const engine::SceneObject* go = grid && grid->IsInside(xT, yT) ? grid->GetGenericTile(xT, yT) : nullptr;
    return go && go->Name().starts_with(kSingleBlockPrefix);
}

engine::Vec3 ScrewPlatform::CanMove(bool& canMove) const
{
    canMove = true;
    const engine::Vec3 local = LevelPosition();
    const bool right = m_Direction == DIRECTION::RIGHT;
    if (const TileGrid* grid = m_Level ? m_Level->FrontTileGrid() : nullptr) {
        // Facing right at local x 16, the probe at 33 falls in column 4, whose left edge is 32;
        // the flush centre is (4 - 2) * 8 = 16. Facing left at 48, the probe at 31 falls in column
        // 3, whose right edge is 32, and (3 + 3) * 8 = 48.
        const int xT = static_cast<int>(std::trunc((local.x + (right ? kProbeAhead : -kProbeAhead)) / kCell));
        const int yT = -static_cast<int>(std::trunc(local.y / kCell));
        if (grid->GetAutoTile(xT, yT) || IsSingleGenericTile(*m_Level, xT, yT) ||
            grid->GetProperty(xT, yT, TileGrid::STOP_SCREW_PLATFORM)) {
            canMove = false;
            const engine::Vec3 origin = m_Level->LevelObject().Position();
            const float x = static_cast<float>(right ? xT - 2 : xT + 3) * kCell;
            const float y = std::trunc(local.y / kCell) * kCell;
            return engine::Vec3{x + origin.x, y + origin.y, GetObject().Position().z};
        }
    }
    const engine::Vec3 p = GetObject().Position();
    const ScrewPlatform* leader = m_ScrewAhead.Get();
    for (const engine::Handle<ScrewPlatform>& h : s_Platforms) {
        const ScrewPlatform* other = h.Get();
        // The list is shared by all levels, so platforms of another level are passed over. The
        // leader is skipped too, or a follower one slot behind it would count as blocked.
        if (!other || other == this || other == leader || other->m_Level != m_Level) continue;
        const engine::Vec3 o = other->GetObject().Position();
        if (std::abs(o.y - p.y) >= kSameRow) continue;
        // Only the 8 units past the touching position block. With the other platform at x 100 and
        // this one facing left, that position is 132: from 132 down to just above 124 this one is
        // set back to 132.
        if (!right && p.x <= o.x + kSlot && o.x + kSlot - p.x < kCloseEnough) {
            canMove = false;
            return engine::Vec3{o.x + kSlot, p.y, p.z};
        }
        if (right && p.x >= o.x - kSlot && p.x - (o.x - kSlot) < kCloseEnough) {
            canMove = false;
            return engine::Vec3{o.x - kSlot, p.y, p.z};
        }
    }
    return {};
}

// The start position stored here is what OnFixedUpdate measures the slot from, so a call in
// mid-move begins a new slot at the current position.
void ScrewPlatform::StartMove()
{
    GroundObjects::PlaySound("bolt_platform_bopped", 0.7f, 8);
    if (m_Anim) m_Anim->PlayAnimation(kTurn, true);
    m_CurrentSpeed = kStartSpeed;
    m_BopStartPos = GetObject().Position();
    m_MoveTimer = 1;
}

void ScrewPlatform::Refuse()
{
    if (m_Anim) m_Anim->PlayAnimation(kHitBlock, true);
    GroundObjects::PlaySound("brassguard_hit_verava", 0.7f, 8);
}

void ScrewPlatform::SyncBop()
{
    bool canMove = false;
    CanMove(canMove);
    if (canMove) {
        StartMove();
    } else {
        Refuse();
    }
}

void ScrewPlatform::OnHitScrew(const GroundHit& hit)
{
    if (hit.bopped && hit.byHero) {
        // A platform bopped twice in one step must stay a single entry, or ProcessHits would take
        // it for both halves of a pair.
        const bool listed = std::any_of(s_Bopped.begin(), s_Bopped.end(),
                                        [this](const engine::Handle<ScrewPlatform>& h) { return h.Get() == this; });
        if (!listed) s_Bopped.emplace_back(this);
        return;
    }
    bool canMove = false;
    CanMove(canMove);
    // A hero standing where it would go holds it back.
    const float x = GetObject().Position().x;
    if (hit.byHero && ((m_Direction == DIRECTION::RIGHT && hit.heroPosition.x > x) ||
                       (m_Direction == DIRECTION::LEFT && hit.heroPosition.x < x))) {
        canMove = false;
    }
    if (canMove) {
        StartMove();
    } else {
        Refuse();
    }
}

void ScrewPlatform::ProcessHits()
{
    std::erase_if(s_Bopped, [](const engine::Handle<ScrewPlatform>& h) { return !h.Get(); });
    if (s_Bopped.size() >= 2) {
        ScrewPlatform* first = s_Bopped[0].Get();
        ScrewPlatform* second = s_Bopped[1].Get();
        const DIRECTION d = first->m_Direction;
        if (d == DIRECTION::LEFT || d == DIRECTION::RIGHT) {
            const float x1 = first->GetObject().Position().x;
            const float x2 = second->GetObject().Position().x;
            // The leader is the one further along the direction of travel: going left from 100 and
            // 132, the platform at 100 leads.
            const bool firstLeads = d == DIRECTION::LEFT ? x1 <= x2 : x1 >= x2;
            ScrewPlatform* leader = firstLeads ? first : second;
            ScrewPlatform* follower = firstLeads ? second : first;
            bool leaderCanMove = false;
            leader->CanMove(leaderCanMove);
            // The links must be in place before the follower's SyncBop, since CanMove passes over
            // only a linked leader. Without them a follower at 132 going left would find the
            // leader at 100 in its way and refuse.
            if (leaderCanMove && leader->m_Direction == follower->m_Direction) {
                follower->m_ScrewAhead = leader;
                leader->m_ScrewBehind = follower;
            }
            leader->SyncBop();
            follower->SyncBop();
        }
    } else if (s_Bopped.size() == 1) {
        s_Bopped[0]->SyncBop();
    }
    s_Bopped.clear();
}

void ScrewPlatform::OnFixedUpdate()
{
    engine::SceneObject& self = GetObject();
    // The decay comes before the move, so the first step covers 4.5 * 0.882 = 3.969 units. The
    // shrinking steps could add up to about 33.6, enough to pass 31.8: an unblocked lone platform
    // gets there on its 24th step and is then set exactly one slot from its start.
    m_CurrentSpeed *= kSpeedDecay;
    if (ScrewPlatform* leader = m_ScrewAhead.Get(); leader && m_CurrentSpeed > leader->m_CurrentSpeed) {
        // A follower never overtakes its leader.
        m_CurrentSpeed = leader->m_CurrentSpeed;
        if (m_Anim && leader->m_Anim) m_Anim->SetCurrentFrame(leader->m_Anim->GetCurrentFrame());
    }
    if (m_MoveTimer > 0) {
        ++m_MoveTimer;
        const float sign = m_Direction == DIRECTION::RIGHT ? 1.0f : -1.0f;
        engine::Vec3 p = self.Position();
        p.x += sign * m_CurrentSpeed;
        if (std::abs(p.x - m_BopStartPos.x) >= kArrivedDistance) {
            p = engine::Vec3{m_BopStartPos.x + sign * kSlot, m_BopStartPos.y, 0.0f};
            m_MoveTimer = 0;
            m_CurrentSpeed = 0.0f;
            self.SetPosition(p);
            PartIfStill();
        } else {
            self.SetPosition(p);
        }
    }
    bool canMove = true;
    // This check also runs while the platform stands, so one touching an obstacle is put flush
    // again each step. A blocked leader releases its follower, which then treats it as an ordinary
    // obstacle.
    const engine::Vec3 flush = CanMove(canMove);
    if (!canMove) {
        self.SetPosition(flush);
        m_MoveTimer = 0;
        m_CurrentSpeed = 0.0f;
        if (m_Anim && m_Anim->GetCurrentAnimation() != kHitBlock) m_Anim->PlayAnimation(kIdle, false);
        if (ScrewPlatform* follower = m_ScrewBehind.Get()) follower->m_ScrewAhead.Reset();
        m_ScrewBehind.Reset();
    }
}

void ScrewPlatform::RegisterTemplates()
{
    for (const std::string_view name : {kTemplateLeft, kTemplateRight}) {
        const DIRECTION direction = name == kTemplateLeft ? DIRECTION::LEFT : DIRECTION::RIGHT;
        engine::Templates::Register(std::string(name), [name, direction](engine::SceneObject& root, const engine::Value& values) {
            ScrewPlatform& platform = root.AddComponent<ScrewPlatform>();
            platform.m_Direction =
                HazardValues(name, values).Choice("direction", direction, {{"LEFT", DIRECTION::LEFT}, {"RIGHT", DIRECTION::RIGHT}});
            root.AddComponent<engine::SpriteRenderer>().SetSortingLayerName(TerrainLayers::kSolid);
            Animated& anim = root.AddComponent<Animated>();
            // The library clip "screw platform turn" is renamed "turn", the short name by which
            // the methods above play and compare clips.
            for (const char* a : {"idle", "turn", "hit block"}) anim.AddAnimationFromLibrary(std::string("screw platform ") + a).name = a;
            platform.m_Anim = &anim;
            root.AddComponent<engine::BoxCollider>().SetSize({kSlot, 8.0f});
            root.SetTag("destructible");
            GroundObjects::AddImporter<ScrewPlatform>(root, {16.0f, -4.0f, 0.0f});
            engine::Handle<ScrewPlatform> handle(&platform);
            if (auto& attach = GroundObjectLinks::Services().attachHitReceiver) {
                attach(root, [handle](const GroundHit& hit) {
                    if (ScrewPlatform* s = handle.Get()) s->OnHitScrew(hit);
                });
            }
        });
    }
}
