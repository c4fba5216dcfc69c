// The pages on paper and as pictures: printed to a PDF file through Qt's
// print dialog, the export dialog answered as a user answers it; a binder of
// many full pages printed and saved as GIF whole.

#include "folvane/app/tests/file_fixture.h"

#include "folvane/app/dialogs/picture_export_dialog.h"
#include "folvane/app/files/page_output.h"
#include "folvane/app/frame/main_frame.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/editor/rules/command_ids.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfDocument>

#include <QImageReader>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <zlib.h>

namespace folvane::test {
namespace {

namespace fs = std::filesystem;
using platform::test_support::readFile;

// What a PDF of Qt's writer shows of each page, in the printer's device
// pixels: the sheet it clears white ("0 0 W H re") and the rectangle its
// picture is drawn in (the placement "sx 0 0 sy x y cm" before the
// picture's own "w 0 0 -h 0 h cm /ImN Do").
struct PdfPage {
    QSizeF sheet;
    QRectF picture;
};

std::string Inflate(const std::string& deflated) {
    std::string out(deflated.size() * 20 + 4096, '\0');
    uLongf size = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(deflated.data()), deflated.size()) != Z_OK) {
        return {};
    }
    out.resize(size);
    return out;
}

std::vector<PdfPage> ReadPdfPages(const std::string& pdf) {
    std::vector<PdfPage> pages;
    const QRegularExpression sheet(R"(0 0 (\d+) (\d+) re\s*f)");
    const QRegularExpression picture(
        R"(([\d.]+) 0 0 ([\d.]+) ([\d.]+) ([\d.]+) cm\s*(\d+) 0 0 -(\d+) 0 \d+ cm /Im\d+)");
    for (std::size_t at = pdf.find("stream\n"); at != std::string::npos;
         at = pdf.find("stream\n", at + 1)) {
        const std::size_t end = pdf.find("endstream", at);
        const std::string body = Inflate(pdf.substr(at + 7, end - at - 7));
        const QString text = QString::fromLatin1(body.data(), static_cast<int>(body.size()));
        const auto s = sheet.match(text);
        const auto p = picture.match(text);
        if (!s.hasMatch() || !p.hasMatch()) {
            continue;
        }
        pages.push_back({QSizeF(s.captured(1).toDouble(), s.captured(2).toDouble()),
                         QRectF(p.captured(3).toDouble(), p.captured(4).toDouble(),
                                p.captured(1).toDouble() * p.captured(5).toDouble(),
                                p.captured(2).toDouble() * p.captured(6).toDouble())});
    }
    return pages;
}

class PageOutputTest : public BinderAppTest {
protected:
    void Start(int pages, int width, int height) {
        binder.emplace(Probe());
        ASSERT_TRUE(binder->InitInstance(""));
        frame = binder->MainFrame();
        document = binder->Document();
        document->SetPageSize(width, height);
        for (int i = 0; i < pages; ++i) {
            if (i > 0) {
                ASSERT_EQ(document->store().AppendBlankPage(), 0);
            }
            ASSERT_TRUE(document->page().AddShape({10 + i, 10, 100, 80}, 4));
        }
        frame->View().ShowPage(0);
    }
    void TearDown() override {
        if (binder) {
            binder->ExitInstance();
        }
    }
    std::optional<Ce_fovinaApp> binder;
    CMainFrame* frame = nullptr;
    CPageDocument* document = nullptr;
};

