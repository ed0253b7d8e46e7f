#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"
#include "engine/Template.h"
#include "toolkit/ScrollRect.h"

namespace Tools::UI {

// The fill action of a pooled row: data index, row object.
using FillAction = std::function<void(int, engine::GameObject*)>;

// One pooled row of the recycling list.
struct ScrollChild {
    engine::Handle<engine::GameObject> go;
    FillAction refresh_callBack;
    engine::RectTransform* rect_tr = nullptr;
};

// A recycling list on a scroll view (on the same object): only as many row objects as the view
// shows plus one exist, whatever the number of data rows; scrolling re-fills them, and only when
// the first visible data index changes. The content is anchored at the viewport's top and
// grows downwards; data row k sits h * k below row 0.
class UIScrollControl : public engine::Component {
public:
    toolkit::ScrollRect* scroll_rect = nullptr;  // found on the same object at first use
    toolkit::Scrollbar* scroll_bar = nullptr;    // optional, set in the layout
    std::vector<ScrollChild> all_child_list;
    int total_count = 0;
    int cur_index = 0;
    float start_content_pos = 0;
    float rect_high = 0;
    engine::Vector2 start_scrollChild_pos;
    engine::Vector2 start_content_size;
    bool is_start = false;

    // Rows of height h for `count` data rows in this control's own rectangle (the viewport).
    void OpenControl(const engine::Template& temp, int count, float h, FillAction fill);
    // The general form: the view height and the position of data row 0 given.
    void OpenControl(const engine::Template& temp, int count, float h, float viewHeight,
                     engine::Vector2 firstRowPos, FillAction fill);
    // Destroys the pooled rows and resets the scroll bar.
    void Clear();
    // Places pooled row i at data index cur_index + i and fills it.
    void RefreshLayout();
    // The scroll view moved: re-fill when the first visible data index changed.
    void OnScrollRect(engine::Vector2 normalized);

private:
    bool findScrollRect();
    bool listening_ = false;
};

}  // namespace Tools::UI
