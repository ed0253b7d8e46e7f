/*
 * Builds the scanner screen in layers, each drawn over the one before: the camera picture, a mask
 * with a waiting text, the viewfinder and hint, then the top bar. The mask therefore hides the
 * picture but leaves the return button visible and within reach. ScanView receives the picture,
 * the mask and the button through its fields.
 */
#include "catalogue/ScanView.h"
#include "scene/catalogue/CatalogueLayout.h"
#include "scene/catalogue/CatalogueScreens.h"
#include "scene/ui/Theme.h"
#include "scene/ui/Widgets.h"

namespace scene {

using namespace catalogue;

engine::GameObject* buildScanView(engine::Transform* parent) {
    engine::GameObject* root = fullObject("ScanView", parent);
    addImage(root, toolkit::Color::rgb(0x111111));
    auto* view = root->addComponent<ScanView>();
    engine::GameObject* picture = uiObject("Camera", &root->transform(), {0, 0}, {1334, 750});
    view->cameraTexture = picture->addComponent<toolkit::RawImage>();
    view->cameraTexture->raycastTarget = false;

    engine::GameObject* mask = fullObject("Mask", &root->transform());
    addImage(mask, toolkit::Color::rgb(0x111111));
    textBox("Text", &mask->transform(), {0, 0}, {600, 60}, "正在打开相机…", theme::kBody, toolkit::Color{255, 255, 255, 200},
            toolkit::TextAnchor::MiddleCenter);
    view->mObjMask = mask;

    // The viewfinder's corners and the hint under it.
    const float half = 240;
    // Bit 0 of i picks the right side, bit 1 the upper one. For i = 2 the signs are -1 and 1: the
    // flat bar is centred at (-210, 300), the upright one at (-240, 270), and both reach the
    // corner (-240, 300). The frame is centred at y = 60, so its lower edge is at -180, above the
    // hint.
    for (int i = 0; i < 4; ++i) {
        const float sx = (i % 2) ? 1.0f : -1.0f;
        const float sy = (i / 2) ? 1.0f : -1.0f;
        auto* across = addImage(uiObject("CornerH" + std::to_string(i), &root->transform(),
                                         {sx * (half - 30), 60 + sy * half}, {60, 8}), theme::kPrimary);
        across->raycastTarget = false;
        auto* down = addImage(uiObject("CornerV" + std::to_string(i), &root->transform(),
                                       {sx * half, 60 + sy * (half - 30)}, {8, 60}), theme::kPrimary);
        down->raycastTarget = false;
    }
    textBox("Hint", &root->transform(), {0, -240}, {640, 50}, "将二维码放入框内，即可自动扫描", theme::kLabel,
            toolkit::colors::white, toolkit::TextAnchor::MiddleCenter);

    engine::GameObject* bar = topObject("TopBar", &root->transform(), 0, {750, 104});
    view->mBtnClose = iconButton("BtnClose", &bar->transform(), {-327, 0}, 80, theme::icon::kBack, toolkit::colors::white);
    textBox("Title", &bar->transform(), {0, 0}, {400, 60}, "扫一扫", theme::kTitle, toolkit::colors::white,
            toolkit::TextAnchor::MiddleCenter);
    return root;
}

}  // namespace scene
