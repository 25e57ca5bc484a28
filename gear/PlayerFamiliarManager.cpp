/*
 * Keeps the hero's companions in five overlapping lists of handles and is the path through which
 * they come and go. AddFamiliar instantiates a template, initialises it and files it in the lists,
 * and RemoveFamiliar takes it out of all five. DisableAllFamiliars and ReenableAllFamiliars build
 * on these two, passing the set through lastDisabledFamiliarsInfo, while a figure companion
 * returns through its saved key instead. The fixed update counts down a delayed reappearance,
 * steps the zudozeda coordinator and may reshuffle the flying formation. The forwarding methods at
 * the end walk copies made by Live.
 */
#include "gear/PlayerFamiliarManager.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Extensions.hpp"
#include "items/follow/ItemFollow.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/session/SessionServices.hpp"
#include "gear/ZudozedaCoordinator.hpp"

namespace {

// Both the stored mark for "no figure" and the default of the read, so a missing key and a cleared
// one look the same.
constexpr int kNoAmiibo = -1;
constexpr float kSpawnRise = 16.0f;
constexpr int kShuffleEverySteps = 10;
constexpr float kFirstAmiiboReappearX = 24.0f;
constexpr float kMagicBagSpread = 24.0f;
constexpr float kTunnelSpread = 32.0f;
constexpr int kReappearHeightSpread = 32;

// Removes every handle to the item and keeps the order of the others, which matters for the flying
// list.
template <class List, class T>
void EraseFrom(List& list, const T* item)
{
    std::erase_if(list, [&](const engine::Handle<T>& h) { return h == item; });
}

} // namespace

PlayerFamiliarManager* PlayerFamiliarManager::Of(const Player* hero)
{
    return hero ? hero->GetObject().GetComponent<PlayerFamiliarManager>() : nullptr;
}

PlayerFamiliarManager& PlayerFamiliarManager::Ensure(Player& hero)
{
    // An existing manager is returned untouched; only a new one gets its player set here.
    if (PlayerFamiliarManager* manager = Of(&hero)) return *manager;
    PlayerFamiliarManager& manager = hero.GetObject().AddComponent<PlayerFamiliarManager>();
    manager.player = &hero;
    return manager;
}

PlayerFamiliarManager::FamiliarType PlayerFamiliarManager::GetCurrentAmiibo()
{
    const int stored = SaveManager::GetInt(CURRENT_AMIIBO_KEY, kNoAmiibo);
    // Tested before the type check, so the ordinary "none" is not logged as a bad value.
    if (stored == kNoAmiibo) return FamiliarType::None;
    if (!Familiar::IsAmiiboType(static_cast<FamiliarType>(stored))) {
        engine::Log::Error("familiars: \"" + std::string(CURRENT_AMIIBO_KEY) + "\" holds " + std::to_string(stored) +
                           ", which is no figure companion; it reads none and is rewritten as -1");
        // Rewriting the key means the error is logged once and not at each later read.
        SaveManager::SetInt(CURRENT_AMIIBO_KEY, kNoAmiibo);
        return FamiliarType::None;
    }
    return static_cast<FamiliarType>(stored);
}

// Resolves the handles in list order and leaves out those whose familiar is gone; the list itself
// is not pruned. Since callers loop over this copy, a familiar that removes itself during a call
// does not upset the loop.
std::vector<Familiar*> PlayerFamiliarManager::Live(const List& list)
{
    std::vector<Familiar*> out;
    for (const engine::Handle<Familiar>& h : list) {
        if (Familiar* f = h.Get()) out.push_back(f);
    }
    return out;
}

// The place in the stored list, or -1 for a familiar that is not in it. UpdateFlyingFamiliarOrder
// may shuffle that list, so the index should not be kept from one step to the next.
int PlayerFamiliarManager::GetFlyingFamiliarIndex(const Familiar& familiar) const
{
    for (size_t i = 0; i < m_FlyingFamiliarsAndAmiiboFamiliars.size(); ++i) {
        if (m_FlyingFamiliarsAndAmiiboFamiliars[i] == &familiar) return static_cast<int>(i);
    }
    return -1;
}

// Defined here and not in the header because the unique_ptr member needs the complete
// ZudozedaCoordinator type to destroy it, and the header only declares that class.
PlayerFamiliarManager::PlayerFamiliarManager() = default;
PlayerFamiliarManager::~PlayerFamiliarManager() = default;

