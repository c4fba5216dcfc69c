// Draws the food-chain program's artwork: the picture buttons in their
// states (BMP files, 52 by 44) and the nine sounds. Run at build time:
//   brevik-art <folder>   writes <folder>/bitmap/<id> and <folder>/sound/<index>
//   brevik-art --theme-icon <folder> <name>   the program's icon
//                                             (platform/icon_files.h)

#include "simulations/common/art/art_canvas.h"

#include "platform/icon_files.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <vector>

namespace simulations::brevik::art {
namespace {

// Button turns the look into drawing: Selected swaps the edge colours and shifts the word, Focused
// adds an inner frame, Disabled greys the face and the word.
enum class Look { Normal, Selected, Focused, Disabled };

// A raised (or, when selected, sunken) key with its word in the middle.
QImage Button(const char* word, QColor face, Look look) {
    QImage image(52, 44, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    QPainter p(&image);
    const bool sunk = look == Look::Selected;
    const QColor light(227, 227, 227), dark(66, 66, 66);
    // The face covers pixels 2 to 49 across and 2 to 41 down, so a ring of background stays
    // between it and the edge lines.
    p.fillRect(2, 2, 48, 40, look == Look::Disabled ? QColor(170, 170, 170) : face);
    p.setPen(sunk ? dark : light);
    p.drawLine(0, 0, 51, 0);
    p.drawLine(0, 0, 0, 43);
    // These two lines run over the shared corners at the top right and bottom left, so those
    // corners take the second pen's colour.
    p.setPen(sunk ? light : dark);
    p.drawLine(51, 0, 51, 43);
    p.drawLine(0, 43, 51, 43);
    if (look == Look::Focused) {
        p.setPen(QColor(255, 255, 153));
        p.drawRect(3, 3, 45, 37);
    }
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(look == Look::Disabled ? QColor(120, 120, 120) : QColor(255, 255, 255));
    // A pressed key moves its word one pixel right and down, in step with the swapped edges.
    common::art::DrawFittedText(p, QRect(sunk ? 3 : 2, sunk ? 3 : 2, 48, 40), Qt::AlignCenter,
                                QString::fromUtf8(word));
    return image;
}

// Builds one decaying sine as 16-bit samples. The slide is a fraction of the base frequency: f
// runs from frequency at the start to frequency * (1 + slide) at the end, so 880 with 0.5 reaches
// 1320. Half a second gives 11025 samples.
std::vector<std::int16_t> Tone(double frequency, double seconds, double slide,
                               double level = 8000) {
    const int rate = 22050;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(rate * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = frequency * (1.0 + slide * t / seconds);
        // The loudness falls to e^-3, about 5 percent, by the last sample, so the sound does not
        // end in a loud click.
        const double envelope = std::exp(-3.0 * t / seconds);
        samples[i] = static_cast<std::int16_t>(level * envelope * std::sin(2 * M_PI * f * t));
    }
    return samples;
}

// Encodes the image in memory, because WriteBytes in main takes bytes for both the pictures and
// the sounds.
std::vector<std::uint8_t> Bmp(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return {bytes.begin(), bytes.end()};
}

// The program's icon on a 32 x 32 canvas in the colours of its picture
// (view/food_chain_picture.cpp): the field with plants, plant eaters and
// meat eaters, and over it the three populations' bars as a pyramid.
void Icon(QPainter& p) {
    const QColor field(0, 51, 102), plant(153, 204, 153), herbivore(255, 255, 255),
        carnivore(204, 153, 102);
    p.setPen(QPen(QColor(66, 66, 66), 1));
    p.setBrush(field);
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(plant);
    for (const QPointF& at : {QPointF(4, 5), QPointF(9, 3.5), QPointF(24, 4), QPointF(27, 9)})
        p.drawRect(QRectF(at, QSizeF(2, 2)));
    p.setBrush(herbivore);
    for (const QPointF& at : {QPointF(5, 10), QPointF(16, 5)})
        p.drawEllipse(at, 1.6, 1.6);
    p.setBrush(carnivore);
    p.drawEllipse(QPointF(22, 9), 2, 2);
    // meat eaters on plant eaters on plants
    const struct {
        double width, top;
        QColor colour;
    } bars[] = {{8, 14, carnivore}, {16, 19.5, herbivore}, {24, 25, plant}};
    for (const auto& bar : bars) {
        p.setBrush(bar.colour);
        // Each bar is centred on x = 16: a width of 8 spans 12 to 20. The tops lie 5.5 apart and
        // the bars are 4.5 high, which leaves a gap of one unit.
        p.drawRect(QRectF(16 - bar.width / 2, bar.top, bar.width, 4.5));
    }
}

} // namespace
} // namespace simulations::brevik::art

int main(int argc, char** argv) {
    using namespace simulations::brevik::art;
    using simulations::common::art::MakeWave;
    using simulations::common::art::WriteBytes;
    // This must come before the check of argc, since the icon command has more arguments than the
    // plain form. If it took the command, its value is the exit code.
    if (const auto written = platform::drawnThemeIconCommand(argc, argv, &Icon))
        return *written;
    if (argc != 2) {
        std::fprintf(stderr, "usage: brevik-art <folder> | --theme-icon <folder> <name>\n");
        return 2;
    }
    // Qt needs the application object before text can be drawn with a font, and Button does that
    // for each picture.
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out + "/bitmap");
    QDir().mkpath(out + "/sound");
    const QColor start(51, 153, 102), stop(204, 102, 51), ctrl(51, 102, 153), quit(153, 51, 51);
    struct Picture {
        int id;
        const char* word;
        QColor face;
        Look look;
    };
    // The id becomes the file name, so it must stay as the program expects it. ストップ and 終了 have no
    // Disabled picture.
    const Picture pictures[] = {
        {133, "スタート", start, Look::Normal},  {136, "スタート", start, Look::Selected},
        {137, "スタート", start, Look::Focused}, {170, "スタート", start, Look::Disabled},
        {138, "ストップ", stop, Look::Normal},   {140, "ストップ", stop, Look::Selected},
        {139, "ストップ", stop, Look::Focused},  {142, "設定", ctrl, Look::Normal},
        {143, "設定", ctrl, Look::Selected},     {144, "設定", ctrl, Look::Focused},
        {154, "設定", ctrl, Look::Disabled},     {132, "終了", quit, Look::Normal},
        {135, "終了", quit, Look::Selected},     {141, "終了", quit, Look::Focused},
    };
    bool ok = true;
    for (const Picture& picture : pictures) {
        // The &= keeps going after a failed write, so the other files are still attempted and only
        // the exit code tells of the failure.
        ok &= WriteBytes(out + "/bitmap/" + QString::number(picture.id),
                         Bmp(Button(picture.word, picture.face, picture.look)));
    }
    // click, alarm, increase, decrease, food, hit 1, hit 2, fails, congratulation
    const std::vector<std::int16_t> sounds[] = {
        Tone(1500, 0.04, 0),   Tone(880, 0.5, 0.5),  Tone(660, 0.2, 0.6),
        Tone(440, 0.25, -0.5), Tone(990, 0.12, 0.2), Tone(300, 0.06, -0.3),
        Tone(360, 0.06, -0.3), Tone(200, 0.8, -0.6), Tone(784, 0.6, 0.25),
    };
    for (int i = 0; i < 9; ++i) {
        // The file name is the position in the list above, so reordering the sounds changes which
        // one a number means. The rate must equal the one inside Tone, or pitch and length change.
        ok &= WriteBytes(out + "/sound/" + QString::number(i), MakeWave(22050, sounds[i]));
    }
    return ok ? 0 : 1;
}
