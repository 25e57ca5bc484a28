/*
 * Runs the flower that takes a spike's place. Starting it disarms and hides the spike; from then
 * on each touch by the player bends it and resets a timer, and the fixed update straightens it
 * once the timer runs out. The first touch in iron boots also yields a gem, unless a sand block
 * covers the flower. All flowers are kept in one shared list from construction to destruction,
 * which lets level-wide changes find those that have not started yet.
 */
#include "terrain/hazards/SpikeFlower.hpp"

#include <algorithm>

#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "save/DifficultySettings.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/hazards/HazardSupport.hpp"
#include "terrain/hazards/Spike.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {

constexpr std::string_view kPlayerTag = "Player";
constexpr std::string_view kUntagged = "Untagged";
constexpr std::string_view kBigPicture = "normal";
constexpr std::string_view kGemSound = "p_timer";
constexpr float kGemSoundVolume = 0.7f;
constexpr float kGemSoundPitch = 1.3f;
constexpr float kSmallGemHeight = 16.0f;
constexpr float kBigGemHeight = 32.0f;
constexpr engine::Color kGemTint{170.0f / 255.0f, 250.0f / 255.0f, 107.0f / 255.0f, 1.0f};
constexpr float kSparkSpreadX = 10.0f;
constexpr float kSparkSquishMaxY = 12.0f;
constexpr float kSparkAppearY = 12.0f;
constexpr int kSparkVariants = 3;

// One run draw, uniform in [lo, hi].
float Uniform(float lo, float hi) { return engine::Random::Range(lo, hi); }

} // namespace

void SpikeFlower::Init(const ObjectImporter::INIT_DATA& data) { Setup(Hazards::TerrainOf(data.level), data); }

// Keeps the import data, because the neighbour picture is only chosen in OnStart. A small flower
// marks its tile as spiky so that it joins the row; a big one does not.
void SpikeFlower::Setup(ITerrainLevel* level, const ObjectImporter::INIT_DATA& data)
{
    m_Level = level;
    m_Data = data;
    m_HasInit = true;
    if (!m_IsBig) {
        if (TileGrid* grid = level ? level->FrontTileGrid() : nullptr) {
            grid->SetProperty(2 * data.xEditorTile, 2 * data.yEditorTile, TileGrid::TILEABLE_SPIKE);
        }
    }
    if (DifficultySettings::IsOn(DifficultySettings::ID::SPIKES_TURNED_INTO_FLOWERS)) {
        if (engine::SceneObject* parent = GetObject().Parent()) parent->SetActive(true);
    }
}

