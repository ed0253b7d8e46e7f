// Widgets on a canvas: taps, drags, focus and typed text, scroll views, drop-downs, layout.
#include <optional>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "toolkit/Button.h"
#include "toolkit/Canvas.h"
#include "toolkit/Dropdown.h"
#include "toolkit/EventSystem.h"
#include "toolkit/Image.h"
#include "toolkit/InputField.h"
#include "toolkit/Layout.h"
#include "toolkit/ScrollRect.h"
#include "toolkit/Text.h"
#include "toolkit/UiRegistry.h"

using namespace toolkit;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

RectTransform* rt(GameObject* o) {
    return dynamic_cast<RectTransform*>(&o->transform());
}

// A UI object of `size` whose centre is at `centre` of its parent (parent's centre = origin).
GameObject* box(const std::string& name, engine::Transform* parent, Vector2 centre, Vector2 size) {
    GameObject* o = GameObject::createUI(name, parent);
    rt(o)->setSizeDelta(size);
    rt(o)->setAnchoredPosition(centre);
    return o;
}

struct CanvasFixture : ::testing::Test {
    engine::Scene scene;
    GameObject* canvas = nullptr;
    EventSystem* events = nullptr;

    void SetUp() override {
        canvas = Canvas::createScreenCanvas("Canvas");
        events = GameObject::create("EventSystem")->addComponent<EventSystem>();
    }
    // A button with an image, centred at canvas point `at` (canvas origin = lower-left corner).
    Button* button(const std::string& name, Vector2 at, Vector2 size, int* taps,
                   engine::Transform* parent = nullptr) {
        const Vector2 centre = at - Vector2{375, 667};
        GameObject* o = box(name, parent ? parent : &canvas->transform(), centre, size);
        o->addComponent<Image>();
        auto* b = o->addComponent<Button>();
        b->onClick.AddListener([taps] { ++*taps; });
        return b;
    }
    void tap(Vector2 p) {
        events->pointerDown(0, p);
        events->pointerUp(0, p);
    }
};

}  // namespace

TEST_F(CanvasFixture, TapIsPressAndReleaseOnTheSameButton) {
    int a = 0;
    int b = 0;
    button("A", {100, 100}, {100, 100}, &a);
    button("B", {300, 100}, {100, 100}, &b);

    tap({100, 100});
    EXPECT_EQ(a, 1);
    // Press on A, release on B: nobody is tapped.
    events->pointerDown(0, {100, 100});
    events->pointerUp(0, {300, 100});
    // Press on A, wander past the drag threshold and come back: still no tap (it was a drag).
    events->pointerDown(0, {100, 100});
    events->pointerMove(0, {120, 130});
    events->pointerMove(0, {100, 100});
    events->pointerUp(0, {100, 100});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    // Tapping beside every button hits nothing.
    EXPECT_FALSE(events->isPointerOverUI({600, 600}));
    EXPECT_TRUE(events->isPointerOverUI({140, 140}));
    // The map's gestures ask the scene's input, which asks the widgets.
    EXPECT_TRUE(scene.input().isPointerOverUI(Vector2{140, 140}));
    EXPECT_FALSE(scene.input().isPointerOverUI(Vector2{600, 600}));
    // Fingers on the scene's input reach the widgets in the next frame.
    scene.input().pressTouch(3, {300, 100});
    scene.tick(0.02);
    scene.input().releaseTouch(3, {300, 100});
    scene.tick(0.02);
    EXPECT_EQ(b, 1);
    b = 0;
}

