#pragma once

// A fresh folder under the system's temporary folder, removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::testing {

class PaperTempFolder {
public:
    PaperTempFolder() {
        const std::string templ =
            (std::filesystem::temp_directory_path() / "quorvane-paper-XXXXXX").string();
        std::vector<char> name(templ.begin(), templ.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) != nullptr) {
            path = name.data();
        }
    }
    ~PaperTempFolder() {
        if (!path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
    PaperTempFolder(const PaperTempFolder&) = delete;
    PaperTempFolder& operator=(const PaperTempFolder&) = delete;

    std::string Path(const std::string& name) const { return path + "/" + name; }

    std::string path; // empty when the folder could not be made
};

} // namespace quorvane::testing
