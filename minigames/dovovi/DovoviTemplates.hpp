#pragma once
// The block challenge's templates: the challenge (frame and game), its two block types and the
// vendor Dovovi, with their authored values from data/templates/.
namespace DovoviTemplates {
void RegisterTemplates();
} // namespace DovoviTemplates
