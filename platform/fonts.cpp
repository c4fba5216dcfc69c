#include "platform/fonts.h"

#include <QFontDatabase>
#include <QStringList>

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

} // namespace

QString mapFontFamily(const QString& windowsFaceName) {
    // Asked of the font database once; fonts are not installed while we run.
    static const QStringList installed = QFontDatabase::families();
    for (const auto& f : kFaces) {
        if (windowsFaceName.compare(QString::fromUtf8(f.windowsFace), Qt::CaseInsensitive) == 0) {
            const QString first = QString::fromUtf8(f.family);
            if (installed.contains(first))
                return first;
            return QString::fromUtf8(f.fallback);
        }
    }
    return windowsFaceName;
}

QFont makeFont(const QString& windowsFaceName, int pixelHeight, bool bold) {
    QFont font(mapFontFamily(windowsFaceName));
    // A negative height is the character height; a positive one the cell
    // height, of which about 85% is the character.
    const int px = pixelHeight < 0 ? -pixelHeight : (pixelHeight * 85 + 50) / 100;
    if (px > 0)
        font.setPixelSize(px);
    font.setBold(bold);
    return font;
}

void installFontSubstitutions() {
    for (const auto& f : kFaces)
        QFont::insertSubstitution(QString::fromUtf8(f.windowsFace),
                                  mapFontFamily(QString::fromUtf8(f.windowsFace)));
}

} // namespace platform
