/*
 * Paints the food-chain view into one off-screen image, reading positions, counts and history from
 * the model. DrawStatic lays the background; after that DrawStep drives a tick: it repaints the
 * field, which wipes the old banner, puts the banner over it, then draws the graph and, with a new
 * sample, the bars. The banner's font, text and place are kept in m_banner between ticks, so it
 * can blink without moving. Each drawing method opens its own QPainter, and Qt allows one active
 * painter per image, so DrawStep calls them in turn and holds none itself.
 */
#include "simulations/science/brevik/view/food_chain_picture.h"

#include "platform/fonts.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace simulations::brevik {

namespace {

const QColor kDark(66, 66, 66);
const QColor kLight(227, 227, 227);
const QColor kWindow(203, 203, 203);
const QColor kPanel(192, 192, 192);
const QColor kField(0, 51, 102);
const QColor kGraph(51, 102, 153);
const QColor kPlant(153, 204, 153);
const QColor kHerbivore(255, 255, 255);
const QColor kCarnivore(204, 153, 102);
const QColor kBaseLine(203, 203, 203);
const QColor kLabel(227, 227, 227);
const QColor kBannerText(255, 204, 204);

// With the header's metrics this is 198 + 2 - 19 = 181, the row of the base line, and the height
// below is 185 + 2 - 19 = 168. Both must move together, or the curves leave the base line.
constexpr int kGraphBottom = 198 + SM_CYFRAME / 2 - SM_CYMENU;
constexpr int kGraphHeight = 185 + SM_CYFRAME / 2 - SM_CYMENU;

// A filled rectangle (left, top) to (right, bottom), the right and bottom
// edges excluded, outlined in the pen's colour.
void Rectangle(QPainter& p, int l, int t, int r, int b, QColor fill, QColor pen) {
    // QRect's corner form includes both corners, hence the minus one here. The outline of drawRect
    // reaches one pixel past its rectangle, hence the minus two there. For l = 0 and r = 10 both
    // cover columns 0 to 9.
    p.fillRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), fill);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(l, t), QPoint(r - 2, b - 2)));
}

void Ellipse(QPainter& p, int l, int t, int r, int b, QColor colour) {
    p.setPen(colour);
    p.setBrush(colour);
    p.drawEllipse(QRect(QPoint(l, t), QPoint(r - 2, b - 2)));
}

// A line that stops before its end point.
void Line(QPainter& p, int x1, int y1, int x2, int y2) {
    // sx and sy are the signs of the direction, and taking them off the end point drops the last
    // pixel. From x = 10 to x = 5 the sign is -1, so columns 10 to 6 are drawn.
    const int sx = (x2 > x1) - (x2 < x1), sy = (y2 > y1) - (y2 < y1);
    if (sx == 0 && sy == 0) {
        return;
    }
    if (sx == 0 || sy == 0) {
        // A row or a column of the pen's pixels: filled as a span, the same
        // pixels at a fraction of the stroker's cost.
        p.fillRect(QRect(QPoint(std::min(x1, x2 - sx), std::min(y1, y2 - sy)),
                         QPoint(std::max(x1, x2 - sx), std::max(y1, y2 - sy))),
                   p.pen().color());
        return;
    }
    p.drawLine(x1, y1, x2 - sx, y2 - sy);
}

// A sunken frame three pixels wide around (l, t, r, b).
void SunkenFrame(QPainter& p, int l, int t, int r, int b) {
    p.setPen(kDark);
    Line(p, l, t, r, t);
    Line(p, r - 1, t + 1, l + 1, t + 1);
    Line(p, l + 2, t + 2, r - 2, t + 2);
    Line(p, l, t, l, b);
    Line(p, l + 1, b - 1, l + 1, t + 1);
    Line(p, l + 2, t + 2, l + 2, b - 2);
    // The dark lines leave out their end points (r, t) and (l, b), so the light sides take those
    // corners. Unlike Rectangle, this frame paints column r and row b themselves.
    p.setPen(kLight);
    Line(p, r, t, r, b);
    Line(p, r - 1, b - 1, r - 1, t + 1);
    Line(p, r - 2, t + 2, r - 2, b - 2);
    Line(p, l, b, r, b);
    Line(p, r - 1, b - 1, l + 1, b - 1);
    Line(p, l + 2, b - 2, r - 2, b - 2);
}

// The Windows face through the one table of the mapped fonts.
QFont JapaneseFont(const char* windowsFace, int pixels, int weight, bool italic) {
    QFont font(platform::mapFontFamily(QString::fromUtf8(windowsFace)));
    font.setPixelSize(pixels);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(italic);
    return font;
}

// The banner of the k-th period grows with k.
QFont BannerFont(int k) {
    // k = 1 gives 24 pixels and k = 13 gives 48, so the size runs into its cap without a jump.
    return JapaneseFont("ＭＳ Ｐ明朝", k <= 13 ? 2 * k + 22 : 48, 800, true);
}

