#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/UIManager.h"

// The user centre's views as a designer would build them.
//
//   MineInfoView        screen "MineInfoScreen": header card (avatar "BtnHeader", name), the
//                       menu card (通知公告, 意见反馈, 使用手册, 使用报告, 设置, 关于我们)
//   NoticeWindow        title bar, "List" (scroll of FeedbackTemplate lines and the closing
//                       line), "Info" (the detail panel with "关闭")
//   SendFeedbackWindow  title bar, text box with its counter, "Grid" of photo tiles, "发送"
//   ManualWindow        title bar, "List" of questions, "Info" (Q:/A: with "关闭")
//   UseReportWindow     title bar, the period selector (使用时长, 图书检索, 场馆检索), three panels
//   SettingWindow       title bar, the reader account form, the password panel
//   AountMineWindow     title bar, the app, its version and its libraries
namespace scene {

engine::GameObject* buildMineInfoScreen(engine::Transform* parent);
engine::GameObject* buildNoticeWindow(engine::Transform* parent);
engine::GameObject* buildSendFeedbackWindow(engine::Transform* parent);
engine::GameObject* buildManualWindow(engine::Transform* parent);
engine::GameObject* buildUseReportWindow(engine::Transform* parent);
engine::GameObject* buildSettingWindow(engine::Transform* parent);
engine::GameObject* buildAountMineWindow(engine::Transform* parent);

// The manager's entries of the personal screen and its windows.
std::vector<orvane::tessalyframe::UI::Template> userTemplates();

}  // namespace scene
