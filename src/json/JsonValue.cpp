#include "json/JsonValue.h"

#include <utility>

namespace quorvane {

namespace {

bool IsLeaf(const JsonValue& value) {
    return value.items.empty() && value.members.empty();
}

// Moves the children that have children of their own onto the work list; leaves are released
// right here, since their destruction cannot descend. The containers are left empty, so the
// value's own destruction does not descend any further.
void TakeChildren(JsonValue& value, JsonArray& pending) {
    for (auto& item : value.items) {
        if (item && !IsLeaf(*item)) {
            pending.push_back(std::move(item));
        }
    }
    value.items.clear();
    for (auto& [key, member] : value.members) {
        if (member && !IsLeaf(*member)) {
            pending.push_back(std::move(member));
        }
    }
    value.members.clear();
}

} // namespace

JsonValue::~JsonValue() {
    if (IsLeaf(*this)) {
        return;
    }
    // The default destruction would recurse once per level of nesting; a hand-built tree
    // may be arbitrarily deep, so the subtree is released from an explicit work list.
    JsonArray pending;
    TakeChildren(*this, pending);
    while (!pending.empty()) {
        std::unique_ptr<JsonValue> value = std::move(pending.back());
        pending.pop_back();
        TakeChildren(*value, pending);
    }
}

} // namespace quorvane