TEST_F(CanvasFixture, TouchesSkipHiddenDisabledAndBlockedWidgets) {
    int under = 0;
    int over = 0;
    button("Under", {200, 200}, {200, 200}, &under);
    Button* top = button("Over", {200, 200}, {100, 100}, &over);

    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
        int expectUnder;
        int expectOver;
    };
    auto* image = top->gameObject().getComponent<Image>();
    auto* group = top->gameObject().addComponent<CanvasGroup>();
    const Case cases[] = {
        {"drawn on top", [] {}, [] {}, 0, 1},
        {"inactive", [&] { top->gameObject().setActive(false); }, [&] { top->gameObject().setActive(true); },
         1, 0},
        {"image disabled", [&] { image->setEnabled(false); }, [&] { image->setEnabled(true); }, 1, 0},
        {"not a raycast target", [&] { image->raycastTarget = false; }, [&] { image->raycastTarget = true; },
         1, 0},
        {"group lets touches through", [&] { group->blocksRaycasts = false; },
         [&] { group->blocksRaycasts = true; }, 1, 0},
        // An uninteractable button still catches the touch but does not fire.
        {"not interactable", [&] { top->interactable = false; }, [&] { top->interactable = true; }, 0, 0},
        {"group not interactable", [&] { group->interactable = false; }, [&] { group->interactable = true; },
         0, 0},
    };
    for (const Case& c : cases) {
        under = over = 0;
        c.change();
        tap({200, 200});
        EXPECT_EQ(under, c.expectUnder) << c.what;
        EXPECT_EQ(over, c.expectOver) << c.what;
        c.undo();
    }
}

TEST_F(CanvasFixture, MaskClipsTouchesAndRotationIsHonoured) {
    GameObject* view = box("View", &canvas->transform(), {0, 0}, {200, 200});  // 275..475 x 567..767
    view->addComponent<RectMask2D>();
    int inside = 0;
    // A button poking out of the viewport to the right.
    button("Wide", {475, 667}, {200, 50}, &inside, &view->transform());
    tap({450, 667});
    EXPECT_EQ(inside, 1);
    tap({520, 667});  // on the button but outside the mask
    EXPECT_EQ(inside, 1);

    int turned = 0;
    Button* b = button("Turned", {375, 200}, {300, 20}, &turned);
    b->transform().setLocalEulerAngles({0, 0, 90});
    tap({375, 320});  // along the turned bar
    tap({500, 200});  // where the unturned bar would be
    EXPECT_EQ(turned, 1);
}

TEST_F(CanvasFixture, InputFieldValidatesLimitsAndFocuses) {
    GameObject* o = box("Field", &canvas->transform(), {0, 0}, {400, 60});
    o->addComponent<Image>();
    auto* field = o->addComponent<InputField>();
    GameObject* textObject = GameObject::createUI("Text", &o->transform());
    stretchToParent(*textObject);
    field->textComponent = textObject->addComponent<Text>();
    field->characterLimit = 5;
    field->onValidateInput = [](const std::string&, int, char32_t ch) -> char32_t {
        return (ch >= U'0' && ch <= U'9') ? ch : 0;
    };
    std::vector<std::string> changes;
    std::vector<std::string> ended;
    field->onValueChanged.AddListener([&](const std::string& v) { changes.push_back(v); });
    field->onEndEdit.AddListener([&](const std::string& v) { ended.push_back(v); });

    events->textInput("12");  // not focused yet: ignored
    EXPECT_EQ(field->text(), "");
    tap({375, 667});
    EXPECT_TRUE(field->isFocused());
    events->textInput("1a2");
    events->textInput("3<b>45678");
    EXPECT_EQ(field->text(), "12345");
    EXPECT_EQ(field->textComponent->text(), "12345");
    EXPECT_FALSE(field->textComponent->supportRichText);
    events->editKey(EditKey::Backspace);
    EXPECT_EQ(field->text(), "1234");
    EXPECT_EQ(changes, (std::vector<std::string>{"12", "12345", "1234"}));
    // Tapping elsewhere ends the edit.
    tap({10, 10});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"1234"}));
    // Code may set any text; the limit counts characters, not bytes.
    field->setText("图书馆借阅处");
    EXPECT_EQ(field->text(), "图书馆借阅");
}

