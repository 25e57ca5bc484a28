/*
 * Fills the fight's tuning record from JSON through tables that pair a text key with the member it
 * names. ReadShipped loads the shipped file and passes it to Read, which walks one table per value
 * type through ReadAll; that looks up each key with At and lets a small lambda accept or refuse
 * the value. ReadAll also gathers the table keys in one set, which FindUnknown compares with the
 * JSON, so it has to run last.
 */
#include "bosses/enchantress/EnchantressMoveSettings.hpp"

#include <optional>
#include <set>

#include "engine/assets/Assets.hpp"
#include "engine/core/Log.hpp"

namespace {

using S = EnchantressMoveSettings;

// Each value by its key in the record's JSON form; a dot steps into a nested group.
template <class T>
struct Field {
    std::string_view key;
    // Returns the member by reference, so one row serves both to write a new value and to print
    // the one kept. The lambda in BM_FIELD converts to this pointer only because it captures
    // nothing.
    T& (*at)(S&);
};

// The key is the member's own path, so the file and the record cannot drift apart.
#define BM_FIELD(type, path) Field<type>{#path, [](S& s) -> type& { return s.path; }}

// A member is read from JSON only if it has a row in one of these tables; without one its key is
// logged as unknown. The type must be the member's own, or the reference returned by the lambda
// does not compile.
const Field<bool> kBools[] = {
    BM_FIELD(bool, m_DEBUG_AllowRepeatedAttacks),
    BM_FIELD(bool, m_DEBUG_DontAttackVerava),
    BM_FIELD(bool, m_DEBUG_DontClawAttack),
    BM_FIELD(bool, m_DEBUG_DontVerticalClawAttack),
    BM_FIELD(bool, m_DEBUG_DontSingleSideClawAttack),
    BM_FIELD(bool, m_DEBUG_DontDoubleSideClawAttack),
    BM_FIELD(bool, m_DEBUG_DontCrystalAttack),
    BM_FIELD(bool, m_DEBUG_Spore),
    BM_FIELD(bool, m_DEBUG_Tinker),
    BM_FIELD(bool, m_DEBUG_Mole),
    BM_FIELD(bool, m_DEBUG_Hive),
    BM_FIELD(bool, m_DEBUG_Scrap),
    BM_FIELD(bool, m_DEBUG_ForceBopStage),
    BM_FIELD(bool, m_DEBUG_ForceVeravaBopStage),
};

const Field<int> kInts[] = {
    BM_FIELD(int, m_AttackRavadaVuzaziChance),
    BM_FIELD(int, m_MinFramesBetweenVeravaAttack),
    BM_FIELD(int, m_MaxFramesBetweenVeravaAttack),
    BM_FIELD(int, m_SidePunchExtendingEffectFrequency),
    BM_FIELD(int, m_SidePunchHoldEffectFrequency),
    BM_FIELD(int, m_VerticalPunchExtendingEffectFrequency),
    BM_FIELD(int, m_VerticalPunchHoldEffectFrequency),
};

const Field<unsigned int> kUnsigneds[] = {
    BM_FIELD(unsigned int, m_SidePunchDist),
    BM_FIELD(unsigned int, m_DoubleSidePunchDist),
};

// Dotted rows reach into nested groups: m_General.m_MoveDelay is read from the member m_MoveDelay
// of an object m_General. Counts and percentages listed here, such as m_ScrapNumDashes, are floats
// and so accept fractions.
const Field<float> kFloats[] = {
    BM_FIELD(float, m_General.m_MoveDelay),
    BM_FIELD(float, m_General.m_ChainedMoveDelay),
    BM_FIELD(float, m_ShootAim.m_Time),
    BM_FIELD(float, m_ShootAim.m_LockInTime),
    BM_FIELD(float, m_ShootAim.m_Speed),
    BM_FIELD(float, m_ShootAim.m_Threshold),
    BM_FIELD(float, m_ChooseCrystal.m_BelowY),
    BM_FIELD(float, m_ChooseCrystal.m_AboveY),
    BM_FIELD(float, m_ChooseCrystal.m_RangeX),
    BM_FIELD(float, m_SuckCrystal.m_PointSpeed),
    BM_FIELD(float, m_SuckCrystal.m_Delay),
    BM_FIELD(float, m_SuckCrystal.m_Offset),
    BM_FIELD(float, m_SuckCrystal.m_MaxStep),
    BM_FIELD(float, m_SuckCrystal.m_Speed),
    BM_FIELD(float, m_SuckCrystal.m_RetractDistance),
    BM_FIELD(float, m_SuckCrystal.m_RetractSpeed),
    BM_FIELD(float, m_ShootCrystal.m_Power),
    BM_FIELD(float, m_ShootCrystal.m_Offset),
    BM_FIELD(float, m_ShootRecoil.m_Delay),
    BM_FIELD(float, m_ShootRecoil.m_Distance),
    BM_FIELD(float, m_ShootRecoil.m_Speed),
    BM_FIELD(float, m_ShootReturn.m_Delay),
    BM_FIELD(float, m_ShootReturn.m_Speed),
    BM_FIELD(float, m_ShootReturn.m_RotateDelay),
    BM_FIELD(float, m_ShootReturn.m_RotateSpeed),
    BM_FIELD(float, m_AttackVeravaTeleSpeed),
    BM_FIELD(float, m_AttackVeravaSidePunchDelay),
    BM_FIELD(float, m_SidePunchFollowVeravaSpeed),
    BM_FIELD(float, m_MoveToDefaultSpeed),
    BM_FIELD(float, m_RotateToDefaultSpeed),
    BM_FIELD(float, m_TeleSpeed),
    BM_FIELD(float, m_SidePunchWindUpDelay),
    BM_FIELD(float, m_VerticalPunchWindUpDelay),
    BM_FIELD(float, m_DoubleSidePunchWindUpDelay),
    BM_FIELD(float, m_SidePunchDelay),
    BM_FIELD(float, m_DoubleSidePunchDelay),
    BM_FIELD(float, m_SidePunchSpeed),
    BM_FIELD(float, m_SidePunchRetractSpeed),
    BM_FIELD(float, m_SidePunchResetSpeed),
    BM_FIELD(float, m_SidePunchResetRotateSpeed),
    BM_FIELD(float, m_SidePunchFollowOffsetY),
    BM_FIELD(float, m_DoubleSidePunchFollowOffsetY),
    BM_FIELD(float, m_SidePunchFollowSpeed),
    BM_FIELD(float, m_SidePunchFollowYMaxLag),
    BM_FIELD(float, m_SidePunchHoldSeconds),
    BM_FIELD(float, m_SidePunchCooldownSeconds),
    BM_FIELD(float, m_VerticalPunchSpeed),
    BM_FIELD(float, m_VerticalPunchDist),
    BM_FIELD(float, m_VerticalPunchRetractLerpSpeed),
    BM_FIELD(float, m_VerticalPunchRetractRotateDist),
    BM_FIELD(float, m_VerticalPunchRetractStopDist),
    BM_FIELD(float, m_VerticalPunchHoldSeconds),
    BM_FIELD(float, m_VerticalPunchCooldownSeconds),
    BM_FIELD(float, m_ShoulderDoubleArmInRaiseTime),
    BM_FIELD(float, m_FGTentacleInDelay),
    BM_FIELD(float, m_ShoulderMoveToRestSpeed),
    BM_FIELD(float, m_ShoulderRotateToRestSpeed),
    BM_FIELD(float, m_ShoulderMoveToStretchUpSpeed),
    BM_FIELD(float, m_ShoulderRotateToStretchUpSpeed),
    BM_FIELD(float, m_FGInSpeed),
    BM_FIELD(float, m_FGOutSpeed),
    BM_FIELD(float, m_SporeShootPower),
    BM_FIELD(float, m_SporeNumBounces),
    BM_FIELD(float, m_HiveShootPower),
    BM_FIELD(float, m_HiveZerarPickupSpeed),
    BM_FIELD(float, m_HiveZerarSnapDist),
    BM_FIELD(float, m_HiveZerarHomingSpeed),
    BM_FIELD(float, m_HiveZerarMovementSpeed),
    BM_FIELD(float, m_HiveZerarDecel),
    BM_FIELD(float, m_HiveZerarRecalculateTime),
    BM_FIELD(float, m_HiveZerarMoveTime),
    BM_FIELD(float, m_ZerarSpawnX),
    BM_FIELD(float, m_ScrapShootPower),
    BM_FIELD(float, m_ScrapDashSpeed),
    BM_FIELD(float, m_ScrapDashLeaveSpeed),
    BM_FIELD(float, m_ScrapDecel),
    BM_FIELD(float, m_ScrapNumDashes),
    BM_FIELD(float, m_ScrapRevTime),
    BM_FIELD(float, m_ScrapLockInTime),
    BM_FIELD(float, m_MoleShootPower),
    BM_FIELD(float, m_MoleSinFrequency),
    BM_FIELD(float, m_MoleSinMagnitude),
    BM_FIELD(float, m_TinkerShootPower),
    BM_FIELD(float, m_TinkerShootPowerMin),
    BM_FIELD(float, m_TinkerShootDecel),
    BM_FIELD(float, m_TinkerThrowSpannerDelay),
    BM_FIELD(float, m_TinkerSpannerThrowSpeed),
    BM_FIELD(float, m_TinkerFirstThrowTime),
    BM_FIELD(float, m_TinkerMinAngleBetweenThrows),
    BM_FIELD(float, m_SuperAttackMoveToOrbitDelay),
    BM_FIELD(float, m_SuperAttackMoveToOrbitTime),
    BM_FIELD(float, m_VeravaFlyDownAcrossChance),
};
#undef BM_FIELD

// The value at a dotted key, or none.
const engine::Value* At(const engine::Value& v, std::string_view key)
{
    const engine::Value* at = &v;
    // Each turn takes off the name before the first dot. For m_ShootAim.m_Speed the first turn
    // finds m_ShootAim and leaves m_Speed, which the second looks up and returns. A missing group
    // makes the pointer null and ends the loop.
    while (at) {
        const size_t dot = key.find('.');
        if (dot == std::string_view::npos) return at->Find(key);
        at = at->Find(key.substr(0, dot));
        key = key.substr(dot + 1);
    }
    return nullptr;
}

// A take function that returns false must leave its target untouched, because the error message
// prints the target as the value kept. N is deduced from the array, so the loop covers the whole
// table.
template <class T, size_t N, class Take>
void ReadAll(const Field<T> (&table)[N], const engine::Value& v, S& s, const std::string& owner, const char* expected,
             std::set<std::string>& known, Take take)
{
    for (const Field<T>& field : table) {
        // Recorded before the lookup, so that a key whose value has the wrong type gets the error
        // below and is not reported as unknown too.
        known.insert(std::string(field.key));
        const engine::Value* value = At(v, field.key);
        // An absent key is no error, so a record may list just the values it changes.
        if (!value) continue;
        if (!take(*value, field.at(s))) {
            engine::Log::Error(owner + ": \"" + std::string(field.key) + "\" is not " + expected + "; kept " +
                               std::to_string(field.at(s)));
        }
    }
}

// Rebuilds the dotted path on the way down to match the table keys: m_Delay inside m_SuckCrystal
// becomes m_SuckCrystal.m_Delay. An object is not checked itself; an unknown group shows up
// through the members inside it.
void FindUnknown(const engine::Value& v, const std::string& prefix, const std::set<std::string>& known, const std::string& owner)
{
    for (const auto& [key, member] : v.Members()) {
        const std::string path = prefix.empty() ? key : prefix + "." + key;
        // Read handles the version itself, so no table holds it. The exception is for the top
        // level only.
        if (prefix.empty() && key == "version") continue;
        if (member.IsObject()) {
            FindUnknown(member, path, known, owner);
        } else if (!known.count(path)) {
            engine::Log::Warning(owner + ": unknown key \"" + path + "\" ignored");
        }
    }
}

} // namespace

