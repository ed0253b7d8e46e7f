#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Template.h"
#include "toolkit/Button.h"
#include "toolkit/Color.h"
#include "toolkit/Image.h"
#include "toolkit/InputField.h"
#include "toolkit/Sprite.h"
#include "toolkit/Text.h"
#include "ui/UIManager.h"

class AdImageTemplate;

// The feedback form: up to 200 characters of text, up to five photos picked through the host,
// and a send button that looks active once there is something to send. A send in flight takes no
// second tap; a failed one leaves the window open with its text and photos.
class SendFeedbackWindow : public orvane::tessalyframe::UI::UIView_Window {
public:
    static constexpr int MaxLimit = 200;
    static constexpr int kMaxTiles = 5;
    static constexpr int kMinText = 5;
    static constexpr const char* kSendFailed = "发送失败，请稍后重试";

    toolkit::InputField* inputField = nullptr;
    toolkit::Text* mTextNumCnt = nullptr;
    toolkit::Button* mBtnSendFeedback = nullptr;
    toolkit::Image* mImgBtn = nullptr;  // the send button's own image
    toolkit::Text* mTxtBtn = nullptr;
    std::array<std::shared_ptr<toolkit::Sprite>, 2> sprites;  // 0 inactive, 1 active look
    std::array<toolkit::Color, 2> colors{};                   // label colours, same indexing
    std::array<toolkit::Color, 2> btnColors{};                // the button image's tint, same indexing
    toolkit::Button* mBtnReturn = nullptr;
    engine::Template mObjTemplate;
    engine::Transform* mGrid = nullptr;
    std::vector<engine::Handle<AdImageTemplate>> adImageTemplates;
    bool jc = false;  // the app runs in a host that picks photos
    bool bLock = false;

    void Awake() override;
    void Start() override;

    void AddTemplate();
    void RemoveFeedBackItem(AdImageTemplate* tile);
    void SetBtnState();
    bool bNoneAdBtn() const;

    // Number of characters (not bytes) of the text typed.
    int textLength() const;
    int tileCount() const { return static_cast<int>(adImageTemplates.size()); }

private:
    bool canSend() const;
    void Send();
    // Uploads the next photo not yet uploaded, then the next, then posts the feedback itself.
    void SendNext();
    void PostFeedback();
    void SendFailed();
    // The smallest number not naming a live tile: tile names are the photos' file names and the
    // host's answer addresses, so two live tiles never share one.
    std::string FreeTileName() const;
};