QString BannerFirstLine() {
    return QStringLiteral("おめでとう！");
}

} // namespace

CFoodChainPicture::CFoodChainPicture()
    : m_image(kViewWidth, kViewHeight, QImage::Format_RGB32),
      m_fontLabel(JapaneseFont("ＭＳ Ｐゴシック", 13, 500, false)) {
    // The pixels of a new QImage are undefined until they are filled.
    m_image.fill(kWindow);
}

void CFoodChainPicture::DrawStatic() {
    QPainter p(&m_image);
    p.fillRect(0, 0, 600, 600, kWindow);
    SunkenFrame(p, 8, 8, 447, 463);
    SunkenFrame(p, 454, 8, 592, 202);
    SunkenFrame(p, 454, 211, 592, 289);
    SunkenFrame(p, 454, 298, 592, 464);
    Rectangle(p, 457, 301, 589, 461, kPanel, Qt::black);
}

void CFoodChainPicture::DrawField(const CFoodChainModel& model) {
    QPainter p(&m_image);
    Rectangle(p, kFieldLeft, kFieldTop, kFieldRight, kFieldBottom, kField, kField);
    // The arrays are flat, kPlantWords numbers to a plant with x and y first. The bound on i +
    // kPlantWords leaves out an incomplete record at the end. Herbivores and carnivores follow in
    // that order, so carnivores lie on top.
    for (std::size_t i = 0; i + kPlantWords <= model.m_aPlants.size(); i += kPlantWords) {
        const int x = model.m_aPlants[i], y = model.m_aPlants[i + 1];
        Rectangle(p, x, y, x + kPlantWidth, y + kPlantHeight, kPlant, kPlant);
    }
    for (std::size_t i = 0; i + kAnimalWords <= model.m_aHerbivores.size(); i += kAnimalWords) {
        const int x = model.m_aHerbivores[i], y = model.m_aHerbivores[i + 1];
        Ellipse(p, x, y, x + kHerbivoreSize, y + kHerbivoreSize, kHerbivore);
    }
    for (std::size_t i = 0; i + kAnimalWords <= model.m_aCarnivores.size(); i += kAnimalWords) {
        const int x = model.m_aCarnivores[i], y = model.m_aCarnivores[i + 1];
        Ellipse(p, x, y, x + kCarnivoreSize, y + kCarnivoreSize, kCarnivore);
    }
}

void CFoodChainPicture::DrawHistoryGraph(CFoodChainModel& model, int labelSeconds) {
    QPainter p(&m_image);
    Rectangle(p, 457, 11, 589, kGraphBottom, kGraph, kGraph);
    p.setPen(kBaseLine);
    Line(p, 457, kGraphBottom, 589, kGraphBottom);
    const int scale = model.m_nGraphScale;
    // y() below divides by the scale, so without one the graph stays an empty panel with its base
    // line.
    if (scale == 0) {
        return;
    }
    int first = 0, end = 0;
    model.GraphWindow(first, end);
    // first and end count words of m_aHistory, not samples. With less than one whole sample there
    // is no point to start a curve from.
    if (end - first < kSampleWords) {
        return;
    }
    const auto word = [&](int index) {
        return static_cast<int>(model.m_aHistory[static_cast<std::size_t>(index)]);
    };
    const int t0 = word(first), tl = word(end - kSampleWords);
    // At least 1, since a window with a single sample, or with equal times, would divide by zero
    // below.
    const int span = std::max(tl - t0, 1);
    // Maps a count to a row: 0 lies on row 180, just above the base line, and the full scale on
    // row 12. With a scale of 100, a count of 25 gives 12 + 168 * 75 / 100 = 138.
    const auto y = [&](int v) { return 12 + kGraphHeight * (scale - v) / scale; };
    const QColor colours[3] = {kPlant, kHerbivore, kCarnivore};
    for (int kind = 1; kind <= 3; ++kind) {
        p.setPen(colours[kind - 1]);
        // Word 0 of a sample is its time and words 1 to 3 are the three counts, so kind serves as
        // the offset too.
        QPoint at(457, y(word(first + kind)));
        for (int s = first + kSampleWords; s < end; s += kSampleWords) {
            const QPoint to(457 + (word(s) - t0) * 131 / span, y(word(s + kind)));
            Line(p, at.x(), at.y(), to.x(), to.y());
            at = to;
        }
        // The last sample lands on column 588, and Line leaves out its end point, so this stretch
        // to 589 paints that pixel. With one sample it draws a flat line across the whole graph.
        const QPoint last(589, y(word(end - kSampleWords + kind)));
        Line(p, at.x(), at.y(), last.x(), last.y());
    }
    p.setFont(m_fontLabel);
    p.setPen(kLabel);
    p.drawText(QRect(QPoint(464, 18), QPoint(581, 191)), Qt::TextWordWrap,
               QString::number(labelSeconds < 0 ? tl : labelSeconds) + QStringLiteral(" 秒経過"));
}