void EnchantressMoveSettings::Read(const engine::Value& v, std::string_view name)
{
    const std::string owner = "enchantress move settings \"" + std::string(name) + "\"";
    if (!v.IsObject()) {
        engine::Log::Error(owner + " is not an object; the values in place are kept");
        return;
    }
    // The fallback kVersion lets a record without a version count as current. A newer one is still
    // read: with kVersion at 1, version 2 logs a warning and goes on.
    if (const int version = v["version"].AsInt(kVersion); version > kVersion) {
        engine::Log::Warning(owner + ": version " + std::to_string(version) + " is newer than " + std::to_string(kVersion) +
                             "; the keys this build knows are read");
    }
    std::set<std::string> known;
    ReadAll(kBools, v, *this, owner, "true or false", known, [](const engine::Value& value, bool& into) {
        if (!value.IsBool()) return false;
        into = value.AsBool();
        return true;
    });
    ReadAll(kInts, v, *this, owner, "a whole number", known, [](const engine::Value& value, int& into) {
        // Comparing the number with its int form refuses fractions: 33.0 equals 33 and passes,
        // while 33.5 equals no int and fails.
        if (!value.IsNumber() || value.AsDouble() != static_cast<double>(value.AsInt())) return false;
        into = value.AsInt();
        return true;
    });
    ReadAll(kUnsigneds, v, *this, owner, "a whole number of at least 0", known, [](const engine::Value& value, unsigned int& into) {
        // The sign is tested before the cast because -1 would turn into a huge unsigned distance.
        if (!value.IsNumber() || value.AsInt(-1) < 0 || value.AsDouble() != static_cast<double>(value.AsInt())) return false;
        into = static_cast<unsigned int>(value.AsInt());
        return true;
    });
    ReadAll(kFloats, v, *this, owner, "a number", known, [](const engine::Value& value, float& into) {
        if (!value.IsNumber()) return false;
        into = value.AsFloat();
        return true;
    });
    FindUnknown(v, {}, known, owner);
}

// Nothing here resets members changed earlier, so the result is the shipped values over the
// defaults only on a fresh record.
void EnchantressMoveSettings::ReadShipped()
{
    const std::optional<engine::Value> v = engine::Assets::LoadJson(kAddress);
    if (!v) {
        engine::Log::Error("enchantress move settings \"" + std::string(kAddress) + "\" are missing; the defaults stand in");
        return;
    }
    Read(*v, kAddress);
}

void EnchantressMoveSettings::OnEnable() { s_Instance = this; }

void EnchantressMoveSettings::OnDestroy()
{
    // The record enabled last is the one Instance() returns. Destroying an older one must not
    // clear the pointer to its successor, hence the comparison.
    if (s_Instance == this) s_Instance = nullptr;
}
