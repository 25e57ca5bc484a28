/*
 * Registers the object templates of the triggered block, the two sand blocks and the plank cover,
 * and runs their behaviour. Each template builds its components, stores pointers to them in the
 * main component and sets up an importer. Strikes reach the sand block and the planks through a
 * receiver hooked up while the template is built, whereas the triggered block waits for a call to
 * Trigger and then runs on a step counter. A break is final here: the sand block switches itself
 * off and the planks swap to their broken picture.
 */
#include "terrain/hazards/SmallTerrainObjects.hpp"

#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "save/DifficultySettings.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/hazards/HazardSupport.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "terrain/hazards/SpikeFlower.hpp"
#include "terrain/moving/PathObject.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {

constexpr int kFirstShakeFrame = 20;
constexpr float kShakeX = 0.0f;
constexpr float kShakeY = 2.0f;
constexpr float kShakeSpeed = 2.0f;
constexpr float kShakeDecay = 0.87f;
constexpr float kGemAbove = 20.0f;
constexpr int kPlankHitsToBreak = 2;

} // namespace

// Starts the count at 1, since 0 means idle. A call during a run starts the count again from 1.
void TriggeredBlock::Trigger()
{
    m_TriggerTimer = 1;
    GroundObjects::PlaySound("moving_block_start", 0.7f, 8);
}

void TriggeredBlock::ShakeBlock()
{
    if (m_Shake) m_Shake->StartShake(kShakeX, kShakeY, false, kShakeSpeed, kShakeDecay);
}

// Counts fixed steps from Trigger: a shake at 20, the "on" animation with a second shake at 35,
// the path released at 60. After that the counter only keeps the block in its running state until
// the path clears m_IsActivated.
void TriggeredBlock::OnFixedUpdate()
{
    if (m_TriggerTimer <= 0) return;
    if (m_TriggerTimer == kLightUpFrame && m_Anim) m_Anim->PlayAnimation("on", true);
    if (m_TriggerTimer == kGoFrame && m_PathObject) m_PathObject->m_IsActivated = true;
    if (m_TriggerTimer == kFirstShakeFrame || m_TriggerTimer == kLightUpFrame) ShakeBlock();
    ++m_TriggerTimer;
    // The path is also inactive before it is released, so the counter has to pass the go step
    // first. At step 60 the counter becomes 61, which is not above 61; the next step makes it 62,
    // and only then is the end of the path looked for. A block without a path ends its run at that
    // point.
    if (m_TriggerTimer > kGoFrame + 1 && (!m_PathObject || !m_PathObject->m_IsActivated)) {
        // The one-way path is over: the block jolts and the screen with it.
        if (m_Anim) m_Anim->StopCurrentAnimation();
        ShakeBlock();
        GroundObjectLinks::Services().shake(0.0f, 4.0f, 0.83f, 0.82f);
        m_TriggerTimer = 0;
        GroundObjects::PlaySound("block_impact", 0.7f, 8);
    }
}

void SandBlock::Init(const ObjectImporter::INIT_DATA&)
{
    // The size is the exclusive upper bound, so the pick is a valid index; the empty check keeps
    // the range from being 0 to 0.
    if (!m_Drills.empty() && !m_RidurSprites.empty()) {
        const int pick = engine::Random::Range(0, static_cast<int>(m_RidurSprites.size()));
        if (m_Sr) m_Sr->SetSprite(m_RidurSprites[static_cast<size_t>(pick)]);
    }
    // Leaves before the gem draw and the flowers: the block gets no gem here, and the parents of
    // its flowers stay as they are.
    if (HazardLinks::Services().regimentedArmour()) return;
    // The draw is made for every block without drills, so the rooms after it see the same numbers.
    const bool drawn = m_Drills.empty() && engine::Random::Range(0, kGemOdds) == 0;
    // A forced gem also applies to a block with drills, which makes no draw of its own. Without a
    // notify sprite the gem is still there, just not shown.
    if (m_ForceGem || drawn) {
        if (m_Sr && m_GemNotifySprite) m_Sr->SetSprite(m_GemNotifySprite);
        m_HasAutoGem = true;
    }
    if (!m_SpikeFlowers.empty() && DifficultySettings::IsOn(DifficultySettings::ID::SPIKES_TURNED_INTO_FLOWERS)) {
        for (SpikeFlower* flower : m_SpikeFlowers) {
            // The flower waits under a switched-off parent, so the parent is switched on, not the
            // flower itself.
            if (engine::SceneObject* parent = flower ? flower->GetObject().Parent() : nullptr) parent->SetActive(true);
        }
    }
}

