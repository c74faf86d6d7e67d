#pragma once
// The program's own version information, taken from the build (the CMake
// project's name and version): the page footer shows the product name.
#include <string>

namespace formats {

std::string ProductName();
std::string ProductVersion();

}  // namespace formats
