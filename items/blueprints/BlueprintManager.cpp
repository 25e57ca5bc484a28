/*
 * Keeps the progress of the armour blueprints in the save and runs the pickup that flies to the
 * hero. The save holds one number per state, and the questions about unlocking, thanking and what
 * may still turn up are answered from it, with no copy in memory. The flying pickup rises, homes
 * in and ends in Collect, which marks the blueprint through SetBlueprintFound(); that overload
 * works out the state from the current stage and theme. A separate flag remembers, per stage
 * object, whether the landfill's blueprint was open when noted.
 */
#include "items/blueprints/BlueprintManager.hpp"

#include <array>
#include <cmath>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/Inventory.hpp"
#include "items/pickups/Collectible.hpp"
#include "levelgen/Level.hpp"
#include "items/ItemsLinks.hpp"
#include "items/money/RunEconomy.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"

namespace {
using STATE = BlueprintManager::STATE;
// Indexed by the STATE value, so the order must follow the enum: FIND_ML is 5 and sits at index 5.
// The names are also part of the save keys, as in "blueprint FIND_ML", so renaming one would lose
// its saved progress.
constexpr std::array<std::string_view, 9> kStateNames = {"READ_SIGN", "RESCUE_ARMOURER", "FIND_WATER", "FIND_MUSHROOM",
                                                         "FIND_HIVE", "FIND_ML", "FIND_SMELT", "FIND_DK",
                                                         "FIND_BLACK_ZIROVE"};
bool s_HasInitDictionary = false;
constexpr std::string_view kBigRewardSound = "big reward jingle";
constexpr std::string_view kParticle = "blueprint particle";
} // namespace

const std::vector<BlueprintManager::ARMOURS_PER_STATE>& BlueprintManager::ArmoursPerState()
{
    // READ_SIGN has no row, so the row at index i holds state i + 1. GetRireruzDialogueIndex
    // counts on this order and on each row having at least one armour.
    static const std::vector<ARMOURS_PER_STATE> table = {
        {STATE::RESCUE_ARMOURER, "Rireruz", {"ARMOUR_ORNATE_PLATE", "ARMOUR_RANDOM", "ARMOUR_FINAL_GUARD"}},
        {STATE::FIND_WATER, "#1", {"ARMOUR_REGIMENTED_ARMOUR"}},
        {STATE::FIND_MUSHROOM, "#2", {"ARMOUR_CHANCE_SUIT"}},
        {STATE::FIND_HIVE, "#3", {"ARMOUR_WACKY_MOBILITY"}},
        {STATE::FIND_ML, "#4", {"ARMOUR_CONJURERS_COAT"}},
        {STATE::FIND_SMELT, "#5", {"ARMOUR_GILDED_MAIL"}},
        {STATE::FIND_DK, "#6", {"ARMOUR_COMBO_CUIRASS"}},
        {STATE::FIND_BLACK_ZIROVE, "#7", {"ARMOUR_BLACK_ZIROVE"}},
    };
    return table;
}

void BlueprintManager::Init() { s_HasInitDictionary = true; }
bool BlueprintManager::HasInitDictionary() { return s_HasInitDictionary; }

std::string_view BlueprintManager::StateName(STATE state) { return kStateNames[static_cast<size_t>(state)]; }

std::optional<BlueprintManager::STATE> BlueprintManager::StateFromName(std::string_view name)
{
    for (size_t i = 0; i < kStateNames.size(); ++i) {
        if (kStateNames[i] == name) return static_cast<STATE>(i);
    }
    return std::nullopt;
}

std::string BlueprintManager::Key(STATE state) { return std::string(kKeyPrefix) + std::string(StateName(state)); }

// A thanked blueprint (2) also counts as found, so thanking never locks an armour again.
bool BlueprintManager::HasBlueprintBeenFound(STATE blueprint) { return SaveManager::GetInt(Key(blueprint), 0) > 0; }
bool BlueprintManager::HasBlueprintBeenThanked(STATE blueprint) { return SaveManager::GetInt(Key(blueprint), 0) == 2; }

