/*
 * Lets the user pick one of the numbered slots and loads, saves or deletes it. CSlotBook holds the
 * pages, the selection and the slot texts; the dialog passes clicks to it and then, in
 * UpdateButtons, copies its state back to the panels and buttons. Panels keep what they need for
 * drawing and for a screen reader, and report clicks and keys through OnPanelClicked. The book is
 * opened in DoModal and closed in done, and the caller's text is replaced only after a successful
 * load.
 */
#include "simulations/equations/shared/app/slot_dialog.h"

#include "simulations/equations/shared/app/dialog_layout.h"
#include "simulations/equations/shared/view/exp_text_buffer.h"
#include "simulations/equations/shared/view/term_drawing.h"

#include "simulations/common/raster.h"
#include "simulations/common/resources.h"
#include "simulations/common/rle_bitmap.h"
#include "simulations/common/skin_controls.h"

#include "platform/accessible_drawn.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <cstdio>

namespace simulations::equations {

// One panel: the slot's number and its equation drawn with the glyphs
// (plain), or the problem text (applied); blue when selected. A reader meets
// it as a radio button named by the number and what the slot holds; Tab
// comes to it and Space or Enter chooses it, as a click does.
class SlotPanel : public QWidget, public platform::DrawnControls {
public:
    SlotPanel(CLoadDlg& dialog, int index, bool plain, QWidget* parent)
        : QWidget(parent), m_dialog(dialog), m_index(index), m_plain(plain) {
        setObjectName(QStringLiteral("panel%1").arg(index));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::TabFocus);
    }

    int drawnControlCount() const override { return 1; }
    // The name is built from the slot, not the panel: slot 7 reads "8. " and then its content. A
    // slot without a text and one with an empty text both read 空き.
    platform::DrawnControl drawnControl(int) const override {
        platform::DrawnControl control;
        control.role = QAccessible::RadioButton;
        const QString held =
            m_plain ? QString::fromStdString(m_buffer.Reading()) : platform::toQString(m_text);
        control.name = QStringLiteral("%1. ").arg(m_slot + 1) +
                       (held.isEmpty() ? QStringLiteral("空き") : held);
        control.rect = rect();
        control.checkable = true;
        control.checked = m_selected;
        control.focusable = true;
        control.focused = hasFocus();
        return control;
    }
    bool pressDrawnControl(int) override {
        m_dialog.OnPanelClicked(m_index, false);
        return true;
    }

    // Panels are reused from page to page, so the buffer is cleared before the new text goes in.
    // The origin centres glyphs 12 pixels high: a panel height of 40 gives y = 14.
    void Show(int slot, const std::optional<std::string>& text, bool selected) {
        m_slot = slot;
        m_selected = selected;
        m_text = text.value_or(std::string());
        m_buffer.Clear();
        if (m_plain) {
            // The text's position: x 50, centred in height for the glyphs.
            m_buffer.SetOrigin(50, (height() - 12) / 2);
            if (text)
                m_buffer.SetText(*text);
        }
        update();
        platform::notifyDrawnControlChanged(this, 0);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (m_plain) {
            // Drawn off screen first, since the selected state is made by changing the finished
            // picture pixel by pixel.
            QImage picture = common::MakeSurface(width(), height());
            picture.fill(Qt::white);
            {
                // The inner block ends this painter before Draw works on the picture; a QImage
                // takes one active painter at a time.
                QPainter q(&picture);
                q.setFont(platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), -12));
                q.setPen(Qt::black);
                char number[16];
                std::snprintf(number, sizeof number, "%3d.", m_slot + 1);
                q.drawText(QRect(5, 0, 45, height()), Qt::AlignVCenter | Qt::AlignLeft,
                           QString::fromLatin1(number));
            }
            if (!m_buffer.IsEmpty())
                m_buffer.Draw(GlyphSheet(), &picture);
            if (m_selected) {
                // MERGEPAINT over blue: white stays blue, black drawing turns white.
                QImage blue = common::MakeSurface(width(), height());
                blue.fill(QColor(0, 0, 255));
                // White is 0xFFFFFFFF, its inverse 0, and the OR with blue gives 0xFF0000FF. Black
                // is 0xFF000000, its inverse 0x00FFFFFF, and the result is 0xFFFFFFFF. The last OR
                // keeps alpha opaque, as the inversion clears it.
                for (int y = 0; y < height(); ++y)
                    for (int x = 0; x < width(); ++x)
                        blue.setPixel(x, y,
                                      (~picture.pixel(x, y) | blue.pixel(x, y)) | 0xFF000000u);
                picture = blue;
            }
            p.drawImage(0, 0, picture);
        } else {
            p.fillRect(rect(), m_selected ? QColor(0, 0, 255) : QColor(Qt::white));
            p.setPen(m_selected ? Qt::white : Qt::black);
            p.setFont(platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), -14));
            p.drawText(rect().adjusted(2, 1, -2, -1),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       platform::toQString(m_text));
        }
        p.setPen(Qt::darkGray);
        // drawRect puts its right and bottom edges one pixel beyond the given size, so the
        // rectangle is shrunk to keep them in the panel.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        if (hasFocus())
            common::DrawKeyRing(p, rect().adjusted(3, 3, -3, -3));
    }
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        update();
        platform::notifyDrawnControlFocused(this, 0);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        update();
    }
    // Returning without the base call keeps Enter from going on to the dialog, where it would
    // press the default button. The repeats of a held key are swallowed too, so it selects once.
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!event->isAutoRepeat())
                m_dialog.OnPanelClicked(m_index, false);
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            m_dialog.OnPanelClicked(m_index, false);
    }
    // The first press of a double click has selected the slot already. Passing m_plain makes the
    // second one act as OK in the plain program and as one more selection in the applied one.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            m_dialog.OnPanelClicked(m_index, m_plain);
    }

