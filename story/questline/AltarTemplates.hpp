#pragma once
// The sacrifice room's objects: the statue altar with its beam and bubbles, its side and ceiling
// doors, the item that flies into the beak and the trail it leaves.
namespace AltarTemplates {
void RegisterTemplates();
// The beam motes ask whether their altar's top door is still open.
void InstallLinks();
} // namespace AltarTemplates