void BlueprintManager::SetBlueprintFound(STATE blueprint)
{
    SaveManager::SetInt(Key(blueprint), 1);
    SaveManager::Save();
}

void BlueprintManager::ThankedBlueprint(STATE blueprint)
{
    SaveManager::SetInt(Key(blueprint), 2);
    SaveManager::Save();
}

// Stage 0 decides before the theme does. In the smelt works the first blueprint marks
// RESCUE_ARMOURER and, once that is saved, the next marks FIND_SMELT. A theme without a case keeps
// the starting value, FIND_WATER.
void BlueprintManager::SetBlueprintFound()
{
    STATE state = STATE::FIND_WATER;
    if (StageController::Stage == 0) {
        state = STATE::FIND_BLACK_ZIROVE;
    } else {
        switch (StageController::Theme) {
        case ThemeId::MUSHROOM: state = STATE::FIND_MUSHROOM; break;
        case ThemeId::SMELT_WORKS:
            state = HasBlueprintBeenFound(STATE::RESCUE_ARMOURER) ? STATE::FIND_SMELT : STATE::RESCUE_ARMOURER;
            break;
        case ThemeId::WATER: state = STATE::FIND_WATER; break;
        case ThemeId::HIVE: state = STATE::FIND_HIVE; break;
        case ThemeId::MAGIC_LANDFILL: state = STATE::FIND_ML; break;
        case ThemeId::DK_CASTLE: state = STATE::FIND_DK; break;
        default: break;
        }
    }
    SetBlueprintFound(state);
}

BlueprintManager::ARMOURS_PER_STATE BlueprintManager::GetArmoursPerState(std::string_view armourId)
{
    for (const ARMOURS_PER_STATE& record : ArmoursPerState()) {
        for (const std::string& armour : record.armours) {
            if (armour == armourId) return record;
        }
    }
    // An id in no row yields the default record, whose state is READ_SIGN. IsArmourUnlocked then
    // answers for such an armour by whether READ_SIGN has been found.
    return {};
}

bool BlueprintManager::IsArmourUnlocked(std::string_view armourId)
{
    if (armourId == Inventory::kStalwartPlate) return true;
    return HasBlueprintBeenFound(GetArmourState(armourId));
}

// The sign and the rescue are open from the beginning; the others wait until the armourer is
// rescued. The black zirove also needs its completion value in the save to be exactly 1.
bool BlueprintManager::IsBlueprinInGame(STATE blueprint)
{
    switch (blueprint) {
    case STATE::READ_SIGN:
    case STATE::RESCUE_ARMOURER: return !HasBlueprintBeenFound(blueprint);
    case STATE::FIND_BLACK_ZIROVE:
        return HasBlueprintBeenFound(STATE::RESCUE_ARMOURER) && !HasBlueprintBeenFound(blueprint) &&
               SaveManager::GetInt(kZirovemareAllComplete, 0) == 1;
    default: return HasBlueprintBeenFound(STATE::RESCUE_ARMOURER) && !HasBlueprintBeenFound(blueprint);
    }
}

std::vector<BlueprintManager::STATE> BlueprintManager::GetBlueprintThankYouList()
{
    std::vector<STATE> out;
    // Starts at FIND_WATER, so reading the sign and the rescue itself are never on the list.
    for (int s = static_cast<int>(STATE::FIND_WATER); s <= static_cast<int>(STATE::FIND_BLACK_ZIROVE); ++s) {
        const STATE state = static_cast<STATE>(s);
        if (HasBlueprintBeenFound(state) && !HasBlueprintBeenThanked(state)) out.push_back(state);
    }
    return out;
}

void BlueprintManager::VisitedArmourer()
{
    // The list is a finished copy, so saving inside the loop does not disturb it. Afterwards it is
    // empty until another blueprint is found.
    for (STATE state : GetBlueprintThankYouList()) ThankedBlueprint(state);
}

