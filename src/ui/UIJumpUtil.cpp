/*
 * Holds the back-name stack and the deferred jump as static state shared by all callers. Keys are
 * pushed and popped at the front of the vector, so after adding A and then B the top is B.
 */
#include "ui/UIJumpUtil.h"

std::vector<std::string> UIJumpUtil::litBackName;
std::function<void()> UIJumpUtil::mActionJump;

std::string UIJumpUtil::backName() {
    return litBackName.empty() ? std::string() : litBackName.front();
}

void UIJumpUtil::AdBackName(const std::string& key) {
    litBackName.insert(litBackName.begin(), key);
}

void UIJumpUtil::RemoveAt() {
    if (!litBackName.empty()) {
        litBackName.erase(litBackName.begin());
    }
}

void UIJumpUtil::Clear() {
    litBackName.clear();
}

void UIJumpUtil::RunJump() {
    // Cleared before it runs, so an action that stores a new jump keeps it.
    auto action = std::move(mActionJump);
    // A moved-from std::function is left in an unspecified state, so it has to be emptied
    // explicitly.
    mActionJump = nullptr;
    if (action) {
        action();
    }
}

void UIJumpUtil::Reset() {
    litBackName.clear();
    mActionJump = nullptr;
}
