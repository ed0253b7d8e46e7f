/*
 * The option list is built afresh at each opening and destroyed at closing; list_ tells whether
 * one is open. A tap on the drop-down toggles it, and a tap on an option runs that item's
 * listener, which closes the list and then sets the value. Moving the focus elsewhere closes it
 * too, through OnDeselect. Each change of value_ ends in RefreshShownValue, which reads the option
 * at that index, so the index has to fit the options by then.
 */
#include "toolkit/Dropdown.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "toolkit/Canvas.h"
#include "toolkit/Image.h"

namespace toolkit {

void Dropdown::SetValueWithoutNotify(int v) {
    // With 3 options a 7 becomes 2 and a -1 becomes 0. No options is a case of its own, since
    // clamp needs an upper bound that is not below the lower.
    value_ = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::setValue(int v) {
    const int before = value_;
    SetValueWithoutNotify(v);
    // Compared after clamping: with 3 options and the last one chosen, setValue(9) leaves 2 and
    // fires nothing.
    if (value_ != before) {
        onValueChanged.Invoke(value_);
    }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) {
        options.push_back({t});
    }
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (captionText != nullptr) {
        captionText->setText(options.empty() ? std::string() : options[static_cast<size_t>(value_)].text);
    }
}

void Dropdown::Show() {
    if (list_ || !IsInteractable()) {
        return;
    }
    auto* own = dynamic_cast<engine::RectTransform*>(&gameObject().transform());
    engine::GameObject* list = engine::GameObject::createUI("Dropdown List", own);
    auto* lrt = dynamic_cast<engine::RectTransform*>(&list->transform());
    const float height = itemHeight * static_cast<float>(options.size());
    // The list hangs below the drop-down, as wide as it.
    lrt->setAnchors({0, 0}, {1, 0});
    lrt->setPivot({0.5f, 1});
    lrt->setSizeDelta({0, height});
    lrt->setAnchoredPosition({0, 0});
    list->addComponent<Image>()->color = listColor;
    for (size_t i = 0; i < options.size(); ++i) {
        engine::GameObject* item = engine::GameObject::createUI("Item " + std::to_string(i), lrt);
        auto* irt = dynamic_cast<engine::RectTransform*>(&item->transform());
        irt->setAnchors({0, 1}, {1, 1});
        irt->setPivot({0.5f, 1});
        irt->setSizeDelta({0, itemHeight});
        // With an itemHeight of 60, item 2 starts 120 units below the top of the list.
        irt->setAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
        auto* bg = item->addComponent<Image>();
        bg->color = static_cast<int>(i) == value_ ? Color{230, 230, 230, 255} : listColor;
        engine::GameObject* label = engine::GameObject::createUI("Item Label", irt);
        stretchToParent(*label);
        auto* text = label->addComponent<Text>();
        text->setText(options[i].text);
        text->supportRichText = false;
        text->fontSize = itemFontSize;
        text->color = itemTextColor;
        text->alignment = TextAnchor::MiddleCenter;
        text->raycastTarget = false;
        auto* button = item->addComponent<Button>();
        button->targetGraphic = bg;
        const int index = static_cast<int>(i);
        engine::Handle<Dropdown> self(this);
        button->onClick.AddListener([self, index] {
            if (Dropdown* d = self.get()) {
                // Closing comes first, so listeners of onValueChanged find the list already shut.
                d->Hide();
                d->setValue(index);
            }
        });
    }
    // The open list goes to the top of its canvas, so it is drawn and touched above its neighbours.
    engine::GameObject* root = &gameObject();
    while (root->parent() != nullptr) {
        root = root->parent();
    }
    // Place and size are measured while the list still hangs from the drop-down, because its
    // anchors mean something else under the root. Afterwards both anchors are one point, which
    // makes sizeDelta the whole size, and the pivot at the top centre makes topCentre the point to
    // place.
    engine::Vector3 corners[4];
    lrt->worldCorners(corners);
    const engine::Vector3 topCentre = (corners[1] + corners[2]) * 0.5f;
    const engine::Vector2 worldSize{(corners[2] - corners[1]).magnitude(),
                                    (corners[1] - corners[0]).magnitude()};
    list->transform().setParent(&root->transform(), false);
    lrt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    lrt->setSizeDelta(worldSize);
    lrt->setPosition(topCentre);
    list_ = list;
}

void Dropdown::Hide() {
    if (engine::GameObject* list = list_.get()) {
        list->setActive(false);
        engine::destroy(list);
    }
    list_.reset();
}

void Dropdown::OnDeselect() {
    engine::GameObject* list = list_.get();
    EventSystem* es = EventSystem::current();
    engine::GameObject* now = es != nullptr ? es->selected() : nullptr;
    // The event system stores the new selection before it calls OnDeselect, so selected() is
    // already the object just touched.
    for (engine::GameObject* g = now; g != nullptr; g = g->parent()) {
        if (g == list) {
            return;  // an option of the list was touched: it chooses and closes the list itself
        }
    }
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData& /*e*/) {
    if (isExpanded()) {
        Hide();
    } else {
        Show();
    }
}

}  // namespace toolkit
