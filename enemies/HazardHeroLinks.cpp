/*
 * Fills the hazards' hook table so that terrain can hurt the hero, dig and read his state without
 * knowing Player or DoDamage. Damage is not dealt by the add hooks: they put a DoDamage and a tag
 * on the hazard, and the hero's own contacts find it later. Only hurtHero reaches him directly.
 * The hero, the digger and the chaser are looked up on each call, and each may be absent.
 */
#include "enemies/HazardHeroLinks.hpp"

#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"
#include "terrain/hazards/HazardLinks.hpp"

namespace {

constexpr std::string_view kKillPlayerTag = "kill player";
} // namespace

void HazardHeroLinksInstall()
{
    HazardServices& links = HazardLinks::Services();
    // A drill machine of the chaser exists and is active: it holds the camera's framing.
    links.persistentChaserDrillExists = [] {
        const PersistentChasing* chaser = PersistentChasing::instance;
        return chaser && chaser->ChaserIsActive();
    };
    links.setDamagePoints = [](engine::SceneObject& object, int points) {
        // Looks on the object and its parents and changes only damage that is already there. False
        // tells the caller that none was found; nothing is added, unlike in addDamage below, which
        // looks on the object alone.
        DoDamage* damage = DoDamage::FindOnObjectOrParents(object);
        if (!damage) return false;
        damage->m_DamagePoints = points;
        return true;
    };
    links.addDamage = [](engine::SceneObject& object, int halfPips) {
        DoDamage* damage = DoDamage::FindOnObject(object);
        // Existing damage is reused, so a second call with 4 after one with 2 leaves a single
        // component worth 4, not two that add up.
        if (!damage) damage = &object.AddComponent<DoDamage>();
        damage->m_DamagePoints = halfPips;
        // The hero's contacts only read damage from tagged colliders; a hazard that chose its own
        // tag ("kill all") keeps it.
        if (object.Tag().empty() || object.CompareTag("Untagged")) object.SetTag(std::string(kKillPlayerTag));
    };
    links.addFireDamage = [](engine::SceneObject& object, int halfPips, std::function<void()> onHurtHero) {
        DoDamage* damage = DoDamage::FindOnObject(object);
        if (!damage) damage = &object.AddComponent<DoDamage>();
        damage->m_DamagePoints = halfPips;
        // Set on a reused component as well, so damage added earlier by addDamage turns into fire
        // damage here.
        damage->m_IsFire = true;
        if (object.Tag().empty() || object.CompareTag("Untagged")) object.SetTag(std::string(kKillPlayerTag));
        // The callback is optional. Calling an empty std::function throws, so a listener is added
        // only when there is something to call.
        if (onHurtHero) damage->m_PlayerEvent.Add([hurt = std::move(onHurtHero)](Player*) { hurt(); });
    };
    links.removeDamage = [](engine::SceneObject& object) {
        // Takes away the component alone; a tag given by the add hooks stays on the object.
        if (DoDamage* damage = DoDamage::FindOnObject(object)) engine::Destroy(damage);
    };
    links.hero = []() -> std::optional<HazardHero> {
        const Player* player = StageController::CurrentHero();
        // A hero whose object is inactive is reported as no hero at all, so hazards do not react
        // to his last position.
        if (!player || !player->GetObject().ActiveInHierarchy()) return std::nullopt;
        HazardHero hero;
        const engine::Vec3 p = player->GetObject().Position();
        hero.position = {p.x, p.y};
        // Without a body the velocity and the kinematic flag keep the struct's defaults.
        if (const engine::Rigidbody* body = player->Body()) {
            hero.velocity = body->Velocity();
            hero.kinematic = body->Type() == engine::BodyType::KINEMATIC;
        }
        hero.isSmall = player->m_IsSmall;
        hero.invincible = player->IsInvincible();
        hero.ironBoots = player->BUFF_IRON_BOOTS;
        hero.breaksHardDirt = player->BUFF_BREAK_HARD_DIRT;
        hero.grounded = player->IsGrounded();
        hero.facingRight = player->m_GoingRight;
        // A plain pointer read from a handle at this moment, and possibly null. Use it straight
        // away and ask again later rather than storing it.
        if (const GroundDetection* ground = player->Ground()) hero.standingOn = ground->m_GroundObject.Get();
        return hero;
    };
    links.hurtHero = [](int halfPips) {
        // The null source means the hero learns the amount but not which object hurt him.
        if (Player* player = StageController::CurrentHero()) player->GetHurt(nullptr, halfPips, false, nullptr);
    };
    links.digBox = [](ITerrainLevel& level, engine::Vec2 centre, engine::Vec2 size, uint32_t setMask, int minDustPuffs) {
        // The hero's digger does the work when there is one. Otherwise the static fallback digs
        // the same box with the same mask, so terrain can be dug without him.
        if (Vazovi* dig = Vazovi::Instance()) {
            dig->Dig(engine::Vec3{centre.x, centre.y, 0.0f}, &level, size, false, setMask, minDustPuffs);
        } else {
            HazardServices::DigBoxWithoutPuffs(level, centre, size, setMask, minDustPuffs);
        }
    };
    links.digBoxBy = [](ITerrainLevel& level, engine::Vec2 centre, engine::Vec2 size, uint32_t setMask, int minDustPuffs,
                        engine::SceneObject& digObject) {
        Vazovi* dig = Vazovi::Instance();
        if (!dig) return HazardServices::DigBoxByWithoutPuffs(level, centre, size, setMask, minDustPuffs, digObject);
        const Vazovi::DigData d =
            dig->Dig(engine::Vec3{centre.x, centre.y, 0.0f}, &level, size, false, setMask, minDustPuffs, nullptr, &digObject);
        // Both paths return the same two answers, whether something was dug and whether something
        // indestructible was struck; the rest of the digger's data is dropped.
        return HazardServices::DigOutcome{d.digging, d.hitIndestructible};
    };
    links.regimentedArmour = [] {
        const Player* player = StageController::CurrentHero();
        return player && player->CurrentArmourType == Player::ArmourType::ARMOUR_REGIMENTED_ARMOUR;
    };
}
