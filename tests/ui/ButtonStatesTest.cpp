// The selectable button groups: looks of selected and other items, actions by tap and by code.
#include "ui/ButtonStates.h"

#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "platform/Log.h"
#include "scene/ui/Widgets.h"
#include "toolkit/Button.h"
#include "ui/TwoStateButton.h"

using namespace uitest;
using toolkit::Color;

namespace {

// The designed colour differs from all four state colours, so a check against it shows that
// nothing wrote to the part. kOff and kTextOn are both white, but one is only expected on images
// and the other only on labels.
constexpr Color kOn = Color::rgb(0x337AE9);
constexpr Color kOff = Color::rgb(0xFFFFFF);
constexpr Color kTextOn = Color::rgb(0xFFFFFF);
constexpr Color kTextOff = Color::rgb(0x333333);
constexpr Color kDesigned = Color::rgb(0x123456);

// Builds the real widgets in the screen of UiFixture. The two sprites serve as identities: the
// tests compare the shared pointers, not the pixels.
struct ButtonStatesFixture : UiFixture {
    std::shared_ptr<toolkit::Sprite> spriteOn = toolkit::Sprite::solid(2, 2, 1, 2, 3);
    std::shared_ptr<toolkit::Sprite> spriteOff = toolkit::Sprite::solid(2, 2, 4, 5, 6);

    // A group of `n` items under the screen root, each with its designed colours.
    template <class Group>
    Group* makeGroup(int n, std::function<void(Group&)> configure = {}) {
        // The scope stays open until the group has its items and configure has run.
        // ButtonChangeColor depends on this, because its eventType must be set before it selects
        // item 0 on being shown.
        engine::Scene::BuildScope build(scene);
        engine::GameObject* root = scene::fullObject("Group", ui.manager->mTfScreen);
        std::vector<ButtonStateItem*> items;
        for (int i = 0; i < n; ++i) {
            engine::GameObject* o =
                scene::uiObject("Item" + std::to_string(i), &root->transform(), {0, 100.0f * i}, {200, 80});
            // Image and label both start in kDesigned, so either one shows whether a group has
            // restyled it.
            scene::addButton(o, "item" + std::to_string(i), kDesigned, kDesigned);
            auto* item = o->addComponent<ButtonStateItem>();
            item->mText = o->getComponentInChildren<toolkit::Text>();
            // Entry 0 is the look of an unselected item and entry 1 that of the selected one, in
            // all three lists. A direct UpdateState call must pass indices that match this order.
            item->mSprites = {spriteOff, spriteOn};
            item->mSprCls = {kOff, kOn};
            item->mTextCls = {kTextOff, kTextOn};
            items.push_back(item);
        }
        auto* group = root->addComponent<Group>();
        group->items = items;
        if (configure)
            configure(*group);
        return group;
    }
    static toolkit::Image* imageOf(ButtonStateItem* item) { return item->gameObject().getComponent<toolkit::Image>(); }
};

}  // namespace

TEST_F(ButtonStatesFixture, LooksFollowTheKindAndTheIndices) {
    // One row per kind and selection. The image, sprite and text fields are what the item must
    // show after a single UpdateState call.
    struct Case {
        const char* name;
        ButtonStatusEnum status;
        bool isThis;
        Color image;
        std::shared_ptr<toolkit::Sprite> sprite;  // null: left as designed
        Color text;
    };
    const Case cases[] = {
        {"colour, selected", ButtonStatusEnum::ImgColor, true, kOn, nullptr, kTextOn},
        {"colour, other", ButtonStatusEnum::ImgColor, false, kOff, nullptr, kTextOff},
        {"picture, selected", ButtonStatusEnum::Image, true, kDesigned, spriteOn, kTextOn},
        {"picture, other", ButtonStatusEnum::Image, false, kDesigned, spriteOff, kTextOff},
        {"text only", ButtonStatusEnum::TxtColor, true, kDesigned, nullptr, kTextOn},
    };
    auto* group = makeGroup<ButtonStateList>(1);
    frames(1);
    ButtonStateItem* item = group->items[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the picture is reset between rows. The label needs no reset because the rows
        // alternate between kTextOn and kTextOff, so each row has to change what the previous one
        // left.
        imageOf(item)->color = kDesigned;
        imageOf(item)->sprite = nullptr;
        // With {1, 0, 1, 0} a selected item reads entry 1 of its lists and another item reads
        // entry 0. The first row therefore gives kOn with kTextOn, and the second kOff with
        // kTextOff.
        item->UpdateState(c.isThis, c.status, {1, 0, 1, 0});
        EXPECT_EQ(imageOf(item)->color, c.image);
        EXPECT_EQ(imageOf(item)->sprite, c.sprite);
        EXPECT_EQ(item->mText->color, c.text);
    }
    // An index past the list leaves that part alone.
    imageOf(item)->color = kDesigned;
    // The lists have two entries, so 7 and 9 are both out of range for a selected item. The
    // picture keeps the colour set just above, and the label keeps kTextOn from the last table
    // row.
    item->UpdateState(true, ButtonStatusEnum::ImgColor, {7, 0, 9, 0});
    EXPECT_EQ(imageOf(item)->color, kDesigned);
    EXPECT_EQ(item->mText->color, kTextOn);
}