void PlayerFamiliarManager::OnAwake()
{
    if (!player) player = GetObject().GetComponent<Player>();
    // Made before the restore below, so the coordinator already exists when the first familiars
    // are added.
    m_ZudozedaCoordinator = std::make_unique<ZudozedaCoordinator>(*this);
    // At the start of the program this brings back the saved figure companion; the end-of-game
    // sequence keeps its own cast.
    if (!SessionServices::Story().IsEndOfGameSequence()) ReenableAllFamiliars(false);
}

Familiar* PlayerFamiliarManager::AddFamiliar(FamiliarType type, bool flashEffect, ItemFollow* egg, bool amiiboSpawn,
                                             bool spawnedByGenie, bool hasInfiniteHealthFromGenie, int eggSiblingID,
                                             int forcedPowerLevel, int recolourIndex)
{
    const auto ref = std::find_if(m_Familiars_prefabs.begin(), m_Familiars_prefabs.end(),
                                  [&](const FamiliarReference& r) { return r.m_Type == type; });
    if (ref == m_Familiars_prefabs.end() || !engine::Templates::Has(ref->m_Prefab)) {
        engine::Log::Error("familiars: no template for familiar type " + std::to_string(static_cast<int>(type)) +
                           "; nothing added");
        return nullptr;
    }
    Familiar* familiar = engine::Templates::Instantiate(ref->m_Prefab).GetComponent<Familiar>();
    if (!familiar) {
        engine::Log::Error("familiars: template \"" + ref->m_Prefab + "\" has no familiar; nothing added");
        return nullptr;
    }
    familiar->m_Type = type;
    const bool amiibo = familiar->IsAmiibo();
    // A forced level of 1 or more wins over everything. Otherwise the level-up buff gives 2, but
    // not to figures. With the buff held, -1 gives 2 for a fairy and 1 for a figure, while a
    // forced 3 gives 3 for both.
    int power = 1;
    if (forcedPowerLevel >= 1) {
        power = forcedPowerLevel;
    } else if (player && player->BUFF_FAMILIAR_LEVEL_UP && !amiibo) {
        power = 2;
    }
    familiar->Init(player, hasInfiniteHealthFromGenie, power, recolourIndex);
    // A hatchling starts at its egg and any other companion at the hero, raised by kSpawnRise in
    // both cases.
    const engine::Vec3 origin = egg ? egg->GetObject().Position() : GetObject().Position();
    familiar->GetObject().SetPosition(origin + engine::Vec3{0.0f, kSpawnRise, 0.0f});

    // One handle goes into several lists: a flying zudozeda ends up in four, a grounded figure in
    // two. A new list must also be added to the loop in RemoveFamiliar, or removed familiars would
    // linger in it.
    engine::Handle<Familiar> handle(familiar);
    (amiibo ? m_AmiiboFamiliars : m_Familiars).push_back(handle);
    m_FamiliarsAndAmiiboFamiliars.push_back(handle);
    if (!familiar->IsGrounded()) m_FlyingFamiliarsAndAmiiboFamiliars.push_back(handle);
    if (type == FamiliarType::Zudozeda) m_ZudozedaFamiliars.push_back(handle);

    // An egg takes precedence over amiiboSpawn. A companion brought back by ReenableAllFamiliars
    // has neither and appears with NONE, even when it is a figure.
    Familiar::APPEAR_TYPE appear = Familiar::APPEAR_TYPE::NONE;
    if (egg) {
        // Both twins of a twin egg appear as twins, the first as well as the second.
        appear = egg->m_EggHasTwins ? Familiar::APPEAR_TYPE::FROM_EGG_TWINS : Familiar::APPEAR_TYPE::FROM_EGG;
    } else if (amiiboSpawn) {
        appear = Familiar::APPEAR_TYPE::AMIIBO_SPAWN;
    }
    familiar->Appear(appear, flashEffect, spawnedByGenie, eggSiblingID);
    // Runs after the lists are filled, so the newcomer counts towards the feat.
    if (!amiibo) CheckPetsFeat();
    if (amiibo) SaveManager::SetInt(CURRENT_AMIIBO_KEY, static_cast<int>(type));
    return familiar;
}

// Two grivanes and a fairy give 2.
int PlayerFamiliarManager::DistinctFamiliarTypes() const
{
    std::vector<FamiliarType> seen;
    for (const Familiar* f : Live(m_Familiars)) {
        if (f->IsAmiibo()) continue;
        if (std::find(seen.begin(), seen.end(), f->m_Type) == seen.end()) seen.push_back(f->m_Type);
    }
    return static_cast<int>(seen.size());
}

