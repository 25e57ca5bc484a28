#pragma once
// The portals' templates (portal ends with their placeholder pieces and mask, the splash effects)
// and the doors that move the hero: warp doors, trap doors, bouncy exits and lantern fields.
namespace PortalsInstall {
void RegisterTemplates();
}   // namespace PortalsInstall