int BlueprintManager::GetRireruzDialogueIndex(std::string_view itemId)
{
    const std::vector<ARMOURS_PER_STATE>& table = ArmoursPerState();
    for (size_t i = 0; i < 7 && i + 1 < table.size(); ++i) {
        const std::string& armour = table[i + 1].armours.front();
        // Dropping the six letters of "ARMOUR" leaves the rest with its underscore:
        // "ARMOUR_CHANCE_SUIT" becomes "BLUEPRINT_CHANCE_SUIT". That armour is in row 2, and as
        // the rescue row is skipped, its index is 1.
        if ("BLUEPRINT" + armour.substr(6) == itemId) return static_cast<int>(i);
    }
    return -1;
}

// ---------------------------------------------------------------- the flying blueprint

void BlueprintAutoCollect::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        engine::PlaceholderDesc desc;
        desc.width = 16;
        desc.height = 12;
        auto& renderer = root.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(engine::SpriteLibrary::Get("items/blueprint", desc));
        renderer.SetSortingLayerName("Effects");
        auto& anim = root.AddComponent<Animated>();
        const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder("blueprint spawn");
        Animated::ANIMATION spawn = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
        // Renamed from the clip's own name so that PlaySpawn can find it as "spawn".
        spawn.name = std::string(BlueprintAutoCollect::ANIM_SPAWN);
        spawn.loop = false;
        anim.AddAnimation(std::move(spawn));
        root.AddComponent<BlueprintAutoCollect>();
    });
    // The sparkle it trails: plays once and goes back.
    engine::Templates::Register(std::string(kParticle), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Effects");
        auto& anim = root.AddComponent<Animated>();
        const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(kParticle);
        Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
        a.name = std::string(kParticle);
        a.loop = false;
        anim.AddAnimation(std::move(a));
        anim.SetPoolObject(true);
    });
}

void BlueprintAutoCollect::OnStart()
{
    if (!m_PinnedToCamera) return;
    // As the camera's child it is carried along with the view, even while it has no hero to
    // follow.
    if (CameraController* camera = CameraController::Instance()) GetObject().SetParent(&camera->GetObject(), true);
}

void BlueprintAutoCollect::OnFixedUpdate()
{
    if (m_Collected) return;
    const int before = m_Timer++;
    const int t = m_Timer;
    // The 160th step collects it wherever it is, so a blueprint that cannot reach the hero is not
    // lost.
    if (before == kMaxSteps - 1) {
        Collect();
        return;
    }
    engine::Vec3 p = GetObject().Position();
    if (t < kRiseSteps) {
        // The rise slows to a stop: steps 1 to 79 add 79, 78 and so on down to 1, together 3160,
        // over the divider. With 120 that is about 26 units, with the wall's 300 about 10.5.
        p.y += static_cast<float>(kRiseSteps - t) / m_MoveUpDivider;
        GetObject().SetPosition(p);
    } else if (const Player* hero = StageController::CurrentHero()) {
        const engine::Vec3 h = hero->GetObject().Position();
        const float dx = h.x - p.x;
        const float dy = h.y - p.y;
        // Compares squares: closer than 8 units counts as reached.
        if (dx * dx + dy * dy < 64.0f) {
            Collect();
            return;
        }
        float sx = 0.2f * dx;
        float sy = 0.2f * dy;
        const float len = std::sqrt(sx * sx + sy * sy);
        // Each step covers a fifth of the way, but at most 4.5 units. From 100 units off, the step
        // of 20 is cut to 4.5; the cap stops mattering within 22.5 units, and the approach eases
        // out.
        if (len > 4.5f) {
            sx *= 4.5f / len;
            sy *= 4.5f / len;
        }
        GetObject().SetPosition({p.x + sx, p.y + sy, p.z});
    }
    // Run draws, made whether or not the effect is pooled: the chance, then the variant, then the offset.
    if (engine::Random::Range(0, 15) == 0 || t % 12 == 0) {
        ObjectPool* pool = ObjectPool::Instance();
        // Stays at 1 without a pool or a total for the particle, so the variant draw below is
        // still made and later random results do not shift.
        int variants = 1;
        if (pool) {
            if (auto it = pool->objTotals.find(kParticle); it != pool->objTotals.end() && it->second > 0) variants = it->second;
        }
        const int variant = engine::Random::Range(0, variants);
        const float dx = engine::Random::Range(-10.0f, 10.0f);
        if (pool && pool->objNames.count(std::string(kParticle) + std::to_string(variant))) {
            pool->Create(kParticle, variant, {p.x + dx, p.y + 14.0f, 2.0f});
        }
    }
}

