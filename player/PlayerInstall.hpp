#pragma once
// The hero's answers to the links of the folders before it (the session's hero service).
namespace PlayerInstall {
void InstallLinks();
} // namespace PlayerInstall
