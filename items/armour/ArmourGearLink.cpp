#include "items/armour/ArmourGearLink.hpp"

#include "items/armour/PlayerGildedMail.hpp"

bool ArmourGearLink::IsPreventingDamage(const Player& /*hero*/) const { return PlayerGildedMail::IsPreventingDamage(); }

void ArmourGearLink::DoGildedMailHit(Player& hero, int damage) { PlayerGildedMail::DoGildedMailHit(hero, damage); }