TEST_F(PageOutputTest, PrintedPagesAreCentredWithFourPercentMargins) {
    for (const auto& [width, height] : {std::pair{720, 540}, std::pair{540, 720}}) {
        Start(2, width, height);
        const std::string pdf = scratch.file("pages" + std::to_string(width) + ".pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setPageSize(QPageSize(QPageSize::A4));
        // Each on the sheet of the other shape.
        printer.setPageOrientation(width > height ? QPageLayout::Portrait : QPageLayout::Landscape);
        printer.setFullPage(true);
        binder->Files()->Output().PrintPages(printer, 1, 2);
        const std::vector<PdfPage> pages = ReadPdfPages(readFile(pdf));
        ASSERT_EQ(pages.size(), 2u) << width;
        for (const PdfPage& page : pages) {
            const double h = page.sheet.width();
            const double v = page.sheet.height();
            const QRectF p = page.picture;
            // The page keeps its shape, the margins are even on both sides.
            EXPECT_NEAR(p.width() / p.height(), static_cast<double>(width) / height, 0.01);
            EXPECT_NEAR(p.left(), h - p.right(), 1.5) << width;
            EXPECT_NEAR(p.top(), v - p.bottom(), 1.5) << width;
            if (width > height) {
                // Wide: 4 % at the sides, centred vertically.
                EXPECT_EQ(static_cast<int>(p.left()), static_cast<int>(h * 0.04));
                EXPECT_GT(p.top(), 0.2 * v);
            } else {
                // High on a wide sheet: it fills the height, 4 % above and
                // below, and is centred across.
                EXPECT_EQ(static_cast<int>(p.top()), static_cast<int>(v * 0.04));
                EXPECT_GT(p.left(), 0.04 * h);
            }
        }
        EXPECT_EQ(document->currentPage(), 0);
        binder->ExitInstance();
        binder.reset();
    }
}

TEST_F(PageOutputTest, EveryPageBecomesAPictureInANewFolderNamedAfterTheBinder) {
    Start(3, 720, 540);
    binder->State().saveLocation.documentPath.SetLocalFile(scratch.file("math1.qvx"));
    binder->State().saveLocation.hasSaveLocation = true;
    CImageSave::LastParentFolder() = scratch.path();
    const std::string folder = scratch.path() + "/Fvln_math1";
    // A name too long for the place stays in the dialog; then PNG.
    const auto save = [&](const char* format, bool tooLong) {
        WhileModal<CImageSave> dialog([&](CImageSave& d) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
            EXPECT_EQ(d.FolderBox()->text().toStdString(), scratch.path());
            EXPECT_EQ(d.NameBox()->text(), QString("Fvln_math1"));
            if (tooLong) {
                d.NameBox()->setText(QString(300, 'x'));
                ClickButton(d, "button1");
                EXPECT_TRUE(d.isVisible());
                d.NameBox()->setText(QString("Fvln_math1"));
            }
            // Chosen with the keyboard: Tab to the button, Space.
            auto* radio = d.findChild<QRadioButton*>(format);
            radio->setFocus();
            QTest::keyClick(radio, Qt::Key_Space);
            ClickButton(d, "button1");
        });
        frame->OnCommand(kCmdSavePictures);
        EXPECT_TRUE(dialog.ran);
    };
    answers = {platform::BoxOk, platform::BoxNo};
    save("radio1110", true);
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"保存フォルダの位置が深いか、フォルダ名が長すぎます。",
                                        "絵としてほぞんしました。ほぞんフォルダを開きますか？"}));
    for (int n = 1; n <= 3; ++n) {
        QImageReader png(QString::fromStdString(PictureFileName(folder, n, 2)));
        EXPECT_EQ(png.format(), "png") << n;
        EXPECT_EQ(png.size(), QSize(720, 540)) << n;
    }
    EXPECT_EQ(document->currentPage(), 0);

    // Into the same folder again as GIF: asked first; the pictures open.
    boxes.clear();
    answers = {platform::BoxYes, platform::BoxNo};
    save("radio1111", false);
    ASSERT_EQ(Texts().size(), 2u) << Texts()[1];
    EXPECT_EQ(Texts()[0], "指定した場所には、同名のフォルダがあります。ファイルの種類が同じ場合上書"
                          "きされます。よろしいですか？");
    for (int n = 1; n <= 3; ++n) {
        QImageReader gif(QString::fromStdString(PictureFileName(folder, n, 3)));
        EXPECT_EQ(gif.format(), "gif") << n;
        const QImage picture = gif.read();
        ASSERT_EQ(picture.size(), QSize(720, 540)) << n;
        EXPECT_EQ(picture.pixelColor(700, 500), QColor(Qt::white)) << n;
    }
}

