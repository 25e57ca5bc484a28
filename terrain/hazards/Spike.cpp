/*
 * Builds spike objects with a dormant flower inside, picks each spike's picture from its
 * neighbours and lets it give off particles now and then. Import and start are two separate
 * phases: Setup marks the spike's tile in the front grid, and OnStart reads the marks of the tiles
 * beside it. A neighbour not yet marked at that time counts as not spiky, so a row has to be
 * imported before its spikes start.
 */
#include "terrain/hazards/Spike.hpp"

#include <cmath>
#include <string>

#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "save/DifficultySettings.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/HazardSupport.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "engine/core/Random.hpp"
#include "terrain/hazards/SpikeFlower.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {

constexpr float kCell = 16.0f;
constexpr float kParticleUp = 6.0f;
constexpr float kParticleSpread = 5.0f;
constexpr std::string_view kCursedEffectChild = "cursed spike particles";
constexpr std::string_view kFlowerHolderChild = "flower";
constexpr std::string_view kFlowerChild = "spike flower";
constexpr std::string_view kGenieA = "genie boss a";
constexpr std::string_view kGenieB = "genie boss b";

void AddAnimations(Animated& anim, std::string_view prefix, std::initializer_list<std::string_view> names)
{
    for (std::string_view name : names) {
        anim.AddAnimationFromLibrary(std::string(prefix) + std::string(name)).name = std::string(name);
    }
}

bool IsSpiky(const TileGrid& grid, int xT, int yT) { return grid.GetProperty(xT, yT, TileGrid::TILEABLE_SPIKE); }

} // namespace

// previous is the neighbour at the smaller x or y. At rotation 0 a spike with only a previous
// neighbour closes the row on the right; at 180 the sprite is turned round, so the same case needs
// "left". Only -90 is grouped with 0; 270 would take the other branch.
std::string_view SpikeNeighbours::Picture(int rotation) const
{
    const bool facesUpOrLeft = rotation == 0 || rotation == -90;
    if (previous && next) return "middle";
    if (previous) return facesUpOrLeft ? "right" : "left";
    if (next) return facesUpOrLeft ? "left" : "right";
    return "single";
}

// Looks along the row: sideways for floor and ceiling spikes, up and down for those on walls.
// Without a front grid both flags stay false, which gives "single".
SpikeNeighbours SpikeNeighbours::Find(const ITerrainLevel& level, int xT, int yT, int rotation)
{
    SpikeNeighbours n;
    const TileGrid* grid = level.FrontTileGrid();
    if (!grid) return n;
    const bool horizontal = rotation == 0 || rotation == 180;
    if (horizontal) {
        // One editor tile is two grid cells wide, hence steps of 2. The bounds keep the lookup
        // inside the grid: with a width of 40, cell 36 still checks 38, but cell 38 has no next.
        n.previous = xT > 0 && IsSpiky(*grid, xT - 2, yT);
        n.next = xT < grid->Width() - 2 && IsSpiky(*grid, xT + 2, yT);
    } else {
        n.previous = yT > 0 && IsSpiky(*grid, xT, yT - 2);
        n.next = yT < grid->Height() - 2 && IsSpiky(*grid, xT, yT + 2);
    }
    return n;
}

