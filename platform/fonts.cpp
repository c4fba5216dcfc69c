/*
 * Turns Windows face names into Linux font families through one table, taking a face's first
 * choice when it is installed and its fallback otherwise. What is installed comes from a list that
 * prepareInstalledFamilies fills through fontconfig or, while that has not run, from Qt's font
 * database. Both makeFont and installFontSubstitutions resolve names through mapFontFamily, so
 * they share its table and its choice.
 */
#include "platform/fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

struct FaceMapping {
    const char* windowsFace; // UTF-8
    const char* family;      // installed family, first choice
    const char* fallback;
};

// Proportional faces map to the proportional IPA fonts, fixed-pitch to the
// fixed ones; Noto CJK is the fallback when IPA is missing.
constexpr FaceMapping kFaces[] = {
    {"ＭＳ Ｐゴシック", "IPAPGothic", "Noto Sans CJK JP"},
    {"MS PGothic", "IPAPGothic", "Noto Sans CJK JP"},
    {"ＭＳ ゴシック", "IPAGothic", "Noto Sans Mono CJK JP"},
    {"MS Gothic", "IPAGothic", "Noto Sans Mono CJK JP"},
    {"ＭＳ Ｐ明朝", "IPAPMincho", "Noto Serif CJK JP"},
    {"MS PMincho", "IPAPMincho", "Noto Serif CJK JP"},
    {"ＭＳ 明朝", "IPAMincho", "Noto Serif CJK JP"},
    {"MS Mincho", "IPAMincho", "Noto Serif CJK JP"},
    {"MS UI Gothic", "IPAPGothic", "Noto Sans CJK JP"},
    {"メイリオ", "IPAPGothic", "Noto Sans CJK JP"},
    {"Meiryo", "IPAPGothic", "Noto Sans CJK JP"},
    {"HG丸ｺﾞｼｯｸM-PRO", "IPAPGothic", "Noto Sans CJK JP"},
    {"HG教科書体", "IPAPMincho", "Noto Serif CJK JP"},
    {"MS Sans Serif", "IPAPGothic", "Noto Sans CJK JP"},
    {"MS Shell Dlg", "IPAPGothic", "Noto Sans CJK JP"},
    {"MS Shell Dlg 2", "IPAPGothic", "Noto Sans CJK JP"},
    {"Tahoma", "IPAPGothic", "Noto Sans CJK JP"},
};

// Lists the fonts of exactly this family instead of asking for the best match, because fontconfig
// answers a match for a missing family with some other font. A failed allocation counts as not
// installed.
bool fontconfigHas(const char* family) {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    bool has = false;
    if (pattern != nullptr && objects != nullptr &&
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family))) {
        if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
            has = fonts->nfont > 0;
            FcFontSetDestroy(fonts);
        }
    }
    if (objects != nullptr)
        FcObjectSetDestroy(objects);
    if (pattern != nullptr)
        FcPatternDestroy(pattern);
    return has;
}

// Guards preparedFamilies. An unset value means nobody has asked yet, while an empty list means
// that no first choice is installed.
std::mutex preparedMutex;
std::optional<std::vector<std::string>> preparedFamilies; // the first choices installed

// Fonts are not installed while we run: asked once.
bool isInstalled(const char* family) {
    {
        const std::lock_guard lock(preparedMutex);
        if (preparedFamilies)
            return std::find(preparedFamilies->begin(), preparedFamilies->end(), family) !=
                   preparedFamilies->end();
    }
    static const QStringList installed = QFontDatabase::families();
    return installed.contains(QString::fromUtf8(family));
}

} // namespace

void prepareInstalledFamilies() {
    std::vector<std::string> found;
    for (const auto& f : kFaces) {
        // Several faces share a family, so one already found is neither asked for again nor added
        // twice.
        if (std::find(found.begin(), found.end(), f.family) == found.end() &&
            fontconfigHas(f.family))
            found.emplace_back(f.family);
    }
    // Only the hand-over needs the lock; the fontconfig queries above run without it.
    const std::lock_guard lock(preparedMutex);
    preparedFamilies = std::move(found);
}

// Compares whole names ignoring case; a name outside the table comes back unchanged.
QString mapFontFamily(const QString& windowsFaceName) {
    for (const auto& f : kFaces) {
        if (windowsFaceName.compare(QString::fromUtf8(f.windowsFace), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(isInstalled(f.family) ? f.family : f.fallback);
    }
    return windowsFaceName;
}

QFont makeFont(const QString& windowsFaceName, int pixelHeight, bool bold) {
    QFont font(mapFontFamily(windowsFaceName));
    // A negative height is the character height; a positive one the cell
    // height, of which about 85% is the character.
    const int px = pixelHeight < 0 ? -pixelHeight : (pixelHeight * 85 + 50) / 100;
    // A height of 15 gives (1275 + 50) / 100 = 13 pixels and -16 gives 16. Zero stays zero and
    // keeps the default size, as setPixelSize needs a positive value.
    if (px > 0)
        font.setPixelSize(px);
    font.setBold(bold);
    return font;
}

// The families are chosen during this call, so prepareInstalledFamilies has to run earlier to
// affect them.
void installFontSubstitutions() {
    for (const auto& f : kFaces)
        QFont::insertSubstitution(QString::fromUtf8(f.windowsFace),
                                  mapFontFamily(QString::fromUtf8(f.windowsFace)));
}

} // namespace platform