TEST_F(CanvasFixture, ScrollViewDragsWithinItsContent) {
    GameObject* view = box("Scroll", &canvas->transform(), {0, 0}, {300, 400});
    view->addComponent<Image>();
    view->addComponent<RectMask2D>();
    auto* scroll = view->addComponent<ScrollRect>();
    GameObject* content = GameObject::createUI("Content", &view->transform());
    rt(content)->setAnchors({0, 1}, {1, 1});
    rt(content)->setPivot({0.5f, 1});
    rt(content)->setSizeDelta({0, 1000});
    rt(content)->setAnchoredPosition({0, 0});
    scroll->content = rt(content);
    int rowTaps = 0;
    button("Row", {375, 840}, {300, 50}, &rowTaps, &content->transform());
    // The row sits at the view's top edge region (content top = 867).
    rt(content->children()[0].get())->setAnchoredPosition({0, -500});

    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    events->pointerDown(0, {375, 600});
    events->pointerMove(0, {375, 700});
    events->pointerMove(0, {375, 900});
    events->pointerUp(0, {375, 900});
    EXPECT_FLOAT_EQ(rt(content)->anchoredPosition().y, 300);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-5f);
    // Dragging far past the end stops at the bottom of the content.
    events->pointerDown(0, {375, 600});
    events->pointerMove(0, {375, 1300});
    events->pointerUp(0, {375, 1300});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    scroll->setVerticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(rt(content)->anchoredPosition().y, 0);
    EXPECT_EQ(rowTaps, 0);

    // A scroll bar shows the visible part and the position, and dragging its handle scrolls.
    GameObject* bar = box("Bar", &canvas->transform(), {160, 0}, {20, 400});
    bar->addComponent<Image>();
    auto* scrollbar = bar->addComponent<Scrollbar>();
    GameObject* handle = GameObject::createUI("Handle", &bar->transform());
    handle->addComponent<Image>();
    scrollbar->handleRect = rt(handle);
    scroll->verticalScrollbar = scrollbar;
    scene.tick(0.02);
    EXPECT_FLOAT_EQ(scrollbar->size, 0.4f);
    EXPECT_FLOAT_EQ(scrollbar->value, 1);
    EXPECT_FLOAT_EQ(rt(handle)->rect().height, 160);
    // The track leaves 240 units of travel: dragging the handle down 120 is half way.
    const float handleY = 867 - 80;
    events->pointerDown(0, {535, handleY});
    events->pointerMove(0, {535, handleY - 60});
    events->pointerMove(0, {535, handleY - 120});
    events->pointerUp(0, {535, handleY - 120});
    scene.tick(0.02);
    EXPECT_NEAR(scrollbar->value, 0.5f, 1e-4f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
    EXPECT_NEAR(rt(content)->anchoredPosition().y, 300, 0.05f);
}

TEST_F(CanvasFixture, DropdownOpensChoosesAndCloses) {
    GameObject* o = box("Drop", &canvas->transform(), {0, 0}, {300, 60});
    o->addComponent<Image>();
    auto* drop = o->addComponent<Dropdown>();
    GameObject* caption = GameObject::createUI("Label", &o->transform());
    stretchToParent(*caption);
    drop->captionText = caption->addComponent<Text>();
    drop->AddOptions({"全部", "A 马列主义", "B 哲学"});
    std::vector<int> chosen;
    drop->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
    EXPECT_EQ(drop->captionText->text(), "全部");

    tap({375, 667});
    ASSERT_TRUE(drop->isExpanded());
    // The list hangs below: option 2 is the third row under the drop-down's bottom edge (637).
    tap({375, 637 - 60 * 2 - 30});
    EXPECT_FALSE(drop->isExpanded());
    EXPECT_EQ(drop->value(), 2);
    EXPECT_EQ(drop->captionText->text(), "B 哲学");
    // Open again, then touch beside it: the list closes and nothing is chosen.
    tap({375, 667});
    ASSERT_TRUE(drop->isExpanded());
    tap({700, 1200});
    EXPECT_FALSE(drop->isExpanded());
    EXPECT_EQ(drop->value(), 2);
    drop->SetValueWithoutNotify(0);
    drop->setValue(99);
    EXPECT_EQ(drop->value(), 2);
    EXPECT_EQ(chosen, (std::vector<int>{2, 2}));
}

