#pragma once
// The decision room's sign posts take the hero's strikes through a trigger-sized Destructible.
void SignPostHitsInstall();
