/*
 * Fills a report row's labels in order, ignoring values beyond the last label, and raises the
 * final row's separator.
 */
#include "user/ReportItem.h"

#include "engine/RectTransform.h"

void ReportItem::Init(const std::vector<std::string>& values, bool isEnd) {
    for (size_t i = 0; i < mTexts.size(); ++i)
        mTexts[i]->setText(i < values.size() ? values[i] : std::string());
    if (isEnd && mImgLine != nullptr) {
        if (auto* rect = mImgLine->rectTransform())
            rect->setOffsetMin({0, 5.5f});
    }
}
