#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The platform folder for "PROGRAMFILES" (/opt), "ROAMING" (the XDG data home) or
// "LOCALLOW" (the XDG state home). Any other name, or a failed query, gives "".
std::string GetSpecialFolder(std::string_view name);

// "<program-files folder>/velmorra/kestrune"; "/velmorra/kestrune" when the query fails.
// Neither checks nor creates anything.
std::string GetProgramAppFolder();

// "<roaming folder>/velmorra/kestrune"; "/velmorra/kestrune" when the query fails.
std::string GetUserAppFolder();

// Replaces what GetProgramAppFolder / GetUserAppFolder return, for the command line's
// --program-folder and --user-folder (the folder itself, not its parent). std::nullopt
// restores the platform's folder.
void SetProgramAppFolderOverride(std::optional<std::string> folder);
void SetUserAppFolderOverride(std::optional<std::string> folder);

// True when GetUserAppFolder names a real folder: an override is set, or the platform's
// folder query succeeds. False means GetUserAppFolder would give "/velmorra/kestrune" at the
// file system root, which no caller should write to.
bool UserFolderKnown();

// The lookup of the user's home folder in the password database ("" without an entry), for
// tests that need a user without one. Returns the lookup it replaces; nullptr restores the
// system's.
using PasswdHomeLookup = std::string (*)();
PasswdHomeLookup SetPasswdHomeLookup(PasswdHomeLookup lookup);

} // namespace quorvane