void Spike::Build(engine::SceneObject& root, std::string_view templateName, const engine::Value& values)
{
    engine::SpriteRenderer& sr = root.AddComponent<engine::SpriteRenderer>();
    sr.SetSortingLayerName(TerrainLayers::kSolid);
    Animated& anim = root.AddComponent<Animated>();
    AddAnimations(anim, "spike ", {"single", "middle", "left", "right", "genie boss a", "genie boss b"});
    Spike& spike = root.AddComponent<Spike>();
    spike.m_Sr = &sr;
    spike.m_Anim = &anim;

    engine::SceneObject& cursed = root.CreateChild(std::string(kCursedEffectChild));
    cursed.AddComponent<CursedSpikeEffect>();
    // Stays off until SpikeDressing::ChangeSpikeDamage finds it, which searches switched-off
    // children too.
    cursed.SetActive(false);

    engine::SceneObject& holder = root.CreateChild(std::string(kFlowerHolderChild));
    engine::SceneObject& flowerObject = holder.CreateChild(std::string(kFlowerChild));
    engine::SpriteRenderer& flowerSr = flowerObject.AddComponent<engine::SpriteRenderer>();
    flowerSr.SetSortingLayerName(TerrainLayers::kSolid);
    Animated& flowerAnim = flowerObject.AddComponent<Animated>();
    AddAnimations(flowerAnim, "spike flower ",
                  {"single", "single alt", "middle", "middle alt", "left", "right", "single stepped",
                   "single alt stepped", "middle stepped", "middle alt stepped", "left stepped", "right stepped"});
    const bool bigFlower = HazardValues(templateName, values).Bool("flowerIsBig", false);
    // The big pictures are loaded only for a big flower, which plays "normal" instead of a
    // neighbour picture.
    if (bigFlower) AddAnimations(flowerAnim, "spike flower big ", {"normal", "normal stepped"});
    engine::BoxCollider& trigger = flowerObject.AddComponent<engine::BoxCollider>();
    trigger.SetSize({kCell, kCell * 0.5f});
    trigger.SetTrigger(true);
    SpikeFlower& flower = flowerObject.AddComponent<SpikeFlower>();
    flower.m_Anim = &flowerAnim;
    flower.m_Sr = &flowerSr;
    // The way back from the flower to its spike: the flower uses it to disarm the spike, and
    // SpikeDressing to find it.
    flower.m_Spike = &root;
    flower.m_IsBig = bigFlower;
    holder.SetActive(false);
    spike.m_SpikeFlower = &holder;

    // Reuses an importer the template already has, so the object does not end up with two.
    ObjectImporter* importer = root.GetComponent<ObjectImporter>();
    if (!importer) importer = &root.AddComponent<ObjectImporter>();
    engine::Handle<engine::SceneObject> self(&root);
    importer->m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) {
        engine::SceneObject* o = self.Get();
        if (!o) return;
        // The flower first: the spike may switch its holder on, which starts the flower.
        if (SpikeFlower* f = o->GetComponentInChildren<SpikeFlower>(true)) f->Init(data);
        if (Spike* s = o->GetComponent<Spike>()) s->Init(data);
    });
}

void Spike::Init(const ObjectImporter::INIT_DATA& data) { Setup(Hazards::TerrainOf(data.level), data); }

// Converts editor tiles to grid cells (editor tile 7 is cell 14) and marks that one cell. Find
// steps by 2 and so lands on the same corner cell of each neighbour. Without a level the spike is
// still set up, but marks nothing.
void Spike::Setup(ITerrainLevel* level, const ObjectImporter::INIT_DATA& data)
{
    m_Level = level;
    m_XT = 2 * data.xEditorTile;
    m_YT = 2 * data.yEditorTile;
    m_Rotation = data.rotation;
    if (TileGrid* grid = level ? level->FrontTileGrid() : nullptr) grid->SetProperty(m_XT, m_YT, TileGrid::TILEABLE_SPIKE);
    if (m_SpikeFlower && DifficultySettings::IsOn(DifficultySettings::ID::SPIKES_TURNED_INTO_FLOWERS)) {
        m_SpikeFlower->SetActive(true);
    }
}

void Spike::OnStart() { SetAnimationType(); }

void Spike::SetAnimationType()
{
    // In this room the picture is a coin toss between two looks, and neighbours are not
    // considered.
    if (m_Level && m_Level->SpecialRoomType() == kSpecialRoomGenieBoss) {
        m_AnimName = std::string(engine::Random::Range(0, 2) == 0 ? kGenieA : kGenieB);   // one run draw
    } else {
        m_AnimName = std::string(m_Level ? SpikeNeighbours::Find(*m_Level, m_XT, m_YT, m_Rotation).Picture(m_Rotation)
                                         : std::string_view("single"));
    }
    if (m_Anim) m_Anim->PlayAnimation(m_AnimName, true);
}

void Spike::OnFixedUpdate()
{
    // A flower that takes over disables this sprite, which also stops the spike's particles and
    // their random draws.
    if (!m_Sr || !m_Sr->IsEnabled()) return;
    // After a particle, steps 1 to 20 give none, steps 21 to 110 have one chance in 70 each, and
    // step 111 always gives one.
    ++m_LastParticleTimer;
    // Run draws: the chance (only between the earliest and the forced step), then x and y.
    const bool due = m_LastParticleTimer > kParticleForcedFrames ||
                     (m_LastParticleTimer > kParticleEarliestFrames && engine::Random::Range(0, kParticleOdds) == 0);
    if (!due) return;
    const float radians = GetObject().Rotation() * 3.14159265f / 180.0f;
    // The direction the spike points in: rotation 0 gives (0, 1) and 90 gives (-1, 0), so the
    // particle starts 6 units out from the origin on the pointed side, before the spread is added.
    const engine::Vec3 up{-std::sin(radians), std::cos(radians), 0.0f};
    const float dx = engine::Random::Range(-kParticleSpread, kParticleSpread);
    const float dy = engine::Random::Range(-kParticleSpread, kParticleSpread);
    GroundObjects::FromPool(kParticlePool, 0, GetObject().Position() + up * kParticleUp + engine::Vec3{dx, dy, 0.0f});
    m_LastParticleTimer = 0;
}
