#pragma once
// The templates of the hazards placed from chunk cells and their pooled pieces (placeholder art
// until the authored pieces exist).
namespace HazardTemplates {
void RegisterAll();
} // namespace HazardTemplates
