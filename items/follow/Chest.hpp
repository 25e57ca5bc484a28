#pragma once
// A chest standing in a level ("Chest", "Chest_locked", "Chest_locked_forced"). A normal chest opens
// when the hero hits it; a locked one takes keys from the follow chain into its keyhole. Once it
// shines and the hero stands at it, the hero kneels into the treasure sequence while the chest
// sprays food and fifteen bursts of gems. A hub chest is looted once per save.
#include <array>
#include <functional>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "items/follow/Keyhole.hpp"
#include "player/hero/Player.hpp"
#include "terrain/ObjectImporter.hpp"

namespace engine {
class BoxCollider;
class SpriteRenderer;
} // namespace engine
class Animated;
class Level;

class Chest : public engine::Component, public IKeyhole {
public:
    enum class TYPE : int32_t { NORMAL = 0, LOCKED = 1 };

    static constexpr std::string_view kNormalTemplate = "Chest";
    static constexpr std::string_view kLockedTemplate = "Chest_locked";
    static constexpr std::string_view kLockedForcedTemplate = "Chest_locked_forced";
    static constexpr std::string_view kGuildRewardKey = "guild reward positions";
    static constexpr std::string_view kFindOwlQuest = "FIND_OWL";
    static constexpr int kBurstCount = 15;
    static constexpr int kReadyToCollectSteps = 6;
    static constexpr float kReach = 20.0f;
    static constexpr float kReachBelowHero = 16.0f;

    static void RegisterTemplates();

    void Init(const ObjectImporter::INIT_DATA& data);
    void OnHit(Player* hero, bool bopped);
    void Open(Player* player);
    void Flip(bool flipped);
    // The nearest hero whose body is dynamic and who stands within reach; otherwise none.
    Player* CheckPlayerProximity() const;
    // A hero touching a locked chest hands over a key.
    void OnPlayerContact();

    bool IsOpen() const { return m_OpenTimer > 0; }
    bool HasBeenCollected() const;
    int OpenTimer() const { return m_OpenTimer; }
    int CollectTimer() const { return m_CollectTimer; }
    int TotalGemsSpawned() const { return m_TotalGemsSpawned; }
    const std::vector<bool>& LuckyStates() const { return m_LuckyStates; }
    bool ShineShown() const;
    // The value of burst i under the chest's gem multiplier.
    int BurstValue(int i) const;
    // The treasure the hero is sent for at the collection start.
    Player::CollectTreasureType ChooseTreasureType() const;

    // IKeyhole
    bool UsePerspective() const override { return m_UsePerspective; }
    engine::SceneObject* Obj() const override { return &const_cast<Chest*>(this)->GetObject(); }
    engine::Vec3 Keyhole() const override;
    int KeysRequiredLeft() const override { return m_KeysRequiredLeft; }
    void OpenWithKey() override;
    std::string GetSortingLayerName() const override;
    int GetSortingOrder() const override;

    // Authored.
    TYPE m_Type = TYPE::NORMAL;
    bool m_CanBeReplaced = true;
    int m_OpenEffectsFrame = 10;
    int m_KeysRequiredLeft = 1;
    bool m_UsePerspective = false;
    bool m_DoGoldSparkles = true;
    std::vector<int> m_GemValues{10, 5, 10, 4, 10, 4, 20, 10, 5, 5, 5, 2, 2, 5, 3};
    engine::SceneObject* m_Shine = nullptr;
    engine::SceneObject* m_LockParticlePosition = nullptr;
    engine::SceneObject* m_KeyholeObj = nullptr;
    Animated* m_Anim = nullptr;
    engine::SpriteRenderer* m_Renderer = nullptr;

    Player* m_Player = nullptr;
    Level* m_Level = nullptr;
    ObjectImporter::INIT_DATA m_ObjectImporterData;
    // The owl perched on this chest hears of its opening once.
    std::function<void()> m_OnOpenForOwl;

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    int GuildBit() const;
    void HandOverKey();
    void OpenStep();
    void StartCollecting(Player& hero);
    void CollectStep();
    void GoldSparkle();
    void SetHeroLayer(Player& hero, std::string_view layer);

    int m_OpenTimer = 0;
    int m_CollectTimer = 0;
    int m_ReadyToCollectTimer = 0;
    int m_TotalGemsSpawned = 0;
    std::vector<bool> m_LuckyStates;
    bool m_ShineOn = false;
    engine::BoxCollider* m_Box = nullptr;
};
