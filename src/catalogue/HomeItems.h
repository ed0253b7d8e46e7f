#pragma once

#include <string>

#include "engine/Component.h"
#include "toolkit/Button.h"
#include "toolkit/Text.h"

// One search chip: its text, 50 wider than the text. A book chip searches the catalogue for its
// text under the type it was last searched as; a place chip belongs to the place search.
class HotItem : public engine::Component {
public:
    toolkit::Text* mTextName = nullptr;
    toolkit::Button* mBtn = nullptr;
    bool bBooks = true;

    float width() const { return _fWidth; }
    // Sets the text and sizes the chip to it.
    void Init(const std::string& name);
    void Awake() override;

private:
    void OnClick();
    float _fWidth = 50;
};

// A featured-book tile: shows at most five characters of its title and author, searches for the
// whole title.
class BookItem : public engine::Component {
public:
    toolkit::Text* mTextName = nullptr;
    toolkit::Text* mAuthorName = nullptr;
    toolkit::Button* mBtn = nullptr;
    std::string bookName;
    std::string authorName;

    static constexpr int kShown = 5;
    // The first five characters and "..." for a longer text.
    static std::string shorten(const std::string& text);

    void Awake() override;
};
