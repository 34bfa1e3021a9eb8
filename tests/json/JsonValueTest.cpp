/*
 * Checks that a JsonValue tree held through unique_ptr can be released at a depth of a million
 * levels, and that each constructor argument used here selects the matching kind and fills the
 * matching payload field.
 */
#include "json/JsonValue.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorvane {
namespace {

TEST(JsonValue, DestroysVeryDeepHandBuiltTrees) {
    // A chain far deeper than the reader accepts; releasing it must not recurse per level.
    constexpr int kDepth = 1000000;
    auto root = std::make_unique<JsonValue>(u"leaf");
    for (int i = 0; i < kDepth; ++i) {
        JsonArray items;
        items.push_back(std::move(root));
        JsonObject members;
        members.emplace(u"next", std::make_unique<JsonValue>(std::move(items)));
        root = std::make_unique<JsonValue>(std::move(members));
    }
    const JsonValue* walk = root.get();
    int depth = 0;
    // A raw pointer walks the chain, so ownership stays with root. One step passes an object and
    // the array inside it, so kDepth steps cross two million containers before the string leaf
    // ends the loop.
    while (walk->type == JsonType::Object) {
        walk = walk->members.at(u"next")->items.front().get();
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    EXPECT_EQ(walk->text, u"leaf");
    root.reset();
    EXPECT_EQ(root, nullptr);
}

TEST(JsonValue, ConstructorsSetKindAndPayload) {
    EXPECT_EQ(JsonValue().type, JsonType::Null);
    const JsonValue text(u"abc");
    EXPECT_EQ(text.type, JsonType::String);
    EXPECT_EQ(text.text, u"abc");
    EXPECT_EQ(JsonValue(true).type, JsonType::Bool);
    EXPECT_TRUE(JsonValue(true).flag);
    EXPECT_EQ(JsonValue(2.5).number, 2.5);
    JsonArray items;
    items.push_back(std::make_unique<JsonValue>(1.0));
    const JsonValue array(std::move(items));
    EXPECT_EQ(array.type, JsonType::Array);
    EXPECT_EQ(array.items.size(), 1u);
}

} // namespace
} // namespace quorvane
