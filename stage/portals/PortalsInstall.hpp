#pragma once
// The portals' templates: portal ends with their placeholder pieces and mask, and the splash effects.
namespace PortalsInstall {
void RegisterTemplates();
}   // namespace PortalsInstall