void SandBlock::OnHit(const GroundHit& hit)
{
    if (hit.source == GroundHit::Source::TORPEETO) return;   // a torpedo breaks it by charging, not by touch
    BreakBlock(hit.byHero);
}

// Breaks the block once. Only a break by the hero gives the gem and raises the dig combo; other
// causes leave just the debris.
void SandBlock::BreakBlock(bool byHero)
{
    // m_DestroyTimer serves as a flag: it goes to 1 and stays there, so a second hit in the same
    // step cannot pay out the gem or spawn the debris again.
    if (m_DestroyTimer > 0) return;
    m_DestroyTimer = 1;
    engine::SceneObject& self = GetObject();
    const engine::Vec3 p = self.Position();
    const float size = m_IsSmall ? 16.0f : 32.0f;
    if (byHero && m_HasAutoGem) {
        const engine::Vec3 at{p.x + size * 0.5f, p.y + kGemAbove, p.z};
        // The pooled gem comes first; if the pool hands out nothing, a gem of value 1 is spawned
        // at the same place.
        if (!GroundObjects::FromPool("auto gem", 0, at)) {
            GroundGemSpawn gem;
            gem.value = 1;
            gem.position = at;
            GroundObjectLinks::SpawnGems(gem);
        }
        GroundObjectLinks::Services().increaseDirtDigCombo();
    }
    if (m_Collider) m_Collider->SetEnabled(false);
    // The position is the top-left corner, so the centre lies half a size right and down: a big
    // block at (100, 200) has its centre at (116, 184).
    const engine::Vec3 centre{p.x + size * 0.5f, p.y - size * 0.5f, p.z};
    // Only the sound depends on the view. The debris and its random draws happen off screen too,
    // so the number sequence does not depend on the camera.
    if (GroundObjectLinks::Services().isOnScreen(centre, {64.0f, 64.0f})) GroundObjects::PlaySound("sandtile_break", 0.48f, 8);
    GroundObjects::FromPool(m_IsSmall ? "destructible damage small" : "destructible damage", 0, centre);
    const int debris = m_IsSmall ? 4 : 8;
    // Run draws in this order: per piece its variant, x offset, then speed x and y; then per puff x and y.
    for (int i = 0; i < debris; ++i) {
        // All four values are drawn before the pool is asked, so a piece the pool cannot supply
        // uses up the same numbers. A small block makes 4 x 4 + 3 x 2 = 22 draws, a big one 38.
        const int variant = engine::Random::Range(0, 5);
        const float dx = engine::Random::Range(0.0f, size);
        const float vx = engine::Random::Range(-40.0f, 40.0f);
        const float vy = engine::Random::Range(90.0f, 280.0f);
        if (engine::SceneObject* piece = GroundObjects::FromPool("sandstone debris", variant, {p.x + dx, p.y, p.z})) {
            GroundObjects::SetVelocity(*piece, {vx, vy});
        }
    }
    for (int i = 0; i < 3; ++i) {
        const float dx = engine::Random::Range(0.0f, size);
        const float dy = engine::Random::Range(-size, 0.0f);
        GroundObjects::FromPool(m_IsSmall ? "dust puff small" : "dust puff", 0, {p.x + dx, p.y + dy, p.z});
    }
    // Drills come to life when the block goes. They move to the block's parent first, because a
    // drill still under the block would be switched off with it below.
    for (engine::SceneObject* drill : m_Drills) {
        if (!drill) continue;
        if (Animated* anim = drill->GetComponent<Animated>()) anim->SetEnabled(true);
        if (engine::Collider* c = drill->GetComponent<engine::Collider>()) c->SetEnabled(true);
        drill->SetParent(self.Parent());
    }
    m_Drills.clear();
    self.SetActive(false);
}

void TunnelTopForBlueprint::OnHitPlank(const GroundHit&)
{
    // Acts on exactly the second hit; the first only counts, and later ones find the planks
    // already swapped.
    if (++m_HitCount != kPlankHitsToBreak) return;
    if (m_Plank1) m_Plank1->SetActive(false);
    if (m_Plank2) m_Plank2->SetActive(false);
    if (m_BrokenPlanks) m_BrokenPlanks->SetActive(true);
}

