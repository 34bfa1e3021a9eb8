#include "exam/CExamInfo.h"

namespace quorvane {

namespace {

// U+2605 BLACK STAR in CP949, the code page of every text drawn into the paper.
constexpr std::string_view kStar = "\xA1\xDA";
constexpr int kMaxStars = 4;

} // namespace

std::string CExamInfo::GetDifficultyMark() const {
    int stars = kMaxStars;
    if (difficulty == "d1") {
        stars = 1;
    } else if (difficulty == "d2") {
        stars = 2;
    } else if (difficulty == "d3") {
        stars = 3;
    }
    std::string mark;
    for (int i = 0; i < stars; ++i) {
        mark.append(kStar);
    }
    return mark;
}

} // namespace quorvane
