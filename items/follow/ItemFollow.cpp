/*
 * Moves a collected key, egg or bomb along behind the hero and runs its life outside the chain:
 * lying loose, cracking, flying to a keyhole or hatching in a nest. OnFixedUpdate is the hub and
 * its order is its logic: a target comes first, then a scheduled break, then loose behaviour, then
 * hiding, and only then following or spreading. m_NotAttachedTimer separates the two worlds, 0 for
 * attached and counting up from 1 when loose. Movement hangs on a trail of recorded hero
 * positions, which must be cleared or shifted whenever hero or item jumps. Many clip endings
 * change state, so clip names and frame numbers matter.
 */
#include "items/follow/ItemFollow.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "engine/render/Material.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "foundation/util/Extensions.hpp"
#include "items/Inventory.hpp"
#include "items/follow/FollowBomb.hpp"
#include "items/follow/Keyhole.hpp"
#include "items/money/RunEconomy.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/Teleportable.hpp"
#include "stage/portals/Teleporter.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "save/SaveContext.hpp"
#include "engine/physics/Collider.hpp"

namespace {

constexpr float kMinFallSpeed = -250.0f;
constexpr float kMaxRiseSpeed = 500.0f;
constexpr float kDropUpSpeed = 200.0f;
constexpr float kProbeRadius = 1.0f;
constexpr int kTeleportHideSteps = 3;
constexpr float kDigFollowDivisor = 4.0f;
// The hero touches a loose item within this reach of its position.
constexpr float kTouchHalfWidth = 10.0f;
constexpr float kTouchHalfHeight = 14.0f;
// The engine's gravity is in metres: follow items fall like the hero.
constexpr float kFollowGravity = 60.0f;
constexpr std::string_view kBrokenInfix = " broken ";
// GetAnimation cuts exactly this many characters, so the crack state has to stay a single digit.
constexpr size_t kBrokenSuffixLength = 9;   // " broken " and the crack digit
constexpr float kDroppedFriction = 0.4f;
constexpr float kFollowFriction = 0.0f;

// A curve at a normalized time; an item made without its curves moves in a straight line.
float NestEase(const AnimationCurve& curve, float u) { return curve.Length() > 0 ? Extensions::EvaluateNormalized(curve, u) : u; }

struct FollowTemplate {
    std::string_view name;
    ItemFollow::TYPE type;
    bool brokenStateAnims;
};

// The rows registered as templates. TypeName reads its names from here too, and those names also
// form the sprite paths. Only "egg" has the extra cracked clips.
constexpr std::array<FollowTemplate, 11> kFollowTemplates = {{
    {"key_metal", ItemFollow::TYPE::KEY_METAL, false},
    {"key_wood", ItemFollow::TYPE::KEY_WOOD, false},
    {"key_glass", ItemFollow::TYPE::KEY_GLASS, false},
    {"key_skeleton", ItemFollow::TYPE::KEY_SKELETON, false},
    {"key_relic", ItemFollow::TYPE::KEY_RELIC, false},
    {"key_zirovemare", ItemFollow::TYPE::KEY_ZIROVEMARE, false},
    {"key_genie_cage", ItemFollow::TYPE::KEY_GENIE_CAGE, false},
    {"egg", ItemFollow::TYPE::EGG, true},
    {"egg_glass", ItemFollow::TYPE::EGG_GLASS, false},
    {"egg_zirovemare", ItemFollow::TYPE::EGG_ZIROVEMARE, false},
    {"bomb", ItemFollow::TYPE::BOMB, false},
}};

struct ClipShape {
    std::string_view name;
    int frames;
    bool loop;
    std::string_view next;
};

// Placeholder clips, "idle" first (it starts): "hide", "crack", the breaks and unlocks end, the rest loop.
constexpr std::array<ClipShape, 14> kClips = {{
    {"idle", 4, true, ""},
    {"hop", 6, true, ""},
    {"fall", 2, true, ""},
    {"hide", 5, false, ""},
    {"crack", 4, false, "idle"},
    {"break", 6, false, ""},
    {"break broken 1", 6, false, ""},
    {"break broken 2", 6, false, ""},
    {"burn", 6, false, ""},
    {"hatch", 70, false, ""},
    {"unlock", 14, false, "unlock burst"},
    {"unlock burst", 4, false, ""},
    {"unlock2", 14, false, "unlock burst2"},
    {"unlock burst2", 4, false, ""},
}};

void AddClip(Animated& anim, std::string_view itemName, const ClipShape& shape, std::string_view suffix)
{
    Animated::ANIMATION a;
    a.name = std::string(shape.name) + std::string(suffix);
    a.loop = shape.loop;
    a.nextAnimation = std::string(shape.next);
    engine::PlaceholderDesc desc;
    desc.width = desc.height = 8;
    for (int i = 0; i < shape.frames; ++i) {
        a.sprites.push_back(engine::SpriteLibrary::Get("items/" + std::string(itemName), desc));
    }
    anim.AddAnimation(std::move(a));
}

void BuildFollowParts(engine::SceneObject& root, const FollowTemplate& t)
{
    const int layer = engine::Layers::NameToLayer("collectible");
    // NameToLayer gives a negative number for an unknown layer, which must not be passed on as a
    // layer.
    root.SetLayer(layer < 0 ? engine::Layers::kDefault : layer);
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetFreezeRotation(true);
    body.SetGravityScale(kFollowGravity);
    engine::SceneObject& colliderObj = root.CreateChild("collider");
    colliderObj.SetLayer(root.Layer());
    // The collider sits on its own child so that it can be switched off in the chain while the
    // root, with its body and scripts, stays active.
    colliderObj.AddComponent<engine::BoxCollider>().SetSize({6.0f, 6.0f});
    auto& ground = root.AddComponent<GroundDetection>();
    ground.m_GroundPoints = {{0.0f, -3.5f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});
    engine::SceneObject& voidDetect = root.CreateChild("void detect");
    // The ledge probes are made at this height, just below the item's feet, so that they meet the
    // floor and not the air beside the item.
    voidDetect.SetLocalPosition(engine::Vec3{0.0f, -4.0f, 0.0f});
    engine::SceneObject& sprite = root.CreateChild("sprite");
    auto& renderer = sprite.AddComponent<engine::SpriteRenderer>();
    renderer.SetSortingLayerName("Default");
    // Eggs flash green when they hatch twins.
    if (ItemFollow::IsTypeEgg(t.type)) renderer.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    Animated& anim = sprite.AddComponent<Animated>();
    const bool bomb = t.type == ItemFollow::TYPE::BOMB;
    for (const ClipShape& c : kClips) {
        // The bomb brings its own bob.
        if (bomb && (c.name == "hop" || c.name == "idle")) continue;
        AddClip(anim, t.name, c, "");
    }
    if (t.brokenStateAnims) {
        // Two sets are enough: an egg allows three falls from hits, the first two raise the crack
        // state to 1 and 2, and the third breaks it.
        for (std::string_view suffix : {" broken 1", " broken 2"}) {
            for (const ClipShape& c : kClips) {
                if (c.name == "break" || c.name.starts_with("break ") || c.name == "burn") continue;
                AddClip(anim, t.name, c, suffix);
            }
        }
    }
    // The glow a loose item shows, drawn just behind it.
    engine::SceneObject& glow = root.CreateChild("glow");
    engine::PlaceholderDesc glowDesc;
    glowDesc.width = glowDesc.height = 16;
    auto& glowRenderer = glow.AddComponent<engine::SpriteRenderer>();
    glowRenderer.SetSprite(engine::SpriteLibrary::Get("items/follow_glow", glowDesc));
    glowRenderer.SetSortingLayerName("Default");
    glowRenderer.SetSortingOrder(-1);
    glowRenderer.SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    glow.SetActive(false);
    // Portals carry a loose item in the magic landfill (the component sleeps elsewhere).
    root.AddComponent<Teleportable>();
    auto& bypass = root.AddComponent<TimeScaleBypass>();
    auto& item = root.AddComponent<ItemFollow>();
    item.m_TimeScaleBypassesForShop.push_back(&bypass);
    bypass.m_FreezeEvent.Add([&item] { item.UpdateInShop(); });
    // OnAwake switches this off as well through ToggleTimeScaleBypassInShop. Its freeze event
    // drives UpdateInShop, which is meant for the shop alone.
    bypass.SetEnabled(false);   // only in the shop
    item.m_GlowObj = &glow;
    // The nest jump rises slowing to its top and falls speeding into the nest.
    item.m_IntoNestJumpEaseIn = AnimationCurve({{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    item.m_IntoNestJumpEaseOut = AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.0f, 2.0f}});
    // Loose items grip the floor; in the chain the body slides along it while spreading.
    item.m_DroppedMaterial = std::make_shared<engine::PhysicsMaterial>(engine::PhysicsMaterial{kDroppedFriction, 0.0f});
    item.m_FollowMaterial = std::make_shared<engine::PhysicsMaterial>(engine::PhysicsMaterial{kFollowFriction, 0.0f});
    // Starts with the loose item's grip. PickUp changes to the smooth material and Drop changes
    // back.
    body.SetSharedMaterial(item.m_DroppedMaterial);
    item.m_Type = t.type;
    item.m_UseBrokenStateAnims = t.brokenStateAnims;
    item.m_SpriteObject = &sprite;
    item.m_VoidDetect = &voidDetect;
    item.m_ColliderObj = &colliderObj;
    item.m_Anim = &anim;
}

} // namespace

