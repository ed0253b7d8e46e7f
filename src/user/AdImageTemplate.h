#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "toolkit/Button.h"
#include "toolkit/Image.h"

class SendFeedbackWindow;

// One photo slot of the feedback window: empty, a tap picks a photo through the host; holding a
// photo, it shows the thumbnail and the remove badge, and a tap removes it.
class AdImageTemplate : public engine::Component {
public:
    static constexpr float kThumbSize = 126;

    toolkit::RawImage* mImage = nullptr;
    engine::GameObject* mObjDel = nullptr;
    engine::GameObject* mObjEmpty = nullptr;  // the empty look, hidden once a photo is in
    toolkit::Button* mButton = nullptr;
    bool androidJavaClass = false;  // the app runs in a host that picks photos
    engine::Handle<SendFeedbackWindow> feedBackWindow;
    bool bLock = false;
    bool bHaveImage = false;
    // What the service named this photo once it was uploaded (kept so a retry sends it once).
    std::string uploadedName;

    void Init(bool hostAvailable, SendFeedbackWindow* window);
    void Awake() override;
    void onImagePath(const std::string& text);

    // The picked photo's file address.
    std::string photoAddress() const;

private:
    void Tap();
};
