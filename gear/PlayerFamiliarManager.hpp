#pragma once
// The hero's familiars: the one way the game adds, removes, hides and brings back companions. It
// keeps the five lists (non-figure, zudozeda, figure, all, flying in formation order), makes a
// familiar of a kind from the hero template's table, stores and restores them around cutscenes and
// the tunnel, shuffles the flying formation, forwards the hero's damage, healing and emotes, and
// remembers the summoned figure companion under "current amiibo".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "gear/Familiar.hpp"

class ItemFollow;
class Player;

class PlayerFamiliarManager : public engine::Component {
public:
    using FamiliarType = Familiar::FamiliarType;
    static constexpr std::string_view CURRENT_AMIIBO_KEY = "current amiibo";
    // The puffs a familiar leaves when it goes with the effect, and the frames they may start at.
    static constexpr std::string_view kDustPuffSmall = "dust puff small";
    static constexpr int kDustPuffStartFrames = 4;
    static constexpr std::string_view kPetsFeat = "PETS";

    struct FamiliarReference {
        FamiliarType m_Type = FamiliarType::None;
        std::string m_Prefab;   // template name
    };
    struct DisabledFamiliarInfo {
        FamiliarType type = FamiliarType::None;
        int health = 0;
        bool hasInfiniteHealthFromGenie = false;
        int powerLevel = 1;
        int recolourIndex = -1;
    };

    class ZudozedaCoordinator;
    PlayerFamiliarManager();
    ~PlayerFamiliarManager() override;
    // The zudozedas' shared dust cycle, made on waking.
    ZudozedaCoordinator* ZudozedaCoordinatorInstance() const { return m_ZudozedaCoordinator.get(); }
    const std::vector<Familiar*> GetZudozedaFamiliars() const { return Live(m_ZudozedaFamiliars); }

    // The manager on the hero's object (added on first use).
    static PlayerFamiliarManager* Of(const Player* hero);
    static PlayerFamiliarManager& Ensure(Player& hero);

    // The stored figure companion; a stored value outside 4..8 reads None and is rewritten as -1.
    static FamiliarType GetCurrentAmiibo();

    const std::vector<Familiar*> GetAllFamiliars() const { return Live(m_Familiars); }
    const std::vector<Familiar*> GetAmiiboFamiliars() const { return Live(m_AmiiboFamiliars); }
    const std::vector<Familiar*> GetAllFamiliarsAndAmiiboFamiliars() const { return Live(m_FamiliarsAndAmiiboFamiliars); }
    const std::vector<Familiar*> GetFlyingFamiliars() const { return Live(m_FlyingFamiliarsAndAmiiboFamiliars); }
    int GetFlyingFamiliarIndex(const Familiar& familiar) const;

    // nullptr (logged) for a type the template table does not hold.
    Familiar* AddFamiliar(FamiliarType type, bool flashEffect, ItemFollow* egg, bool amiiboSpawn, bool spawnedByGenie,
                          bool hasInfiniteHealthFromGenie, int eggSiblingID, int forcedPowerLevel, int recolourIndex);
    void RemoveFamiliar(Familiar& familiar, bool destroy, bool withEffect, bool removeSavedAmiibo);
    // The figure menu's swap: the first figure companion goes quietly (its saved key kept) and the
    // new one appears with the flash. Answers the new companion, or none without a template.
    Familiar* SummonFigureCompanion(FamiliarType type);
    // The hero sends his first figure companion away, in a puff, and forgets it in the save.
    void DismissFigureCompanion();
    void DisableAllFamiliars(bool withEffect, bool store, bool ignoreAmiibo);
    void ReenableAllFamiliars(bool useEffect);
    void StartFamiliarsReappearFromTunnel(Familiar::ReappearType type, int delay);
    // Once per hero fixed step.
    void UpdateFlyingFamiliarOrder();

    // Forwarding.
    void SnapAllFamiliars();
    void OnPlayerDamaged();
    void OnPlayerHealed(bool isFullHeal);
    void SetGroundedFamiliarsPhasing(bool phasing);
    void SetInShop(bool inShop, engine::Vec3 shopPosition, bool reposition);
    void SetBehindOpenShop();
    void ResetFromBehindOpenShop();
    void SetLayering(const std::string& sortingLayer, int sortingOrder);
    void ResetLayering();
    void ToggleTimeScaleBypass(bool isActive);
    void Amiibo_Cheer(float chance);
    void Amiibo_Cry(float chance);
    void Amiibo_Laugh(float chance);
    void Amiibo_DelvarSpin(float chance);
    void Amiibo_Brandish();
    void Amiibo_StopBrandish();

    // Kinds among the companions, two of a kind counted once and figures never.
    int DistinctFamiliarTypes() const;

    const std::vector<DisabledFamiliarInfo>& LastDisabledFamiliarsInfo() const { return lastDisabledFamiliarsInfo; }

    // Hero template data.
    std::vector<FamiliarReference> m_Familiars_prefabs;
    float m_FamiliarRearrangeSqrDis = 900.0f;
    Player* player = nullptr;
    bool familiarsAreInShop = false;

protected:
    void OnAwake() override;
    void OnFixedUpdate() override;

private:
    using List = std::vector<engine::Handle<Familiar>>;
    static std::vector<Familiar*> Live(const List& list);
    void Reappear();
    void CheckPetsFeat() const;

    List m_Familiars;
    List m_ZudozedaFamiliars;
    List m_AmiiboFamiliars;
    List m_FamiliarsAndAmiiboFamiliars;
    List m_FlyingFamiliarsAndAmiiboFamiliars;
    float m_PrevSqrDistanceToNearestFamiliar = 0.0f;
    std::vector<DisabledFamiliarInfo> lastDisabledFamiliarsInfo;
    int m_StartReappearFromTunnelDelay = 0;
    Familiar::ReappearType m_ReappearFromTunnelType = Familiar::ReappearType::TUNNEL_LOOP;
    std::unique_ptr<ZudozedaCoordinator> m_ZudozedaCoordinator;
};