void ItemFollow::BuildFollowItem(engine::SceneObject& root, TYPE type)
{
    // Builds an item without going through the template table, for instance a type that has no row
    // there. The type's name picks the sprites, and there are no cracked clips.
    BuildFollowParts(root, FollowTemplate{TypeName(type), type, false});
}

void ItemFollow::RegisterTemplates()
{
    for (const FollowTemplate& t : kFollowTemplates) {
        engine::Templates::Register(std::string(t.name), [t](engine::SceneObject& root, const engine::Value&) {
            // The order counts. The bomb gets neither "hop" nor "idle" from BuildFollowParts;
            // Equip adds them to the animator built here, and the check for "idle" below would
            // fail for a bomb if it came first.
            BuildFollowParts(root, t);
            if (t.type == TYPE::BOMB) FollowBomb::Equip(root);
            const ItemFollow* item = root.GetComponent<ItemFollow>();
            if (!root.GetComponent<GroundDetection>() || !item || !item->m_Anim || !item->m_Anim->HasAnimation("idle")) {
                engine::Log::Error("follow template \"" + std::string(t.name) + "\" has no ground sensor or no \"idle\"");
            }
        });
    }
}

std::string_view ItemFollow::TypeName(TYPE type)
{
    for (const FollowTemplate& t : kFollowTemplates) {
        if (t.type == type) return t.name;
    }
    switch (type) {
    case TYPE::BOMB_WOOD: return "bomb_wood";
    case TYPE::KEY_GENIE_CAGE: return "key_genie_cage";
    default: return "unknown";
    }
}

std::string_view ItemFollow::UpgradeItemId(TYPE type)
{
    switch (type) {
    case TYPE::KEY_METAL: return "KEY_METAL";
    case TYPE::KEY_WOOD: return "KEY_WOOD";
    case TYPE::KEY_GLASS: return "KEY_GLASS";
    case TYPE::EGG: return "EGG_NORMAL";
    case TYPE::EGG_GLASS: return "EGG_GLASS";
    case TYPE::KEY_RELIC: return "KEY_RELIC";
    case TYPE::BOMB: return "BOMB";
    case TYPE::KEY_SKELETON: return "KEY_SKELETON";
    case TYPE::KEY_ZIROVEMARE: return "KEY_ZIROVEMARE";
    case TYPE::EGG_ZIROVEMARE: return "EGG_ZIROVEMARE";
    case TYPE::BOMB_WOOD: return "BOMB_WOOD";
    case TYPE::KEY_GENIE_CAGE: return "KEY_GENIE_CAGE";
    }
    return {};
}

bool ItemFollow::IsOrdinaryKey(TYPE type)
{
    return type == TYPE::KEY_METAL || type == TYPE::KEY_WOOD || type == TYPE::KEY_GLASS ||
           type == TYPE::KEY_SKELETON || type == TYPE::KEY_ZIROVEMARE;
}

bool ItemFollow::IsTypeKey(TYPE type)
{
    return IsOrdinaryKey(type) || type == TYPE::KEY_RELIC || type == TYPE::KEY_GENIE_CAGE;
}

bool ItemFollow::IsTypeEgg(TYPE type) { return type == TYPE::EGG || type == TYPE::EGG_GLASS || type == TYPE::EGG_ZIROVEMARE; }

int ItemFollow::FallsAllowedForType(TYPE type)
{
    // The number of falls from hits at which the type breaks. A negative result means the type
    // sets no limit, and OnAwake then leaves m_TotalFallsAllowed as it is.
    switch (type) {
    case TYPE::KEY_GLASS: return 1;
    case TYPE::EGG: return 3;
    case TYPE::EGG_GLASS: return 1;
    case TYPE::KEY_ZIROVEMARE: return 1;
    case TYPE::EGG_ZIROVEMARE: return 1;
    default: return -1;
    }
}

// Whole numbers are used so that two steps can be compared exactly: Follow treats the hero as
// standing still when the rounded target has not changed, and tiny drifts do not count as
// movement.
ItemFollow::Point ItemFollow::RecordedPosition(engine::Vec2 hero)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return {static_cast<int>(std::nearbyint(hero.x)),
            static_cast<int>(std::nearbyint(hero.y)) - static_cast<int>(kTargetBelowHero)};
}

// ---------------------------------------------------------------- set-up

void ItemFollow::FindReferences()
{
    // Fills only what is still null, so references set by the template win. It runs again on each
    // fixed step and picks up parts added later.
    if (!m_Body) m_Body = GetObject().GetComponent<engine::Rigidbody>();
    if (!m_GroundDetection) m_GroundDetection = GetObject().GetComponent<GroundDetection>();
    if (!m_SpriteObject) m_SpriteObject = GetObject().FindChild("sprite");
    if (!m_Anim && m_SpriteObject) m_Anim = m_SpriteObject->GetComponent<Animated>();
    if (!m_VoidDetect) m_VoidDetect = GetObject().FindChild("void detect");
    if (!m_ColliderObj) m_ColliderObj = GetObject().FindChild("collider");
}

