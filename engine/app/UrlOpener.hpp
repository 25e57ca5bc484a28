#pragma once
// Hands a URL (a web page, a "mailto:" link) to the system, which opens it in the user's browser or
// mail program. Tests and headless runs put a recorder in its place, so nothing leaves the machine.
#include <functional>
#include <string>
#include <string_view>

namespace engine::UrlOpener {

// Answers whether the URL was handed over; every request is logged.
bool Open(std::string_view url);

// A recorder instead of the system opener (empty: the system's again).
using Opener = std::function<bool(std::string_view url)>;
void SetOpener(Opener opener);
bool HasOpener();

} // namespace engine::UrlOpener
