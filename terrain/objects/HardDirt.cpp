/*
 * Runs the life of a stone piece from its template through placement to its last hit. The importer
 * calls Init, which enters the piece in the level's list and takes the dirt cells it holds. Hits
 * then arrive at OnDig, which ignores them, breaks the piece at once or passes them to NormalHit
 * for one stage of wear. SetSlab keeps picture and collider in step with the stage, and OnDestroy
 * undoes the placement while the level still exists.
 */
#include "terrain/objects/HardDirt.hpp"

#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"
#include "terrain/objects/IGroundLevel.hpp"

namespace {

constexpr float kSmallSize = 16.0f;
constexpr float kBigSize = 32.0f;
constexpr int kSolidOrder = 4;

const std::string& Pick(const std::vector<std::string>& names)
{
    // The result is a reference whose address SetSlab keeps for a while, so the empty answer has
    // to be a static.
    static const std::string kNone;
    if (names.empty()) return kNone;
    return names[engine::Random::Range(0, static_cast<int>(names.size()))];
}

} // namespace

void HardDirt::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        HardDirt& dirt = root.AddComponent<HardDirt>();
        dirt.m_Rend = &root.AddComponent<engine::SpriteRenderer>();
        dirt.m_Rend->SetSortingLayerName(TerrainLayers::kSolid);
        dirt.m_Rend->SetSortingOrder(kSolidOrder);
        // A pebble until the placement decides the piece's size and picture.
        if (!dirt.m_PebbleSprites.empty()) dirt.m_Rend->SetSprite(engine::SpriteLibrary::Get(dirt.m_PebbleSprites.front()));
        dirt.m_Collider = &root.AddComponent<engine::BoxCollider>();
        dirt.m_Collider->SetSize({kSmallSize, kSmallSize});
        root.SetTag("destructible");
        GroundObjects::AddImporter<HardDirt>(root);
        // The receiver may outlive the piece, so it holds a handle and drops hits once the piece
        // is gone.
        engine::Handle<HardDirt> handle(&dirt);
        if (auto& attach = GroundObjectLinks::Services().attachHitReceiver) {
            attach(root, [handle](const GroundHit& hit) {
                if (HardDirt* d = handle.Get()) d->OnDig(hit);
            });
        }
    });
}

void HardDirt::Init(const ObjectImporter::INIT_DATA& data)
{
    IGroundLevel* level = GroundLevelOf(data.level);
    if (!level) engine::Log::Error("HardDirt: '" + data.name + "' placed without its level; no dirt is held under it");
    InitInLevel(level, data);
}

void HardDirt::InitInLevel(IGroundLevel* level, const ObjectImporter::INIT_DATA& data)
{
    m_Data = data;
    m_Level = level;
    if (level) {
        m_LevelObject = &level->Terrain().LevelObject();
        level->HardDirts().push_back(this);
    }
    SetSlab(m_IsSlab, false);
    // An editor tile is two cells wide and high: editor tile (5, 3) starts at cell (10, 6).
    if (level) m_DiggableTiles = level->BuildHardDirtCells(2 * data.xEditorTile, 2 * data.yEditorTile);
}

void HardDirt::SetSlab(bool slab, bool big)
{
    m_IsSlab = slab;
    m_IsBig = slab && big;
    // Back to one tile first, so a slab that was big does not keep its 32-unit box.
    if (m_Collider) {
        m_Collider->SetSize({kSmallSize, kSmallSize});
        m_Collider->SetOffset({0.0f, 0.0f});
    }
    const std::string* sprite = nullptr;
    if (slab && big) {
        sprite = &Pick(m_BigSlabSprites);
        // The slab covers its tile and the right, lower and lower-right neighbours.
        if (m_Collider) {
            m_Collider->SetSize({kBigSize, kBigSize});
            // The box now reaches from -8 to 24 across and from -24 to 8 in height around the
            // piece, the same range NormalHit gives the chips of a big slab.
            m_Collider->SetOffset({8.0f, -8.0f});
        }
    } else {
        sprite = &Pick(slab ? m_SmallSlabSprites : m_PebbleSprites);
    }
    if (m_Rend && !sprite->empty()) m_Rend->SetSprite(engine::SpriteLibrary::Get(*sprite));
}

void HardDirt::NormalHit()
{
    if (!m_PebblesUnderBig.empty()) {
        for (engine::Handle<HardDirt>& hidden : m_PebblesUnderBig) {
            HardDirt* h = hidden.Get();
            if (!h) continue;
            h->GetObject().SetActive(true);
            h->DoShake();
            h->SetSlab(true, false);
        }
        // Emptied because OnDestroy destroys whatever is still listed here; otherwise the freed
        // neighbours would go with this piece later.
        m_PebblesUnderBig.clear();
        SetSlab(true, false);
        CreateParticles(2, 3, -8, 24, -24, 8);
    } else if (m_IsSlab) {
        SetSlab(false, false);
        CreateParticles(1, 2, -8, 8, -8, 8);
    } else {
        engine::Destroy(&GetObject());
        CreateParticles(1, 2, -8, 8, -8, 8);
    }
    CreateParticles(1, 2, -8, 8, -8, 8);
    GroundObjects::PlaySound(kBreakSound, 0.7f, 12);
}