void ItemFollow::OnAwake()
{
    FindReferences();
    const int falls = FallsAllowedForType(m_Type);
    if (falls >= 0) m_TotalFallsAllowed = falls;
    SetPhysical(true);
    ToggleTimeScaleBypassInShop(false);
    if (m_Anim) {
        auto destroy = [this] { DestroyItem(); };
        for (std::string_view end : {"break", "break broken 1", "break broken 2", "burn"}) {
            m_Anim->SetEndOfAnimDelegate(end, destroy);
        }
        // m_Hidden turns true only when the clip has ended. Until then the item counts as being on
        // its way out, and HidingStep holds it in place.
        m_Anim->SetEndOfAnimDelegate("hide", [this] {
            if (m_SpriteObject) {
                if (auto* sr = m_SpriteObject->GetComponent<engine::SpriteRenderer>()) sr->SetEnabled(false);
            }
            m_Hidden = true;
        });
        AddUnlockCallbacks();
        if (auto* portal = GetObject().GetComponent<Teleportable>()) {
            portal->onTeleportMove.Add([this](const Teleportable::OnTeleportData&) { OnTeleportMove(); });
        }
        for (std::string_view hatch : {"hatch", "hatch broken 1", "hatch broken 2"}) {
            if (!m_Anim->HasAnimation(hatch)) continue;
            auto blink = [] {
                if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("owl_blink", 0.7f);
            };
            // The hatch is timed by frame: blinks at 10 and 30, waking at 53, the twin flash at
            // 64, the shake at 65 and the companion at 67. The egg is destroyed only at the end of
            // the clip, so HatchEgg still has its nest and hero to work with.
            m_Anim->SetAnimFrameDelegate(hatch, 10, blink);
            m_Anim->SetAnimFrameDelegate(hatch, 30, blink);
            m_Anim->SetAnimFrameDelegate(hatch, 53, [] {
                if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("cell_tadpole_wakeup", 0.7f);
            });
            m_Anim->SetAnimFrameDelegate(hatch, 64, [this] { TryStartGenieHatchFlash(); });
            m_Anim->SetAnimFrameDelegate(hatch, 65, [] {
                if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(5.0f, 5.0f, 1.3f, 0.82f, 1.0f, false, true);
            });
            m_Anim->SetAnimFrameDelegate(hatch, 67, [this] { HatchEgg(); });
            m_Anim->SetEndOfAnimDelegate(hatch, [this] { DestroyItem(); });
        }
    }
}

namespace {
// The enabled items: they hear the magic-bag event and the minigame's request.
std::vector<engine::Handle<ItemFollow>>& EnabledItems()
{
    static std::vector<engine::Handle<ItemFollow>> items;
    return items;
}
} // namespace

void ItemFollow::OnEnable() { EnabledItems().emplace_back(this); }

void ItemFollow::OnDisable()
{
    auto& items = EnabledItems();
    // Drops this item and, in the same sweep, handles whose item is already gone.
    std::erase_if(items, [this](const engine::Handle<ItemFollow>& h) { return !h || h.Get() == this; });
}

void ItemFollow::PlayerLeftMagicBag()
{
    // Copied: taking an item into the chain may change the list.
    std::vector<engine::Handle<ItemFollow>> items = EnabledItems();
    // Each handle is checked at its turn, since handling one item may remove another that is still
    // in the copied list.
    for (const engine::Handle<ItemFollow>& h : items) {
        if (ItemFollow* item = h.Get()) item->OnPlayerLeaveMagicBag();
    }
}

std::vector<ItemFollow*> ItemFollow::UncollectedFollowItemsToDisable()
{
    std::vector<ItemFollow*> list;
    std::vector<engine::Handle<ItemFollow>> items = EnabledItems();
    for (const engine::Handle<ItemFollow>& h : items) {
        if (ItemFollow* item = h.Get()) item->OnMinigameGetUncollectedFollowItemsToDisable(list);
    }
    return list;
}

// The interface pointer cannot tell whether its nest still exists, so the handle to the nest's
// object decides. Go through this and not through m_TargetNest, which may dangle.
INest* ItemFollow::TargetNest() const { return m_TargetNestObj ? m_TargetNest : nullptr; }

void ItemFollow::TravelToNest(INest& nest, engine::Vec3 targetPoint)
{
    if (Inventory* inventory = Inventory::Player1Inventory) inventory->RemoveFromChain(*this);
    m_TargetNest = &nest;
    m_TargetNestObj = engine::Handle<engine::SceneObject>(nest.Obj());
    m_TargetPoint = targetPoint;
    m_HasStartedMoveToNest = false;
    m_NestWaitSteps = 0;
    // Remembered so that NestStep can tell when the hero has changed levels and call the trip off.
    m_NestLevel = StageController::Instance() ? StageController::Instance()->m_CurrentLevel : nullptr;
    // Reserves the nest as soon as the egg sets out. AbandonNest and HatchEgg are the two places
    // here that free it again.
    nest.SetOccupied(true);
}

void ItemFollow::AbandonNest()
{
    // The nest is freed first, while the target is still known; once the handle is cleared
    // TargetNest returns null.
    if (INest* nest = TargetNest()) nest->SetOccupied(false);
    m_TargetNest = nullptr;
    m_TargetNestObj = {};
    m_HasStartedMoveToNest = false;
    m_NestWaitSteps = 0;
    if (Inventory* inventory = Inventory::Player1Inventory) {
        // Goes to the inventory directly, because PickUp refuses an item whose loose count has not
        // passed m_PickupAgainTime, and this egg was never loose.
        if (!inventory->PickUpFollowItem(*this)) engine::Log::Warning("follow egg: no room in the chain after leaving its nest");
    }
}

void ItemFollow::SetHatchFlash(engine::Color colour, float intensity)
{
    auto* sr = m_SpriteObject ? m_SpriteObject->GetComponent<engine::SpriteRenderer>() : nullptr;
    const engine::MaterialPtr& material = sr ? sr->GetMaterial() : engine::MaterialPtr{};
    // Both properties must exist. Only eggs are given the flash material, so for other items this
    // does nothing.
    if (!material || !material->HasProperty("_Color") || !material->HasProperty("_Intensity")) return;
    material->SetColor("_Color", colour);
    material->SetFloat("_Intensity", intensity);
}

void ItemFollow::TryStartGenieHatchFlash()
{
    if (m_EggHasTwins) SetHatchFlash({0.0f, 1.0f, 92.0f / 255.0f, 1.0f}, 1.0f);
}

void ItemFollow::TryStopGenieHatchFlash()
{
    if (m_EggHasTwins) SetHatchFlash(engine::Color::White(), 0.0f);
}

void ItemFollow::HatchEgg()
{
    if (m_Hatching) return;
    // A latch, so that a repeated frame callback cannot give a second companion.
    m_Hatching = true;
    TryStopGenieHatchFlash();
    INest* nest = TargetNest();
    const int count = m_EggHasTwins ? 2 : 1;
    Player* hero = Hero();
    auto& add = ItemsGearLink::Get().addFamiliar;
    // The index passed on starts at 1 and tells twins apart. If nest or hero has gone the loop
    // does not run, so no companion is added.
    for (int i = 1; i <= count && nest && hero; ++i) {
        if (add) {
            add(*hero, nest->Kind(), *this, m_EggHasTwins, i);
        } else {
            engine::Log::Warning("follow egg: nothing adds companions; the hatch gives none");
        }
    }
    if (nest) nest->SetOccupied(false);
    if (SoundManager* sound = RunEconomy::SoundService()) {
        sound->PlaySound("player_follow_egg_hatch", 0.7f);
        if (m_EggHasTwins) sound->PlaySound("player_grime_reveal", 0.7f);
    }
    SaveContext::Progress().IncrementFeatValue(kOologyFeat, count);
    if (nest) {
        const int memento = HatchMementoOf(nest->Kind());
        if (memento >= 0) SaveContext::Progress().UnlockMemento(memento, true, true);
    }
}

