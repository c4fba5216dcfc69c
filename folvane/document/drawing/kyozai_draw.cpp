// Drawing and answering of the question material: the tiled background,
// the banner, the text and picture items, the answer widgets and the peel
// seals of a seal page.

#include "folvane/document/objects/kyozai_data.h"
#include "platform/fonts.h"
#include "platform/text.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace folvane {

namespace {

constexpr QRgb kOrange = 0xFFFF8040;
constexpr QRgb kChosenRed = 0x60FF0000;
constexpr QRgb kSealedOrange = 0x60FF8040;
constexpr QRgb kSealPink = 0xFFFF80FF;
constexpr QRgb kSealOutline = 0xFFC89250;
constexpr QRgb kRightRed = 0xFFFF0000;
constexpr QRgb kWrongBlue = 0xFF0000FF;

const QString& mincho() {
    static const QString face = QStringLiteral("ＭＳ 明朝");
    return face;
}

// A font of a Windows face at a pixel size that may be fractional.
QFont pixelFont(const QString& face, double pixels) {
    QFont font = platform::makeFont(face, -1);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    return font;
}

// A colour reference (red in the low byte), opaque.
QColor fromReference(uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

QRectF zoomed(double x, double y, double w, double h, float z) {
    return QRectF(x * z, y * z, w * z, std::abs(h) * z);
}

QRectF widgetRect(const KyozaiAnswerWidget& widget, float z) {
    return zoomed(widget.x, widget.y, widget.width, widget.height, z);
}

void fill(QPainter& g, const QRectF& rect, QRgb colour) {
    g.fillRect(rect, QColor::fromRgba(colour));
}

void border(QPainter& g, const QRectF& rect) {
    g.save();
    g.setPen(QPen(Qt::black, 1.0));
    g.setBrush(Qt::NoBrush);
    g.drawRect(rect);
    g.restore();
}

// The seal over a widget: a pink card with a folded top-left corner and,
// when given, its caption in the middle. rect is zoomed.
void drawSeal(QPainter& g, const QRectF& rect, const std::u16string* caption, float z) {
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const double f = std::min(w / 4, 12.0), gy = std::min(h / 5, 9.0);
    const QPointF outline[8] = {{x + f, y},  {x + w, y}, {x + w, y + h},  {x, y + h},
                                {x, y + gy}, {x + f, y}, {x + f, y + gy}, {x, y + gy}};
    g.save();
    g.setPen(Qt::NoPen);
    g.setBrush(QColor::fromRgba(kSealPink));
    g.drawPolygon(outline, 6);
    g.setPen(QPen(QColor::fromRgba(kSealOutline), 1.0));
    g.setBrush(Qt::NoBrush);
    g.drawPolyline(outline, 8);
    if (caption && !caption->empty()) {
        g.setPen(Qt::black);
        g.setFont(pixelFont(mincho(), 16.0 * z));
        g.drawText(rect, Qt::AlignCenter, QString::fromStdU16String(*caption));
    }
    g.restore();
}

void drawText(QPainter& g, const QRectF& rect, const std::u16string& text, uint32_t colour,
              double pixels, int flags) {
    g.save();
    g.setPen(fromReference(colour));
    g.setFont(pixelFont(mincho(), pixels));
    g.drawText(rect, flags, QString::fromStdU16String(text));
    g.restore();
}

void drawWord(QPainter& g, const QRectF& rect, const QString& word, QRgb colour, double pixels) {
    g.save();
    g.setPen(QColor::fromRgba(colour));
    g.setFont(pixelFont(mincho(), pixels));
    g.drawText(rect, Qt::AlignCenter, word);
    g.restore();
}

// A picture widget's picture with a black border; orange without one.
void drawPictureBox(QPainter& g, const QRectF& rect, const QImage& picture) {
    if (picture.isNull()) {
        fill(g, rect, kOrange);
    } else {
        g.drawImage(rect, picture);
    }
    border(g, rect);
}

// White made transparent, for a picture laid over a seal.
QImage withoutWhite(const QImage& picture) {
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF) {
                line[x] = 0;
            }
        }
    }
    return image;
}

QImage makeTile() {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xF8, 0xEC));
    QPainter p(&image);
    p.setPen(QColor(0xE2, 0xEA, 0xD4));
    for (int k = 0; k < 64; k += 16) {
        p.drawLine(0, k, 63, k);
        p.drawLine(k, 0, k, 63);
    }
    return image;
}

QImage makeBanner(QRgb plate, const QString& word) {
    QImage image(110, 28, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(plate));
    p.drawRoundedRect(QRectF(1, 1, 108, 26), 6, 6);
    p.setPen(Qt::white);
    p.setFont(platform::makeFont(QStringLiteral("ＭＳ ゴシック"), -18, true));
    p.drawText(QRectF(0, 0, 110, 28), Qt::AlignCenter, word);
    return image;
}

} // namespace

