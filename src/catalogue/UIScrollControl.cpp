/*
 * Shows a long list with a small pool of row objects that are moved and refilled during scrolling.
 * The short OpenControl sizes the content and calls the general form, which builds the pool and
 * listens to the scroll view. OnScrollRect turns the content's offset into the first visible data
 * index, and RefreshLayout places and fills the pool from there. RefreshLayout relies on
 * cur_index, rect_high and start_scrollChild_pos, so these are set before it runs.
 */
#include "catalogue/UIScrollControl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Log.h"

namespace Tools::UI {

namespace {

constexpr const char* kNoScrollRect = "ScrollRect组件错误";

}  // namespace

bool UIScrollControl::findScrollRect() {
    if (scroll_rect == nullptr)
        scroll_rect = gameObject().getComponent<toolkit::ScrollRect>();
    if (scroll_rect == nullptr || scroll_rect->content == nullptr) {
        platform::Log::error(kNoScrollRect);
        return false;
    }
    return true;
}

void UIScrollControl::OpenControl(const engine::Template& temp, int count, float h, FillAction fill) {
    if (!is_start) {
        if (!findScrollRect())
            return;
        auto* own = dynamic_cast<engine::RectTransform*>(&transform());
        // Measured until a list has been opened once, then kept. Without a rectangle the size is
        // 0, and the general form below makes no rows.
        start_content_size = own ? own->rect().size() : engine::Vector2{0, 0};
    }
    // Needed here although the general form clears too: with a count of 0 that one returns before
    // its own Clear, and the old rows would stay.
    Clear();
    // The content is at least as high as the view: 2 rows of 301 give 602, which becomes 1000 in a
    // view of 1000.
    const float total = std::max(static_cast<float>(count) * h, start_content_size.y);
    engine::RectTransform* content = scroll_rect->content;
    content->setAnchors({0.5f, 1}, {0.5f, 1});
    content->setPivot({0.5f, 1});
    content->setSizeDelta({start_content_size.x, total});
    content->setAnchoredPosition({0, 0});
    // Half a row down puts a row with its pivot in the middle flush with the content's top: -150.5
    // for a height of 301.
    OpenControl(temp, count, h, start_content_size.y, {0, -h / 2}, std::move(fill));
}

void UIScrollControl::OpenControl(const engine::Template& temp, int count, float h, float viewHeight,
                                  engine::Vector2 firstRowPos, FillAction fill) {
    if (!temp) {
        platform::Log::error("参数有误,_temp_obj == null");
        return;
    }
    if (count < 1 || h <= 0 || viewHeight <= 0) {
        if (scroll_bar)
            scroll_bar->gameObject().setActive(false);
        total_count = 0;
        return;
    }
    if (!findScrollRect())
        return;
    Clear();
    // The extra row fills the gap when the first one is partly scrolled out: a view of 1000 with
    // rows of 301 gives 4 + 1 = 5, and a list of 3 gives 3.
    const int pool = std::min(static_cast<int>(std::ceil(viewHeight / h)) + 1, count);
    for (int i = 0; i < pool; ++i) {
        engine::GameObject* row = temp.instantiate(&scroll_rect->content->transform());
        row->setName("cell_" + std::to_string(i));
        row->transform().setParent(&scroll_rect->content->transform(), false);
        row->transform().setLocalRotation(engine::Quaternion::identity());
        row->transform().setLocalScale({1, 1, 1});
        row->setActive(true);
        auto* rect = dynamic_cast<engine::RectTransform*>(&row->transform());
        if (rect) {
            rect->setAnchors({0.5f, 1}, {0.5f, 1});
        }
        all_child_list.push_back({row, fill, rect});
    }
    rect_high = h;
    total_count = count;
    cur_index = 0;
    start_scrollChild_pos = firstRowPos;
    if (scroll_bar)
        scroll_bar->gameObject().setActive(count > pool);
    RefreshLayout();
    // Added once per control; a second listener after reopening would handle each scroll twice.
    if (!listening_) {
        scroll_rect->onValueChanged.AddListener([this](engine::Vector2 v) { OnScrollRect(v); });
        listening_ = true;
    }
    // The offset that counts as unscrolled; OnScrollRect measures from it.
    start_content_pos = scroll_rect->content->anchoredPosition().y;
    is_start = true;
}

void UIScrollControl::Clear() {
    for (ScrollChild& child : all_child_list)
        if (child.go)
            child.go->destroy();
    all_child_list.clear();
    if (scroll_bar)
        scroll_bar->SetValue(0);
}

void UIScrollControl::RefreshLayout() {
    for (size_t i = 0; i < all_child_list.size(); ++i) {
        ScrollChild& child = all_child_list[i];
        // Pooled row i shows data row cur_index + i. With cur_index 2, a height of 301 and a start
        // of -150.5, the first pooled row sits at -150.5 - 602 = -752.5.
        const int k = cur_index + static_cast<int>(i);
        if (child.rect_tr) {
            child.rect_tr->setAnchoredPosition(
                {start_scrollChild_pos.x, start_scrollChild_pos.y - rect_high * static_cast<float>(k)});
            engine::Vector3 p = child.rect_tr->localPosition();
            child.rect_tr->setLocalPosition({p.x, p.y, 0});
        }
        if (child.refresh_callBack && child.go)
            child.refresh_callBack(k, child.go.get());
    }
}

void UIScrollControl::OnScrollRect(engine::Vector2) {
    // Scroll events that arrive while the pool is empty, as after a search without hits, are
    // ignored.
    if (!is_start || scroll_rect == nullptr || rect_high <= 0 || all_child_list.empty())
        return;
    const float moved = scroll_rect->content->anchoredPosition().y - start_content_pos;
    const int last = total_count - static_cast<int>(all_child_list.size());
    // An offset of 650 with rows of 301 gives index 2. Pulling past the top gives 0, and with 100
    // rows and a pool of 5 the index stops at 95, so the last pooled row shows data row 99.
    const int k0 = std::clamp(static_cast<int>(moved / rect_high), 0, std::max(last, 0));
    if (k0 == cur_index)
        return;
    cur_index = k0;
    RefreshLayout();
}

}  // namespace Tools::UI