int ItemFollow::HatchMementoOf(int kind)
{
    // Companion kinds: Grivane 0, Fruddle 1, Fairy 2, Glubb 3.
    switch (kind) {
    case 0: return kMementoHatchGrivane;
    case 1: return kMementoHatchFruddle;
    case 2: return kMementoHatchFairy;
    case 3: return kMementoHatchGlubb;
    default: return -1;
    }
}

bool ItemFollow::NestStep(INest& nest)
{
    // Returns false while the egg is still waiting for a good moment, which lets the ordinary
    // following go on, and true once the jump has taken over its movement.
    const engine::Vec3 at = GetObject().Position();
    if (!m_HasStartedMoveToNest) {
        const float ny = nest.NestPosition().y;
        bool ready = at.y >= ny - kNestReadyBelow && at.y <= ny + kNestReadyAbove;
        // A hopping egg also waits for the late frames of its hop, so that the jump does not cut
        // the hop short.
        if (ready && m_Anim && GetAnimation().find("hop") != std::string::npos) ready = m_Anim->GetCurrentFrame() > kNestHopExitFrame;
        if (!ready) {
            // An egg that never comes level with its nest goes back to the chain and frees the nest.
            const Level* now = StageController::Instance() ? StageController::Instance()->m_CurrentLevel : nullptr;
            if (++m_NestWaitSteps >= kNestGiveUpSteps || now != m_NestLevel) AbandonNest();
            return false;
        }
        m_HasStartedMoveToNest = true;
        const engine::Vec3 np = nest.NestPosition();
        m_IntoNestStart = at;
        // The path has three points: where the egg is, a top halfway across and above the nest,
        // and a landing 8 below the nest's own position.
        m_IntoNestEnd = {np.x, np.y - 8.0f, 0.0f};
        m_IntoNestZenith = {(at.x + m_IntoNestEnd.x) * 0.5f, np.y + m_IntoNestZenithOffset, 0.0f};
        m_IntoNestTimer = 0.0f;
        // The jump sound is a run draw: it is made whether or not sound is up.
        const bool first = engine::Random::Range(0, 2) == 0;
        if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound(first ? "mk_jump1" : "mk_jump2", 0.7f);
    }
    if (m_ColliderObj) m_ColliderObj->SetActive(false);
    if (m_Body) {
        m_Body->SetVelocity({});
        m_Body->SetType(engine::BodyType::KINEMATIC);
    }
    SetPortalPassage(false);
    const float t = m_IntoNestTimer;
    engine::Vec3 p;
    // Time times 4 reaches 1 after 0.25 s, and the sideways time times 2 reaches 1 after 0.5 s.
    // Changing the jump's time constants means changing these factors too.
    if (t < m_IntoNestJumpHalfTime) {
        const float easeIn = NestEase(m_IntoNestJumpEaseIn, t * 4.0f);
        p.y = m_IntoNestStart.y + (m_IntoNestZenith.y - m_IntoNestStart.y) * easeIn;
    } else {
        // From the top on, the egg is drawn further back, so that it drops in behind what is
        // sorted in front of it.
        ApplySorting("Default", -6);
        const float u = std::min(1.0f, (t - m_IntoNestJumpHalfTime) * 4.0f);
        p.y = m_IntoNestZenith.y + (m_IntoNestEnd.y - m_IntoNestZenith.y) * NestEase(m_IntoNestJumpEaseOut, u);
    }
    p.x = m_IntoNestStart.x + (m_IntoNestEnd.x - m_IntoNestStart.x) * t * 2.0f;
    GetObject().SetPosition(p);
    // Judged before the timer moves on, so the egg has been placed at the very end of its path
    // before it starts to hatch. The cap on the timer keeps it there for the rest of the clip.
    const bool arrived = t >= m_IntoNestJumpTime;
    m_IntoNestTimer = std::min(m_IntoNestJumpTime, t + static_cast<float>(engine::Time::FixedDeltaTime()));
    const std::string anim = GetAnimation();
    const bool hatching = anim.find("hatch") != std::string::npos;
    if (!hatching && m_Anim && m_Anim->HasAnimation("fall")) PlayAnimation("fall");
    if (arrived && !hatching) {
        // Decided once: the clip started on the next line makes the hatching test true, and this
        // block is not entered again.
        m_EggHasTwins = DifficultySettings::IsOn(DifficultySettings::ID::EGG_MULTIPLE_HATCH);
        PlayAnimation("hatch", true);
    }
    // Makes CanBeDropped refuse, so that nothing pulls the egg out of its jump.
    m_MovingToKeyholeOrNest = true;
    return true;
}

void ItemFollow::AddUnlockCallbacks()
{
    // Called from OnAwake with the animator already checked; m_Anim must not be null here.
    // "unlock" runs on into its burst clip, and it is the burst's end that destroys the key.
    for (std::string_view unlock : {"unlock", "unlock2"}) {
        if (!m_Anim->HasAnimation(unlock)) continue;
        m_Anim->SetAnimFrameDelegate(unlock, 5, [] {
            if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("player_follow_key_unlock", 0.8f);
        });
        m_Anim->SetAnimFrameDelegate(unlock, 11, [] {
            if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("player_follow_wood_key_break", 0.8f);
        });
        m_Anim->SetEndOfAnimDelegate(unlock, [this] { OnUnlockEnd(); });
    }
    for (std::string_view burst : {"unlock burst", "unlock burst2"}) {
        if (m_Anim->HasAnimation(burst)) m_Anim->SetEndOfAnimDelegate(burst, [this] { DestroyItem(); });
    }
}

void ItemFollow::OnUnlockEnd()
{
    IKeyhole* keyhole = TargetKeyhole();
    // A lock that wants several keys stays shut until none are left to find; only the key that
    // ends its clip with the count at 0 opens it.
    if (keyhole && keyhole->KeysRequiredLeft() <= 0) keyhole->OpenWithKey();
    // A glass key carried from one theme into another.
    if (m_Type == TYPE::KEY_GLASS && m_GlassKeyTheme >= 0 && m_GlassKeyTheme != static_cast<int>(StageController::Theme)) {
        if (const auto& unlock = StageFlowLinks::LevelHooks().unlockFeat) unlock(std::string(kGlassKeyFeat));
    }
}

IKeyhole* ItemFollow::TargetKeyhole() const { return m_TargetKeyholeObj ? m_TargetKeyhole : nullptr; }

void ItemFollow::TravelToKeyhole(IKeyhole& keyhole, engine::Vec3 targetPoint)
{
    m_TargetKeyhole = &keyhole;
    m_TargetKeyholeObj = engine::Handle<engine::SceneObject>(keyhole.Obj());
    m_TargetPoint = targetPoint;
    m_ArrivedAtKeyhole = false;
}

