// GIF pictures as the page export writes them: the colours of a picture
// that has few kept exactly, the flat areas of one that has many kept
// exactly and undithered, the rest near its colours.

#include "platform/gif_writer.h"
#include "platform/testing/fresh_process.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr QRgb kOrange = 0xFFFF8000;
constexpr QRgb kWhite = 0xFFFFFFFF;

QImage readBack(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    EXPECT_EQ(reader.format(), "gif");
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// A page: white, an orange box, black anti-aliased lines and circles, and a
// photograph's smooth sky and sun.
QImage page() {
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(kWhite);
    QPainter painter(&picture);
    painter.fillRect(40, 40, 200, 120, QColor(kOrange));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3));
    for (int r = 20; r < 200; r += 23) {
        painter.drawEllipse(QPointF(420, 140), r, r * 0.6);
    }
    painter.drawLine(QPointF(30, 200), QPointF(610, 260));
    // A sky and a sun, as in a photograph.
    painter.setPen(Qt::NoPen);
    QLinearGradient sky(40, 300, 600, 460);
    sky.setColorAt(0, QColor(20, 60, 160));
    sky.setColorAt(1, QColor(170, 210, 250));
    painter.fillRect(40, 300, 560, 160, sky);
    QRadialGradient sun(QPointF(200, 380), 70);
    sun.setColorAt(0, QColor(255, 250, 200));
    sun.setColorAt(1, QColor(250, 120, 40, 0));
    painter.setBrush(sun);
    painter.drawEllipse(QPointF(200, 380), 70, 70);
    return picture;
}

TEST(GifWriterTest, APictureOfManyColoursKeepsItsFlatAreasExactAndTheRestNear) {
    const QImage source = page();
    std::set<QRgb> colours;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            colours.insert(source.pixel(x, y));
        }
    }
    ASSERT_GT(colours.size(), 1000u);
    test_support::TempDir dir;
    const std::string path = dir.file("page.gif");
    ASSERT_TRUE(writeGif(source, path));
    const QImage written = readBack(path);
    ASSERT_EQ(written.size(), source.size());

    long changedFlat = 0;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb was = source.pixel(x, y);
            if (was == kWhite || was == kOrange || was == 0xFF000000) {
                changedFlat += was != written.pixel(x, y) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(changedFlat, 0);
    // Dithered, the band is near its colours as an eye sees it: in the
    // mean of each block of 8 x 8 pixels.
    const auto blockMean = [](const QImage& picture, int left, int top) {
        int sum[3] = {0, 0, 0};
        for (int y = top; y < top + 8; ++y) {
            for (int x = left; x < left + 8; ++x) {
                const QRgb c = picture.pixel(x, y);
                sum[0] += qRed(c);
                sum[1] += qGreen(c);
                sum[2] += qBlue(c);
            }
        }
        return std::array<double, 3>{sum[0] / 64.0, sum[1] / 64.0, sum[2] / 64.0};
    };
    double worst = 0;
    for (int y = 304; y + 8 <= 456; y += 8) {
        for (int x = 48; x + 8 <= 592; x += 8) {
            const auto was = blockMean(source, x, y);
            const auto now = blockMean(written, x, y);
            for (int c = 0; c < 3; ++c) {
                worst = std::max(worst, std::abs(was[c] - now[c]));
            }
        }
    }
    EXPECT_LT(worst, 4.0);
}

// The threads of this process now, by their ids, but for those of Qt's pool
// (which its conversions of large pictures start as they see fit).
std::set<std::string> threads() {
    std::set<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name != "Thread (pooled)")
            ids.insert(task.path().filename().string());
    }
    return ids;
}

// The quantizer works on the caller's thread alone: no threads of its own
// that would spin on other cores after each step. In a fresh process, where
// no earlier write made any.
TEST(GifWriterTest, AReducedPictureIsWrittenOnTheCallersThreadAlone) {
    if (!test_support::inFreshProcess({}))
        return;
    test_support::TempDir dir;
    // With a photograph's grain, whose many colours the quantizer's steps
    // share out among threads where it may.
    QImage picture = page();
    std::srand(7);
    for (int y = 300; y < 460; ++y) {
        for (int x = 300; x < 600; ++x) {
            picture.setPixel(x, y, qRgb(std::rand() % 256, std::rand() % 256, std::rand() % 256));
        }
    }
    // A thread that was there may end meanwhile; none may be new.
    const std::set<std::string> before = threads();
    ASSERT_TRUE(writeGif(picture, dir.file("page.gif")));
    const std::set<std::string> after = threads();
    std::vector<std::string> started;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(started));
    EXPECT_TRUE(started.empty()) << started.size() << " threads started";
}

TEST(GifWriterTest, APictureOfAtMost256ColoursKeepsThemAll) {
    for (const int count : {1, 2, 3, 200, 256}) {
        QImage source(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                const int n = (y * source.width() + x) % count;
                source.setPixel(x, y, qRgb(n, 255 - n, (n * 37) % 256));
            }
        }
        test_support::TempDir dir;
        const std::string path = dir.file("few.gif");
        ASSERT_TRUE(writeGif(source, path)) << count;
        EXPECT_EQ(readBack(path), source) << count;
    }
}

TEST(GifWriterTest, NothingIsWrittenForAnEmptyPictureOrAPlaceThatCannotBeWritten) {
    test_support::TempDir dir;
    EXPECT_FALSE(writeGif(QImage(), dir.file("empty.gif")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("empty.gif")));
    EXPECT_FALSE(writeGif(page(), dir.file("no-such-folder/page.gif")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
} // namespace platform
