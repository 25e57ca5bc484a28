#pragma once
// The hub's answers to the links the folders before it own.
namespace HubInstall {
void InstallLinks();
}
