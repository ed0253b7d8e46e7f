#pragma once

#include <string>

// Opening and closing the user centre's windows by key, through the screen and window manager
// (nothing happens while there is none).
namespace userwindows {

void open(const std::string& key);
void close(const std::string& key);

}  // namespace userwindows
