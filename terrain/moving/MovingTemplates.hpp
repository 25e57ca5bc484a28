#pragma once
// Registers the templates of moving terrain: belt blocks, rollers, generators, path dirt.
namespace MovingTemplates {
void RegisterAll();
}
