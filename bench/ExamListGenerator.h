#pragma once

#include "json/CodePage949.h"

#include <cstdint>
#include <string>

namespace quorvane {

// Builds an exam list file in memory, CP949-encoded and indented the way exported lists are,
// with "entries" elements of "exam_list" (about 500 bytes each: 20,000 entries make about
// 10 MB). Every entry carries all the members the program reads, Korean texts among them, and
// one to three answer types; the content is the same for the same count.
inline std::string GenerateExamListCp949(int entries) {
    // Already JSON-escaped; one holds a raw TAB, which the reader accepts inside strings.
    static const char16_t* const kPatNames[] = {
        u"피타고라스 정리의 활용",   u"이차방정식의 근과 계수", u"삼각함수의 그래프",
        u"수열의 극한과 급수",       u"미분계수와 도함수",      u"확률과 조건부확률",
        u"벡터의 내적 \\\"응용\\\"", u"집합과 명제\t(기본)",
    };
    static const char* const kAnswerTypes[] = {"obj", "sbj", "des"};
    const std::string objOption = EncodeCp949(u"5지선다");

    std::string out;
    out.reserve(static_cast<std::size_t>(entries) * 530 + 64);
    out += "{\r\n \"version\": 3,\r\n \"title\": \"" + EncodeCp949(u"2학기 기말고사 대비") +
           "\",\r\n \"exam_list\": [";
    std::uint32_t seed = 20240607u;
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u; // a fixed LCG: the same list every time
        return (seed >> 8) % range;
    };
    for (int i = 0; i < entries; ++i) {
        const std::uint32_t examKey = 100000u + static_cast<std::uint32_t>(i) * 7u;
        const bool hasText = next(8) == 0;
        out += i == 0 ? "\r\n  {" : ",\r\n  {";
        out += "\r\n   \"text_key\": " + std::to_string(hasText ? 9000 + next(500) : 0);
        out += ",\r\n   \"text_height\": " + std::to_string(hasText ? 150 + next(200) : 0);
        out += ",\r\n   \"exam_key\": " + std::to_string(examKey);
        out += ",\r\n   \"exam_code\": \"MA-H1-" + std::to_string(examKey) + "\"";
        out += ",\r\n   \"pat_name\": \"" + EncodeCp949(kPatNames[next(8)]) + " (" +
               std::to_string(next(20) + 1) + ")\"";
        out += ",\r\n   \"difficulty\": \"d" + std::to_string(next(4) + 1) + "\"";
        out += ",\r\n   \"obj_option\": \"" + objOption + "\"";
        out += ",\r\n   \"sbj_option\": \"\",\r\n   \"des_option\": \"\"";
        out += ",\r\n   \"answer_type_list\": [";
        const std::uint32_t typeCount = 1 + (next(4) == 0 ? 1 + next(2) : 0);
        for (std::uint32_t t = 0; t < typeCount; ++t) {
            out += t == 0 ? "\r\n    {" : ",\r\n    {";
            out += "\r\n     \"answer_type\": \"" + std::string(kAnswerTypes[next(3)]) + "\"";
            out += ",\r\n     \"exam_print_height\": " + std::to_string(200 + next(600));
            out += ",\r\n     \"obj_print_height\": " + std::to_string(next(200));
            out += ",\r\n     \"answer_print_height\": " + std::to_string(40 + next(200));
            out += ",\r\n     \"explain_print_height\": " + std::to_string(100 + next(800));
            out += "\r\n    }";
        }
        out += "\r\n   ]\r\n  }";
    }
    out += "\r\n ]\r\n}\r\n";
    return out;
}

} // namespace quorvane
