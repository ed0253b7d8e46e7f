#pragma once

#include <string_view>

#include "toolkit/Color.h"

// The app's looks, written down once: one palette, one type scale and the icon glyphs. Every
// screen, window and overlay builder takes its colours and sizes from here.
namespace scene::theme {

using toolkit::Color;

// Palette.
inline constexpr Color kPrimary = Color::rgb(0x337AE9);      // selected controls, links, the route
inline constexpr Color kPrimarySoft = Color::rgb(0xE6EFFD);  // the selected tab's pill, chips
inline constexpr Color kText = Color::rgb(0x333333);         // titles and body text
inline constexpr Color kTextMuted = Color::rgb(0x8A8F99);    // captions, unselected tabs
inline constexpr Color kSurface = Color::rgb(0xFFFFFF);      // cards, bars, buttons
inline constexpr Color kBackground = Color::rgb(0xF2F3F5);   // behind everything
inline constexpr Color kDivider = Color::rgb(0xE3E5EA);      // hairlines, neutral buttons
inline constexpr Color kSuccess = Color::rgb(0x2BA471);      // route start
inline constexpr Color kDanger = Color::rgb(0xE5484D);       // route end, errors
inline constexpr Color kScrim{0, 0, 0, 140};                 // behind a modal card
inline constexpr Color kToast{0, 0, 0, 190};

// Type scale, in design pixels (the screen is 750 wide).
inline constexpr int kTitle = 36;
inline constexpr int kBody = 30;
inline constexpr int kLabel = 26;
inline constexpr int kCaption = 22;

// Icon sizes and the icon font (Material Icons, drawn as glyphs).
inline constexpr std::string_view kIconFont = "Material Icons";
inline constexpr int kIconSmall = 36;
inline constexpr int kIcon = 48;

// Sizes of the shell.
inline constexpr float kTabBarHeight = 120;

// Icon glyphs (UTF-8 of the font's code points).
namespace icon {
inline constexpr std::string_view kHome = "\uE88A";
inline constexpr std::string_view kMap = "\uE55B";
inline constexpr std::string_view kScan = "\uF206";
inline constexpr std::string_view kPerson = "\uE7FD";
inline constexpr std::string_view kSearch = "\uE8B6";
inline constexpr std::string_view kMyLocation = "\uE55C";
inline constexpr std::string_view kLayers = "\uE53B";
inline constexpr std::string_view kView3d = "\uE84D";
inline constexpr std::string_view kNavigation = "\uE55D";
inline constexpr std::string_view kPlace = "\uE55F";
inline constexpr std::string_view kClose = "\uE5CD";
inline constexpr std::string_view kBack = "\uE5C4";
inline constexpr std::string_view kLocationOff = "\uE0C7";
inline constexpr std::string_view kRefresh = "\uE5D5";
inline constexpr std::string_view kExplore = "\uE87A";
inline constexpr std::string_view kNotifications = "\uE7F4";
inline constexpr std::string_view kFeedback = "\uE87F";
inline constexpr std::string_view kMenuBook = "\uEA19";
inline constexpr std::string_view kBarChart = "\uE26B";
inline constexpr std::string_view kSettings = "\uE8B8";
inline constexpr std::string_view kInfo = "\uE88E";
inline constexpr std::string_view kChevronRight = "\uE5CC";
inline constexpr std::string_view kAddPhoto = "\uE439";
inline constexpr std::string_view kCancel = "\uE5C9";
inline constexpr std::string_view kCampaign = "\uEF49";
inline constexpr std::string_view kForum = "\uE0BF";
inline constexpr std::string_view kHelp = "\uE8FD";
inline constexpr std::string_view kLock = "\uE897";
}  // namespace icon

}  // namespace scene::theme
