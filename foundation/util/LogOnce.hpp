#pragma once
#include <string>

// Logs an error line the first time the program says it and drops every repeat: a missing template
// or an unknown name met on every use is named once.
void LogOnce(const std::string& line);
