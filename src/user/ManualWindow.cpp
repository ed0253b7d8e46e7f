/*
 * Runs the manual's question list and entry panel from two requests. Start posts for the list, and
 * RefreshUI turns each returned entry into a row. A tap on a row comes back through
 * ManualWindow::I() to RefreshInfo, which posts for that entry and switches to the panel. Replies
 * arrive later, so the request callbacks hold a Handle and give up when the window is gone.
 */
#include "user/ManualWindow.h"

#include "engine/SceneInstance.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "platform/Log.h"
#include "user/ReplyDecode.h"
#include "user/UserWindows.h"

ManualWindow* ManualWindow::I() {
    return engine::sceneInstance(cached_);
}

void ManualWindow::Awake() {
    mBtnReturn->onClick.AddListener([] { userwindows::close("ManualWindow"); });
    engine::Handle<ManualWindow> self = this;
    mBtnClose->onClick.AddListener([self] {
        if (self)
            self->ShowInfo(false);
    });
    ShowInfo(false);
}

void ManualWindow::Start() {
    NoticeReq page;
    page.pageNum = 1;
    page.pageSize = 1;
    engine::Handle<ManualWindow> self = this;
    HttpRequest::PostJson(this, HttpRequest::header(), UrlUtil::urlManual(), page,
                          [self](HttpRequest::ResponseEnum outcome, const std::string& text) {
                              if (!self || outcome != HttpRequest::ResponseEnum::Success)
                                  return;
                              // Text that does not decode gives none and is logged by decodeReply,
                              // and the list then stays as it is.
                              if (auto reply = decodeReply<ManualResp>(text, "manual list"))
                                  self->RefreshUI(reply->data.content);
                          });
}

void ManualWindow::ShowInfo(bool shown) {
    mObjInfo->setActive(shown);
    // The list object may be unset, in which case only the panel is switched.
    if (mObjList != nullptr)
        mObjList->setActive(!shown);
}

// Rows are appended and nothing clears earlier ones, so a second call would add to the list
// instead of replacing it.
void ManualWindow::RefreshUI(const std::vector<ManualItemJs>& entries) {
    for (const ManualItemJs& entry : entries) {
        engine::GameObject* line = manualItem.instantiate(layoutGroup);
        // Switched on explicitly, so the row shows even when it is copied from an inactive
        // template.
        line->setActive(true);
        if (auto* item = line->getComponent<ManualItem>())
            item->Init(entry);
    }
}

// Only the entry's id goes into the request; title and content come from the reply. The panel
// opens after the reply has decoded, so on a failure the list simply stays in view.
void ManualWindow::RefreshInfo(const ManualItemJs& entry) {
    ManualMoreReq request;
    request.manualId = entry.id;
    engine::Handle<ManualWindow> self = this;
    HttpRequest::PostJson(this, HttpRequest::header(), UrlUtil::urlManualInfo(), request,
                          [self](HttpRequest::ResponseEnum outcome, const std::string& text) {
                              if (!self || outcome != HttpRequest::ResponseEnum::Success)
                                  return;
                              platform::Log::info("result:" + text);
                              auto reply = decodeReply<ManualMoreResp>(text, "manual entry");
                              if (!reply)
                                  return;
                              self->ShowInfo(true);
                              self->mTextTitle->setText("Q:" + reply->data.title);
                              self->mTextContent->setText("A:" + reply->data.content);
                          });
}

void ManualItem::Init(const ManualItemJs& entry) {
    mTextContent->setText(entry.title);
    // The entry is copied into the listener, since the decoded reply it comes from is gone once
    // the list has been built.
    mButton->onClick.AddListener([entry] {
        if (ManualWindow* window = ManualWindow::I())
            window->RefreshInfo(entry);
    });
}
