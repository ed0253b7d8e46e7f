/*
 * Lays out the feedback window: a text card with a counter, a photo card with a grid, and a send
 * button, stacked at fixed distances from the top of the frame's body. The widgets are built first
 * and then handed to a SendFeedbackWindow component on the frame's root. Photo tiles are not built
 * here; the window receives a template wrapping their builder, and the grid to put them in.
 */
#include "scene/ui/Theme.h"
#include "scene/ui/Widgets.h"
#include "scene/user/UserLayout.h"
#include "scene/user/UserViews.h"
#include "toolkit/Layout.h"
#include "user/AdImageTemplate.h"
#include "user/SendFeedbackWindow.h"

namespace scene {

namespace {

using namespace userlayout;

constexpr float kTile = AdImageTemplate::kThumbSize;

// A photo tile: empty it shows "添加照片"; holding a photo, the thumbnail and the remove badge.
engine::GameObject* buildPhotoTile(engine::Transform* parent) {
    engine::GameObject* tile = uiObject("Tile", parent, {0, 0}, {kTile, kTile});
    // The sprite is made at the tile's own size so that its 16-pixel corners are not stretched.
    auto* image = addImage(tile, theme::kBackground, roundedSprite(static_cast<int>(kTile), static_cast<int>(kTile), 16));
    auto* button = tile->addComponent<toolkit::Button>();
    button->targetGraphic = image;
    engine::GameObject* empty = fullObject("Empty", &tile->transform());
    addIcon(empty, theme::icon::kAddPhoto, theme::kIconSmall + 4, theme::kTextMuted, {0, 14});
    addTextAt(empty, "Text", "添加照片", theme::kCaption, theme::kTextMuted, 80, 34, 0, 0,
              toolkit::TextAnchor::MiddleCenter);
    // Starts at zero size, so it covers nothing and leaves the empty-state icon and caption
    // visible until it is given a picture and a size.
    engine::GameObject* thumb = uiObject("Thumb", &tile->transform(), {0, 0}, {0, 0});
    auto* raw = thumb->addComponent<toolkit::RawImage>();
    raw->raycastTarget = false;
    // Centred 18 in from the top right corner and 40 wide, so the badge sticks out 2 units past
    // both edges. It does not catch raycasts, which leaves the tile's single button to receive a
    // tap on the badge too.
    engine::GameObject* del = uiObject("Del", &tile->transform(), {kTile / 2 - 18, kTile / 2 - 18}, {40, 40});
    addImage(del, theme::kSurface, roundedSprite(40, 40, 20))->raycastTarget = false;
    addIcon(del, theme::icon::kCancel, 36, theme::kDanger);
    auto* item = tile->addComponent<AdImageTemplate>();
    item->mImage = raw;
    item->mObjDel = del;
    item->mButton = button;
    item->mObjEmpty = empty;
    // The tile is returned inactive and stays hidden until something activates it.
    tile->setActive(false);
    return tile;
}

}  // namespace

engine::GameObject* buildSendFeedbackWindow(engine::Transform* parent) {
    WindowFrame f = buildWindowFrame("SendFeedbackWindow", parent, "意见反馈");
    engine::GameObject* card = engine::GameObject::createUI("Card", &f.body->transform());
    placeTop(card, 24, 460, kMargin, kMargin);
    addImage(card, theme::kSurface, roundedSprite(702, 460, 24));
    addTextAt(card, "Heading", "您的意见或建议", theme::kBody, theme::kText, 24, 48, 32, 32);

    engine::GameObject* box = engine::GameObject::createUI("Input", &card->transform());
    placeTop(box, 88, 300, 24, 24);
    toolkit::InputField* input =
        addInputField(box, "请写下您的意见或建议（最多200字）", theme::kLabel, theme::kBackground);
    // addInputField creates the background image but returns only the field, so the image is
    // fetched back from the box to round its corners. The size is the 702 card less 24 on each
    // side.
    box->getComponent<toolkit::Image>()->sprite = roundedSprite(654, 300, 16);
    // A text box rather than a line: wrapped from the top left.
    input->textComponent->alignment = toolkit::TextAnchor::UpperLeft;
    input->textComponent->horizontalOverflow = toolkit::HorizontalWrapMode::Wrap;
    // Adds 16 units of padding above and below to the side insets. The hint gets the same offsets,
    // or the text would jump when typing starts.
    rectOf(&input->textComponent->gameObject())->setOffsetMin({20, 16});
    rectOf(&input->textComponent->gameObject())->setOffsetMax({-20, -16});
    // The cast holds because addInputField stores a Text as the placeholder.
    auto* hint = dynamic_cast<toolkit::Text*>(input->placeholder);
    hint->alignment = toolkit::TextAnchor::UpperLeft;
    rectOf(&hint->gameObject())->setOffsetMin({20, 16});
    rectOf(&hint->gameObject())->setOffsetMax({-20, -16});
    toolkit::Text* counter = addTextAt(card, "Count", "0/200", theme::kCaption, theme::kTextMuted, 398, 44, 32, 32,
                                       toolkit::TextAnchor::MiddleRight);

    engine::GameObject* photos = engine::GameObject::createUI("Photos", &f.body->transform());
    placeTop(photos, 508, 250, kMargin, kMargin);
    addImage(photos, theme::kSurface, roundedSprite(702, 250, 24));
    addTextAt(photos, "Heading", "添加图片（最多5张）", theme::kBody, theme::kText, 20, 48, 32, 32);
    engine::GameObject* grid = engine::GameObject::createUI("Grid", &photos->transform());
    placeTop(grid, 88, kTile, 24, 24);
    auto* layout = grid->addComponent<toolkit::GridLayoutGroup>();
    layout->cellSize = {kTile, kTile};
    layout->spacing = {6, 0};
    // The row length comes from the window's own tile limit, so grid and window agree. The number
    // in the heading above is written out and does not follow it.
    layout->constraintCount = SendFeedbackWindow::kMaxTiles;

    engine::GameObject* send = engine::GameObject::createUI("BtnSend", &f.body->transform());
    placeTop(send, 800, 96, 48, 48);
    // A radius of half the 96 height gives fully round ends.
    auto* sendImage = addImage(send, theme::kDivider, roundedSprite(654, 96, 48));
    auto* sendButton = send->addComponent<toolkit::Button>();
    sendButton->targetGraphic = sendImage;
    toolkit::Text* sendLabel = addLabel(send, "发送", theme::kBody, theme::kTextMuted);

    auto* window = f.root->addComponent<SendFeedbackWindow>();
    window->inputField = input;
    window->mTextNumCnt = counter;
    window->mBtnSendFeedback = sendButton;
    window->mImgBtn = sendImage;
    window->mTxtBtn = sendLabel;
    // In both pairs the first entry repeats the colour the label or button was built with, and the
    // second is the other look, white on primary. Change the build colours and the first entries
    // together, or the button will start in a look that is in neither pair.
    window->colors = {theme::kTextMuted, theme::kSurface};
    window->btnColors = {theme::kDivider, theme::kPrimary};
    window->mBtnReturn = f.back;
    window->mObjTemplate = engine::Template(buildPhotoTile);
    window->mGrid = &grid->transform();
    return f.root;
}

}  // namespace scene
