#pragma once
// The entry-map dig game's templates: the two games, the tracker, the boot and its bounce puff, the
// water spout and the forager (placed in the hub's left part).
namespace GuildEntryMapTemplates {
void RegisterTemplates();
} // namespace GuildEntryMapTemplates