// Returns true when a keyhole, a nest or the shop has taken charge of the item, and OnFixedUpdate
// then skips everything after it. False leaves the item to its usual step.
bool ItemFollow::CheckForTarget()
{
    // The shop screen holds a key or egg on its way.
    if (m_IsInShop && (TargetKeyhole() || TargetNest())) return true;
    // Cleared on each step and set again only where a flight really continues, so losing the
    // target makes the item droppable again without further clean-up.
    m_MovingToKeyholeOrNest = false;
    if (m_NotAttachedTimer >= 1 || m_Hidden || GetAnimation() == "hide") return false;
    if (INest* nest = TargetNest()) return NestStep(nest[0]);
    IKeyhole* keyhole = TargetKeyhole();
    if (!keyhole) return false;
    if (m_ColliderObj) m_ColliderObj->SetActive(false);
    if (m_Body) {
        m_Body->SetVelocity({});
        m_Body->SetType(engine::BodyType::KINEMATIC);
    }
    SetPortalPassage(false);
    const engine::Vec3 at = GetObject().Position();
    // Each step covers a fixed share of what is left, so the key slows as it nears the lock. The
    // cap below shortens a long step but keeps its direction.
    engine::Vec3 step{(m_TargetPoint.x - at.x) / kLockStepDivisor, (m_TargetPoint.y - at.y) / kLockStepDivisor, 0.0f};
    const float length = std::hypot(step.x, step.y);
    if (length > kLockMaxStep) {
        step.x *= kLockMaxStep / length;
        step.y *= kLockMaxStep / length;
    }
    // Measured from the place before this step, so arrival is noticed one step after the key has
    // come close enough.
    const bool arrived = std::hypot(m_TargetPoint.x - at.x, m_TargetPoint.y - at.y) < kLockArriveDistance;
    const engine::Vec3 moved{at.x + step.x, at.y + step.y, at.z};
    GetObject().SetPosition(moved);
    if (m_Body) m_Body->SetPosition({moved.x, moved.y});
    if (keyhole->UsePerspective() && m_SpriteObject) {
        if (const engine::SceneObject* lock = keyhole->Obj()) {
            engine::Vec3 sc = m_SpriteObject->LocalScale();
            sc.x = -lock->LocalScale().x;
            m_SpriteObject->SetLocalScale(sc);
        }
    }
    const std::string anim = GetAnimation();
    const bool unlocking = anim.find("unlock") != std::string::npos;
    if (!unlocking && m_Anim && m_Anim->HasAnimation("fall")) PlayAnimation("fall");
    if (arrived && !m_ArrivedAtKeyhole) {
        // Lets the sound clip, the key count and the skeleton key's respawn happen once. On later
        // steps the branch below just pins the key to its target, undoing the small move made
        // above.
        m_ArrivedAtKeyhole = true;
        GetObject().SetPosition(m_TargetPoint);
        if (m_Body) m_Body->SetPosition({m_TargetPoint.x, m_TargetPoint.y});
        ApplySorting(keyhole->GetSortingLayerName(), keyhole->GetSortingOrder() + 1);
        if (m_Anim && !unlocking) {
            const std::string_view name = keyhole->UsePerspective() ? "unlock2" : "unlock";
            if (Animated::ANIMATION* a = m_Anim->GetAnimation(name)) a->fps = 30.0f;
            m_Anim->PlayAnimation(name, true);
        }
        if (m_Type == TYPE::KEY_SKELETON) {
            if (Inventory* inventory = Inventory::Player1Inventory) inventory->ScheduleSkeletonKeyRespawn();
        }
        GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::KEYS_USED, 1);
    } else if (m_ArrivedAtKeyhole) {
        GetObject().SetPosition(m_TargetPoint);
    }
    m_MovingToKeyholeOrNest = true;
    return true;
}

void ItemFollow::SetPortalPassage(bool on)
{
    if (auto* portal = GetObject().GetComponent<Teleportable>()) portal->SetCanTeleport(on);
}

Player* ItemFollow::Hero()
{
    // The hero may be gone (a new stage builds another): never keep a dead one.
    if (m_Player && m_PlayerAlive.Get() != m_Player) m_Player = nullptr;
    // Keeps the hero between steps and looks again only when the handle shows it has gone. The
    // result may still be null between stages.
    if (!m_Player) {
        m_Player = StageController::CurrentHero();
        m_PlayerAlive = engine::Handle<Player>(m_Player);
    }
    return m_Player;
}

void ItemFollow::SetPhysical(bool on)
{
    // Collider and body type change together: a kinematic item has no collider to be pushed by,
    // and a dynamic one without a collider would fall through the floor.
    if (m_ColliderObj) m_ColliderObj->SetActive(on);
    if (m_Body) m_Body->SetType(on ? engine::BodyType::DYNAMIC : engine::BodyType::KINEMATIC);
}

bool ItemFollow::Grounded() const { return m_GroundDetection && m_GroundDetection->m_Grounded; }

// ---------------------------------------------------------------- queries

bool ItemFollow::CanBeDropped() const
{
    // Refuses while the item is bound for a target, hidden or about to reappear, since in those
    // states its place is not its own to leave from.
    if (!m_CanBeDropped || m_MovingToKeyholeOrNest || m_HasStartedMoveToNest || m_Hidden || m_ReappearTimer > 0) return false;
    if (GetAnimation() == "hide") return false;
    return !ShouldHideWhenPlayerIsDeactivated();
}

bool ItemFollow::ShouldHideWhenPlayerIsDeactivated() const
{
    if (m_HideForCutscene) return true;
    // This method is const and cannot refresh the stored hero, so it falls back on the current one
    // when none is stored.
    const Player* hero = m_Player ? m_Player : StageController::CurrentHero();
    if (!hero) return false;
    return hero->IsState(Player::INSIDE_CELL) || hero->IsState(Player::PHASING) ||
           hero->m_TimeSinceLastTeleport <= kTeleportHideSteps || hero->m_InsideWarpDoor ||
           FollowLinks::ScrapBossHidesFollowItems() || HeroRelicLink::Current().GhostCastSucceeded(*hero);
}

std::string ItemFollow::GetAnimation() const
{
    if (!m_Anim) return {};
    std::string name = m_Anim->GetCurrentAnimation();
    if (m_BrokenState >= 1 && name.find("broken") != std::string::npos && name.size() >= kBrokenSuffixLength) {
        // Gives callers the plain name whatever the crack state: "hop broken 1" has 12 characters,
        // and without its last 9 it is "hop". That is why tests such as anim == "break" work for
        // cracked eggs too.
        name.resize(name.size() - kBrokenSuffixLength);
    }
    return name;
}

void ItemFollow::PlayAnimation(std::string_view name, bool restart)
{
    if (!m_Anim) return;
    // The reverse of GetAnimation: at crack state 2, "hop" becomes "hop broken 2". "break" is
    // played under its plain name.
    if (m_BrokenState >= 1 && name != "break") {
        m_Anim->PlayAnimation(std::string(name) + std::string(kBrokenInfix) + std::to_string(m_BrokenState), restart);
    } else {
        m_Anim->PlayAnimation(name, restart);
    }
}

