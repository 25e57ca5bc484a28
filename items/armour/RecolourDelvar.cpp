#include "items/armour/RecolourDelvar.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "items/Inventory.hpp"
#include "items/UpgradeItem.hpp"
#include "items/armour/GildedMailGlow.hpp"

namespace {

// The hero's drawn colours (armour light, armour mid, armour dark, trim) and what each armour makes of
// them; set n is the armour at palette place n + 1. The first three are the hero's stand-in frames'
// fill, pattern and edge (data/animations/player.json draws them in the light colour).
constexpr std::array<const char*, 4> kRecolourDelvarSource = {"#6C7A86", "#4C555E", "#31373C", "#D8A040"};
constexpr std::array<std::array<const char*, 4>, 11> kRecolourDelvarArmourSets = {{
    {"#E8E0C0", "#B0A070", "#706040", "#F0F0F0"},   // final guard
    {"#F0D890", "#C8A040", "#805820", "#E04040"},   // ornate plate
    {"#8060C0", "#503890", "#302058", "#E0C060"},   // conjurer's coat
    {"#E06050", "#A83830", "#682020", "#F0C040"},   // combo cuirass
    {"#70A060", "#4C7040", "#2C4428", "#D0B050"},   // regimented armour
    {"#E0E0E0", "#A0A0A0", "#606060", "#F0F0F0"},   // random
    {"#60B0E0", "#3878A8", "#204868", "#F08030"},   // wacky mobility
    {"#40C080", "#208858", "#105030", "#F0E060"},   // chance suit
    {"#FFE070", "#E0B030", "#A07010", "#FFF8D0"},   // gilded mail
    {"#C0A060", "#907038", "#584420", "#B0A080"},   // gilded mail, broken
    {"#404048", "#28282E", "#141418", "#C03030"},   // black zirove
}};
// The glow's sets: the gilded mail from dull to bright.
constexpr std::array<std::array<const char*, 4>, 5> kRecolourDelvarGlowSets = {{
    {"#E0C050", "#B89020", "#806008", "#F0E0A0"},
    {"#F0D060", "#D0A828", "#987010", "#F8ECB8"},
    {"#FFE070", "#E0B030", "#A07010", "#FFF8D0"},
    {"#FFEC98", "#F0C850", "#B88820", "#FFFFE8"},
    {"#FFF8C8", "#FFE080", "#D0A040", "#FFFFFF"},
}};

template <size_t N>
std::vector<RecolourSprite::SubstitutionSet> RecolourDelvarSets(const std::array<std::array<const char*, 4>, N>& targets)
{
    std::vector<RecolourSprite::SubstitutionSet> sets;
    for (const auto& target : targets) {
        RecolourSprite::SubstitutionSet set;
        for (size_t i = 0; i < kRecolourDelvarSource.size(); ++i) set.colorSwaps.push_back({kRecolourDelvarSource[i], target[i], false, {}, {}});
        sets.push_back(std::move(set));
    }
    return sets;
}

// A UI image's material is shared with other images: the one recoloured gets its own copy first.
void OwnImageMaterial(RecolourSprite& sprite)
{
    if (sprite.m_Sr.Get()) return;
    engine::UiImage* image = sprite.m_Image.Get();
    if (!image) return;
    const engine::MaterialPtr& shared = image->GetMaterial();
    if (!shared || shared.use_count() <= 1) return;
    image->SetMaterial(shared->Clone());
}

} // namespace

int32_t RecolourDelvar::SetForArmour(std::string_view armourId)
{
    const auto& order = Inventory::RecolourIndexes();
    const auto it = std::find(order.begin(), order.end(), armourId);
    if (it == order.end()) return -1;
    return static_cast<int32_t>(it - order.begin()) - 1;
}

int32_t RecolourDelvar::SetForArmour(const UpgradeItem* armour) { return armour ? SetForArmour(armour->m_ID) : -1; }

