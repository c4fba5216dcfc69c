/*
 * Shows the score of a binder with questions as three numbers painted over a picture that is
 * itself drawn in code. The picture and the numbers share kValuePoints, given in the picture's own
 * 512 by 512 units, and paintEvent scales both to the panel's size. The numbers are fetched from
 * the document at each paint and kept in values_, so they are zeros until the first one.
 */
#include "folvane/app/study/mondai_result_dialog.h"

#include "folvane/document/page/page_document.h"
#include "platform/dialog_units.h"
#include "platform/fonts.h"
#include "platform/qt_text.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace folvane {

namespace {

constexpr int kPictureSide = 512;

// Where each value stands on the picture, and the box it is centred in.
constexpr QPoint kValuePoints[] = {{272, 143}, {269, 258}, {269, 372}};
constexpr int kValueBoxWidth = 200;
constexpr int kValueBoxHeight = 136;

QImage DrawPicture() {
    QImage image(kPictureSide, kPictureSide, QImage::Format_RGB32);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kPictureSide);
    sky.setColorAt(0, QColor(36, 96, 168));
    sky.setColorAt(1, QColor(16, 48, 104));
    g.fillRect(image.rect(), sky);
    QFont title = platform::makeFont(platform::qsjis("ＭＳ ゴシック"), -48, true);
    g.setFont(title);
    g.setPen(QColor(255, 236, 120));
    g.drawText(QRect(0, 28, kPictureSide, 80), Qt::AlignCenter, platform::qsjis("せいせき"));
    const char* const labels[] = {"もんだい", "せいかい", "せいかいりつ"};
    g.setFont(platform::makeFont(platform::qsjis("ＭＳ ゴシック"), -30, true));
    for (int i = 0; i < 3; ++i) {
        const QPoint at = kValuePoints[i];
        const QRect box(at.x(), at.y(), kValueBoxWidth, kValueBoxHeight);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(255, 255, 255, 40));
        // The plate is the value box less 8 units at each side and 12 above and below, 184 by 112,
        // so a value centred in the box is centred on the plate too.
        g.drawRoundedRect(box.adjusted(8, 12, -8, -12), 14, 14);
        // The pen stays white after the loop, and the percent sign relies on that.
        g.setPen(Qt::white);
        // The caption's right edge is 16 + at.x() - 24, 8 units left of the value box: 264 for the
        // first.
        g.drawText(QRect(16, at.y(), at.x() - 24, kValueBoxHeight),
                   Qt::AlignVCenter | Qt::AlignRight, platform::qsjis(labels[i]));
    }
    const QPoint share = kValuePoints[2];
    // The box runs past the picture's edge, but with left alignment only its start counts: 269 +
    // 200 - 6 = 463.
    g.drawText(QRect(share.x() + kValueBoxWidth - 6, share.y(), kPictureSide, kValueBoxHeight),
               Qt::AlignVCenter | Qt::AlignLeft, platform::qsjis("％"));
    return image;
}

} // namespace

CMondaiResultStatic::CMondaiResultStatic(CPageDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {}

const QImage& CMondaiResultStatic::Picture() {
    // Drawn at the first call and not at program start, since drawing text needs the running Qt
    // application.
    static const QImage picture = DrawPicture();
    return picture;
}

void CMondaiResultStatic::paintEvent(QPaintEvent*) {
    QPainter g(this);
    const QImage& picture = Picture();
    if (picture.isNull()) {
        g.fillRect(rect(), Qt::white);
        return;
    }
    g.drawImage(rect(), picture);
    const double sx = width() / static_cast<double>(kPictureSide);
    const double sy = height() / static_cast<double>(kPictureSide);
    const int pages = document_.judging().questionPages;
    values_[0] = pages;
    // Judging comes first, so that the share below is counted from the same judged pages as this
    // number.
    values_[1] = document_.judging().JudgeAndCountCorrectPages();
    // A binder without question pages has no share to give: 0.
    values_[2] =
        pages > 0 ? static_cast<int>(document_.judging().CountCorrectPages() * 100.0 / pages + 0.5)
                  : 0;
    QFont font = platform::makeFont(platform::qsjis("ＭＳ ゴシック"), 10);
    // The text follows the panel's height alone: 256 pixels high gives sy 0.5 and a size of 50. Qt
    // takes no pixel size below 1.
    font.setPixelSize(std::max(1, static_cast<int>(100 * sy)));
    g.setFont(font);
    g.setPen(Qt::white);
    for (int i = 0; i < 3; ++i) {
        const QRectF box(kValuePoints[i].x() * sx, kValuePoints[i].y() * sy, kValueBoxWidth * sx,
                         kValueBoxHeight * sy);
        g.drawText(box, Qt::AlignCenter, QString::asprintf("%3.1d", values_[i]));
    }
}

CMondaiResultDialog::CMondaiResultDialog(CPageDocument& document, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      panel_(new CMondaiResultStatic(document, this)) {
    setWindowTitle(platform::qsjis("問題成績"));
    setFont(platform::makeFont(platform::qsjis("ＭＳ ゴシック"), -12));
    // The units are measured from font(), so the font must be set before this line.
    const platform::DialogUnits units(font());
    setFixedSize(units.size(188, 221));
    panel_->setObjectName(QStringLiteral("static1056"));
    panel_->setGeometry(units.rect(0, 0, 188, 196));
    auto* close = new QPushButton(platform::qsjis("とじる"), this);
    close->setObjectName(QStringLiteral("button2"));
    close->setGeometry(units.rect(65, 200, 50, 11));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

int CMondaiResultDialog::DoModal() {
    exec();
    return 2;
}

} // namespace folvane
