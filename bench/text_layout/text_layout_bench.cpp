// Lays out a text frame as large as the page (720 x 540) holding 999
// characters, as typing does after every character: one size throughout
// (the paragraph wrapped by Qt's text layout), mixed sizes (broken by the
// line-breaking rules) and vertical writing; prints milliseconds per layout.
// Each beside the floor of the same work measured in the same run: Qt's own
// text layout of the same characters in the frame's font and width for the
// horizontal ones, each character measured once for the vertical one. The
// goal is under 2 ms each, so that typing stays within one frame.
//
//   bench_text_layout [rounds] [--png folder]
//
// With --png it also draws a page with a horizontal and a vertical frame of
// mixed faces, sizes, colours and styles, and the marks vertical writing
// turns or moves, as text_frames.png into folder
// (at zoom 2).

#include "folvane/document/drawing/render_context.h"
#include "folvane/document/objects/qt_text_measurer.h"
#include "folvane/document/objects/rich_text.h"
#include "folvane/document/page/page_data.h"
#include "platform/fonts.h"
#include "platform/text.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace folvane {
namespace {

using Clock = std::chrono::steady_clock;

const char* const kSample =
    "春はあけぼの。やうやう白くなりゆく山ぎは、少しあかりて、紫だちたる雲の細くたなびきたる。"
    "夏は夜。月のころはさらなり、闇もなほ、蛍の多く飛びちがひたる。\n"
    "理科の「じっけん」（実験）では、Plant と Water を使います。ちょっとまって、"
    "ノートに書こう！ビーカーは 200mL です。";

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

FontKey key(const char* faceUtf8, int points, int style) {
    FontKey k;
    k.height = points;
    k.style = style;
    k.SetFace(platform::sjis(faceUtf8));
    return k;
}

// The sample repeated until the frame holds 999 characters; with mixed, a
// few words in other faces, sizes, colours and styles.
void fill(PRIM_RichTEXT& frame, bool mixed, int characters = 999) {
    const std::string sample = platform::sjis(kSample);
    TypingAttributes plain;
    plain.color = 0;
    TypingAttributes accents[3];
    accents[0].key = key("ＭＳ 明朝", 32, FONT_STYLE_BOLD);
    accents[0].color = 0x0000C0;
    accents[1].key = key("ＭＳ Ｐゴシック", 18, FONT_STYLE_UNDERLINE);
    accents[1].color = 0xA04000;
    accents[2].key = key("ＭＳ ゴシック", 24, FONT_STYLE_ITALIC);
    accents[2].color = 0x008000;
    int round = 0;
    while (frame.count() - 1 < characters) {
        const int before = frame.count();
        for (std::size_t i = 0; i < sample.size() && frame.count() - 1 < characters;) {
            const std::size_t n = platform::charLength(sample, i);
            const bool accent = mixed && (i / 24) % 5 == 1;
            frame.AppendText(sample.substr(i, n), accent ? &accents[round % 3] : &plain);
            i += n;
        }
        ++round;
        if (frame.count() == before) {
            break;
        }
    }
}

void placeFrame(PRIM_RichTEXT& frame, const IntRect& rect) {
    frame.prim.InitWithRect(rect);
    frame.prim.zOrder = 1;
}

void writePicture(const std::string& folder) {
    CPageData page;
    PRIM_RichTEXT& across = page.Slot<PRIM_RichTEXT>(0);
    placeFrame(across, {185, 170, 330, 310});
    fill(across, true, 120);
    across.drawBorder = 1;
    across.lineColor = 0x808080;
    PRIM_RichTEXT& down = page.Slot<PRIM_RichTEXT>(1);
    placeFrame(down, {545, 270, 330, 500});
    fill(down, true, 200);
    down.vertical = 1;
    down.fillBackground = 1;
    down.linePitch = 120;
    // The marks that vertical writing turns or moves, and turned letters.
    PRIM_RichTEXT& forms = page.Slot<PRIM_RichTEXT>(2);
    placeFrame(forms, {185, 430, 330, 190});
    TypingAttributes large;
    large.key.height = 28;
    large.color = 0x404040;
    forms.AppendText(platform::sjis("「ーっ、。」（ャ）\nAb12！？…"), &large);
    forms.vertical = 1;
    forms.drawBorder = 1;

    // At zoom 2, where the forms of the characters can be told.
    QImage image(1440, 1080, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        RenderTarget target{&painter, 0};
        page.Render(target, 2.0f, false, 1, ObjectRef{PRIM_KIND::Text, 0, 0});
    }
    image.save(QString::fromStdString(folder + "/text_frames.png"));
}

template <typename Layout> double best(int rounds, Layout&& layout) {
    double fastest = 1e9;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        layout();
        fastest = std::min(fastest, msSince(start));
    }
    return fastest;
}