void RecolourDelvar::RecolourForArmour(const UpgradeItem* armour)
{
    const bool glowing = isPlayer && armour && armour->m_ID == kGildedMail && gildedMailGlow.Get();
    RecolourSprite* sprite = recolourSprite.Get();
    GildedMailGlow* glow = gildedMailGlow.Get();
    RecolourSprite* glowSprite = glow ? glow->recolourSprite.Get() : nullptr;
    if (RecolourSprite* active = glowing ? glowSprite : sprite) OwnImageMaterial(*active);
    if (sprite) {
        sprite->SetEnabled(!glowing);
        if (!glowing) sprite->SetCurrentSubstitutionSet(SetForArmour(armour));
    }
    if (glowSprite && glowSprite != sprite) glowSprite->SetEnabled(glowing);
    if (glow) glow->SetEnabled(glowing);
    m_Glowing = glowing;
}

void RecolourDelvar::DoUpdate()
{
    const Inventory* inventory = Inventory::Player1Inventory;
    RecolourForArmour(inventory ? inventory->GetCurrentArmour() : nullptr);
}

void RecolourDelvar::OnStart()
{
    m_Started = true;
    if (isPlayer) DoUpdate();
}

void RecolourDelvar::OnEnable()
{
    if (updateOnEnable) DoUpdate();
}

RecolourDelvar& RecolourDelvar::Equip(engine::SceneObject& object, bool isPlayerCopy)
{
    if (RecolourDelvar* existing = object.GetComponent<RecolourDelvar>()) return *existing;
    engine::SpriteRenderer* renderer = object.GetComponent<engine::SpriteRenderer>();
    if (!renderer) renderer = object.GetComponentInChildren<engine::SpriteRenderer>(true);
    engine::UiImage* image = renderer ? nullptr : object.GetComponentInChildren<engine::UiImage>(true);
    // A plain sprite is drawn through the recolour shader from now on; a sprite with its own effect
    // shader (the hero's flash) keeps it and reads only the palette parameters it declares.
    if (renderer) {
        const engine::MaterialPtr& current = renderer->GetMaterial();
        if (!current || current->ShaderName() == engine::Shaders::kSpriteDefault) {
            renderer->SetSharedMaterial(engine::Material::Create(engine::Shaders::kRecolour, object.Name() + " armour recolour"));
        }
    } else if (image) {
        // A picture drawn plainly gets a palette material of its own.
        const engine::MaterialPtr& current = image->GetMaterial();
        if (!current || !current->HasProperty(RecolourSprite::COLOR_ARRAY_SIZE)) {
            image->SetMaterial(engine::Material::Create(engine::Shaders::kRecolour, object.Name() + " armour recolour"));
        }
    }

    auto wire = [&](RecolourSprite& sprite, std::vector<RecolourSprite::SubstitutionSet> sets) {
        sprite.m_SubstitutionSets = std::move(sets);
        sprite.SetCurrentSubstitutionSet(-1);
        if (renderer) sprite.m_Sr = renderer;
        if (image) sprite.m_Image = image;
    };
    RecolourSprite& armourSprite = object.AddComponent<RecolourSprite>();
    wire(armourSprite, RecolourDelvarSets(kRecolourDelvarArmourSets));
    RecolourSprite& glowSprite = object.AddComponent<RecolourSprite>();
    wire(glowSprite, RecolourDelvarSets(kRecolourDelvarGlowSets));
    glowSprite.SetEnabled(false);
    GildedMailGlow& glow = object.AddComponent<GildedMailGlow>();
    glow.recolourSprite = &glowSprite;
    glow.SetEnabled(false);

    RecolourDelvar& delvar = object.AddComponent<RecolourDelvar>();
    delvar.isPlayer = isPlayerCopy;
    delvar.recolourSprite = &armourSprite;
    delvar.gildedMailGlow = &glow;
    return delvar;
}