const QImage& KyozaiResourcePicture(int resource) {
    static const QImage tile = makeTile();
    static const QImage question = makeBanner(0xFF008080, QStringLiteral("もんだい"));
    static const QImage check = makeBanner(0xFFD03030, QStringLiteral("かくにん"));
    static const QImage none;
    switch (resource) {
    case KyozaiData::kTilePicture:
        return tile;
    case KyozaiData::kBannerQuestion:
        return question;
    case KyozaiData::kBannerCheck:
        return check;
    default:
        return none;
    }
}

void KyozaiDisplayItem::Draw(QPainter& g, float z, int bannerCode) const {
    if (imageX >= 0) {
        const QRectF rect = zoomed(imageX, imageY, imageWidth, imageHeight, z);
        if (picture.isNull()) {
            fill(g, rect, 0xFFFFFFFF);
        } else if (isSealPicture && bannerCode == 1) {
            drawSeal(g, rect, nullptr, z);
        } else if (isSealPicture && bannerCode == 2) {
            fill(g, rect, kOrange);
            border(g, rect);
        } else {
            g.drawImage(rect, picture);
        }
    }
    if (textX >= 0 && !text.empty()) {
        // A full-width character advances by the width of "あ", any other
        // by half of it, as the material's layout expects.
        const QFont measure = platform::makeFont(QStringLiteral("ＭＳ ゴシック"), textSize);
        const int wide = QFontMetrics(measure).horizontalAdvance(QStringLiteral("あ"));
        g.save();
        g.setPen(fromReference(colour));
        g.setFont(pixelFont(mincho(), static_cast<double>(textSize) * z));
        double x = textX - 3;
        for (const char16_t unit : text) {
            const std::string bytes = platform::utf16ToCp932(std::u16string_view(&unit, 1));
            const auto lead = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
            const bool full = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
            g.drawText(QRectF(x * z, textY * z, 4.0 * textSize * z + 4, 2.0 * textSize * z + 4),
                       Qt::AlignLeft | Qt::AlignTop, QString(QChar(unit)));
            x += full ? wide : wide / 2;
        }
        g.restore();
    }
}

void KyozaiDisplayItem::DrawTile(QPainter& g, float z, int x, int y) const {
    const QRectF rect(x * z, y * z, 64 * z + 1, 64 * z + 1);
    if (picture.isNull()) {
        fill(g, rect, 0xFFFFFFFF);
    } else {
        g.drawImage(rect, picture);
    }
}

bool KyozaiAnswerWidget::Contains(FloatPoint point, float z) const {
    return x * z < point.x && point.x < (x + width) * z && y * z < point.y &&
           point.y < (y + std::abs(height)) * z;
}

int KyozaiAnswerItem::HitTest(FloatPoint point, float zoom) const {
    if (answer.kind == 1) {
        for (int k = 0; k < std::min(answer.choiceCount, kWidgets); ++k) {
            if (widgets[static_cast<std::size_t>(k)].Contains(point, zoom)) {
                return k;
            }
        }
        return -1;
    }
    if (answer.kind == 2 || answer.kind == 3) {
        return widgets[0].Contains(point, zoom) ? 99 : -1;
    }
    return -1;
}

