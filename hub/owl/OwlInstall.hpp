#pragma once
// The owl's template and its answers to the links of the folders before the hub.
namespace OwlInstall {
void RegisterTemplates();
void InstallLinks();
}
