/*
 * Finds a resource in a module by type and name and returns its bytes as a vector the caller owns.
 * The type text is first turned into what the lookup expects, a number for standard types or the
 * text itself for others, and each failed step up to locking the data ends in the same exception.
 */
#include "gui/win32/Win32Resources.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>

#include "gui/Exception.h"

namespace gui::win32 {
namespace {

struct StandardType {
  std::string_view Name;
  WORD Id;
};

// The resource compiler stores these under their numbers, not their names.
constexpr std::array<StandardType, 14> StandardTypes{{
    {"CURSOR", 1},
    {"BITMAP", 2},
    {"ICON", 3},
    {"MENU", 4},
    {"DIALOG", 5},
    {"STRING", 6},
    {"FONTDIR", 7},
    {"FONT", 8},
    {"ACCELERATOR", 9},
    {"RCDATA", 10},
    {"MESSAGETABLE", 11},
    {"GROUP_ICON", 14},
    {"VERSION", 16},
    {"MANIFEST", 24},
}};

// Both ends are passed to std::equal, so texts of different length compare unequal. The casts
// matter because toupper is undefined for negative char values.
bool SameText(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

// "rcdata" gives the number 10 packed into a pointer, while "WAVE" gives a pointer into the
// argument itself, so the result must not outlive that string.
LPCSTR TypeId(const std::string& type) {
  const auto found =
      std::find_if(StandardTypes.begin(), StandardTypes.end(),
                   [&](const StandardType& entry) { return SameText(entry.Name, type); });
  return found != StandardTypes.end() ? MAKEINTRESOURCEA(found->Id) : type.c_str();
}

}  // namespace

std::vector<std::byte> LoadModuleResource(HMODULE module, const std::string& type,
                                          const std::string& name) {
  const auto missing = [&] {
    return Exception("resource " + name + " of type " + type + " is missing from the program");
  };
  HRSRC found = FindResourceA(module, name.c_str(), TypeId(type));
  if (found == nullptr) throw missing();
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) throw missing();
  const DWORD size = SizeofResource(module, found);
  std::vector<std::byte> bytes(size);
  std::memcpy(bytes.data(), data, size);
  return bytes;
}

}  // namespace gui::win32