bool KyozaiAnswerItem::Click(FloatPoint point, bool testOnly, float zoom,
                             KyozaiAnswerInput* input) {
    const int choices = std::min(answer.choiceCount, kWidgets);
    const auto choiceAt = [&](auto&& accept) {
        for (int k = 0; k < choices; ++k) {
            if (accept(k) && widgets[static_cast<std::size_t>(k)].Contains(point, zoom)) {
                return k;
            }
        }
        return -1;
    };
    const auto mark = [&](int k) {
        if (k + 1 == answer.correctChoice) {
            answer.MarkCorrect(k);
        } else {
            answer.MarkWrong(k);
        }
    };
    if (sealed) {
        switch (answer.kind) {
        case 1: {
            if ((answer.state & kAnswerAnswered) != 0 || answer.revealed[0] >= 0 || choices < 1) {
                return false;
            }
            const int k =
                choiceAt([&](int j) { return answer.revealed[static_cast<std::size_t>(j)] < 0; });
            if (k < 0) {
                return false;
            }
            if (!testOnly) {
                answer.revealed[static_cast<std::size_t>(k)] = 0;
                mark(k);
                answer.state |= kAnswerJudged;
            }
            return true;
        }
        case 2:
        case 3:
            if (answer.revealed[0] >= 0 || !widgets[0].Contains(point, zoom)) {
                return false;
            }
            if (!testOnly) {
                answer.revealed[0] = answer.kind == 2 ? answer.correctChoice - 1 : 0;
            }
            return true;
        default:
            return false;
        }
    }
    if ((answer.state & kAnswerJudged) != 0) {
        return false;
    }
    const auto markChoiceUnderPoint = [&] {
        const int k = choiceAt([](int) { return true; });
        if (k >= 0 && !testOnly) {
            mark(k);
        }
        return k >= 0;
    };
    switch (answer.kind) {
    case 1:
        return markChoiceUnderPoint();
    case 2:
        if ((answer.state & kAnswerListOpen) == 0) {
            if (!widgets[0].Contains(point, zoom)) {
                return false;
            }
            if (!testOnly) {
                answer.state |= kAnswerListOpen;
            }
            return true;
        }
        return markChoiceUnderPoint();
    case 3: {
        const KyozaiAnswerWidget& box = widgets[0];
        if (!box.Contains(point, zoom)) {
            return false;
        }
        if (testOnly || !input) {
            return true;
        }
        const IntPoint origin = input->ScreenOrigin();
        const IntPoint at{
            origin.x + static_cast<int32_t>(std::lround(box.x * zoom)),
            origin.y + static_cast<int32_t>(std::lround((box.y + std::abs(box.height)) * zoom))};
        const std::optional<std::string> typed = input->AskAnswer(at);
        if (!typed) {
            return true;
        }
        const std::string text = typed->substr(0, 999);
        std::copy(text.begin(), text.end(), answer.answerText.begin());
        answer.answerText[text.size()] = 0;
        if (text == std::string_view(answer.correctText.data())) {
            answer.MarkCorrect(0);
        } else {
            answer.MarkWrong(0);
        }
        return true;
    }
    default:
        return false;
    }
}

