/*
 * Asks fontconfig for the best match to a family name and accepts it only if the face carries that
 * name, ignoring case. The fallback family goes through the same search, and its result is kept
 * for later calls.
 */
#include "toolkit/FontLookup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace toolkit {

namespace {

bool sameFamily(std::string_view a, std::string_view b) {
    // With both ends given, names of unequal length simply differ. The unsigned cast is needed
    // because tolower is undefined for negative values other than EOF.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

FontFile findFontFile(std::string_view family) {
    // fontconfig's caches are released at exit so leak checkers see a clean run.
    struct Session {
        Session() { FcInit(); }
        ~Session() { FcFini(); }
    };
    static Session session;
    FontFile found;
    if (family.empty()) {
        return found;
    }
    const std::string name(family);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // FcFontMatch expects a pattern that both substitution steps have already filled in.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match != nullptr) {
        // fontconfig always offers some face; keep it only if one of its family names is the one asked.
        FcChar8* value = nullptr;
        // A face can carry several family names, for instance in different languages, so each is
        // tried until the index runs out.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
            if (sameFamily(reinterpret_cast<const char*>(value), name)) {
                FcChar8* file = nullptr;
                int index = 0;
                if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                    FcPatternGetInteger(match, FC_INDEX, 0, &index);
                    // The strings belong to the match pattern, so they are copied before it is
                    // destroyed.
                    found.path = reinterpret_cast<const char*>(file);
                    found.index = index;
                    found.family = name;
                }
                break;
            }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

const FontFile& fallbackFontFile() {
    // If the search throws, the static stays uninitialised and the next call searches again.
    static const FontFile file = [] {
        FontFile f = findFontFile(kFallbackFamily);
        if (f.path.empty()) {
            throw std::runtime_error("font family \"" + std::string(kFallbackFamily) +
                                     "\" is not installed (Debian package fonts-wqy-microhei)");
        }
        return f;
    }();
    return file;
}

}  // namespace toolkit
