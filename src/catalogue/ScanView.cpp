/*
 * Shows the camera picture, looks for a QR code in it and opens what the code names. OnEnable
 * starts loading, which opens the camera a frame later and sets isScan; while that is set,
 * FixedUpdate starts a decodeAttempt each time kPacing has passed. An attempt grabs one frame into
 * data, shows it and passes it to DecodeQR, which picks the book or the service-point path by the
 * text's prefix. A book is fetched from the service first and arrives in onBook, with the camera
 * already off. OnDisable also ends scanning.
 */
#include "catalogue/ScanView.h"

#include "app/ButtonList_Bottom.h"
#include "catalogue/BookDetailsWindow.h"
#include "catalogue/RetrieveUtil.h"
#include "engine/Scene.h"
#include "engine/SceneInstance.h"
#include "map/MapUtil.h"
#include "mapview/ModelDragEvent.h"
#include "platform/Log.h"
#include "platform/QrCode.h"
#include "places/PlaceRoute.h"
#include "ui/TotalViewMgr.h"

namespace UI = orvane::tessalyframe::UI;

namespace {

// The tab bar shows the screen that a code opened as its own tab.
void lightTab(int tab) {
    // An index past the end of the bar's items is ignored, so a bar with fewer tabs is left as it
    // is.
    if (ButtonList_Bottom* bar = ButtonList_Bottom::I(); bar && tab < static_cast<int>(bar->items.size()))
        bar->UpdateListState(bar->items[static_cast<size_t>(tab)]);
}

// Removes every occurrence of part, not just a leading one: "?bookId=123" without "?bookId=" gives
// "123". part must not be empty, since an empty string is found at 0 each time and the loop would
// not end.
std::string without(std::string text, const std::string& part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part))
        text.erase(at, part.size());
    return text;
}

}  // namespace

ScanView* ScanView::I() {
    return engine::sceneInstance(cached_);
}

void ScanView::Awake() {
    if (mBtnClose)
        mBtnClose->onClick.AddListener([] {
            if (UI::UIManager* manager = UI::UIManager::I())
                manager->CreateScreen("MainScreen", true);
            lightTab(ButtonList_Bottom::kHome);
        });
    // Portrait phone, landscape sensor: the picture turns, the mask does not.
    if (cameraTexture)
        cameraTexture->transform().setLocalRotation(engine::Quaternion::euler({0, 0, -90}));
}

// The mask covers the picture until decodeAttempt has a first frame to show.
void ScanView::OnEnable() {
    if (mObjMask)
        mObjMask->setActive(true);
    startRoutine(loading());
}

void ScanView::OnDisable() {
    // The camera never runs behind another screen.
    stopCamera();
}

engine::Routine ScanView::loading() {
    // The size is given before the quarter turn set in Awake, so 1334 by 750 appears 750 wide and
    // 1334 high.
    if (cameraTexture)
        if (auto* rect = cameraTexture->rectTransform())
            rect->setSizeDelta({1334, 750});
    co_await engine::NextFrame{};
    // Leaving here keeps isScan false, so FixedUpdate starts no attempts and the mask stays up.
    if (!scene().application().hasCameraPermission() || cameraSource.empty())
        co_return;
    // Opening the source may throw; the error is logged and the screen stays up without a picture.
    try {
        camera_ = std::make_unique<render::FolderCamera>(cameraSource);
    } catch (const std::exception& e) {
        platform::Log::error(e.what());
        co_return;
    }
    // Set after the camera exists. With timer at 0 the first attempt comes a full interval later.
    isScan = true;
    timer = 0;
}

// Can run twice for one code, after the payload is handled and again from OnDisable; the second
// call changes nothing. The last frame stays in data.
void ScanView::stopCamera() {
    camera_.reset();
    isScan = false;
}

void ScanView::FixedUpdate() {
    if (!isScan)
        return;
    timer += static_cast<float>(engine::Time::kFixedDeltaTime);
    if (timer > kPacing) {
        timer = 0;
        startRoutine(decodeAttempt());
    }
}

engine::Routine ScanView::decodeAttempt() {
    if (camera_) {
        // With no frame to be had, the mask and the picture stay as they were.
        data = camera_->grab();
        if (data) {
            if (mObjMask)
                mObjMask->setActive(false);
            if (cameraTexture)
                cameraTexture->texture = data;
            DecodeQR(data->width, data->height);
        }
    }
    co_await engine::EndOfFrame{};
}

void ScanView::DecodeQR(int width, int height) {
    if (!data)
        return;
    // The last argument is the length of a row in bytes at four bytes a pixel: 1334 pixels make
    // 5336.
    const std::optional<std::string> text = platform::decodeQr(data->rgba.data(), width, height, width * 4);
    if (!text)
        return;
    // Cleared before the payload is acted on, so that FixedUpdate starts no further attempt for
    // the same code meanwhile.
    isScan = false;
    // rfind with position 0 looks at the start of the text alone, so this is a "starts with" test.
    if (text->rfind(kBookPrefix, 0) == 0) {
        const std::optional<int64_t> recno = RetrieveUtil::parseRecno(without(*text, kBookPrefix));
        if (!recno)
            return;
        // The lambda may hold this because the request belongs to this component and ends with it.
        RetrieveUtil::BookDetail(this, "", *recno, [this](const std::optional<BookItemJson>& book) { onBook(book); });
        stopCamera();
    } else if (text->rfind(kServicePrefix, 0) == 0) {
        const std::string uid = without(*text, kServicePrefix);
        // For a uid that MapUtil does not know, no screen is opened and just the camera is
        // stopped.
        if (std::optional<RegiUid> place = MapUtil::strNodeInfo(uid)) {
            if (UI::UIManager* manager = UI::UIManager::I())
                manager->CreateScreen("LocaltionScreen", true);
            if (ButtonList_Bottom* bar = ButtonList_Bottom::I())
                bar->SetLight(true);
            lightTab(ButtonList_Bottom::kMap);
            if (ModelDragEvent* drag = ModelDragEvent::I()) {
                drag->MoveTo(uid);
                drag->DingWei(uid);
            }
            Road(*place, uid);
        }
        stopCamera();
    }
}

// Goes to the home screen whether or not the book was found, so the details window or the message
// appears over it.
void ScanView::onBook(const std::optional<BookItemJson>& book) {
    UI::UIManager* manager = UI::UIManager::I();
    if (manager)
        manager->CreateScreen("MainScreen", true);
    lightTab(ButtonList_Bottom::kHome);
    if (!book) {
        // Scanning resumes when the scan screen is shown again: the camera stays off behind the home screen.
        if (TotalViewMgr* toast = TotalViewMgr::I())
            toast->ShowTotal(kNoBook);
        return;
    }
    // Stored before the window is created, so the book is in place for code that reads it while
    // the window opens.
    RetrieveUtil::currentBookJson = book;
    if (manager)
        manager->CreateWindow("BookDetailsWindow");
    if (BookDetailsWindow* details = BookDetailsWindow::I())
        details->RefreshList(book);
}

RouteOutcome ScanView::Road(const RegiUid& place, const std::string& uid) {
    // The same route start as a place row's "到这去": the place's name and floor on the panel.
    return startPlaceRoute(PlaceTarget{uid, place.floor, place.name, place.urlImg});
}