void ItemFollow::ApplySorting(std::string_view layer, int order)
{
    if (m_SpriteObject) {
        if (auto* sr = m_SpriteObject->GetComponent<engine::SpriteRenderer>()) {
            sr->SetSortingLayerName(layer);
            sr->SetSortingOrder(order);
        }
    }
    if (m_GlowObj) {
        if (auto* sr = m_GlowObj->GetComponent<engine::SpriteRenderer>()) {
            sr->SetSortingLayerName(layer);
            sr->SetSortingOrder(order - 1);
        }
    }
}

void ItemFollow::SetTransitionState(bool inTransition)
{
    if (m_SpriteObject) {
        if (auto* sr = m_SpriteObject->GetComponent<engine::SpriteRenderer>()) {
            sr->SetSortingLayerName(inTransition ? "Effects" : "Default");
        }
    }
    if (m_Body) {
        m_Body->SetInterpolation(inTransition ? engine::Interpolation::NONE : engine::Interpolation::INTERPOLATE);
    }
}

// ---------------------------------------------------------------- chain membership

bool ItemFollow::PickUp(bool playSound, bool bypassShouldHide)
{
    if (m_Deactivated || m_ItemWillBreak > 0 || !m_CanBeCollected) return false;
    const std::string anim = GetAnimation();
    if (anim == "break" || anim == "burn") return false;
    // The loose count has to pass this first, so a dropped item is not taken back at once by the
    // hero still standing on it.
    if (m_NotAttachedTimer <= m_PickupAgainTime) return false;
    if (const FollowBomb* bomb = GetObject().GetComponent<FollowBomb>(); bomb && bomb->HasStartedExploding()) return false;
    if (!bypassShouldHide && ShouldHideWhenPlayerIsDeactivated()) return false;
    Inventory* inventory = Inventory::Player1Inventory;
    // Nothing has been changed up to here, so a full chain or a missing inventory leaves the item
    // lying as it was.
    if (!inventory || !inventory->PickUpFollowItem(*this)) return false;
    m_NotAttachedTimer = 0;
    if (m_Body && m_FollowMaterial) m_Body->SetSharedMaterial(m_FollowMaterial);
    if (m_Type == TYPE::KEY_GENIE_CAGE) {
        if (auto* tracker = GetObject().GetComponent<TrackCurrentLevel>()) tracker->SetEnabled(false);
    }
    // Only the first pick-up records the theme. Taking the key again elsewhere must not overwrite
    // it, or OnUnlockEnd could not tell that it was carried across.
    if (m_Type == TYPE::KEY_GLASS && m_GlassKeyTheme < 0) m_GlassKeyTheme = static_cast<int>(StageController::Theme);
    if (m_Body) m_Body->SetVelocity({});
    if (m_ColliderObj) m_ColliderObj->SetActive(false);
    if (m_Body) m_Body->SetType(engine::BodyType::KINEMATIC);
    // Drop makes the item a child of its level. It has to leave that parent and be kept across
    // loads, or it would go away with the level.
    GetObject().SetParent(nullptr);
    if (engine::World* world = engine::World::Current()) world->DontDestroyOnLoad(GetObject());
    if (Player* hero = Hero()) {
        const engine::Vec3 at = hero->GetObject().Position();
        // Both targets start equal, so the first step does not take an old difference for movement
        // by the hero.
        m_Target = m_Target_last = RecordedPosition({at.x, at.y});
    }
    m_PlayerPos.clear();
    SetPortalPassage(false);
    if (IsTypeEgg(m_Type) && m_Type != TYPE::EGG_ZIROVEMARE) {
        GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::EGGS_COLLECTED, 1);
    } else if (IsTypeKey(m_Type) && m_Type != TYPE::KEY_GENIE_CAGE) {
        GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::KEYS_COLLECTED, 1);
    }
    if (playSound) {
        if (SoundManager* sound = RunEconomy::SoundService()) {
            if (m_Type == TYPE::BOMB) sound->PlaySound("player_flare_wand_cast", 0.95f);
            sound->PlaySound("player_pickup_follow_item", 0.7f);
        }
    }
    return true;
}

void ItemFollow::Drop(bool fromHit, bool playDropSound)
{
    // Dropping a loose item does nothing. This also keeps a single hit from counting as two falls.
    if (m_NotAttachedTimer >= 1) return;
    m_Dropped = true;
    m_NotAttachedTimer = 1;
    m_Spreading = false;
    SetPhysical(true);
    if (m_Body) m_Body->SetVelocity({0.0f, kDropUpSpeed});
    if (m_Body && m_DroppedMaterial) m_Body->SetSharedMaterial(m_DroppedMaterial);
    if (m_Type == TYPE::KEY_GENIE_CAGE) {
        if (auto* tracker = GetObject().GetComponent<TrackCurrentLevel>()) tracker->SetEnabled(true);
    }
    const engine::Vec3 at = GetObject().Position();
    // The item becomes part of the level it lies in. Outside any level it keeps its current parent
    // and its magic-bag mark.
    if (Level* level = TrackCurrentLevel::GetLevelAtPosition({at.x, at.y})) {
        GetObject().SetParent(&level->GetObject());
        m_WasDroppedInMagicBag = level->m_SpecialType == ::SpecialRoomType::MAGIC_BAG;
    }
    m_ItemWillBreak = 0;
    if (fromHit) {
        ++m_CurrentNumberOfFalls;
        using D = DifficultySettings::ID;
        const bool oneHitKey = m_Type == TYPE::KEY_METAL || m_Type == TYPE::KEY_WOOD || m_Type == TYPE::KEY_GLASS ||
                               m_Type == TYPE::KEY_RELIC || m_Type == TYPE::KEY_SKELETON;
        const bool oneHitEgg = m_Type == TYPE::EGG || m_Type == TYPE::EGG_GLASS;
        // For an egg with a limit of 3, hits one and two crack it and hit three breaks it. Either
        // difficulty setting makes the first hit enough for its group; a type with no positive
        // limit and no such setting just falls.
        const bool breaks = (m_TotalFallsAllowed > 0 && m_CurrentNumberOfFalls >= m_TotalFallsAllowed) ||
                            (oneHitKey && DifficultySettings::IsOn(D::FOLLOW_KEYS_BREAK_IN_ONE_HIT)) ||
                            (oneHitEgg && DifficultySettings::IsOn(D::FOLLOW_EGGS_BREAK_IN_ONE_HIT));
        if (breaks) {
            m_ItemWillBreak = 1;
        } else if (m_UseBrokenStateAnims) {
            // Played before the state goes up, so the first hit shows "crack" and the second
            // "crack broken 1": the clip starts from the look the egg had until now.
            PlayAnimation("crack", true);
            if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("player_follow_egg_crack", 0.7f);
            ++m_BrokenState;
        }
    }
    SetPortalPassage(true);
    if (playDropSound) {
        if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("player_follow_drop", 0.7f);
    }
}

void ItemFollow::HopWhenSpawned(float yVel, float xVel)
{
    SetPhysical(true);
    if (m_Body) m_Body->SetVelocity({xVel, yVel});
    m_NotAttachedTimer = kHoppedLooseCount;
}

