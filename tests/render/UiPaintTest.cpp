// The canvas painter: what widgets look like on the frame (masks, fades, rotation, pressed tint,
// the caret, an open drop-down over its neighbours).
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "render/Display.h"
#include "render/FrameRenderer.h"
#include "toolkit/Button.h"
#include "toolkit/Canvas.h"
#include "toolkit/Dropdown.h"
#include "toolkit/EventSystem.h"
#include "toolkit/Image.h"
#include "toolkit/InputField.h"
#include "toolkit/Text.h"

using namespace render;
using engine::GameObject;
using engine::Vector2;

namespace {

struct Rgb {
    int r, g, b;
};

struct PaintFixture : ::testing::Test {
    Display display{DisplayOptions{}};
    FrameRenderer renderer{display};
    engine::Scene scene;
    GameObject* canvas = nullptr;
    toolkit::EventSystem* events = nullptr;
    std::vector<uint8_t> px;

    void SetUp() override {
        canvas = toolkit::Canvas::createScreenCanvas("Canvas");
        events = GameObject::create("EventSystem")->addComponent<toolkit::EventSystem>();
    }
    // A widget whose top-left corner is at screen point (x, y) (y down), w x h.
    GameObject* at(const std::string& name, float x, float y, float w, float h,
                   engine::Transform* parent = nullptr) {
        GameObject* o = GameObject::createUI(name, parent ? parent : &canvas->transform());
        auto* rt = dynamic_cast<engine::RectTransform*>(&o->transform());
        rt->setSizeDelta({w, h});
        if (parent == nullptr) {
            rt->setAnchoredPosition({x + w / 2 - 375, 667 - (y + h / 2)});
        } else {
            rt->setAnchoredPosition({x, y});
        }
        return o;
    }
    toolkit::Image* image(GameObject* o, toolkit::Color c) {
        auto* img = o->addComponent<toolkit::Image>();
        img->color = c;
        return img;
    }
    void draw() {
        renderer.draw(scene);
        px = display.readPixels();
    }
    Rgb pixel(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * kDesignWidth + x) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
};

bool isRed(Rgb p) {
    return p.r > 200 && p.g < 60 && p.b < 60;
}

}  // namespace

TEST_F(PaintFixture, MasksFadesAndRotations) {
    GameObject* view = at("View", 100, 100, 200, 200);
    view->addComponent<toolkit::RectMask2D>();
    GameObject* wide = at("Wide", 0, 0, 400, 50, &view->transform());  // pokes out to both sides
    image(wide, {255, 0, 0, 255});
    GameObject* faded = at("Faded", 400, 100, 100, 100);
    image(faded, {255, 0, 0, 255});
    faded->addComponent<toolkit::CanvasGroup>()->alpha = 0.5f;
    GameObject* turned = at("Turned", 300, 600, 200, 20);
    image(turned, {255, 0, 0, 255});
    turned->transform().setLocalEulerAngles({0, 0, 90});
    draw();

    EXPECT_TRUE(isRed(pixel(200, 200)));
    EXPECT_FALSE(isRed(pixel(90, 200)));   // clipped by the mask
    EXPECT_FALSE(isRed(pixel(310, 200)));  // clipped by the mask
    const Rgb half = pixel(450, 150);      // half red over the light background
    EXPECT_GT(half.r, 230);
    EXPECT_GT(half.g, 100);
    EXPECT_LT(half.g, 150);
    EXPECT_TRUE(isRed(pixel(400, 540)));   // the bar stands upright about its centre
    EXPECT_FALSE(isRed(pixel(320, 610)));  // where the unturned bar would be
}

TEST_F(PaintFixture, PressedButtonIsTintedUntilReleased) {
    GameObject* o = at("Button", 100, 100, 200, 100);
    auto* img = image(o, toolkit::colors::white);
    auto* button = o->addComponent<toolkit::Button>();
    button->targetGraphic = img;
    draw();
    EXPECT_EQ(pixel(200, 150).r, 255);
    events->pointerDown(0, {200, 1334 - 150});
    draw();
    EXPECT_EQ(pixel(200, 150).r, 200);
    events->pointerUp(0, {200, 1334 - 150});
    draw();
    EXPECT_EQ(pixel(200, 150).r, 255);
}