// The progress dialog over the frame, its キャンセル pressed by a click or
// Escape after `after` pages.
// `made`, when given, is there by then.
void StopAfter(PageOutput& output, int after, bool byKey, std::string& title,
               const std::string& made = {}) {
    output.SetPageDoneHandler([after, byKey, &title, made](int page) {
        if (page != after) {
            return;
        }
        EXPECT_TRUE(made.empty() || fs::exists(made)) << made;
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(progress, nullptr);
        ASSERT_TRUE(progress->isVisible());
        title = progress->windowTitle().toStdString();
        if (byKey) {
            QTest::keyClick(progress, Qt::Key_Escape);
            return;
        }
        auto* cancel = progress->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text().toStdString(), "キャンセル");
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
}

// Stopped after two of its five pages, an export leaves none of its
// pictures nor the folder it made, in every format; the next page is not
// drawn and the page shown before is shown again.
TEST_F(PageOutputTest, AnExportStoppedLeavesNoPictureNorItsFolder) {
    Start(5, 720, 540);
    document->GoToPage(3);
    frame->View().ShowPage(3);
    PageOutput& output = binder->Files()->Output();
    for (int format = 0; format <= 3; ++format) {
        SCOPED_TRACE(format);
        const std::string folder = scratch.path() + "/stopped" + std::to_string(format);
        ASSERT_TRUE(fs::create_directory(folder));
        std::string title;
        StopAfter(output, 2, format % 2 == 1, title, PictureFileName(folder, 2, format));
        EXPECT_EQ(output.WritePictures(folder, format), -1);
        EXPECT_EQ(title, "パソコンに絵としてほぞん");
        EXPECT_FALSE(fs::exists(folder));
        EXPECT_EQ(document->currentPage(), 3);
    }
    // Not stopped: every page, the folder kept.
    output.SetPageDoneHandler({});
    const std::string folder = scratch.path() + "/whole";
    ASSERT_TRUE(fs::create_directory(folder));
    EXPECT_EQ(output.WritePictures(folder, 2), 5);
    EXPECT_TRUE(fs::exists(PictureFileName(folder, 5, 2)));
}

// Stopped after its first page, a printing into a PDF file leaves no file.
TEST_F(PageOutputTest, APrintingStoppedLeavesNoFile) {
    Start(3, 720, 540);
    const std::string pdf = scratch.file("stopped.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    PageOutput& output = binder->Files()->Output();
    std::string title;
    StopAfter(output, 1, true, title);
    EXPECT_FALSE(output.PrintPages(printer, 1, 3));
    EXPECT_EQ(title, "いんさつ");
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_EQ(document->currentPage(), 0);
}

// A GIF of a page used to dither its flat colours: its orange became a
// pattern of two others and its white took thousands of off-white dots.
// Now what is white or orange in the PNG of the page is so in the GIF too.
TEST_F(PageOutputTest, AGifOfAPageKeepsTheFlatColoursOfItsPng) {
    Start(1, 1024, 768);
    CPageData& page = document->page();
    PRIM_SHAPE& box = PlaceShape(page, 1, {300, 250, 400, 300, 2});
    box.fillColour = 0x000080FF; // orange FF8000, as a COLORREF
    box.fillOn = 1;
    PlaceText(page, 0, {750, 550, 400, 200, 3}, platform::sjis("きょうの しゅくだい"));
    QImage photo(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            photo.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 3 + x / 2) % 256, (x * y) % 256));
        }
    }
    PlacePicture(page, 0, {800, 200, 300, 200, 4}).picture.LoadFromImage(photo);
    const std::string folder = scratch.path() + "/pictures";
    ASSERT_TRUE(fs::create_directory(folder));
    PageOutput& output = binder->Files()->Output();
    ASSERT_EQ(output.WritePictures(folder, 2), 1);
    ASSERT_EQ(output.WritePictures(folder, 3), 1);
    const QImage png = QImage(QString::fromStdString(PictureFileName(folder, 1, 2)))
                           .convertToFormat(QImage::Format_RGB32);
    const QImage gif = QImage(QString::fromStdString(PictureFileName(folder, 1, 3)))
                           .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(gif.size(), png.size());
    long white = 0;
    long orange = 0;
    long changed = 0;
    for (int y = 0; y < png.height(); ++y) {
        for (int x = 0; x < png.width(); ++x) {
            const QRgb colour = png.pixel(x, y);
            if (colour == 0xFFFFFFFF || colour == 0xFFFF8000) {
                (colour == 0xFFFFFFFF ? white : orange) += 1;
                changed += gif.pixel(x, y) != colour ? 1 : 0;
            }
        }
    }
    EXPECT_GT(orange, 100000);
    EXPECT_GT(white, 300000);
    EXPECT_EQ(changed, 0);
}

// A binder of full pages, as a teacher makes them: a picture, a text and a
// shape on each, printed through the print dialog into a PDF and saved as
// GIF pictures: four pages of photographs, and a binder as full as one can
// be (a hundred pages) whose pictures are drawings of a few colours, so
// that its pictures need no quantizer and the test stays short.
class ManyPagesTest : public PageOutputTest {
protected:
    void MakePages(int pages, bool photographs) {
        binder.emplace(Probe());
        ASSERT_TRUE(binder->InitInstance(""));
        frame = binder->MainFrame();
        document = binder->Document();
        document->SetPageSize(1024, 768);
        QImage photo(600, 400, QImage::Format_RGB32);
        for (int i = 0; i < pages; ++i) {
            if (i > 0) {
                ASSERT_EQ(document->store().AppendBlankPage(), 0);
            }
            for (int y = 0; y < photo.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
                for (int x = 0; x < photo.width(); ++x) {
                    line[x] = photographs
                                  ? qRgb((x + i * 7) % 256, (y * 3 + i) % 256, (x * y + i) % 256)
                                  : qRgb(x < 300 ? 200 : 40, (i * 2) % 256, y < 200 ? 90 : 160);
                }
            }
            CPageData& page = document->page();
            PlacePicture(page, 0, {350, 300, 600, 400, 1}).picture.LoadFromImage(photo);
            PlaceText(page, 0, {800, 200, 300, 200, 2},
                      platform::sjis("きょうの しゅくだい\n" + std::to_string(i + 1) + " ページ"));
            PlaceShape(page, 0, {800, 600, 200, 150, 3}, SHAPE_ELLIPSE);
        }
        frame->View().ShowPage(0);
    }

