#pragma once
// The developer tools' answers to the links earlier folders own.
namespace DevtoolsInstall {
void InstallLinks();
} // namespace DevtoolsInstall