void HardDirt::CreateParticles(int minAmount, int maxAmount, int minX, int maxX, int minY, int maxY)
{
    const int offsetX = engine::Random::Range(minX, maxX);
    const int offsetY = engine::Random::Range(minY, maxY);
    // The upper bound of the integer Range is excluded, hence the + 1: amounts of 1 and 2 give one
    // or two chips. The start point is drawn once, so a burst leaves from one spot.
    const int count = engine::Random::Range(minAmount, maxAmount + 1);
    const engine::Vec3 base = GetObject().Position();
    const engine::Vec3 at{base.x + static_cast<float>(offsetX), base.y + static_cast<float>(offsetY), base.z};
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* chip = GroundObjects::FromPool(kParticlePool, engine::Random::Range(0, kParticleVariants), at);
        if (!chip) continue;
        engine::Vec2 v;
        switch (m_LastHitterDirection) {
        case GroundHit::Direction::RIGHT:
            v.x = engine::Random::Range(-130.0f, 0.0f);
            v.y = engine::Random::Range(30.0f, 220.0f);
            break;
        case GroundHit::Direction::LEFT:
            v.x = engine::Random::Range(0.0f, 130.0f);
            v.y = engine::Random::Range(30.0f, 200.0f);
            break;
        default:
            v.x = engine::Random::Range(-40.0f, 40.0f);
            v.y = engine::Random::Range(90.0f, 280.0f);
            break;
        }
        GroundObjects::SetVelocity(*chip, v);
    }
}

void HardDirt::OnDig(const GroundHit& hit)
{
    using Source = GroundHit::Source;
    // The chips follow the hero who hit last; hits without a hero leave that direction.
    if (hit.byHero) m_LastHitterDirection = hit.heroHeldDirection;
    if (hit.source == Source::TORPEETO) return;
    const bool heroDig = hit.fromDigging && hit.byHero;
    const bool gearDig = hit.fromDigging && !hit.byHero && (hit.source == Source::MOBILE_GEAR || hit.source == Source::WARP_DOOR);
    const bool blast = hit.source == Source::EXPLOSION || hit.source == Source::PERSISTENT_DRILL || hit.source == Source::CLAW;
    if (!heroDig && !gearDig && !blast) return;

    const bool buff = heroDig && hit.heroBreaksHardDirt;
    // A mobile gear's dig is the accepted gear dig that only wears the piece down, as the hero's
    // plain digs do.
    const bool atOnce = blast || (gearDig && hit.source == Source::WARP_DOOR) || (heroDig && (hit.strongDig || buff));
    if (atOnce) {
        if (buff) {
            const int step = GroundObjects::StageStep();
            // The stored step is shared by all pieces, so several broken together show one effect:
            // after one at step 100 the next comes at 104 or later. A step below the stored one
            // means the counter has started again; without that test the effect would stay away
            // until the counter caught up.
            if (step > lastBuffEffectFrame + kBuffEffectGap || step < lastBuffEffectFrame) {
                GroundObjects::FromPool(kBuffEffectPool, 0, GetObject().Position());
                lastBuffEffectFrame = step;
                GroundObjects::PlaySound("player_rising_dagger", 1.0f, 8);
                GroundObjects::PlaySound("player_verava", 0.6f, 8);
            }
        }
        GroundObjects::PlaySound(kBreakSound, 0.7f, 12);
        CreateParticles(1, 2, -8, 8, -8, 8);
        engine::Destroy(&GetObject());
    } else {
        NormalHit();
    }
    // Counts for the hero's wearing hits as well as for breaks.
    if (heroDig) GroundObjectLinks::Services().increaseDirtDigCombo();
}

void HardDirt::OnDestroy()
{
    for (engine::Handle<HardDirt>& hidden : m_PebblesUnderBig) {
        // Pieces still listed lie hidden under a big slab, so breaking it at once removes them
        // too.
        if (HardDirt* h = hidden.Get()) engine::Destroy(&h->GetObject());
    }
    m_PebblesUnderBig.clear();
    engine::SceneObject* levelObject = m_LevelObject.Get();
    // The cells and the level are held as plain pointers, so neither may be touched once the
    // level's object is gone. A piece placed without a level also leaves here.
    if (!levelObject || levelObject->IsDestroyed()) return;
    // The dirt under it can be dug now; it stays hard dirt for the dig's facing rule.
    for (DiggableTile* tile : m_DiggableTiles) {
        if (tile) tile->m_Indestructible = false;
    }
    // The list holds a plain pointer to this piece, put there by InitInLevel, which would dangle
    // if it stayed.
    if (m_Level) std::erase(m_Level->HardDirts(), this);
}
