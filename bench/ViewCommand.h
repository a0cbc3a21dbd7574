#pragma once

#include <string>

// Times the real main window, drawn off-screen, loading a file into its
// viewer through LoadFileIntoViewer until the first screen is painted, then
// jumping and paging through the text; prints the times and the program's
// peak memory. Returns the process exit code.
int RunViewCommand(const std::string& file);