private:
    CLoadDlg& m_dialog;
    // Place on the page, from 0; m_slot is the slot shown there and changes with the page.
    int m_index;
    bool m_plain;
    int m_slot = 0;
    bool m_selected = false;
    std::string m_text;
    CExpTextBuffer m_buffer;
};

namespace {

// A missing or undecodable bitmap gives an empty icon. The page buttons have no caption either,
// but keep their accessible names.
QIcon PageIcon(int id) {
    common::CRleBitmap picture;
    const std::optional<QByteArray> bytes = common::ResourceModule().Find("bitmap", id);
    if (!bytes || !picture.LoadImage(*bytes))
        return {};
    return QIcon(QPixmap::fromImage(picture.surface()));
}

} // namespace

// text is kept by reference and has to outlive the dialog. The book is told whether the slots hold
// a line or raw text, and whether this is a load or a save.
CLoadDlg::CLoadDlg(const EquationProgram& program, bool load, std::string folder, std::string& text,
                   QWidget* parent)
    : QDialog(parent), m_program(program),
      m_book(std::move(folder), program.plain() ? SlotTextMode::Line : SlotTextMode::Raw, load),
      m_text(text) {
    constexpr int kPoints = 11;
    setFont(DialogFont(kPoints));
    setFixedSize(DluSize(256, 187, kPoints));
    m_instruction = new QLabel(this);
    m_instruction->setGeometry(DluRect(6, 7, 243, 8, kPoints));
    const int top = program.plain() ? 19 : 20;
    for (int p = 0; p < kSlotsPerPage; ++p) {
        m_panels[static_cast<std::size_t>(p)] = new SlotPanel(*this, p, program.plain(), this);
        // Panels stack without a gap: in the plain program the last one starts at 19 + 27 * 4 =
        // 127 and ends at 154 dialog units, above the buttons at 166.
        m_panels[static_cast<std::size_t>(p)]->setGeometry(
            DluRect(6, top + 27 * p, 222, 27, kPoints));
    }
    m_previous = DialogButton(this, "", DluRect(232, 23, 17, 18, kPoints));
    m_previous->setObjectName(QStringLiteral("previousPage"));
    m_previous->setIcon(PageIcon(IDB_PREVIOUS_PAGE));
    m_previous->setAccessibleName(QStringLiteral("前のページ"));
    m_next = DialogButton(this, "", DluRect(232, 132, 17, 18, kPoints));
    m_next->setObjectName(QStringLiteral("nextPage"));
    m_next->setIcon(PageIcon(IDB_NEXT_PAGE));
    m_next->setAccessibleName(QStringLiteral("次のページ"));
    m_ok = DialogButton(this, "OK", DluRect(33, 166, 50, 14, kPoints));
    m_ok->setDefault(true);
    m_delete = DialogButton(this, "削除", DluRect(103, 166, 50, 14, kPoints));
    m_close = DialogButton(this, "閉じる", DluRect(173, 166, 50, 14, kPoints));

    const bool plain = program.plain();
    setWindowTitle(
        load ? (plain ? QStringLiteral("方程式の読み込み") : QStringLiteral("問題文の読み込み"))
             : (plain ? QStringLiteral("方程式の保存") : QStringLiteral("問題文の保存")));
    m_instruction->setText(
        load ? QStringLiteral("読み込む式をクリックして，読み込みボタンを押してください。")
             : QStringLiteral("保存したいパネルをクリックして，保存ボタンを押してください。"));
    m_ok->setText(load ? QStringLiteral("読み込み") : QStringLiteral("保存"));

    connect(m_previous, &QPushButton::clicked, this, [this] {
        m_book.PreviousPage();
        UpdateButtons();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        m_book.NextPage();
        UpdateButtons();
    });
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

CLoadDlg::~CLoadDlg() = default;

QWidget* CLoadDlg::panel(int p) const {
    return m_panels[static_cast<std::size_t>(p)];
}

// Both buttons are off until the book is open; UpdateButtons then sets them from its state. Gives
// 1 when a load or save was accepted and 2 when the dialog was closed otherwise.
int CLoadDlg::DoModal() {
    m_ok->setEnabled(false);
    m_delete->setEnabled(false);
    m_book.Open();
    UpdateButtons();
    return exec() == QDialog::Accepted ? 1 : 2;
}

// Redraws from the book after a page change, a selection or a deletion. The selection is compared
// as a slot number, so a panel is marked for the slot it shows, not for its place on the page.
void CLoadDlg::UpdateButtons() {
    for (int p = 0; p < kSlotsPerPage; ++p)
        m_panels[static_cast<std::size_t>(p)]->Show(m_book.SlotOfPanel(p),
                                                    m_book.panels()[static_cast<std::size_t>(p)],
                                                    m_book.SlotOfPanel(p) == m_book.selection());
    const CSlotBook::ButtonStates states = m_book.UpdateButtons();
    m_ok->setEnabled(states.ok);
    m_delete->setEnabled(states.del);
    if (states.focusOk)
        m_ok->setFocus();
}

void CLoadDlg::OnPanelClicked(int panel, bool doubleClick) {
    m_book.Select(panel);
    UpdateButtons();
    if (doubleClick)
        OnOk();
}

// The panels are refreshed after a failure too, so they show what the book still holds.
void CLoadDlg::OnDelete() {
    if (!m_book.DeleteSelected()) {
        platform::MessageBoxRequest request;
        request.owner = this;
        request.caption = platform::fromQString(windowTitle());
        request.text = platform::sjis("ファイルを削除できませんでした。");
        request.icon = platform::BoxIcon::Warning;
        platform::showMessageBox(request);
    }
    UpdateButtons();
}

// Does nothing without a selection. A slot that cannot be loaded brings a message and leaves the
// dialog open with the caller's text unchanged.
void CLoadDlg::OnOk() {
    if (m_book.selection() < 0)
        return;
    if (m_book.loading()) {
        // The selected slot's text, whichever page is shown.
        std::string text;
        if (m_book.Load(text) != CSlotBook::LoadResult::Loaded) {
            platform::MessageBoxRequest request;
            request.owner = this;
            request.caption = platform::fromQString(windowTitle());
            request.text = platform::sjis("データがありません。もう一度選択して下さい。");
            platform::showMessageBox(request);
            return;
        }
        m_text = text;
    } else {
        m_book.SaveSelected(m_text);
    }
    accept();
}

// accept, reject and Escape all end here, so the book opened in DoModal is closed on each way out.
void CLoadDlg::done(int result) {
    m_book.Close();
    QDialog::done(result);
}

} // namespace simulations::equations
