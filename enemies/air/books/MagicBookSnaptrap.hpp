#pragma once
// A magic book that is a platform with teeth: a hero standing on it makes it shudder, snap shut
// and stay shut until it opens again at bite step 100 (a bop opens it early). Five dig-down hits
// from above destroy it, its look and solid top wearing down on the way; a page pile on it pays a
// gem at the first hit. The special editions summon an enemy after each bite.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.hpp"
#include "enemies/air/books/MagicBook.hpp"
#include "enemies/framework/Destructible.hpp"

class MagicBookSnaptrap : public MagicBook {
public:
    enum class STATE : int { IDLING = 0, TELEGRAPHING = 1, SNAPPING = 2 };

    static constexpr int snapStartShudderTime = 70;
    static constexpr int snapEndTime = 100;
    static constexpr int kTelegraphSteps = 50;
    static constexpr int kClosingShudderSteps = 25;
    static constexpr int totalHealth = 5;
    static constexpr int healthThreshold_B = 3;
    static constexpr int healthThreshold_C = 1;
    static constexpr float kDigReachX = 34.0f;
    static constexpr float kDigBelowTop = 4.0f;
    static constexpr int kSummonFrame = 11;

    Animated* snapShutWithPagePileParticles = nullptr;
    std::string bookOfDeathSkeletonPrefab = "Skeleton";
    std::string bookOfFireGlubbPrefab = "Glubb_fire";
    std::vector<engine::SpritePtr> sprites_idle_B, sprites_idle_C, sprites_snap_B, sprites_snap_C;
    float colliderA_OffsetY = 7.0f, colliderB_OffsetY = 5.0f, colliderC_OffsetY = 3.0f;
    float colliderA_SizeY = 6.0f, colliderB_SizeY = 5.0f, colliderC_SizeY = 4.0f;
    int timer_snap = 0;
    STATE curState = STATE::IDLING;
    int currentHealth = totalHealth;
    bool isSpawningEnemy = false;

    void Initialise(bool idle) override;
    std::function<void()> ChooseAction() override;
    void OnPlayerHit(const Destructible::HitData& data);
    void StopSnap();
    void SetBookColliderActive(bool active);
    void SetSprites();
    void PlaySummonEffect();
    void SpawnSpecialEditionEnemy();
    void SpawnPages(int number, bool spray);
    bool IsSpawnedEnemyOnBook() const;

    void Idle();
    void Telegraph();
    void Snap();

    // Torn pile pages of a book or a page pile in the dirt, number of them spread over x range.
    static void SpawnPilePages(const engine::SceneObject& target, int number, bool spray, bool downwards, float offsetY,
                               float dampening, float xRange);
    static void RegisterTemplates();

private:
    void RemovePile(bool withGem);
    bool m_SaidNoSummon = false;
    bool m_FrameEventsSet = false;
};

// The summoning effect of a snaptrap: at frame 11 of "summon" its book brings the enemy out.
class BookSummon : public engine::Component {
public:
    Animated* anim = nullptr;
    engine::Handle<MagicBookSnaptrap> magicBookSnaptrap;
    bool initialised = false;

    void Init(MagicBookSnaptrap& book);
    void PlaySummon();
};

// The bop target of a shut snaptrap: a bop opens the book.
class OpenMagicBookOnBop : public engine::Component {
public:
    engine::Handle<MagicBookSnaptrap> magicBook;
    void OnPlayerHit(const Destructible::HitData& data);
};