void ItemFollow::SnapToPlayer()
{
    Player* hero = Hero();
    if (!hero) return;
    const engine::Vec3 at = hero->GetObject().Position();
    // The trail is emptied further down for the same reason that both targets are set here: old
    // points would drag the item back to where it was before.
    m_Target = m_Target_last = RecordedPosition({at.x, at.y});
    GetObject().SetPosition(engine::Vec3{static_cast<float>(m_Target.x), static_cast<float>(m_Target.y),
                                         GetObject().Position().z});
    m_PlayerPos.clear();
    m_SillTimer = 0;
    Spread();
}

void ItemFollow::Spread()
{
    m_Spreading = true;
    SetPhysical(true);
}

void ItemFollow::ShiftPositions(engine::Vec3 move)
{
    // Fractions are cut off, so -3.7 moves by -3. Both targets shift by the same amount, which
    // keeps their comparison, and so the idle test, unchanged.
    const Point d{static_cast<int>(move.x), static_cast<int>(move.y)};   // toward zero
    auto shift = [&d](Point& p) {
        p.x += d.x;
        p.y += d.y;
    };
    for (Point& p : m_PlayerPos) shift(p);
    shift(m_Target);
    shift(m_Target_last);
}

bool ItemFollow::InChain(const Inventory& inventory) const
{
    const std::vector<ItemFollow*> chain = inventory.FollowItems();
    return std::find(chain.begin(), chain.end(), this) != chain.end();
}

void ItemFollow::DestroyItem()
{
    // Pooled sparkles outlive the egg they sparkle on.
    std::vector<engine::SceneObject*> sparkles;
    // Collected first and released afterwards, because changing a child's parent alters the very
    // list this loop walks.
    for (const auto& child : GetObject().Children()) {
        if (child->Name().find("glass egg sparkle") != std::string::npos) sparkles.push_back(child.get());
    }
    for (engine::SceneObject* sparkle : sparkles) sparkle->SetParent(nullptr);
    // Leaves the chain before it is destroyed, so the inventory is not left holding a pointer to
    // it.
    if (Inventory* inventory = Inventory::Player1Inventory; inventory && InChain(*inventory)) {
        inventory->DropFollowItem(false, *this, true, false);
    }
    engine::Destroy(&GetObject());
}

void ItemFollow::Deactivate()
{
    if (Inventory* inventory = Inventory::Player1Inventory; inventory && InChain(*inventory)) {
        inventory->DropFollowItem(false, *this, true, false);
    }
    if (m_Body) {
        // After the drop, not before it, since Drop makes the body dynamic and throws it upwards.
        // The item stays in the world, but its step and PickUp both ignore it from now on.
        m_Body->SetType(engine::BodyType::KINEMATIC);
        m_Body->SetVelocity({});
    }
    m_Deactivated = true;
}

// ---------------------------------------------------------------- the step

bool ItemFollow::ProbeGround(engine::Vec2 at) const
{
    // With no sensor or no world the answer is "ground", so a missing part does not stop an item
    // from spreading.
    if (!m_GroundDetection) return true;
    engine::World* world = engine::World::Current();
    if (!world) return true;
    const engine::QueryFilter filter{m_GroundDetection->m_GroundLayer, false};
    return engine::Physics::Of(*world).OverlapCircle(at, kProbeRadius, filter) != nullptr;
}

bool ItemFollow::ProbePortal(engine::Vec2 at, float degrees) const
{
    engine::World* world = engine::World::Current();
    if (!world) return false;
    for (engine::Collider* c : engine::Physics::Of(*world).OverlapCircleAll(at, kProbeRadius)) {
        for (const engine::SceneObject* o = &c->GetObject(); o; o = o->Parent()) {
            if (!o->GetComponent<Teleporter>()) continue;
            float r = std::fmod(o->Rotation(), 360.0f);
            // fmod keeps the sign, so a portal turned by -90 comes out as 270 and matches the
            // angle asked for on the left side.
            if (r < 0.0f) r += 360.0f;
            if (std::abs(r - degrees) < 1.0f) return true;
            break;
        }
    }
    return false;
}

void ItemFollow::MoveTo(engine::Vec2 to)
{
    if (m_Body && m_Body->IsKinematic()) {
        // A kinematic body is moved through physics. A dynamic one has object and body set
        // together, as otherwise the two would disagree about where the item is.
        m_Body->MovePosition(to);
    } else {
        GetObject().SetPosition(engine::Vec3{to.x, to.y, GetObject().Position().z});
        if (m_Body) m_Body->SetPosition(to);
    }
}

void ItemFollow::OnFixedUpdate()
{
    FindReferences();
    Hero();
    if (m_Body && !m_Body->IsKinematic()) {
        engine::Vec2 v = m_Body->Velocity();
        // Applies to loose and spreading items alike, whose bodies are dynamic. The sideways speed
        // is left alone.
        const float clamped = std::clamp(v.y, kMinFallSpeed, kMaxRiseSpeed);
        if (clamped != v.y) m_Body->SetVelocity({v.x, clamped});
    }
    const std::string anim = GetAnimation();
    if (anim == "break" || anim == "burn" || m_Deactivated) return;
    GlowStep();
    if (CheckForTarget()) return;
    if (ScheduledBreakStep()) return;
    Player* hero = Hero();
    if (m_NotAttachedTimer >= 1) {
        ++m_NotAttachedTimer;
        if (m_WaitingForNoOverlapState) {
            engine::World* world = engine::World::Current();
            const engine::Vec3 p = GetObject().Position();
            const engine::QueryFilter filter{m_GroundDetection ? m_GroundDetection->m_GroundLayer : engine::LayerMask::Everything(), false};
            // The loose count goes on while the item waits to come clear of the ground, but it
            // cannot be taken until it has.
            if (!world || !engine::Physics::Of(*world).OverlapCircle({p.x, p.y}, 8.0f, filter)) SetWaitingForNoOverlapState(false);
            return;
        }
        // The hero touching a loose item takes it.
        if (hero && m_NotAttachedTimer > m_PickupAgainTime) {
            const engine::Vec3 h = hero->GetObject().Position();
            const engine::Vec3 p = GetObject().Position();
            if (std::abs(h.x - p.x) <= kTouchHalfWidth && std::abs(h.y - p.y) <= kTouchHalfHeight) PickUp(true, false);
        }
        return;
    }
    if (!hero) return;
    const engine::Vec3 heroAt = hero->GetObject().Position();
    const engine::Vec3 at = GetObject().Position();
    // Face the hero.
    if (engine::SceneObject* flip = m_FlippableObject ? m_FlippableObject : m_SpriteObject) {
        engine::Vec3 s = flip->LocalScale();
        s.x = at.x < heroAt.x ? 1.0f : -1.0f;
        flip->SetLocalScale(s);
    }
    // Parts that must read the same either way follow the sprite's facing back.
    const bool spriteRight = !m_SpriteObject || m_SpriteObject->LocalScale().x > 0.0f;
    for (engine::SceneObject* keep : m_ObjectsToNotFlip) {
        if (!keep) continue;
        engine::Vec3 s = keep->LocalScale();
        // Takes the sign of the sprite's own scale: for a part beneath a sprite turned by -1,
        // another -1 gives 1 again, so the part reads the right way round.
        s.x = spriteRight ? 1.0f : -1.0f;
        keep->SetLocalScale(s);
    }
    // Must come before the new target is recorded; Follow and SpreadStep compare the two to see
    // whether the hero has moved.
    m_Target_last = m_Target;
    m_Target = RecordedPosition({heroAt.x, heroAt.y});
    const float probeY = m_VoidDetect ? m_VoidDetect->Position().y : at.y;
    m_RightGround = ProbeGround({at.x + kLedgeProbeSide, probeY});
    m_LeftGround = ProbeGround({at.x - kLedgeProbeSide, probeY});
    m_PortalRight = m_PortalLeft = false;
    if (StageController::Theme == ThemeId::MAGIC_LANDFILL) {
        m_PortalRight = ProbePortal({at.x + kLedgeProbeSide, at.y}, 90.0f);
        m_PortalLeft = ProbePortal({at.x - kLedgeProbeSide, at.y}, 270.0f);
    }
    // Steps since the item last stopped spreading. SpreadStep puts it to 0, and Follow uses it to
    // ease back into line.
    ++m_NoSpreadingTimer;
    if (HidingStep()) return;
    // The item has a collider and falls only while it spreads out behind a resting hero. On the
    // trail it is moved by hand and passes through everything.
    const bool physical = m_Spreading && !m_Hidden && GetAnimation() != "hide";
    if (m_ColliderObj) m_ColliderObj->SetActive(physical);
    if (m_Body) m_Body->SetType(physical ? engine::BodyType::DYNAMIC : engine::BodyType::KINEMATIC);
    if (m_Hidden) {
        m_PlayerPos.clear();
        // A hidden item rides along on the hero with an empty trail, so that it comes back there
        // and not where it vanished.
        GetObject().SetPosition(engine::Vec3{heroAt.x, heroAt.y, at.z});
        return;
    }
    if (m_Spreading) {
        SpreadStep();
    } else {
        Follow();
    }
    AnimationStep();
}