// The item has a label and a full text colour list but no Image component. While useImg holds its
// default, the missing image stops the whole update, label included.
TEST_F(ButtonStatesFixture, AnItemWithoutImageChangesNothingWhenItUsesOne) {
    ButtonStateItem* item;
    {
        engine::Scene::BuildScope build(scene);
        engine::GameObject* o = scene::uiObject("Bare", ui.manager->mTfScreen, {0, 0}, {200, 80});
        toolkit::Text* label = scene::addLabel(o, "bare", 24, kDesigned);
        item = o->addComponent<ButtonStateItem>();
        item->mText = label;
        item->mTextCls = {kTextOff, kTextOn};
    }
    item->UpdateState(true, ButtonStatusEnum::ImgColor, {1, 0, 1, 0});
    EXPECT_EQ(item->mText->color, kDesigned);
    // Without useImg only the label changes.
    item->useImg = false;
    item->UpdateState(true, ButtonStatusEnum::ImgColor, {1, 0, 1, 0});
    EXPECT_EQ(item->mText->color, kTextOn);
}

TEST_F(ButtonStatesFixture, BaseGroupKeepsDesignedLooksUntilATap) {
    auto* group = makeGroup<ButtonStateList>(3);
    frames(2);
    for (auto* item : group->items)
        EXPECT_EQ(imageOf(item)->color, kDesigned);
    // Goes through the toolkit button instead of calling the item, so it also covers the wiring
    // from press to group. One press restyles the whole group: item 1 gets entry 1 and its
    // neighbours entry 0.
    group->items[1]->gameObject().getComponent<toolkit::Button>()->Press();
    EXPECT_EQ(imageOf(group->items[1])->color, kOn);
    EXPECT_EQ(imageOf(group->items[0])->color, kOff);
    EXPECT_EQ(imageOf(group->items[2])->color, kOff);
}

// Unlike the base group, this one selects item 0 without a tap and shows the state by sprite.
// Items 2 and 3 map to ISBN and Type.
TEST_F(ButtonStatesFixture, SearchModeFollowsTheItemAndClassificationOpensItsWindowEachTime) {
    auto* group = makeGroup<ButtonList_Search>(4);
    frames(2);
    EXPECT_EQ(imageOf(group->items[0])->sprite, spriteOn);  // item 0 selected at creation
    EXPECT_EQ(imageOf(group->items[2])->sprite, spriteOff);
    int opened = 0;
    // Capturing starts after the group has settled, so only lines caused by the taps below are
    // counted.
    platform::LogCapture log;
    // Going back to item 2 in each round makes the second tap on item 3 a fresh choice, which must
    // open the window again.
    for (int round = 0; round < 2; ++round) {
        group->items[2]->Tap();
        EXPECT_EQ(group->searchEnum, SearchEnum::ISBN);
        group->items[3]->Tap();
        EXPECT_EQ(group->searchEnum, SearchEnum::Type);
        ++opened;
    }
    // The classification window has no template in this scene: each choice asked for it.
    size_t asks = 0;
    // Each exact match adds one. Two rounds must give two, so a tap on item 2 that also asked for
    // a window would break the count.
    for (const auto& [level, line] : log.lines())
        asks += line == "none obj find";
    EXPECT_EQ(asks, static_cast<size_t>(opened));
}

TEST_F(ButtonStatesFixture, ReportGroupAsksForPeriodIndexPlusOne) {
    std::vector<int> periods;
    // Installed before the group exists, so a period requested at creation would also land in the
    // list. The expected {3, 1} holds only the two actions below: index 2 asks for 3 and index 0
    // for 1.
    ButtonList_Report::showPeriod = [&](int p) { periods.push_back(p); };
    auto* group = makeGroup<ButtonList_Report>(3);
    frames(2);
    group->items[2]->Tap();
    // The direct call must have the same effect as a tap: it reports the period and moves the
    // selection from item 2 to item 0.
    group->items[0]->MNCilck();
    // showPeriod is static and the lambda refers to a local vector, so it must be dropped before
    // the test returns.
    ButtonList_Report::showPeriod = nullptr;
    EXPECT_EQ(periods, (std::vector<int>{3, 1}));
    EXPECT_EQ(imageOf(group->items[0])->color, kOn);
    EXPECT_EQ(group->items[0]->mText->color, kTextOn);
    EXPECT_EQ(group->items[2]->mText->color, kTextOff);
}