TEST_F(CanvasFixture, VerticalLayoutAndContentSizeFitter) {
    GameObject* list = box("List", &canvas->transform(), {0, 0}, {400, 10});
    rt(list)->setPivot({0.5f, 1});
    auto* group = list->addComponent<VerticalLayoutGroup>();
    group->padding = RectOffset{10, 10, 20, 20};
    group->spacing = 5;
    group->childControlWidth = true;
    group->childControlHeight = true;
    group->childForceExpandHeight = false;
    auto* fitter = list->addComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) {
        GameObject* row = GameObject::createUI("Row" + std::to_string(i), &list->transform());
        row->addComponent<LayoutElement>()->preferredHeight = 50;
    }
    // A text row wraps at the width the group gives it.
    GameObject* textRow = GameObject::createUI("TextRow", &list->transform());
    auto* text = textRow->addComponent<Text>();
    text->fontSize = 20;
    text->setText("一二三四五六七八九十一二三四五六七八九十一二三四五");  // 25 ideographs of 20 px
    GameObject* hidden = GameObject::createUI("Hidden", &list->transform());
    hidden->addComponent<LayoutElement>()->preferredHeight = 999;
    hidden->setActive(false);

    LayoutRebuilder::ForceRebuildLayoutImmediate(*rt(list));
    const float textHeight = text->preferredHeight();
    EXPECT_FLOAT_EQ(rt(textRow)->rect().width, 380);
    EXPECT_GT(textHeight, 40);  // two lines at 380 px
    EXPECT_FLOAT_EQ(rt(list)->rect().height, 20 + 3 * 50 + 3 * 5 + textHeight + 20);
    for (int i = 0; i < 3; ++i) {
        RectTransform* r = rt(list->children()[i].get());
        EXPECT_FLOAT_EQ(r->rect().width, 380) << i;
        EXPECT_FLOAT_EQ(r->rect().height, 50) << i;
        // Row i's top edge in the list's space (pivot at the top).
        Vector2 top = (r->localPosition() + engine::Vector3{0, r->rect().y + r->rect().height, 0}).xy();
        EXPECT_FLOAT_EQ(top.y, -20 - 55.0f * i) << i;
        EXPECT_FLOAT_EQ(r->localPosition().x + r->rect().x, -190) << i;
    }
}

TEST_F(CanvasFixture, HorizontalAlignmentGridAndFittedText) {
    // Three 50-wide children in a 400-wide row, not stretched: the alignment decides where they sit.
    struct Case {
        TextAnchor alignment;
        float firstLeft;  // in the row's space (pivot centre, so -200 is the left edge)
    };
    const Case cases[] = {
        {TextAnchor::MiddleLeft, -200 + 10},
        {TextAnchor::MiddleCenter, -200 + 10 + (380 - 170) / 2.0f},
        {TextAnchor::MiddleRight, -200 + 10 + (380 - 170)},
    };
    for (const Case& c : cases) {
        GameObject* row = box("Row", &canvas->transform(), {0, 0}, {400, 100});
        auto* group = row->addComponent<HorizontalLayoutGroup>();
        group->padding = RectOffset{10, 10, 0, 0};
        group->spacing = 10;
        group->childAlignment = c.alignment;
        group->childForceExpandWidth = false;
        for (int i = 0; i < 3; ++i) {
            box("Cell", &row->transform(), {0, 0}, {50, 40});
        }
        LayoutRebuilder::ForceRebuildLayoutImmediate(*rt(row));
        RectTransform* first = rt(row->children()[0].get());
        RectTransform* third = rt(row->children()[2].get());
        EXPECT_FLOAT_EQ(first->localPosition().x + first->rect().x, c.firstLeft)
            << static_cast<int>(c.alignment);
        EXPECT_FLOAT_EQ(third->localPosition().x - first->localPosition().x, 120)
            << static_cast<int>(c.alignment);
        EXPECT_FLOAT_EQ(first->rect().width, 50);  // not controlled: sizes kept
        row->setActive(false);
    }

    GameObject* grid = box("Grid", &canvas->transform(), {0, 0}, {320, 10});
    rt(grid)->setPivot({0.5f, 1});
    auto* g = grid->addComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 5};
    grid->addComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 7; ++i) {
        GameObject::createUI("Item", &grid->transform());
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(*rt(grid));
    // Three 100-wide cells with 10 between them fill the 320 width: seven items make three rows.
    RectTransform* fourth = rt(grid->children()[3].get());
    EXPECT_FLOAT_EQ(fourth->rect().width, 100);
    EXPECT_FLOAT_EQ(fourth->localPosition().x + fourth->rect().x, -160);  // second row, first column
    EXPECT_FLOAT_EQ(rt(grid)->rect().height, 3 * 50 + 2 * 5);

    // A label that fits its width to its text.
    GameObject* label = box("Label", &canvas->transform(), {0, 0}, {10, 40});
    auto* text = label->addComponent<Text>();
    text->fontSize = 20;
    text->setText("借阅须知");
    label->addComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*rt(label));
    EXPECT_FLOAT_EQ(rt(label)->rect().width, 80);
}