void PlayerFamiliarManager::CheckPetsFeat() const
{
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    const std::string feat(kPetsFeat);
    // Both hooks are optional, and without a target nothing is unlocked. As the test is >=,
    // unlockFeat is called again for each companion added once the target is met.
    const std::optional<int> target = hooks.featTarget ? hooks.featTarget(feat) : std::nullopt;
    if (target && DistinctFamiliarTypes() >= *target && hooks.unlockFeat) hooks.unlockFeat(feat);
}

void PlayerFamiliarManager::RemoveFamiliar(Familiar& familiar, bool destroy, bool withEffect, bool removeSavedAmiibo)
{
    // Taken off the lists first, whatever the flags say. With destroy false this is all that
    // happens to the object itself, which lives on unmanaged.
    for (List* list : {&m_Familiars, &m_ZudozedaFamiliars, &m_AmiiboFamiliars, &m_FamiliarsAndAmiiboFamiliars,
                       &m_FlyingFamiliarsAndAmiiboFamiliars}) {
        EraseFrom(*list, &familiar);
    }
    // Callers that mean to bring the figure back, or to replace it, pass false so that the key
    // survives.
    if (removeSavedAmiibo && familiar.IsAmiibo()) SaveManager::SetInt(CURRENT_AMIIBO_KEY, kNoAmiibo);
    if (withEffect) {
        ObjectPool* pool = ObjectPool::Instance();
        const engine::Vec3 at = familiar.GetObject().Position();
        for (int i = 0; i < engine::Random::Range(3, 5); ++i) {
            const engine::Vec2 offset = engine::Random::InsideUnitCircle() * 8.0f;
            const bool mirrored = engine::Random::Range(0, 2) == 0;
            // Looks for the variant numbered 0 under the puff's name; without it, or without a
            // pool, the familiar goes without puffs.
            if (pool && pool->objNames.count(std::string(kDustPuffSmall) + "0")) {
                engine::SceneObject* puff = pool->CreateRandom(kDustPuffSmall, at + engine::Vec3{offset.x, offset.y, 0.0f}, nullptr, mirrored);
                // Each puff starts at its own frame.
                if (puff) {
                    const int frame = engine::Random::Range(0, kDustPuffStartFrames);
                    if (Animated* anim = puff->GetComponent<Animated>()) anim->SetCurrentFrame(frame);
                }
            }
        }
    }
    if (destroy) engine::Destroy(&familiar.GetObject());
}

Familiar* PlayerFamiliarManager::SummonFigureCompanion(FamiliarType type)
{
    const std::vector<Familiar*> figures = GetAmiiboFamiliars();
    // The key is left alone because AddFamiliar overwrites it with the new type when it succeeds.
    if (!figures.empty()) RemoveFamiliar(*figures.front(), true, false, false);
    return AddFamiliar(type, true, nullptr, true, false, false, 1, -1, -1);
}

void PlayerFamiliarManager::DismissFigureCompanion()
{
    const std::vector<Familiar*> figures = GetAmiiboFamiliars();
    // With no figure present nothing happens, and the saved key keeps its value.
    if (!figures.empty()) RemoveFamiliar(*figures.front(), true, true, true);
}

void PlayerFamiliarManager::DisableAllFamiliars(bool withEffect, bool store, bool ignoreAmiibo)
{
    // A stored set waiting to come back is never replaced.
    if (store && !lastDisabledFamiliarsInfo.empty()) return;
    // Reached without store as well, so a call that does not store throws away a set still waiting
    // to come back. A storing call with a set waiting has already returned and removes nobody.
    lastDisabledFamiliarsInfo.clear();
    const std::vector<Familiar*> all = Live(m_FamiliarsAndAmiiboFamiliars);
    // Goes from the newest to the oldest, so a list of A, B, C is stored as C, B, A and added back
    // in that order.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Familiar& f = **it;
        // A familiar at zero health is neither stored nor removed here.
        if (f.Health == 0 || (ignoreAmiibo && f.IsAmiibo())) continue;
        // Figures are not stored: the saved key, which the removal below keeps, is what brings
        // them back.
        if (store && !f.IsAmiibo()) {
            lastDisabledFamiliarsInfo.push_back({f.m_Type, f.Health, f.m_HasInfiniteHealthFromGenie, f.m_PowerLevel,
                                                 f.m_RecolourIndex});
        }
        RemoveFamiliar(f, true, withEffect, false);
    }
}

