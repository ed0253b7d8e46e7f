/*
 * Fetches the notices, builds their rows and shows the full text of one. Start posts through
 * NoticeUtil and passes the outcome to RefreshUI; a tap on a row comes back to RefreshInfoUI,
 * which posts for that notice's text. ShowInfo switches between list and panel, and the reply
 * callbacks hold a Handle because the window may be gone by then.
 */
#include "user/NoticeWindow.h"

#include "engine/SceneInstance.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "user/FeedbackTemplate.h"
#include "user/NoticeUtil.h"
#include "user/ReplyDecode.h"
#include "user/UserWindows.h"

NoticeWindow* NoticeWindow::I() {
    return engine::sceneInstance(cached_);
}

void NoticeWindow::Awake() {
    ShowInfo(false);
    mBtnReturn->onClick.AddListener([] { userwindows::close("NoticeWindow"); });
    engine::Handle<NoticeWindow> self = this;
    mBtnClose->onClick.AddListener([self] {
        if (self)
            self->ShowInfo(false);
    });
}

void NoticeWindow::Start() {
    NoticeReq request;
    request.pageNum = 1;
    request.pageSize = kPageSize;
    engine::Handle<NoticeWindow> self = this;
    // The success flag can be ignored: a failure brings an empty list, for which RefreshUI falls
    // back to the kept notices.
    NoticeUtil::GetMsg(this, request, [self](bool, const std::vector<MessageItem>& list) {
        if (self)
            self->RefreshUI(list);
    });
}

void NoticeWindow::ShowInfo(bool shown) {
    mObjInfoUI->setActive(shown);
    if (mObjList != nullptr)
        mObjList->setActive(!shown);
}

void NoticeWindow::RefreshUI(const std::vector<MessageItem>& list) {
    // Counting down keeps the remaining indexes valid if a destroyed row leaves its parent at
    // once, and hiding each row first keeps it out of sight if it does not.
    for (int i = layoutGroup->childCount() - 1; i >= 0; --i) {
        engine::GameObject& line = layoutGroup->child(i)->gameObject();
        line.setActive(false);
        line.destroy();
    }
    // After a good reply with no notices the kept list is empty too, so only the closing line
    // appears.
    const std::vector<MessageItem>& notices = list.empty() ? NoticeUtil::getJsons() : list;
    // The service lists oldest first: the newest comes out on top.
    for (size_t i = notices.size(); i-- > 0;) {
        engine::GameObject* line = mObjTemplateInfo.instantiate(layoutGroup);
        line->setActive(true);
        // The name is the index in the service's order: three notices give rows 2, 1, 0, and the
        // closing line is named 3.
        line->setName(std::to_string(i));
        if (auto* item = line->getComponent<FeedbackTemplate>())
            item->Init(notices[i]);
    }
    engine::GameObject* end = mObjTemplateNone.instantiate(layoutGroup);
    end->setActive(true);
    end->setName(std::to_string(notices.size()));
}

void NoticeWindow::RefreshInfoUI(const MessageItem& notice) {
    ShowInfo(true);
    // The panel is already open while the request runs, so the text is cleared to keep the
    // previous notice from showing meanwhile.
    mTextContent->setText("");
    NoticeMore request;
    request.noticeId = notice.noticeId;
    request.noticeType = notice.noticeType;
    engine::Handle<NoticeWindow> self = this;
    HttpRequest::PostJson(this, HttpRequest::header(), UrlUtil::urlNoticeInfo(), request,
                          [self](HttpRequest::ResponseEnum outcome, const std::string& text) {
                              if (!self)
                                  return;
                              std::optional<NoticeMoreResp> reply;
                              if (outcome == HttpRequest::ResponseEnum::Success)
                                  reply = decodeReply<NoticeMoreResp>(text, "notice");
                              // A failed request and an undecodable reply both end here, and the
                              // visitor is taken back to the list.
                              if (!reply) {
                                  self->ShowInfo(false);
                                  return;
                              }
                              self->mTextContent->setText(reply->data.message);
                          });
}