namespace {

// Routes hits on root to a member function of the component. The receiver holds a handle, so a hit
// that arrives after the component is gone does nothing. If no attach service is set, the object
// gets no hits.
template <class T, class Fn>
void AttachHits(engine::SceneObject& root, T& component, Fn onHit)
{
    engine::Handle<T> handle(&component);
    if (auto& attach = GroundObjectLinks::Services().attachHitReceiver) {
        attach(root, [handle, onHit](const GroundHit& hit) {
            if (T* t = handle.Get()) (t->*onHit)(hit);
        });
    }
}

// The name serves both as the child's name and as the key of its sprite.
engine::SceneObject& SpriteChild(engine::SceneObject& root, const std::string& name, bool active)
{
    engine::SceneObject& child = root.CreateChild(name);
    engine::SpriteRenderer& sr = child.AddComponent<engine::SpriteRenderer>();
    sr.SetSortingLayerName(TerrainLayers::kSolid);
    sr.SetSprite(engine::SpriteLibrary::Get(name));
    child.SetActive(active);
    return child;
}

} // namespace

void SmallTerrainObjects::RegisterTemplates()
{
    engine::Templates::Register(std::string(TriggeredBlock::kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        TriggeredBlock& block = root.AddComponent<TriggeredBlock>();
        root.AddComponent<engine::SpriteRenderer>().SetSortingLayerName(TerrainLayers::kSolid);
        Animated& anim = root.AddComponent<Animated>();
        // Stored under the short names, which are the ones OnFixedUpdate plays.
        for (const char* a : {"off", "on"}) anim.AddAnimationFromLibrary(std::string("triggered block ") + a).name = a;
        block.m_Anim = &anim;
        block.m_Shake = &root.AddComponent<Shake>();
        block.m_Shake->SetScaledTime(true);
        root.AddComponent<engine::BoxCollider>().SetSize({32.0f, 32.0f});
        PathObject& path = root.AddComponent<PathObject>();
        // The path must stay still until the counter releases it, and must be one-way so that its
        // end can finish the run.
        path.m_ActivateOnStart = false;
        path.m_OneWayTrip = true;
        block.m_PathObject = &path;
        ObjectImporter& importer = root.AddComponent<ObjectImporter>();
        importer.m_EditorToGamePositionOffset = {16.0f, -16.0f, 0.0f};
        importer.m_HasConnection = true;   // a furnace's connection names it
    });
    for (const std::string_view name : {SandBlock::kSmallTemplate, SandBlock::kBigTemplate}) {
        const bool small = name == SandBlock::kSmallTemplate;
        // name and small are captured by value because the loop variables are gone by the time a
        // block is built.
        engine::Templates::Register(std::string(name), [name, small](engine::SceneObject& root, const engine::Value& values) {
            SandBlock& block = root.AddComponent<SandBlock>();
            const HazardValues v(name, values);
            // The template name gives only the default size; an authored value may override it, so
            // the lines below read m_IsSmall and not small.
            block.m_IsSmall = v.Bool("isSmall", small);
            block.m_ForceGem = v.Bool("forceGem", block.m_ForceGem);
            block.m_Sr = &root.AddComponent<engine::SpriteRenderer>();
            block.m_Sr->SetSortingLayerName(TerrainLayers::kSolid);
            block.m_Sr->SetSprite(engine::SpriteLibrary::Get(block.m_IsSmall ? "sand block small" : "sand block"));
            block.m_GemNotifySprite = engine::SpriteLibrary::Get(block.m_IsSmall ? "sand block small gem" : "sand block gem");
            const float size = block.m_IsSmall ? 16.0f : 32.0f;
            engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
            box.SetSize({size, size});
            // Puts the box right of and below the origin: a small block covers x 0 to 16 and y -16
            // to 0.
            box.SetOffset({size * 0.5f, -size * 0.5f});
            block.m_Collider = &box;
            root.SetTag("destructible");
            // The block's origin is its top-left corner.
            GroundObjects::AddImporter<SandBlock>(root, {0.0f, 0.0f, 0.0f});
            AttachHits(root, block, &SandBlock::OnHit);
        });
    }
    engine::Templates::Register(std::string(TunnelTopForBlueprint::kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        TunnelTopForBlueprint& top = root.AddComponent<TunnelTopForBlueprint>();
        top.m_Plank1 = &SpriteChild(root, "blueprint tunnel plank 1", true);
        top.m_Plank2 = &SpriteChild(root, "blueprint tunnel plank 2", true);
        top.m_BrokenPlanks = &SpriteChild(root, "blueprint tunnel planks broken", false);
        root.AddComponent<engine::BoxCollider>().SetSize({32.0f, 8.0f});
        root.SetTag("destructible");
        // Half the collider's size, right and down: a cover placed at (100, 200) sits at (116,
        // 196) and spans x 100 to 132, y 192 to 200.
        root.AddComponent<ObjectImporter>().m_EditorToGamePositionOffset = {16.0f, -4.0f, 0.0f};
        AttachHits(root, top, &TunnelTopForBlueprint::OnHitPlank);
    });
}