int run(int argc, char** argv) {
    int rounds = 200;
    std::string pngFolder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            pngFolder = argv[++i];
        } else {
            rounds = std::max(1, std::atoi(argv[i]));
        }
    }
    if (!pngFolder.empty()) {
        writePicture(pngFolder);
    }
    PRIM_RichTEXT uniform;
    placeFrame(uniform, {360, 270, 720, 540});
    fill(uniform, false);
    PRIM_RichTEXT mixed;
    placeFrame(mixed, {360, 270, 720, 540});
    fill(mixed, true);
    PRIM_RichTEXT columns = uniform;
    columns.vertical = 1;

    const auto lay = [](const PRIM_RichTEXT& frame) {
        return [&frame] {
            if (frame.vertical) {
                frame.LayoutVertical(1.0f, -360, 2 - 270, 360, 270);
            } else {
                frame.LayoutHorizontal(1.0f, -360, 2 - 270, 360, 270);
            }
        };
    };
    // The first layout makes the fonts; the figures are of the layouts after.
    lay(uniform)();
    lay(mixed)();
    lay(columns)();
    const double uniformMs = best(rounds, lay(uniform));
    const int uniformLines = uniform.lineTable.count();
    const double mixedMs = best(rounds, lay(mixed));
    const int mixedLines = mixed.lineTable.count();
    const double columnsMs = best(rounds, lay(columns));
    const int columnCount = columns.lineTable.count();

    // The floor: Qt's layout of the same characters, wrapped at the frame's width.
    QString characters;
    while (characters.size() < uniform.count() - 1) {
        characters += QString::fromUtf8(kSample);
    }
    characters.truncate(uniform.count() - 1);
    const FontKey plainKey = TypingAttributes{}.key;
    QTextLayout qtLayout(characters, QtFontOf(plainKey, plainKey.height * 96 / 72));
    const double floorMs = best(rounds, [&] {
        qtLayout.clearLayout();
        qtLayout.beginLayout();
        for (QTextLine line = qtLayout.createLine(); line.isValid(); line = qtLayout.createLine()) {
            line.setLineWidth(720);
        }
        qtLayout.endLayout();
    });

    const QFontMetricsF metrics(qtLayout.font());
    qreal advances = 0;
    const double measureMs = best(rounds, [&] {
        for (const QChar c : characters) {
            advances += metrics.horizontalAdvance(c);
        }
    });

    std::printf("frame of 720 x 540 holding %d characters, best of %d rounds (goal: under 2 ms)\n",
                uniform.count() - 1, rounds);
    std::printf("floor: Qt's text layout %8.3f ms  (%d lines); each character measured %.3f ms\n",
                floorMs, qtLayout.lineCount(), measureMs);
    std::printf("horizontal, one size    %8.3f ms  (%d lines)     ratio %.2f\n", uniformMs,
                uniformLines, uniformMs / floorMs);
    std::printf("horizontal, mixed sizes %8.3f ms  (%d lines)     ratio %.2f\n", mixedMs,
                mixedLines, mixedMs / floorMs);
    std::printf("vertical                %8.3f ms  (%d columns)   ratio %.2f\n", columnsMs,
                columnCount, columnsMs / measureMs);
    return advances > 0 ? 0 : 1;
}

} // namespace
} // namespace folvane

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    platform::installFontSubstitutions();
    return folvane::run(argc, argv);
}