void BlueprintAutoCollect::Collect()
{
    // The step limit, the hero's reach and outside callers can all lead here; the flag lets only
    // the first one give the reward.
    if (m_Collected) return;
    m_Collected = true;
    engine::Destroy(&GetObject());
    // It flies on into the counter's corner; the notice there only tells of it.
    const CameraController* camera = CameraController::Instance();
    const engine::Vec3 cam = camera ? camera->GetObject().Position() : engine::Vec3{};
    const engine::Vec3 at = GetObject().Position();
    // The start is given relative to the camera: at (120, 40) with the camera at (100, 10) it is
    // (20, 30). The callback captures nothing, so it does not depend on this object still existing
    // when the trail arrives.
    Collectible::LaunchTrailToCounter({at.x - cam.x, at.y - cam.y, 0.0f}, [] {
        if (const UpgradeItem* item = Inventory::FindItemByID("BLUEPRINT")) {
            Collectible::OpenNotificationUI(*item, IHeroHudLink::NotificationSize::MINI);
        } else {
            HeroHudLink::Current().OpenNotification("BLUEPRINT", IHeroHudLink::NotificationSize::MINI);
        }
    });
    // Marked once here.
    BlueprintManager::SetBlueprintFound();
    if (Player* hero = StageController::CurrentHero()) hero->ParticleEffect("health particle", 25);
    Collectible::BigRewardSFX();
}

// ---------------------------------------------------------------- the landfill's wall decorations

namespace {
// The flag belongs to one stage object. A new stage does not match the handle, so it reads as
// false without a reset.
struct MagicLandfillFlag {
    engine::Handle<StageController> stage;
    bool active = false;
};
MagicLandfillFlag& LandfillFlag()
{
    static MagicLandfillFlag flag;
    return flag;
}
} // namespace

bool BlueprintManager::StageStartedWithMLBlueprintActive()
{
    const MagicLandfillFlag& flag = LandfillFlag();
    const StageController* stage = StageController::Instance();
    return stage && flag.stage.Get() == stage && flag.active;
}

void BlueprintManager::NoteStageStartedWithMLBlueprintActive()
{
    StageController* stage = StageController::Instance();
    // Once noted, the flag stays for the whole stage, even after the blueprint is found and
    // IsBlueprinInGame turns false. Later wall decorations thus get the same answer as the first.
    if (!stage || StageStartedWithMLBlueprintActive() || !IsBlueprinInGame(STATE::FIND_ML)) return;
    LandfillFlag() = {engine::Handle<StageController>(stage), true};
}

void BlueprintManager::SpawnBlueprintFromWall(engine::Vec3 at)
{
    const StageController* stage = StageController::Instance();
    // Without a current level the blueprint is made with no parent.
    engine::SceneObject* level = stage && stage->m_CurrentLevel ? &stage->m_CurrentLevel->GetObject() : nullptr;
    engine::SceneObject* made = engine::Templates::TryInstantiate(BlueprintAutoCollect::kTemplateName, at, level);
    BlueprintAutoCollect* blueprint = made ? made->GetComponent<BlueprintAutoCollect>() : nullptr;
    if (!blueprint) {
        engine::Log::Error("wall decoration: no \"" + std::string(BlueprintAutoCollect::kTemplateName) + "\" template for its blueprint");
        return;
    }
    blueprint->m_PinnedToCamera = true;
    blueprint->m_MoveUpDivider = kWallBlueprintMoveUpDivider;
    blueprint->PlaySpawn();
}

void BlueprintAutoCollect::PlaySpawn()
{
    Animated* anim = GetObject().GetComponentInChildren<Animated>();
    if (anim && anim->HasAnimation(ANIM_SPAWN)) anim->PlayAnimation(ANIM_SPAWN, true);
}