void CFoodChainPicture::DrawBars(const CFoodChainModel& model) {
    QPainter p(&m_image);
    Rectangle(p, 457, 214, 589, 286, kGraph, kGraph);
    const int m = std::max({model.m_nPlants, model.m_nHerbivores, model.m_nCarnivores});
    if (m == 0) {
        return;
    }
    const struct {
        int count, top;
        QColor colour;
    } bars[] = {{model.m_nCarnivores, 214, kCarnivore},
                {model.m_nHerbivores, 238, kHerbivore},
                {model.m_nPlants, 262, kPlant}};
    for (const auto& bar : bars) {
        if (bar.count == 0) {
            continue;
        }
        // The largest group fills the 132 columns and the others are in proportion, centred. With
        // m = 1000, a count of 500 gives 66 columns from x = 490; a count of 1 would give 0 and is
        // raised to 3, so a living group stays visible.
        const int w = std::max(bar.count * 132 / m, 3);
        const int left = 457 + (132 - w) / 2;
        Rectangle(p, left, bar.top, left + w, bar.top + 24, bar.colour, kGraph);
    }
}

void CFoodChainPicture::DrawStep(CFoodChainModel& model, const StepReport& report) {
    DrawField(model);
    // Without a history the tick ends here, with the field repainted and the graph, bars and
    // banner left as they were.
    if (report.historyFailed) {
        return;
    }
    if (report.bannerRemoved) {
        RemoveBanner();
    } else if (report.bannerShown) {
        DrawBanner();
    } else if (report.bannerStarted) {
        // The place is chosen once, when the banner starts; later showings reuse it. When no
        // banner flag is set, the banner is merely left undrawn for this tick.
        PrepareBanner(model, model.Random());
        DrawBanner();
    }
    if (!report.sampleRecorded) {
        DrawHistoryGraph(model, report.elapsed);
    } else {
        DrawHistoryGraph(model, -1);
        DrawBars(model);
    }
}

void CFoodChainPicture::PrepareBanner(const CFoodChainModel& model, RandomSource& random) {
    Banner banner;
    banner.font = BannerFont(model.m_nBannerSeconds / kBannerPeriodSeconds);
    banner.text = BannerFirstLine() + QStringLiteral("\n%1秒経過").arg(model.m_nBannerSeconds);
    // Only the first line is measured. The box gets a sixth more width, so 120 becomes 140, and
    // three line heights for the two lines.
    const QSize size = QFontMetrics(banner.font).size(0, BannerFirstLine());
    const int w = std::min(size.width() + size.width() / 6, 432);
    const int h = std::min(3 * size.height(), 448);
    // w is at most 432 and h at most 448, so neither divisor falls below 1, and the box stays
    // within columns 11 to 442 and rows 11 to 458.
    const int left = 11 + random.Rand() % (433 - w);
    const int top = 11 + random.Rand() % (449 - h);
    banner.rect = QRect(left, top, w, h);
    m_banner = std::move(banner);
}

bool CFoodChainPicture::PrepareText() {
    // The label, then the banners of one run: one each period before its end.
    const int k = m_preparedTexts;
    // Piece 0 is the label and piece k the k-th banner. With a period of 100 and a run of 300, the
    // calls for k = 0, 1 and 2 draw, and the third already answers false.
    if (k * kBannerPeriodSeconds >= kRunSeconds) {
        return false;
    }
    ++m_preparedTexts;
    // Off the picture: a strip as high as the largest banner line.
    QImage scratch(480, 64, m_image.format());
    QPainter p(&scratch);
    if (k == 0) {
        p.setFont(m_fontLabel);
        p.drawText(scratch.rect(), Qt::TextWordWrap, QStringLiteral("0123456789 秒経過"));
    } else {
        const QFont font = BannerFont(k);
        QFontMetrics(font).size(0, BannerFirstLine());
        p.setFont(font);
        p.drawText(scratch.rect(), Qt::TextWordWrap, BannerFirstLine());
        p.drawText(scratch.rect(), Qt::TextWordWrap, QStringLiteral("0123456789秒経過"));
    }
    return k * kBannerPeriodSeconds + kBannerPeriodSeconds < kRunSeconds;
}

void CFoodChainPicture::DrawBanner() {
    if (!m_banner) {
        return;
    }
    QPainter p(&m_image);
    p.setFont(m_banner->font);
    p.setPen(kBannerText);
    p.drawText(m_banner->rect, Qt::AlignCenter | Qt::TextWordWrap, m_banner->text);
}

} // namespace simulations::brevik
