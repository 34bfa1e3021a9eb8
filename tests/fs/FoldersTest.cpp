/*
 * Checks where the platform, program and user folders are said to be, without needing them to
 * exist. User paths come from an override, an absolute XDG variable, HOME or the password
 * database, in that order of preference. The tests steer these sources through the environment,
 * the two override setters and a replaceable password lookup. All of them are state of the whole
 * process, so ScopedEnvironment restores the variables, while the tests that use overrides or a
 * lookup reset them by hand.
 */
#include "fs/Folders.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::TempFolder;

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The value is copied because a later setenv or unsetenv may invalidate the pointer
            // from getenv. nullopt records an unset variable, which must not come back as an empty
            // one.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~ScopedEnvironment() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            Set(kNames[i], saved_[i]);
        }
    }
    // A copy would restore the same variables a second time, possibly over values set in between.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Accepts any variable name, but only those in kNames are put back. It is static and saves
    // nothing, so a ScopedEnvironment has to exist before the first call.
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    // A test that changes another variable must add it here, or the change leaks into later tests.
    static constexpr std::array<const char*, 3> kNames = {"HOME", "XDG_DATA_HOME",
                                                          "XDG_STATE_HOME"};
    // Entry i belongs to kNames[i]; the destructor relies on this pairing.
    std::vector<std::optional<std::string>> saved_;
};

