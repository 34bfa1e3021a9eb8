#include "fs/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

namespace quorvane {

namespace {

constexpr std::string_view kProgramFilesName = "PROGRAMFILES";
constexpr std::string_view kRoamingName = "ROAMING";
constexpr std::string_view kLocalLowName = "LOCALLOW";

// Stands in for the program-files folder.
constexpr std::string_view kProgramFilesFolder = "/opt";
// Both app folders are <platform folder> + this.
constexpr std::string_view kAppSubfolder = "/velmorra/kestrune";

// Below the home folder when the XDG variable gives no usable folder.
constexpr std::string_view kDataHomeFallback = "/.local/share";
constexpr std::string_view kStateHomeFallback = "/.local/state";

// getpwuid_r's buffer when the system gives no size hint.
constexpr std::size_t kDefaultPasswdBufferSize = 16384;
constexpr std::size_t kMaxPasswdBufferSize = 1 << 20;

std::optional<std::string>& ProgramAppFolderOverride() {
    static std::optional<std::string> folder;
    return folder;
}

std::optional<std::string>& UserAppFolderOverride() {
    static std::optional<std::string> folder;
    return folder;
}

PasswdHomeLookup& PasswdHomeLookupSlot() {
    static PasswdHomeLookup lookup = nullptr;
    return lookup;
}

// The user's home folder from the password database, "" when there is no entry.
std::string SystemPasswdHomeFolder() {
    const long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::size_t size = hint > 0 ? static_cast<std::size_t>(hint) : kDefaultPasswdBufferSize;
    while (size <= kMaxPasswdBufferSize) {
        std::vector<char> buffer(size);
        passwd entry{};
        passwd* result = nullptr;
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result);
        if (error == ERANGE) {
            size *= 2;
            continue;
        }
        if (error != 0 || result == nullptr || result->pw_dir == nullptr) {
            return {};
        }
        return result->pw_dir;
    }
    return {};
}

std::string PasswdHomeFolder() {
    const PasswdHomeLookup lookup = PasswdHomeLookupSlot();
    return lookup != nullptr ? lookup() : SystemPasswdHomeFolder();
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are to be
// ignored), else <home> + fallback, home from $HOME or else the password database.
std::string XdgBaseFolder(const char* variable, std::string_view fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') {
        return value;
    }
    std::string home;
    if (const char* homeVariable = std::getenv("HOME");
        homeVariable != nullptr && homeVariable[0] != '\0') {
        home = homeVariable;
    } else {
        home = PasswdHomeFolder();
    }
    if (home.empty()) {
        return {};
    }
    return home.append(fallback);
}

std::string AppFolderUnder(const std::string& platformFolder) {
    return platformFolder + std::string(kAppSubfolder);
}

} // namespace

std::string GetSpecialFolder(std::string_view name) {
    if (name == kProgramFilesName) {
        return std::string(kProgramFilesFolder);
    }
    if (name == kRoamingName) {
        return XdgBaseFolder("XDG_DATA_HOME", kDataHomeFallback);
    }
    if (name == kLocalLowName) {
        return XdgBaseFolder("XDG_STATE_HOME", kStateHomeFallback);
    }
    return {};
}

std::string GetProgramAppFolder() {
    if (const auto& folder = ProgramAppFolderOverride()) {
        return *folder;
    }
    return AppFolderUnder(GetSpecialFolder(kProgramFilesName));
}

std::string GetUserAppFolder() {
    if (const auto& folder = UserAppFolderOverride()) {
        return *folder;
    }
    return AppFolderUnder(GetSpecialFolder(kRoamingName));
}

void SetProgramAppFolderOverride(std::optional<std::string> folder) {
    ProgramAppFolderOverride() = std::move(folder);
}

void SetUserAppFolderOverride(std::optional<std::string> folder) {
    UserAppFolderOverride() = std::move(folder);
}

bool UserFolderKnown() {
    return UserAppFolderOverride().has_value() || !GetSpecialFolder(kRoamingName).empty();
}

PasswdHomeLookup SetPasswdHomeLookup(PasswdHomeLookup lookup) {
    return std::exchange(PasswdHomeLookupSlot(), lookup);
}

} // namespace quorvane