bool ItemFollow::HidingStep()
{
    const bool hide = ShouldHideWhenPlayerIsDeactivated();
    if (hide) {
        m_ReappearTimer = 0;
    } else if (m_Hidden && m_ReappearTimer == 0) {
        // Once the cause for hiding has passed, this count delays the return. A new cause puts it
        // back to 0, so the wait starts over.
        m_ReappearTimer = kReappearStart;
    } else if (m_ReappearTimer > 0 && ++m_ReappearTimer >= kReappearAt) {
        m_ReappearTimer = 0;
        if (m_SpriteObject) {
            if (auto* sr = m_SpriteObject->GetComponent<engine::SpriteRenderer>()) sr->SetEnabled(true);
        }
        m_Hidden = false;
        PlayAnimation("idle", true);
        SnapToPlayer();
    }
    // True while the hide clip is still playing: the caller then skips movement and animation,
    // which would otherwise replace the clip before its end marks the item hidden.
    return !m_Hidden && GetAnimation() == "hide";
}

void ItemFollow::Follow()
{
    const bool digging = m_Player && m_Player->IsMovingWithDigging();
    m_Idling = m_Target == m_Target_last && Grounded() && !digging;
    if (m_Idling) {
        if (++m_SillTimer > kSpreadAfterIdleSteps && m_RightGround && m_LeftGround && Grounded()) {
            Spread();
            return;
        }
    } else {
        // The trail grows only while the hero moves, is in the air beside the item's own idle
        // rule, or digs. With a delay of 10 the front is the place recorded nine steps earlier,
        // and since the trail stops growing at rest, the item halts behind the hero and not on
        // top.
        m_PlayerPos.push_back(m_Target);
        while (static_cast<int>(m_PlayerPos.size()) > m_FrameDelay) m_PlayerPos.pop_front();
        m_SillTimer = 0;
    }
    // On the ground the item waits for a full trail, which gives it its distance. In the air any
    // recorded point will do, so it never hangs there waiting.
    const int needed = Grounded() ? m_FrameDelay : 0;
    if (m_PlayerPos.empty() || static_cast<int>(m_PlayerPos.size()) < needed) return;
    const int t = m_NoSpreadingTimer;
    float v = 1.0f;
    if (t > kSpreadAfterIdleSteps) {
        v = digging ? kDigFollowDivisor : 1.0f;
    } else {
        // The divisor shrinks by one each step, so the item closes a growing share of the gap
        // after spreading. This needs kEaseBackSteps to be larger than kSpreadAfterIdleSteps, or
        // the divisor would reach 0. At 1 the item lands exactly on the trail point.
        v = static_cast<float>(kEaseBackSteps - t);
        if (v <= 3.0f && digging) v = kDigFollowDivisor;
    }
    const Point p = m_PlayerPos.front();
    const engine::Vec3 at = GetObject().Position();
    MoveTo({at.x + (static_cast<float>(p.x) - at.x) / v, at.y + (static_cast<float>(p.y) - at.y) / v});
}

void ItemFollow::SpreadStep()
{
    if (m_Target != m_Target_last) {
        m_Spreading = false;
        // Restarts the easing in Follow, since the item now stands off the trail and would
        // otherwise jump to it in a single step.
        m_NoSpreadingTimer = 0;
        Follow();
        return;
    }
    m_Idling = true;
    const engine::Vec3 heroAt = m_Player->GetObject().Position();
    const float s = m_Player->IsFacingRight() ? -1.0f : 1.0f;
    // Items with a longer delay stand further back, so the chain fans out. A delay of 10 gives 20
    // behind the hero; s points to the side the hero's back is on.
    const float targetX = heroAt.x + s * (static_cast<float>(m_FrameDelay) * 1.5f + 5.0f);
    const engine::Vec3 at = GetObject().Position();
    float dx = std::clamp(targetX - at.x, -kSpreadMaxStep, kSpreadMaxStep);
    // Ledges and portals stop only steps that lead further behind the hero. Steps in the other
    // direction are not tested, so an item at an edge can still come back.
    const bool away = (dx < 0.0f && s < 0.0f) || (dx > 0.0f && s > 0.0f);
    if (away && !(m_RightGround && m_LeftGround)) dx = 0.0f;
    // Nor into a portal's mouth on that side.
    if (away && ((s < 0.0f && m_PortalLeft) || (s > 0.0f && m_PortalRight))) dx = 0.0f;
    if (dx == 0.0f) return;
    MoveTo({at.x + dx, at.y});
}

void ItemFollow::AnimationStep()
{
    if (!m_UseAnimationStep || !m_Anim) return;
    const std::string current = GetAnimation();
    // These clips have callbacks or follow-on clips that change state, so they must run to their
    // end.
    if (current.find("crack") != std::string::npos || current.find("unlock") != std::string::npos ||
        current.find("hatch") != std::string::npos) {
        return;
    }
    if (ShouldHideWhenPlayerIsDeactivated() && !m_Hidden) {
        PlayAnimation("hide");
        return;
    }
    if (!Grounded()) {
        PlayAnimation("fall");
        return;
    }
    if (m_Idling) {
        if (current == "hop") {
            // Lets a hop come down before the item rests: a clip of 6 frames goes on until frame
            // 4.
            if (m_Anim->GetCurrentFrame() < m_Anim->CurrentAnimation().FrameCount() - 2) return;
        }
        PlayAnimation("idle");
    } else {
        if (m_IdleIsAHop && current == "idle" && m_Anim->GetCurrentFrame() < m_IdleHopExitFrame) return;
        PlayAnimation("hop");
    }
}