TEST_F(ButtonStatesFixture, ChangeColorSelectsItemZeroWhenShownAndIgnoresClicksPastItsItems) {
    std::vector<int> events;
    // The handler is registered before the group is made, because the group raises event 0 as soon
    // as it is shown.
    ButtonChangeColor::events()["changeLv"] = [&](int i) { events.push_back(i); };
    auto* group = makeGroup<ButtonChangeColor>(3, [](ButtonChangeColor& g) { g.eventType = "changeLv"; });
    frames(2);
    EXPECT_EQ(events, (std::vector<int>{0}));
    // Valid indices are 0 to 2, so 5 and -1 fall outside on either side and raise no event.
    group->Click(5);
    group->Click(-1);
    EXPECT_EQ(events, (std::vector<int>{0}));
    group->Click(2);
    group->Refresh(1);  // look only
    EXPECT_EQ(events, (std::vector<int>{0, 2}));
    EXPECT_EQ(imageOf(group->items[1])->color, kOn);
    // Hiding and showing the group selects item 0 again, which adds the third event. It happens
    // within setActive, with no frame run in between.
    group->gameObject().setActive(false);
    group->gameObject().setActive(true);
    EXPECT_EQ(events, (std::vector<int>{0, 2, 0}));
    // An event name without a handler does nothing.
    group->eventType = "unknown";
    group->Click(1);
    EXPECT_EQ(events.size(), 3u);
    // The map is shared by all groups and its handler refers to the local vector, so it is emptied
    // before that vector goes away.
    ButtonChangeColor::events().clear();
}

// Entry 0 of mTxtWb belongs to the on state, the reverse of the item lists above, where entry 1 is
// the selected look.
TEST_F(ButtonStatesFixture, TwoStateButtonShowsEntryZeroForOnAndFlipsOnATap) {
    engine::GameObject* o;
    TwoStateButton* toggle;
    int clicks = 0;
    {
        engine::Scene::BuildScope build(scene);
        o = scene::uiObject("Toggle", ui.manager->mTfScreen, {0, 0}, {100, 100});
        scene::addButton(o, "", kOff, kTextOff);
        toggle = o->addComponent<TwoStateButton>();
        toggle->isTxt = true;
        toggle->mTxt = o->getComponentInChildren<toolkit::Text>();
        toggle->mTxtWb = {"2D", "3D"};
        toggle->onClick = [&] { ++clicks; };
        toggle->setOn(true);
    }
    EXPECT_EQ(toggle->mTxt->text(), "2D");
    o->getComponent<toolkit::Button>()->Press();
    EXPECT_FALSE(toggle->bOn());
    EXPECT_EQ(toggle->mTxt->text(), "3D");
    // The argument picks the state instead of flipping it: 0 turns the button on and 1 turns it
    // off.
    toggle->OnClickEvent(0);
    EXPECT_TRUE(toggle->bOn());
    EXPECT_EQ(toggle->mTxt->text(), "2D");
    toggle->OnClickEvent(1);
    EXPECT_FALSE(toggle->bOn());
    // One press and two OnClickEvent calls make three. The setOn call during the build came after
    // onClick was set, yet it does not count as a click.
    EXPECT_EQ(clicks, 3);
}

// Focus depends on isLockClick, but the action does not: it runs on both clicks, so the count is 2
// although only the second click gives focus.
TEST_F(ButtonStatesFixture, NewInputFieldEditsOnlyWhenLockClickIsSetAndRunsItsAction) {
    NewInputField* field;
    int actions = 0;
    {
        engine::Scene::BuildScope build(scene);
        engine::GameObject* o = scene::uiObject("Field", ui.manager->mTfScreen, {0, 0}, {300, 80});
        scene::addImage(o, kOff);
        field = o->addComponent<NewInputField>();
        field->action_click = [&] { ++actions; };
    }
    frames(1);
    toolkit::PointerEventData e;
    field->OnPointerClick(e);
    EXPECT_FALSE(field->isFocused());
    field->isLockClick = true;
    field->OnPointerClick(e);
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(actions, 2);
}
