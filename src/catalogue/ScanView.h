#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/BookJson.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "render/FolderCamera.h"
#include "route/RouteOutcome.h"
#include "toolkit/Button.h"
#include "toolkit/Image.h"
#include "ui/UIManager.h"

struct RegiUid;

// The scan screen "ScanView": the camera's picture, decoded for QR codes every 0.5 s. A book code
// opens the book's details; a service-point code opens the map with a route to that point. The
// camera runs only while the screen is shown.
class ScanView : public orvane::tessalyframe::UI::UIView_Screen {
public:
    static ScanView* I();

    static constexpr float kPacing = 0.5f;
    static constexpr const char* kBookPrefix = "?bookId=";
    static constexpr const char* kServicePrefix = "?serviceId=";
    static constexpr const char* kNoBook = "没有找到该图书的信息！";

    // Where the camera's frames come from (--camera): a picture or a folder of them; empty: no camera.
    static inline std::string cameraSource;

    toolkit::RawImage* cameraTexture = nullptr;
    engine::GameObject* mObjMask = nullptr;
    toolkit::Button* mBtnClose = nullptr;

    std::shared_ptr<toolkit::Sprite> data;  // the last grabbed frame
    bool isScan = false;
    float timer = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    // Decodes the last frame and acts on its payload.
    void DecodeQR(int width, int height);
    // The route to a service point (takes effect at once; kept only when drawn); the request's outcome.
    static RouteOutcome Road(const RegiUid& place, const std::string& uid);

private:
    engine::Routine loading();
    engine::Routine decodeAttempt();
    void stopCamera();
    void onBook(const std::optional<BookItemJson>& book);
    std::unique_ptr<render::FolderCamera> camera_;
    static inline engine::Handle<ScanView> cached_;
};