    // The print command, answered as a user prints to a PDF file.
    void PrintToPdf(const std::string& pdf) {
        WhileModal<QPrintDialog> dialog([&](QPrintDialog& d) {
            auto* printers = d.findChild<QComboBox*>("printers");
            ASSERT_NE(printers, nullptr);
            const int toFile = printers->findText("PDF", Qt::MatchContains);
            ASSERT_GE(toFile, 0);
            printers->setCurrentIndex(toFile);
            auto* name = d.findChild<QLineEdit*>("filename");
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(pdf));
            QTest::keyClick(name, Qt::Key_Return);
        });
        frame->OnCommand(kCmdPrint);
        EXPECT_TRUE(dialog.ran);
    }

    void PrintAndSaveAsGif(int pages, bool photographs) {
        MakePages(pages, photographs);
        QElapsedTimer clock;
        clock.start();
        const std::string pdf = scratch.file("binder.pdf");
        PrintToPdf(pdf);
        const qint64 printed = clock.restart();

        QPdfDocument reader;
        ASSERT_EQ(reader.load(QString::fromStdString(pdf)), QPdfDocument::Error::None);
        ASSERT_EQ(reader.pageCount(), pages);
        const std::vector<PdfPage> placed = ReadPdfPages(readFile(pdf));
        ASSERT_EQ(placed.size(), static_cast<std::size_t>(pages));
        for (int n = 0; n < pages; ++n) {
            // A4 upright; the wide page 4 % in from the sides, centred
            // across and down.
            const QSizeF box = reader.pagePointSize(n);
            EXPECT_NEAR(box.width(), 595, 1) << n;
            EXPECT_NEAR(box.height(), 842, 1) << n;
            const PdfPage& page = placed[static_cast<std::size_t>(n)];
            const double h = page.sheet.width();
            const double v = page.sheet.height();
            const QRectF p = page.picture;
            EXPECT_EQ(static_cast<int>(p.left()), static_cast<int>(h * 0.04)) << n;
            EXPECT_NEAR(p.left(), h - p.right(), 1.5) << n;
            EXPECT_NEAR(p.top(), v - p.bottom(), 1.5) << n;
            EXPECT_NEAR(p.width() / p.height(), 1024.0 / 768.0, 0.01) << n;
        }
        // What the PDF shows of the last page: its text frame and photo.
        const QImage last = reader.render(pages - 1, QSize(595, 842));
        EXPECT_NE(last.pixelColor(297, 421), QColor(Qt::white));
        fs::create_directories(FOLVANE_SCREENSHOT_DIR);
        last.save(QString(FOLVANE_SCREENSHOT_DIR) + "/printed-page.png");

        const std::string folder = scratch.path() + "/gif";
        ASSERT_TRUE(fs::create_directory(folder));
        clock.restart();
        ASSERT_EQ(binder->Files()->Output().WritePictures(folder, 3), pages);
        const qint64 saved = clock.elapsed();
        for (int n = 1; n <= pages; ++n) {
            QImageReader gif(QString::fromStdString(PictureFileName(folder, n, 3)));
            const QImage picture = gif.read();
            ASSERT_EQ(picture.size(), QSize(1024, 768)) << n << gif.errorString().toStdString();
            // The photograph's corner is in it.
            EXPECT_NE(picture.pixelColor(60, 110), QColor(Qt::white)) << n;
        }
        std::printf("%d pages: printed in %lld ms (%lld bytes), saved as GIF in %lld ms\n", pages,
                    static_cast<long long>(printed), static_cast<long long>(fs::file_size(pdf)),
                    static_cast<long long>(saved));
    }
};

TEST_F(ManyPagesTest, FourFullPagesPrintCentredAndBecomeFourGifs) {
    PrintAndSaveAsGif(4, true);
}

TEST_F(ManyPagesTest, AFullBinderPrintsCentredAndBecomesAHundredGifs) {
    PrintAndSaveAsGif(CPageDocument::kMaxPages, false);
}

} // namespace
} // namespace folvane::test