TEST_F(PaintFixture, FocusedFieldShowsACaretAfterItsText) {
    GameObject* o = at("Field", 100, 100, 400, 60);
    image(o, toolkit::colors::white);
    auto* field = o->addComponent<toolkit::InputField>();
    GameObject* label = GameObject::createUI("Text", &o->transform());
    toolkit::stretchToParent(*label);
    auto* text = label->addComponent<toolkit::Text>();
    text->fontSize = 30;
    text->alignment = toolkit::TextAnchor::MiddleLeft;
    field->textComponent = text;
    field->setText("书目");
    events->pointerDown(0, {300, 1334 - 130});
    events->pointerUp(0, {300, 1334 - 130});
    ASSERT_TRUE(field->isFocused());
    draw();
    // Two 30 px ideographs end at x = 160; the caret is a dark column just there.
    auto darkIn = [&](int x0, int x1) {
        int n = 0;
        for (int y = 105; y < 155; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgb p = pixel(x, y);
                n += (p.r + p.g + p.b) < 150 ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(darkIn(160, 162), 40);
    EXPECT_EQ(darkIn(170, 490), 0);
    // Unfocused, no caret.
    events->pointerDown(0, {700, 50});
    events->pointerUp(0, {700, 50});
    draw();
    EXPECT_LT(darkIn(160, 162), 10);
    // Focused again, then hidden and shown: the hidden field stopped editing, so no caret.
    field->ActivateInputField();
    o->setActive(false);
    o->setActive(true);
    draw();
    EXPECT_FALSE(field->isFocused());
    EXPECT_LT(darkIn(160, 162), 10);
    // A field destroyed while focused is forgotten by the painter.
    field->ActivateInputField();
    ASSERT_TRUE(field->isFocused());
    scene.destroyImmediate(o);
    draw();
    EXPECT_LT(darkIn(160, 162), 10);
}

TEST_F(PaintFixture, OpenDropdownListCoversWhatIsBelowIt) {
    GameObject* o = at("Drop", 100, 100, 300, 60);
    image(o, toolkit::colors::white);
    auto* drop = o->addComponent<toolkit::Dropdown>();
    drop->AddOptions({"题名", "作者", "ISBN"});
    // A red panel drawn after the drop-down, right where its list opens.
    image(at("Panel", 100, 160, 300, 200), {255, 0, 0, 255});
    draw();
    EXPECT_TRUE(isRed(pixel(250, 250)));
    drop->Show();
    draw();
    EXPECT_FALSE(isRed(pixel(250, 250)));
    EXPECT_TRUE(isRed(pixel(250, 350)));  // below the three 60 px rows
    // The list takes the touch too: choosing the second row.
    events->pointerDown(0, {250, 1334 - 250});
    events->pointerUp(0, {250, 1334 - 250});
    EXPECT_EQ(drop->value(), 1);
    EXPECT_FALSE(drop->isExpanded());
}

// Quads of one colour are drawn together; a mask's clip and the drawing order still hold for
// each of them.
TEST_F(PaintFixture, SameColouredQuadsKeepTheirOwnClipAndOrder) {
    const toolkit::Color red{255, 0, 0, 255};
    // Red inside a mask that pokes out, then an unmasked red right of it, then the same again
    // with the masked one last.
    GameObject* view = at("View", 100, 100, 100, 100);
    view->addComponent<toolkit::RectMask2D>();
    image(at("Inside", 0, 0, 300, 20, &view->transform()), red);
    image(at("Outside", 300, 100, 50, 100), red);
    image(at("Before", 300, 300, 50, 100), red);
    GameObject* lower = at("Lower", 100, 300, 100, 100);
    lower->addComponent<toolkit::RectMask2D>();
    image(at("Inside", 0, 0, 300, 20, &lower->transform()), red);
    // A green bar over both reds of the lower row, then red over the green's left half.
    image(at("Green", 120, 340, 230, 20), {0, 255, 0, 255});
    image(at("Over", 120, 340, 100, 20), red);
    draw();

    EXPECT_TRUE(isRed(pixel(150, 150)));
    EXPECT_FALSE(isRed(pixel(90, 150)));   // clipped by the upper mask
    EXPECT_FALSE(isRed(pixel(210, 150)));  // clipped by the upper mask
    EXPECT_TRUE(isRed(pixel(320, 150)));   // the unmasked one is whole
    EXPECT_FALSE(isRed(pixel(90, 350)));   // clipped by the lower mask
    EXPECT_TRUE(isRed(pixel(320, 310)));
    EXPECT_TRUE(isRed(pixel(150, 350)));  // red over green
    const Rgb green = pixel(300, 350);    // green over the red drawn before it
    EXPECT_EQ(green.g, 255);
    EXPECT_EQ(green.r, 0);
}