void PlayerFamiliarManager::ReenableAllFamiliars(bool useEffect)
{
    // A copy, so the figure added below does not end up in the stored set.
    std::vector<DisabledFamiliarInfo> infos = lastDisabledFamiliarsInfo;
    const FamiliarType amiibo = GetCurrentAmiibo();
    // The figure joins only if one is saved and none is alive, which prevents a second one when
    // figures were left in place. Its health of -1 is never applied, as SetHealth is skipped for
    // figures.
    if (amiibo != FamiliarType::None && Live(m_AmiiboFamiliars).empty()) infos.push_back({amiibo, -1, false, 1, -1});
    for (const DisabledFamiliarInfo& info : infos) {
        Familiar* f = AddFamiliar(info.type, useEffect, nullptr, false, false, info.hasInfiniteHealthFromGenie, 1,
                                  info.powerLevel, info.recolourIndex);
        if (!f) continue;
        // Set after AddFamiliar has run Init, so the companion returns with the health it had when
        // it was stored.
        if (!f->IsAmiibo()) f->SetHealth(info.health);
        f->SnapToPlayer();
    }
    // Emptied even if some type had no template; otherwise the next storing call of
    // DisableAllFamiliars would return at once.
    lastDisabledFamiliarsInfo.clear();
}

// A delay of 0 acts within this call, and a delay of 3 acts in the third fixed update from now. A
// negative delay never fires. A new call replaces the type and delay of one still pending.
void PlayerFamiliarManager::StartFamiliarsReappearFromTunnel(Familiar::ReappearType type, int delay)
{
    m_ReappearFromTunnelType = type;
    m_StartReappearFromTunnelDelay = delay;
    if (delay == 0) Reappear();
}

void PlayerFamiliarManager::OnFixedUpdate()
{
    // The counter stops at 0, so Reappear runs once for each delay.
    if (m_StartReappearFromTunnelDelay > 0 && --m_StartReappearFromTunnelDelay == 0) Reappear();
    if (m_ZudozedaCoordinator) m_ZudozedaCoordinator->OnFixedUpdate();
    // The manager sits on the hero's object and steps right after the hero: once per hero step.
    UpdateFlyingFamiliarOrder();
}

void PlayerFamiliarManager::Reappear()
{
    // Comes first so that the companions just restored are in the list walked below.
    ReenableAllFamiliars(false);
    const CameraController* camera = CameraController::Instance();
    // Without a camera the hero's own position serves as both the top and the centre.
    const float top = camera ? camera->GetScreenTop() : GetObject().Position().y;
    const float cameraX = camera ? camera->GetObject().Position().x : GetObject().Position().x;
    const float spread = m_ReappearFromTunnelType == Familiar::ReappearType::MAGIC_BAG ? kMagicBagSpread : kTunnelSpread;
    bool firstAmiibo = true;
    for (Familiar* f : Live(m_FamiliarsAndAmiiboFamiliars)) {
        float offset = 0.0f;
        float y = top + 16.0f;
        // The first figure gets a fixed place, 24 to the left or right of the centre and 16 above
        // the top. The others are scattered sideways within the spread and up to 31 higher: with
        // the top at 200, the figure starts at 216 and the rest between 216 and 247.
        if (f->IsAmiibo() && firstAmiibo) {
            firstAmiibo = false;
            offset = (engine::Random::Range(0, 2) == 0 ? -1.0f : 1.0f) * kFirstAmiiboReappearX;
        } else {
            offset = engine::Random::Range(-spread, spread);
            y += static_cast<float>(engine::Random::Range(0, kReappearHeightSpread));
        }
        f->ReappearFromTunnel(cameraX + offset, y, f->GetObject().Position().z, m_ReappearFromTunnelType);
    }
}

void PlayerFamiliarManager::UpdateFlyingFamiliarOrder()
{
    const StageController* stage = StageController::Instance();
    // Works on steps where the stage timer is a multiple of 10, so distances are compared between
    // samples and not between neighbouring steps.
    if (!stage || stage->m_Timer % kShuffleEverySteps != 0) return;
    const std::vector<Familiar*> flying = Live(m_FlyingFamiliarsAndAmiiboFamiliars);
    if (flying.empty()) {
        // With 0 stored, a familiar that joins later and is first measured beyond the threshold
        // counts as having just crossed it.
        m_PrevSqrDistanceToNearestFamiliar = 0.0f;
        return;
    }
    // The leader is the first living entry of the flying list. Squared distances spare the square
    // root; the default threshold of 900 means 30 units.
    const engine::Vec3 d = flying.front()->GetObject().Position() - GetObject().Position();
    const float sqr = d.x * d.x + d.y * d.y + d.z * d.z;
    // Reshuffled when the leader falls back past the threshold, not while it stays behind.
    if (m_PrevSqrDistanceToNearestFamiliar < m_FamiliarRearrangeSqrDis && sqr > m_FamiliarRearrangeSqrDis) {
        Extensions::ShuffleList(m_FlyingFamiliarsAndAmiiboFamiliars);
    }
    // This is the distance measured before any shuffle. After one, a sample below the threshold is
    // needed before the next can happen.
    m_PrevSqrDistanceToNearestFamiliar = sqr;
}