// The spike is disarmed here and not in Setup, so it keeps its sprite and damage for as long as
// the flower's holder stays off.
void SpikeFlower::OnStart()
{
    // The spike stays where it is but no longer hurts or shows.
    if (m_Spike) {
        if (Spike* spike = m_Spike->GetComponent<Spike>(); spike && spike->m_Sr) spike->m_Sr->SetEnabled(false);
        if (Animated* anim = m_Spike->GetComponent<Animated>()) anim->SetEnabled(false);
        HazardLinks::Services().removeDamage(*m_Spike);
        m_Spike->SetTag(std::string(kUntagged));
        // Only a big flower also switches off the spike's box; under a small one the box stays.
        if (m_IsBig) {
            if (engine::BoxCollider* box = m_Spike->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
        }
    }
    SetAnimationType();
    // A flower under a sand block starts out bent. The picture has to be chosen first, since
    // PlayBase builds on its name.
    PlayBase(m_Sandblock.Get() != nullptr, true);
}

void SpikeFlower::SetAnimationType()
{
    // The alternative look, one time in two, on a run draw: "single" draws only when its animator
    // has the alternative, "middle" always (a missing alternative keeps the plain look).
    auto maybeAlt = [this](std::string_view name) {
        const std::string alt = std::string(name) + " alt";
        const bool has = m_Anim && m_Anim->HasAnimation(alt);
        if (name == "single" && !has) return std::string(name);
        // The draw stands left of the &&, so it is made even when there is no alternative.
        // Swapping the two would change how many numbers are used, and with that every later draw.
        return engine::Random::Range(0, 2) == 0 && has ? alt : std::string(name);
    };
    if (m_IsBig) {
        m_AnimName = std::string(kBigPicture);
    } else if (m_Sandblock.Get()) {
        m_AnimName = maybeAlt("single");
    } else {
        SpikeNeighbours n;
        // Without a level or import data no neighbours are looked up, and the empty result gives
        // "single".
        if (m_Level && m_HasInit) {
            n = SpikeNeighbours::Find(*m_Level, 2 * m_Data.xEditorTile, 2 * m_Data.yEditorTile, m_Data.rotation);
        }
        const std::string_view picture = n.Picture(m_Data.rotation);
        // The end pieces "left" and "right" have no alternative look and make no draw.
        m_AnimName = picture == "middle" || picture == "single" ? maybeAlt(picture) : std::string(picture);
    }
}

void SpikeFlower::PlayBase(bool stepped, bool restart)
{
    if (!m_Anim) return;
    // The bent look is the current name plus the suffix: "middle alt" becomes "middle alt
    // stepped".
    m_Anim->PlayAnimation(stepped ? m_AnimName + std::string(kStepped) : m_AnimName, restart);
}

void SpikeFlower::OnFixedUpdate()
{
    // Raw still holds a pointer when Get finds the block gone, so this catches both a destroyed
    // sand block and one switched off by breaking. Dropping the handle lets the flower straighten.
    if (m_Sandblock.Raw() && (!m_Sandblock.Get() || !m_Sandblock->ActiveInHierarchy())) m_Sandblock.Reset();
    ++m_NotSquishedTimer;
    // A touch sets the timer to 0, so the flower stays bent for updates 1 to 3 and straightens at
    // the fourth without a touch.
    if (m_NotSquishedTimer > kNotSquishedFrames && !m_Sandblock.Get()) PlayBase(false, false);
}

void SpikeFlower::OnTriggerStay(engine::Collider& other)
{
    if (other.GetObject().CompareTag(kPlayerTag)) Squish();
}

// Bends the flower on every call, but gives the gem at most once. A covered flower, a missing hero
// or a hero without the boots leaves the gem for a later touch.
void SpikeFlower::Squish()
{
    PlayBase(true, false);
    m_NotSquishedTimer = 0;
    if (m_Sandblock.Get() || m_HasSpawnedGem) return;
    const std::optional<HazardHero> hero = HazardLinks::Services().hero();
    if (!hero || !hero->ironBoots) return;
    if (m_Sr) {
        m_Sr->SetColor(kGemTint);
        m_Sr->GetMaterial()->SetInt("_Active", 1);
    }
    const engine::Vec3 at = GetObject().Position();
    GroundGemSpawn gem;
    gem.value = 1;
    gem.position = at + engine::Vec3{0.0f, m_IsBig ? kBigGemHeight : kSmallGemHeight, 0.0f};
    gem.parent = GetObject().Parent();
    GroundObjectLinks::SpawnGems(gem);
    SpawnSpark(engine::Random::Range(0, kSparkVariants), 0.0f, kSparkSquishMaxY);   // variant, then x and y
    Hazards::PlaySound(kGemSound, kGemSoundVolume, 8, kGemSoundPitch);
    m_HasSpawnedGem = true;
}

void SpikeFlower::SpawnSpark(int variant, float dyMin, float dyMax)
{
    // Separate statements fix the order of the draws, x before y.
    const float dx = Uniform(-kSparkSpreadX, kSparkSpreadX);
    const float dy = Uniform(dyMin, dyMax);
    const engine::Vec3 at = GetObject().Position() + engine::Vec3{dx, dy, 0.0f};
    GroundObjects::FromPool(kSparkPool, variant, at);
}

namespace {
std::vector<SpikeFlower*>& FlowerInstances()
{
    // Created on first use, so it exists whenever the first flower is constructed.
    static std::vector<SpikeFlower*> instances;
    return instances;
}
} // namespace

// Registers in the constructor and not in OnStart, because flowers under a switched-off holder
// have to be found as well.
SpikeFlower::SpikeFlower() { FlowerInstances().push_back(this); }

SpikeFlower::~SpikeFlower()
{
    std::vector<SpikeFlower*>& all = FlowerInstances();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Returns the live list: creating or destroying a flower while walking it would invalidate the
// iterators.
const std::vector<SpikeFlower*>& SpikeFlower::Instances() { return FlowerInstances(); }

void SpikeFlower::AppearParticles() { StartRoutine(AppearRoutine()); }

// Spreads the sparks over time, one of each variant: the first at once, the second after 8 frames,
// the third after 16.
engine::Routine SpikeFlower::AppearRoutine()
{
    for (int variant = 0; variant < kSparkVariants; ++variant) {
        SpawnSpark(variant, -kSparkAppearY, kSparkAppearY);
        for (int i = 0; i < kAppearWaitFrames; ++i) co_await engine::NextFrame{};
    }
}
