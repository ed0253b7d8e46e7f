#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/BookJson.h"
#include "engine/Math.h"
#include "toolkit/Text.h"

// The class browser's shared state and layout rules, and the text fitting that shortens a text to
// a number of lines with "..." (also used by the map screen's place rows). No instances.
class BookClassNoUtil {
public:
    BookClassNoUtil() = delete;

    static constexpr float gap = 16;
    static constexpr float posLeft = 175;
    static constexpr float posRigth = 495;

    // The class list, kept after the first reply that lists at least one class.
    static inline std::optional<ClassNoJson> classNoJson;
    // The class letter last chosen.
    static inline std::string clasNoValue;

    // A cell's place: column 0 or 1, below `previous` (the cell above, or the row's left cell for
    // column 1; none for the first row). Positions are cell centres, y down from the grid's top.
    struct Cell {
        engine::Vector3 position;
        float height = 0;
    };
    static engine::Vector3 modelPos(int column, const std::optional<Cell>& previous, float height);

    // `input` fitted into maxLine lines of the box of `text` (its font, size and width): unchanged
    // when it fits, else cut and ended with "...", keeping at least twice the font size free before
    // the ellipsis, and shortened further if the box's own line breaks would still need more lines.
    // `line` receives the lines it takes. The text's own content is left as it was.
    static std::string getValue(toolkit::Text& text, int maxLine, const std::string& input, int& line);
    // The same with the box given as font, size and width.
    static std::string getValue(std::string_view font, int fontSize, float boxWidth, int maxLine,
                                const std::string& input, int& line);
    // Sum of the glyph advances of `str` in that font and size (the faces that draw it), in pixels.
    static int GetFontlen(std::string_view fontType, int size, std::string_view str);

    static void reset();
};
