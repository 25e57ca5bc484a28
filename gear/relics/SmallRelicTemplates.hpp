#pragma once
// The templates of the relic objects: the reverse axe, the pet rock, the bubble the bubble frog
// leaves, the coffer and the magic screwdriver. Their tuning can be overridden from data/templates/.
namespace SmallRelicTemplates {
void RegisterAll();
} // namespace SmallRelicTemplates