TEST(UiRegistry, ForgetsWidgetsOfAClosedScene) {
    // One storage for both scenes, so the second has the first one's address for sure.
    std::optional<engine::Scene> storage;
    {
        engine::Scene& scene = storage.emplace();
        GameObject* canvas = Canvas::createScreenCanvas("Canvas");
        GameObject* o = box("Image", &canvas->transform(), {0, 0}, {10, 10});
        o->addComponent<Image>();
        o->addComponent<CanvasGroup>();
        o->addComponent<VerticalLayoutGroup>();
        GameObject* hidden = box("Hidden", &canvas->transform(), {0, 0}, {10, 10});
        hidden->addComponent<Image>();
        hidden->setActive(false);
        // Plain objects without a rectangle are never drawn.
        GameObject::create("Plain")->addComponent<Image>();
        const UiRegistry& reg = UiRegistry::of(scene);
        EXPECT_EQ(reg.graphics.size(), 1u);
        EXPECT_EQ(reg.groups.size(), 1u);
        EXPECT_EQ(reg.layouts.size(), 1u);
        o->getComponent<Image>()->setEnabled(false);
        EXPECT_TRUE(reg.graphics.empty());
        o->getComponent<Image>()->setEnabled(true);
        engine::Scene::resetCurrent();
    }
    storage.reset();
    // A new scene at the same address finds nothing of the old one.
    const UiRegistry& old = UiRegistry::of(storage.emplace());
    EXPECT_TRUE(old.graphics.empty());
    EXPECT_TRUE(old.groups.empty());
    EXPECT_TRUE(old.layouts.empty());
}

TEST_F(CanvasFixture, NativeSizeFollowsThePicture) {
    GameObject* o = box("Cover", &canvas->transform(), {0, 0}, {10, 10});
    auto* image = o->addComponent<Image>();
    image->SetNativeSize();  // no picture: unchanged
    EXPECT_FLOAT_EQ(rt(o)->rect().width, 10);
    image->sprite = Sprite::solid(300, 150, 1, 2, 3);
    image->SetNativeSize();
    EXPECT_FLOAT_EQ(rt(o)->rect().width, 300);
    EXPECT_FLOAT_EQ(rt(o)->rect().height, 150);

    // A raw image shows part of its texture: its native size is that part's.
    GameObject* r = box("Raw", &canvas->transform(), {0, 0}, {10, 10});
    auto* raw = r->addComponent<RawImage>();
    raw->texture = Sprite::solid(200, 100, 1, 2, 3);
    raw->uvMax = {0.5f, 1};
    raw->SetNativeSize();
    EXPECT_FLOAT_EQ(rt(r)->rect().width, 100);
    EXPECT_FLOAT_EQ(rt(r)->rect().height, 100);
}

namespace {

// A field whose tap opens something else instead of editing (a search box that opens a window).
class TapOpensField : public InputField {
public:
    int opened = 0;
    void OnPointerClick(PointerEventData&) override { ++opened; }
};

}  // namespace

TEST_F(CanvasFixture, InputFieldEditingOnTapCanBeLocked) {
    GameObject* o = box("Locked", &canvas->transform(), {0, 0}, {400, 60});
    o->addComponent<Image>();
    auto* locked = o->addComponent<TapOpensField>();
    tap({375, 667});
    EXPECT_EQ(locked->opened, 1);
    EXPECT_FALSE(locked->isFocused());
    events->textInput("三体");
    EXPECT_EQ(locked->text(), "");

    GameObject* r = box("ReadOnly", &canvas->transform(), {0, -200}, {400, 60});
    r->addComponent<Image>();
    auto* readOnly = r->addComponent<InputField>();
    readOnly->readOnly = true;
    readOnly->setText("馆藏");  // code may still set it
    tap({375, 467});
    EXPECT_FALSE(readOnly->isFocused());
    events->textInput("x");
    EXPECT_EQ(readOnly->text(), "馆藏");
}
