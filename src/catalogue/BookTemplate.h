#pragma once

#include <memory>
#include <string>

#include "catalogue/BookJson.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "toolkit/Button.h"
#include "toolkit/Image.h"
#include "toolkit/Sprite.h"
#include "toolkit/Text.h"

// One row of the results list: cover, title, author/year/publisher and the number of holding
// locations. A tap opens the book's details. Rows are re-filled with other books while scrolling.
class BookTemplate : public engine::Component {
public:
    toolkit::Image* mIcon = nullptr;
    toolkit::Text* mTextName = nullptr;
    toolkit::Text* mTextAuthor = nullptr;
    toolkit::Text* mTextDesc = nullptr;
    toolkit::Button* mBtn = nullptr;
    std::shared_ptr<toolkit::Sprite> spriteDefault;
    BookItemJson bookJson;
    std::string strIcon;

    // "作 者：{author}  \n出版年：{pubdate}\n出版社：{publisher}", shared with the details window.
    static std::string authorText(const BookItemJson& book);

    void Awake() override;
    void Init(const BookItemJson& book);
    // Opens the details of the row's book; nothing for a record number that is not a decimal integer.
    void BookInfoClick();

private:
    engine::RoutineHandle coverLoad_;
};