// The home folder the password database gives this user, looked up independently.
std::string PasswdHome() {
    const passwd* entry = getpwuid(getuid());
    // getpwuid gives null for a user without an entry, and a std::string must not be built from a
    // null pointer, so both cases become "".
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(GetSpecialFolderTest, UnknownNamesGiveEmpty) {
    // Names must match exactly, including case and spaces. The last one holds eight bytes,
    // "ROAMING" and a NUL, and would pass a comparison that stops at the NUL.
    const std::vector<std::string> names = {
        "",         "programfiles", "Roaming",      "LocalLow",        "PROGRAMFILES ",
        " ROAMING", "APPDATA",      "LOCALAPPDATA", "PROGRAMFILESX86", std::string("ROAMING\0", 8),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE("name: [" + name + "]");
        EXPECT_EQ(GetSpecialFolder(name), "");
    }
}

TEST(GetSpecialFolderTest, ProgramFilesIsOpt) {
    EXPECT_EQ(GetSpecialFolder("PROGRAMFILES"), "/opt");
}

struct XdgRow {
    const char* name;
    const char* folderName;          // "ROAMING" or "LOCALLOW"
    std::optional<std::string> xdg;  // XDG_DATA_HOME or XDG_STATE_HOME; nullopt: unset
    std::optional<std::string> home; // HOME; nullopt: unset
    // The real home folder differs between machines, so these rows hold only the part that follows
    // it, such as /.local/share.
    bool fromPasswd;                 // expected is <passwd home> + expected
    std::string expected;
};

TEST(GetSpecialFolderTest, XdgFoldersFollowTheEnvironment) {
    // A relative or empty variable counts as unset: "rel/data" with HOME "/h" gives
    // /h/.local/share. An empty HOME is skipped in the same way, and the password database is
    // asked next.
    const std::vector<XdgRow> rows = {
        {"data: absolute variable", "ROAMING", "/x/data", "/h", false, "/x/data"},
        {"data: absolute variable, HOME unset", "ROAMING", "/x/data", std::nullopt, false,
         "/x/data"},
        {"data: relative variable ignored", "ROAMING", "rel/data", "/h", false, "/h/.local/share"},
        {"data: empty variable ignored", "ROAMING", "", "/h", false, "/h/.local/share"},
        {"data: unset, HOME", "ROAMING", std::nullopt, "/h", false, "/h/.local/share"},
        {"data: HOME empty, password database", "ROAMING", std::nullopt, "", true, "/.local/share"},
        {"data: HOME unset, password database", "ROAMING", std::nullopt, std::nullopt, true,
         "/.local/share"},
        {"data: relative variable, HOME empty", "ROAMING", "rel", "", true, "/.local/share"},
        {"state: absolute variable", "LOCALLOW", "/x/state", "/h", false, "/x/state"},
        {"state: relative variable ignored", "LOCALLOW", "rel/state", "/h", false,
         "/h/.local/state"},
        {"state: unset, HOME", "LOCALLOW", std::nullopt, "/h", false, "/h/.local/state"},
        {"state: HOME empty, password database", "LOCALLOW", std::nullopt, "", true,
         "/.local/state"},
    };
    const std::string passwdHome = PasswdHome();
    // Without a home folder from the database, the fromPasswd rows would have no meaningful path
    // to expect.
    ASSERT_FALSE(passwdHome.empty()) << "this user needs a password database entry";
    ScopedEnvironment environment;
    for (const XdgRow& row : rows) {
        SCOPED_TRACE(row.name);
        const bool data = std::string(row.folderName) == "ROAMING";
        ScopedEnvironment::Set(data ? "XDG_DATA_HOME" : "XDG_STATE_HOME", row.xdg);
        // The other variable must not matter.
        ScopedEnvironment::Set(data ? "XDG_STATE_HOME" : "XDG_DATA_HOME", "/other/folder");
        // Each row sets all three variables, so nothing carries over from the row before and the
        // order of the rows does not matter.
        ScopedEnvironment::Set("HOME", row.home);
        const std::string expected = row.fromPasswd ? passwdHome + row.expected : row.expected;
        EXPECT_EQ(GetSpecialFolder(row.folderName), expected);
    }
}

TEST(AppFolderTest, AppFoldersAreBelowThePlatformFolders) {
    ScopedEnvironment environment;
    ScopedEnvironment::Set("XDG_DATA_HOME", "/x/data");
    EXPECT_EQ(GetProgramAppFolder(), "/opt/velmorra/kestrune");
    EXPECT_EQ(GetUserAppFolder(), "/x/data/velmorra/kestrune");
    // With the XDG variable gone the same call must follow HOME, so the folder is worked out anew
    // and not remembered from the first call.
    ScopedEnvironment::Set("XDG_DATA_HOME", std::nullopt);
    ScopedEnvironment::Set("HOME", "/h");
    EXPECT_EQ(GetUserAppFolder(), "/h/.local/share/velmorra/kestrune");
}

TEST(AppFolderTest, AppFoldersAreNeitherCheckedNorCreated) {
    TempFolder root;
    ScopedEnvironment environment;
    ScopedEnvironment::Set("XDG_DATA_HOME", root / "data");
    EXPECT_EQ(GetUserAppFolder(), root / "data/velmorra/kestrune");
    // Asked after GetUserAppFolder, so a folder created as a side effect would be found here.
    EXPECT_FALSE(std::filesystem::exists(root / "data"));
}

TEST(AppFolderTest, OverridesGiveTheFolderItselfUntilCleared) {
    ScopedEnvironment environment;
    ScopedEnvironment::Set("XDG_DATA_HOME", "/x/data");
    SetProgramAppFolderOverride("/srv/program");
    // An override is returned as given: a relative path is accepted, and the velmorra/kestrune
    // part is not added.
    SetUserAppFolderOverride("relative/user");
    EXPECT_EQ(GetProgramAppFolder(), "/srv/program");
    EXPECT_EQ(GetUserAppFolder(), "relative/user");
    // The platform folders themselves are not overridden.
    EXPECT_EQ(GetSpecialFolder("PROGRAMFILES"), "/opt");

    // The overrides are cleared one at a time to show that they are independent: the user override
    // must outlast the clearing of the program one.
    SetProgramAppFolderOverride(std::nullopt);
    EXPECT_EQ(GetProgramAppFolder(), "/opt/velmorra/kestrune");
    EXPECT_EQ(GetUserAppFolder(), "relative/user");
    SetUserAppFolderOverride(std::nullopt);
    EXPECT_EQ(GetUserAppFolder(), "/x/data/velmorra/kestrune");
}

// Acts as a password lookup that finds no home folder, which an empty string signals.
std::string NoPasswdEntry() {
    return {};
}

std::string PasswdEntryAtHome() {
    return "/home/someone";
}

TEST(UserFolderKnownTest, KnownFromOverrideXdgHomeOrPasswordEntry) {
    struct Row {
        const char* name;
        std::optional<std::string> override;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        // A plain function pointer, so the test can later compare it with what the setter returns.
        PasswdHomeLookup passwd;
        bool known;
        std::string userFolder; // when known
    };
    const std::vector<Row> rows = {
        {"nothing at all", std::nullopt, std::nullopt, std::nullopt, &NoPasswdEntry, false, ""},
        {"empty HOME, relative XDG", std::nullopt, "rel/data", "", &NoPasswdEntry, false, ""},
        {"override alone", "/u", std::nullopt, std::nullopt, &NoPasswdEntry, true, "/u"},
        {"XDG data home alone", std::nullopt, "/x", std::nullopt, &NoPasswdEntry, true,
         "/x/velmorra/kestrune"},
        {"HOME alone", std::nullopt, std::nullopt, "/h", &NoPasswdEntry, true,
         "/h/.local/share/velmorra/kestrune"},
        {"password entry alone", std::nullopt, std::nullopt, std::nullopt, &PasswdEntryAtHome, true,
         "/home/someone/.local/share/velmorra/kestrune"},
    };
    ScopedEnvironment environment;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedEnvironment::Set("XDG_DATA_HOME", row.xdg);
        ScopedEnvironment::Set("HOME", row.home);
        SetUserAppFolderOverride(row.override);
        const PasswdHomeLookup previous = SetPasswdHomeLookup(row.passwd);
        // In the two unknown rows the user folder is still expected to be /velmorra/kestrune,
        // without a /.local/share part. A caller therefore can't tell from the path alone that no
        // home was found and has to ask UserFolderKnown.
        EXPECT_EQ(UserFolderKnown(), row.known);
        if (row.known) {
            EXPECT_EQ(GetUserAppFolder(), row.userFolder);
        } else {
            // What the specified functions still give: the folder at the root.
            EXPECT_EQ(GetUserAppFolder(), "/velmorra/kestrune");
        }
        // One call does two jobs: it puts the earlier lookup back, and its return value confirms
        // that the row's own lookup was the one installed.
        EXPECT_EQ(SetPasswdHomeLookup(previous), row.passwd);
        // Cleared in each round so that no override is left for later tests after the last row.
        SetUserAppFolderOverride(std::nullopt);
    }
}

TEST(UserFolderKnownTest, SystemLookupIsRestored) {
    ScopedEnvironment environment;
    ScopedEnvironment::Set("XDG_DATA_HOME", std::nullopt);
    ScopedEnvironment::Set("HOME", std::nullopt);
    SetPasswdHomeLookup(&NoPasswdEntry);
    EXPECT_FALSE(UserFolderKnown());
    // nullptr selects the system lookup again. With HOME and XDG_DATA_HOME unset and no override,
    // the answer then depends on the password database alone, so it must agree with PasswdHome on
    // any machine.
    SetPasswdHomeLookup(nullptr);
    EXPECT_EQ(UserFolderKnown(), !PasswdHome().empty());
}

} // namespace
} // namespace quorvane
