#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "toolkit/Color.h"
#include "toolkit/Image.h"
#include "toolkit/Sprite.h"
#include "toolkit/Text.h"

// Which part of a selectable control changes with its state.
enum class ButtonStatusEnum { TxtColor = 0, ImgColor = 1, Image = 2 };

class ButtonStateList;

// One selectable control of a group: a tap (or a press by code) makes it the group's selected item
// and runs its action. Sits on an object that carries a toolkit::Button.
class ButtonStateItem : public engine::Component {
public:
    // true for a user tap, false for a press made by code.
    std::function<void(bool)> onclick;
    bool useImg = true;
    toolkit::Image* mImage = nullptr;  // none with useImg: the object's own image, taken at Awake
    toolkit::Text* mText = nullptr;    // the label, may be absent
    toolkit::Text* mTxtIcon = nullptr;  // an icon glyph beside the label; coloured like the label
    std::vector<std::shared_ptr<toolkit::Sprite>> mSprites;
    std::vector<toolkit::Color> mSprCls;
    std::vector<toolkit::Color> mTextCls;
    engine::Handle<ButtonStateList> buttonStateList;

    void Awake() override;

    // Sets the look from entry a (selected) or b of the pictures or image colours, and entry c
    // (selected) or d of the label colours. An index past its list leaves that part as it is.
    void UpdateState(bool isThis, ButtonStatusEnum status, std::array<int, 4> indices);
    // A press made by code: the group updates its looks, then onclick(false).
    void MNCilck();
    // A user tap: the group updates its looks, then onclick(true).
    void Tap();

private:
    void takeOwnImage();
    bool hooked_ = false;
};

// A group of selectable controls of which one looks selected. The base group colours the image
// (ImgColor, indices 1, 0, 1, 0) and has no actions; its subclasses give each item its action.
class ButtonStateList : public engine::Component {
public:
    std::vector<ButtonStateItem*> items;  // in display order, scene setting
    int itemCnt = 0;

    void Awake() override;
    void Start() override;

    // Gives every item its look, with `item` as the selected one.
    virtual void UpdateListState(ButtonStateItem* item);
    // The index of `item` in the group, or -1.
    int indexOf(const ButtonStateItem* item) const;

protected:
    // What item `index` does when chosen (user: a tap rather than code).
    virtual void OnItem(int /*index*/, bool /*user*/) {}
    // The looks shown at creation; the base leaves them as designed.
    virtual void InitLooks() {}
    void applyAll(ButtonStateItem* selected, ButtonStatusEnum status, std::array<int, 4> indices);
};

// The kind of book search of the home screen: title, author, ISBN or classification class.
enum class SearchEnum { Title = 0, Author = 1, ISBN = 2, Type = 3 };

// The search-mode selector of the home screen: item i selects mode i; the classification mode
// also opens the classification window, every time it is chosen.
class ButtonList_Search : public ButtonStateList {
public:
    SearchEnum searchEnum = SearchEnum::Title;
    void UpdateListState(ButtonStateItem* item) override;

protected:
    void OnItem(int index, bool user) override;
    void InitLooks() override;
};

// The period selector of the usage report: item i asks for period i + 1.
class ButtonList_Report : public ButtonStateList {
public:
    // The usage report window's InitData(period); set by that window, none until it exists.
    static inline std::function<void(int)> showPeriod;
    void UpdateListState(ButtonStateItem* item) override;

protected:
    void OnItem(int index, bool user) override;
    void InitLooks() override;
};

// A selector whose look kind and action are scene settings: the action is named by eventType
// ("changeMap", "changeFunc", "changeLv") and given by the view that handles it. Each time it
// becomes active it selects item 0 by code.
class ButtonChangeColor : public ButtonStateList {
public:
    ButtonStatusEnum buttonStatusEnum = ButtonStatusEnum::ImgColor;
    std::string eventType;

    // The handlers of the event names, registered by the views that own them (the map screen);
    // a name without a handler does nothing.
    static std::map<std::string, std::function<void(int)>>& events();

    void OnEnable() override;
    void UpdateListState(ButtonStateItem* item) override;
    // Selects item idx by code and fires its action; ignored for idx past the items.
    void Click(int idx);
    // Shows item idx as selected without firing anything.
    void Refresh(int idx);

protected:
    void OnItem(int index, bool user) override;
    void InitLooks() override;
};