void KyozaiAnswerItem::Draw(QPainter& g, float z, int pass) const {
    const int kind = answer.kind;
    if (kind < 1 || kind > 3) {
        return;
    }
    const int choices = std::min(answer.choiceCount, kWidgets);
    const int chosen = answer.state & kAnswerChosenMask;
    const bool answered = (answer.state & kAnswerAnswered) != 0;
    const double textPixels = static_cast<double>(fontSize) * z;
    if (sealed) {
        if (pass != 0) {
            return;
        }
        if (kind == 1) {
            for (int i = 0; i < choices; ++i) {
                const KyozaiAnswerWidget& widget = widgets[static_cast<std::size_t>(i)];
                const QRectF rect = widgetRect(widget, z);
                if (answer.revealed[static_cast<std::size_t>(i)] < 0) {
                    drawSeal(g, rect, &captions[static_cast<std::size_t>(i)], z);
                    if (widget.style == 0) {
                        drawText(g, rect, widget.text, widget.colour, textPixels,
                                 Qt::AlignLeft | Qt::AlignTop);
                    } else if (widget.picture.isNull()) {
                        const double dx = rect.width() / 10, dy = rect.height() / 10;
                        fill(g, rect.adjusted(dx, dy, -dx, -dy), kSealedOrange);
                    } else {
                        g.drawImage(rect, withoutWhite(widget.picture));
                    }
                } else if ((answer.state & 0xC0) == 0xC0 && i == chosen) {
                    drawWord(g, rect, QStringLiteral("正解"), kRightRed, textPixels);
                } else {
                    drawWord(g, rect, QStringLiteral("不正解"), kWrongBlue, textPixels);
                }
            }
            return;
        }
        const QRectF box = widgetRect(widgets[0], z);
        if (answer.revealed[0] < 0) {
            drawSeal(g, box, &captions[0], z);
        } else if (kind == 2) {
            const int shown = answer.revealed[0];
            drawPictureBox(g, box,
                           shown < choices ? widgets[static_cast<std::size_t>(shown)].picture
                                           : QImage());
        } else {
            fill(g, box, 0xFFFFFFFF);
            drawText(g, box, platform::cp932ToUtf16(answer.correctText.data()), widgets[0].colour,
                     textPixels, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
            border(g, box);
        }
        return;
    }
    const bool listOpen = kind == 2 && (answer.state & kAnswerListOpen) != 0;
    if (pass != (listOpen ? 1 : 0)) {
        return;
    }
    switch (kind) {
    case 1:
        for (int i = 0; i < choices; ++i) {
            const KyozaiAnswerWidget& widget = widgets[static_cast<std::size_t>(i)];
            const QRectF rect = widgetRect(widget, z);
            if (widget.style != 0) {
                drawPictureBox(g, rect, widget.picture);
            } else {
                drawText(g, rect, widget.text, widget.colour, textPixels,
                         Qt::AlignLeft | Qt::AlignTop);
            }
            if (answered && i == chosen) {
                fill(g, rect, kChosenRed);
            }
        }
        break;
    case 2:
        if (listOpen) {
            for (int i = 0; i < choices; ++i) {
                const KyozaiAnswerWidget& widget = widgets[static_cast<std::size_t>(i)];
                const QRectF rect = widgetRect(widget, z);
                fill(g, rect, 0xFFFFFFFF);
                if (widget.style != 0) {
                    drawPictureBox(g, rect, widget.picture);
                } else {
                    drawText(g, rect, widget.text, widget.colour, textPixels,
                             Qt::AlignLeft | Qt::AlignTop);
                }
            }
        } else {
            const QRectF box = widgetRect(widgets[0], z);
            const QImage* picture = answered && chosen < choices
                                        ? &widgets[static_cast<std::size_t>(chosen)].picture
                                        : nullptr;
            drawPictureBox(g, box, picture ? *picture : QImage());
        }
        break;
    default: {
        const KyozaiAnswerWidget& widget = widgets[0];
        const QRectF box = widgetRect(widget, z);
        if (!widget.picture.isNull()) {
            g.drawImage(box, widget.picture);
        } else {
            fill(g, box, answered ? 0xFFFFFFFF : kOrange);
            drawText(g, box, platform::cp932ToUtf16(answer.answerText.data()), widget.colour,
                     textPixels, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        }
        border(g, box);
        break;
    }
    }
}

int KyozaiData::BannerCode() const {
    int code = -1;
    for (const KyozaiAnswerItem& item : answers) {
        switch (item.answer.kind) {
        case 1:
            code = 2;
            break;
        case 2:
        case 3:
            if (code <= 1) {
                code = item.sealed ? 1 : 2;
            }
            break;
        case 4:
            if (code <= 0) {
                code = 0;
            }
            break;
        default:
            break;
        }
    }
    return code;
}

void KyozaiData::Draw(QPainter& g, float z) const {
    g.save();
    if (loadState == 1 && downloadState == 1) {
        for (int y = 0; y < 976; y += 64) {
            for (int x = 0; x < 650; x += 64) {
                tile.DrawTile(g, z, x, y);
            }
        }
        const int banner = BannerCode();
        if (banner > 0) {
            g.drawImage(QRectF(5 * z, 5 * z, 110 * z, 28 * z),
                        KyozaiResourcePicture(banner == 2 ? kBannerQuestion : kBannerCheck));
        }
        const std::size_t shown = 1 + static_cast<std::size_t>(std::clamp(viewGroup, 0, 2));
        for (std::size_t n = 0; n < KyozaiParameters::kGroupItems; ++n) {
            for (const std::size_t group : {std::size_t{0}, shown}) {
                const KyozaiDisplayItem& item = displayItems[group][n];
                if (item.inUse) {
                    item.Draw(g, z, banner);
                }
            }
        }
        for (int pass = 0; pass < 2; ++pass) {
            for (const KyozaiAnswerItem& item : answers) {
                if (item.InUse()) {
                    item.Draw(g, z, pass);
                }
            }
        }
    } else {
        g.setPen(Qt::black);
        g.setFont(pixelFont(QStringLiteral("ＭＳ Ｐ明朝"), 24.0 * z));
        g.drawText(QPointF(0, QFontMetricsF(g.font()).ascent()),
                   QStringLiteral("サーバーに接続できません"));
    }
    g.restore();
}

bool KyozaiData::ClickAnswers(FloatPoint point, bool testOnly, float zoom,
                              std::array<AnswerRecord, 10>& records, KyozaiAnswerInput* input) {
    bool taken = false;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        KyozaiAnswerItem& item = answers[i];
        if (!item.InUse()) {
            continue;
        }
        taken = item.Click(point, testOnly, zoom, input) || taken;
        if (!testOnly) {
            records[i].state = item.answer.state;
            records[i].revealed = item.answer.revealed;
        }
    }
    return taken;
}

void KyozaiData::CloseAnswerLists() {
    for (KyozaiAnswerItem& item : answers) {
        if (item.answer.kind == 2) {
            item.answer.state &= ~kAnswerListOpen;
        }
    }
}

int KyozaiData::HitTestChoice(FloatPoint point, float zoom) const {
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const KyozaiAnswerItem& item = answers[i];
        if (!item.InUse()) {
            continue;
        }
        const int hit = item.HitTest(point, zoom);
        if (hit >= 0) {
            return item.answer.kind == 1 ? hit : static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace folvane
