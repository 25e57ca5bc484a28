#pragma once
// The volleyball templates: the three courts (frame, game, hoop and fake hoops, net, magician,
// markers), their effects, and the hub's magician who hosts them.
namespace VolleyballTemplates {
void RegisterTemplates();
} // namespace VolleyballTemplates
