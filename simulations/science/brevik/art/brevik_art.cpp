// Draws the food-chain program's artwork: the picture buttons in their
// states (BMP files, 52 by 44) and the nine sounds. Run at build time:
//   brevik-art <folder>   writes <folder>/bitmap/<id> and <folder>/sound/<index>

#include "simulations/common/art/art_canvas.h"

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

enum class Look { Normal, Selected, Focused, Disabled };

// A raised (or, when selected, sunken) key with its word in the middle.
QImage Button(const char* word, QColor face, Look look) {
    QImage image(52, 44, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    QPainter p(&image);
    const bool sunk = look == Look::Selected;
    const QColor light(227, 227, 227), dark(66, 66, 66);
    p.fillRect(2, 2, 48, 40, look == Look::Disabled ? QColor(170, 170, 170) : face);
    p.setPen(sunk ? dark : light);
    p.drawLine(0, 0, 51, 0);
    p.drawLine(0, 0, 0, 43);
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
    common::art::DrawFittedText(p, QRect(sunk ? 3 : 2, sunk ? 3 : 2, 48, 40), Qt::AlignCenter,
                                QString::fromUtf8(word));
    return image;
}

std::vector<std::int16_t> Tone(double frequency, double seconds, double slide,
                               double level = 8000) {
    const int rate = 22050;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(rate * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = frequency * (1.0 + slide * t / seconds);
        const double envelope = std::exp(-3.0 * t / seconds);
        samples[i] = static_cast<std::int16_t>(level * envelope * std::sin(2 * M_PI * f * t));
    }
    return samples;
}

std::vector<std::uint8_t> Bmp(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return {bytes.begin(), bytes.end()};
}

} // namespace
} // namespace simulations::brevik::art

int main(int argc, char** argv) {
    using namespace simulations::brevik::art;
    using simulations::common::art::MakeWave;
    using simulations::common::art::WriteBytes;
    if (argc != 2) {
        std::fprintf(stderr, "usage: brevik-art <folder>\n");
        return 2;
    }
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
        ok &= WriteBytes(out + "/sound/" + QString::number(i), MakeWave(22050, sounds[i]));
    }
    return ok ? 0 : 1;
}
