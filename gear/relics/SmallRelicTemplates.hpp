#pragma once
// The templates of the small thrown relic objects: the reverse axe, the pet rock and the bubble the
// bubble frog leaves. Their tuning can be overridden from data/templates/.
namespace SmallRelicTemplates {
void RegisterAll();
} // namespace SmallRelicTemplates
