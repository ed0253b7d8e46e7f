/*
 * Keeps one control of a group looking selected and runs the action of the chosen one. A press, by
 * tap or by code, enters at the item, which first has its group restyle all items and then calls
 * onclick, which the group's Awake has bound to OnItem with the item's index. Subclasses decide
 * which look changes and what OnItem does. The links between item and group are made in that
 * Awake, so presses need it to have run first.
 */
#include "ui/ButtonStates.h"

#include "engine/GameObject.h"
#include "toolkit/Button.h"
#include "ui/UIManager.h"

namespace {

// Gives null for a negative index or one past the list, which callers take as "leave this part
// alone"; a short or empty list in the scene is therefore allowed.
template <class T>
const T* entry(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

// Entry 1 of a list is the selected look and entry 0 the plain one; the first pair serves the
// image, the second the labels.
constexpr std::array<int, 4> kOnOff{1, 0, 1, 0};

}  // namespace

// ---- ButtonStateItem ----------------------------------------------------------------------------

void ButtonStateItem::takeOwnImage() {
    // An image assigned beforehand is kept. UpdateState calls this too, so an item styled by its
    // group before its own Awake still finds its image.
    if (mImage == nullptr && useImg) {
        mImage = gameObject().getComponent<toolkit::Image>();
    }
}

void ButtonStateItem::Awake() {
    takeOwnImage();
    // Without this flag a second Awake would add a second listener, and each tap would run the
    // action twice.
    if (!hooked_) {
        if (auto* button = gameObject().getComponent<toolkit::Button>()) {
            // The handle is tested when the tap comes, so a listener left on the button after this
            // item is gone does nothing.
            engine::Handle<ButtonStateItem> self = this;
            button->onClick.AddListener([self] {
                if (self)
                    self->Tap();
            });
        }
        hooked_ = true;
    }
}

void ButtonStateItem::UpdateState(bool isThis, ButtonStatusEnum status, std::array<int, 4> indices) {
    takeOwnImage();
    // An item that wants an image but has none is left entirely alone, its labels included; with
    // useImg off the labels are still coloured.
    if (mImage == nullptr && useImg) {
        return;
    }
    const int pick = isThis ? indices[0] : indices[1];
    if (mImage != nullptr) {
        if (status == ButtonStatusEnum::Image) {
            if (const auto* sprite = entry(mSprites, pick))
                mImage->sprite = *sprite;
        } else if (status == ButtonStatusEnum::ImgColor) {
            if (const auto* color = entry(mSprCls, pick))
                mImage->color = *color;
        }
    }
    // Label colours do not depend on status: an Image or ImgColor update also recolours the labels
    // when mTextCls has the entry.
    if (const auto* color = entry(mTextCls, isThis ? indices[2] : indices[3])) {
        if (mText != nullptr)
            mText->color = *color;
        if (mTxtIcon != nullptr)
            mTxtIcon->color = *color;
    }
}

void ButtonStateItem::MNCilck() {
    // The group restyles before the action runs, so the action finds the new selection already
    // showing and any restyling it does itself is not overwritten.
    if (buttonStateList)
        buttonStateList->UpdateListState(this);
    if (onclick)
        onclick(false);
}

void ButtonStateItem::Tap() {
    if (buttonStateList)
        buttonStateList->UpdateListState(this);
    if (onclick)
        onclick(true);
}

// ---- ButtonStateList ----------------------------------------------------------------------------

void ButtonStateList::Awake() {
    itemCnt = static_cast<int>(items.size());
    for (int i = 0; i < itemCnt; ++i) {
        ButtonStateItem* item = items[static_cast<size_t>(i)];
        item->buttonStateList = this;
        engine::Handle<ButtonStateList> self = this;
        // This replaces an onclick set earlier. The index is captured by value here, so reordering
        // items later would not change which action an item runs.
        item->onclick = [self, i](bool user) {
            if (self)
                self->OnItem(i, user);
        };
    }
}

void ButtonStateList::Start() {
    InitLooks();
}

int ButtonStateList::indexOf(const ButtonStateItem* item) const {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == item)
            return static_cast<int>(i);
    }
    return -1;
}

// Exactly the items equal to the selected pointer get the selected look; null or an item of
// another group leaves the whole group plain.
void ButtonStateList::applyAll(ButtonStateItem* selected, ButtonStatusEnum status, std::array<int, 4> indices) {
    for (ButtonStateItem* item : items) {
        item->UpdateState(item == selected, status, indices);
    }
}

void ButtonStateList::UpdateListState(ButtonStateItem* item) {
    applyAll(item, ButtonStatusEnum::ImgColor, kOnOff);
}

// ---- ButtonList_Search --------------------------------------------------------------------------

void ButtonList_Search::UpdateListState(ButtonStateItem* item) {
    applyAll(item, ButtonStatusEnum::Image, kOnOff);
}

void ButtonList_Search::InitLooks() {
    if (!items.empty())
        UpdateListState(items.front());
}

void ButtonList_Search::OnItem(int index, bool /*user*/) {
    // The index is cast straight to the enum, so the scene must list the items in the enum's
    // order, with the classification item at index 3.
    searchEnum = static_cast<SearchEnum>(index);
    if (searchEnum == SearchEnum::Type) {
        if (auto* manager = orvane::tessalyframe::UI::UIManager::I())
            manager->CreateWindow("BookClassNoWindow");
    }
}

// ---- ButtonList_Report --------------------------------------------------------------------------

void ButtonList_Report::UpdateListState(ButtonStateItem* item) {
    applyAll(item, ButtonStatusEnum::ImgColor, kOnOff);
    applyAll(item, ButtonStatusEnum::TxtColor, kOnOff);
}

void ButtonList_Report::InitLooks() {
    if (!items.empty())
        UpdateListState(items.front());
}

void ButtonList_Report::OnItem(int index, bool /*user*/) {
    if (showPeriod)
        showPeriod(index + 1);
}

// ---- ButtonChangeColor --------------------------------------------------------------------------

std::map<std::string, std::function<void(int)>>& ButtonChangeColor::events() {
    // The map is built on first use, so a view can register its handler without depending on
    // static initialisation order.
    static std::map<std::string, std::function<void(int)>> handlers;
    return handlers;
}

void ButtonChangeColor::OnEnable() {
    // Goes through a full press, so the event handler runs at each activation as well, with index
    // 0.
    Click(0);
}

void ButtonChangeColor::UpdateListState(ButtonStateItem* item) {
    applyAll(item, buttonStatusEnum, kOnOff);
}

void ButtonChangeColor::InitLooks() {
    if (!items.empty())
        UpdateListState(items.front());
}

void ButtonChangeColor::Click(int idx) {
    if (idx < 0 || idx >= static_cast<int>(items.size()))
        return;
    items[static_cast<size_t>(idx)]->MNCilck();
}

void ButtonChangeColor::Refresh(int idx) {
    if (idx < 0 || idx >= static_cast<int>(items.size()))
        return;
    UpdateListState(items[static_cast<size_t>(idx)]);
}

void ButtonChangeColor::OnItem(int index, bool /*user*/) {
    auto it = events().find(eventType);
    // A name mapped to an empty function is treated like a name with no entry.
    if (it != events().end() && it->second)
        it->second(index);
}