// ---------------------------------------------------------------- forwarding

void PlayerFamiliarManager::SnapAllFamiliars()
{
    for (Familiar* f : Live(m_FamiliarsAndAmiiboFamiliars)) f->SnapToPlayer();
}

void PlayerFamiliarManager::OnPlayerDamaged()
{
    // A copy: a dying familiar removes itself.
    for (Familiar* f : Live(m_Familiars)) f->OnPlayerDamaged();
}

void PlayerFamiliarManager::OnPlayerHealed(bool isFullHeal)
{
    // Damage, healing and phasing go to m_Familiars alone, so figure companions take no part in
    // them.
    for (Familiar* f : Live(m_Familiars)) f->OnPlayerHealed(isFullHeal);
}

void PlayerFamiliarManager::SetGroundedFamiliarsPhasing(bool phasing)
{
    for (Familiar* f : Live(m_Familiars)) {
        if (f->IsGrounded()) f->SetPhasing(phasing);
    }
}

void PlayerFamiliarManager::SetInShop(bool inShop, engine::Vec3 shopPosition, bool reposition)
{
    familiarsAreInShop = inShop;
    // The coordinator is told before the familiars are, and only on entering; leaving the shop
    // reaches just the familiars.
    if (inShop && m_ZudozedaCoordinator) m_ZudozedaCoordinator->OnEnterShop();
    for (Familiar* f : Live(m_FamiliarsAndAmiiboFamiliars)) f->SetInShop(inShop, shopPosition, reposition);
}

void PlayerFamiliarManager::SetBehindOpenShop()
{
    // Uses the same coordinator call as entering the shop, but leaves familiarsAreInShop as it
    // was.
    if (m_ZudozedaCoordinator) m_ZudozedaCoordinator->OnEnterShop();
    for (Familiar* f : Live(m_FamiliarsAndAmiiboFamiliars)) f->SetBehindOpenShop();
}

void PlayerFamiliarManager::ResetFromBehindOpenShop()
{
    for (Familiar* f : Live(m_FamiliarsAndAmiiboFamiliars)) f->ResetFromBehindOpenShop();
}

void PlayerFamiliarManager::SetLayering(const std::string& sortingLayer, int sortingOrder)
{
    for (Familiar* f : Live(m_FamiliarsAndAmiiboFamiliars)) f->SetLayering(sortingLayer.c_str(), sortingOrder, 0.0f);
}

void PlayerFamiliarManager::ResetLayering()
{
    for (Familiar* f : Live(m_FamiliarsAndAmiiboFamiliars)) f->ResetLayering();
}

void PlayerFamiliarManager::ToggleTimeScaleBypass(bool isActive)
{
    for (Familiar* f : Live(m_FamiliarsAndAmiiboFamiliars)) f->ToggleTimeScaleBypass(isActive);
}

void PlayerFamiliarManager::Amiibo_Cheer(float chance)
{
    // The chance is passed on as given, with no roll made here. The other chance-based reactions
    // below work the same way.
    for (Familiar* f : Live(m_AmiiboFamiliars)) f->TriggerReaction(Familiar::Reaction::AR_Cheer, chance);
}

void PlayerFamiliarManager::Amiibo_Cry(float chance)
{
    for (Familiar* f : Live(m_AmiiboFamiliars)) f->TriggerReaction(Familiar::Reaction::AR_Cry, chance);
}

void PlayerFamiliarManager::Amiibo_Laugh(float chance)
{
    for (Familiar* f : Live(m_AmiiboFamiliars)) f->TriggerReaction(Familiar::Reaction::AR_Laugh, chance);
}

void PlayerFamiliarManager::Amiibo_DelvarSpin(float chance)
{
    // The reaction behind this spin is listed as AR_VazoviSpin in Familiar::Reaction.
    for (Familiar* f : Live(m_AmiiboFamiliars)) f->TriggerReaction(Familiar::Reaction::AR_VazoviSpin, chance);
}

void PlayerFamiliarManager::Amiibo_Brandish()
{
    // Takes no chance, unlike the reactions above, and has a counterpart in Amiibo_StopBrandish.
    for (Familiar* f : Live(m_AmiiboFamiliars)) f->BrandishReaction();
}

void PlayerFamiliarManager::Amiibo_StopBrandish()
{
    for (Familiar* f : Live(m_AmiiboFamiliars)) f->StopBrandishReaction();
}
