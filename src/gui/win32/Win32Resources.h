#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace gui::win32 {

// A copy of a resource of the module. The type is a name ("WAVE") or one of the standard
// types by its usual name ("RCDATA"); names match without regard to case. Throws Exception
// naming the resource when it is missing.
std::vector<std::byte> LoadModuleResource(HMODULE module, const std::string& type,
                                          const std::string& name);

}  // namespace gui::win32
