#pragma once
// The templates of the relic objects: the reverse axe, the pet rock, the bubble the bubble frog
// leaves and the coffer. Their tuning can be overridden from data/templates/.
namespace SmallRelicTemplates {
void RegisterAll();
} // namespace SmallRelicTemplates
