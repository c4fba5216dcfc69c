#include "folvane/app/frame/child_view.h"

#include "folvane/app/dialogs/message_by_kind.h"
#include "folvane/app/dialogs/wait_box.h"
#include "folvane/app/frame/page_edit_place.h"
#include "folvane/app/frame/page_list_window.h"
#include "folvane/app/frame/page_pad_window.h"
#include "folvane/app/frame/tool_bar.h"
#include "folvane/app/start/application_state.h"
#include "folvane/document/document_context.h"
#include "folvane/document/page_document.h"
#include "folvane/document/xfile.h"
#include "platform/fonts.h"
#include "platform/qt_text.h"

#include <QPaintEvent>
#include <QPainter>

namespace folvane {

CChildView::CChildView(QWidget* frame, CPageDocument& document, const ApplicationState& app)
    : QWidget(frame), document_(document), app_(app) {
    setObjectName("childView");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

CabsToolBar& CChildView::CreateToolBar(ToolBarIndex index, const ToolBarPlace& place) {
    auto* bar = new CabsToolBar(this);
    bar->Create(place);
    bars_[index] = bar;
    return *bar;
}

void CChildView::CreatePageWindows() {
    pageList_ = new CPageListWindow(this, document_);
    pageList_->setGeometry(0, kBandHeight, kListWidth, 80);
    pagePad_ = new CPagePadWindow(this, document_);
    pagePad_->setGeometry(kListWidth, kBandHeight, 80, 80);
    pageEdit_ = new PageEditPlace(pagePad_, document_);
    pagePad_->SetEditWindow(pageEdit_);
}

void CChildView::RefreshAll() {
    const int current = document_.currentPage();
    PageListEntry& entry = document_.entry(current);
    entry.TakePageName(document_.page());
    entry.name.back() = 0;
    UpdateToolBars();
    update();
    if (pagePad_ != nullptr) {
        pagePad_->viewport()->update();
        pageEdit_->update();
        pageList_->viewport()->update();
    }
}

void CChildView::UpdateToolBars() {
    if (bars_[kFileBar] == nullptr) {
        return;
    }
    // A question page has no object, context or arrangement buttons.
    const bool questionPage = document_.page().kyozaiFlag != 0;
    bars_[kObjectBar]->setVisible(!questionPage);
    bars_[kEmptyObjectBar]->setVisible(questionPage);
    for (const ToolBarIndex context : {kTextBar, kRichTextBar, kPeelSealBar, kLinkBar, kShapeBar,
                                       kStickyNoteBar, kQuestionBar, kPictureBar}) {
        bars_[context]->hide();
    }
    bars_[kEmptyContextBar]->show();
    bars_[kArrangeBar]->hide();
    bars_[kEmptyArrangeBar]->show();
}

void CChildView::ShowPage(int page) {
    EndTextEditing();
    EndDrawEditing();
    if (const int status = document_.GoToPage(page); status != 0) {
        ShowMessageByKind(this, 1, XFILE::GetStatusText(status));
    }
    LayoutChildren(width(), height(), true);
    RefreshAll();
}

void CChildView::LayoutChildren(int width, int height, bool keepListAndPad) {
    if (bars_[kFileBar] != nullptr && width != 0) {
        for (const ToolBarIndex wide :
             {kObjectBar, kArrangeBar, kEmptyObjectBar, kEmptyArrangeBar}) {
            CabsToolBar* bar = bars_[wide];
            bar->resize(width, bar->height());
        }
    }
    if (pageList_ == nullptr || height == 0) {
        return;
    }
    const int below = height - kBandHeight;
    if (!keepListAndPad) {
        pageList_->setGeometry(0, kBandHeight, kListWidth, below);
    }
    document_.LayoutCurrentPageEntry();
    pageList_->SetupScroll(pageList_->geometry().height() - 2 * pageList_->frameWidth());
    pagePad_->ResetScroll();
    if (keepListAndPad) {
        pagePad_->Layout(width - kListWidth, below);
    } else {
        pagePad_->setGeometry(kListWidth, kBandHeight, width - kListWidth, below);
    }
}

void CChildView::EndTextEditing() {
    DocumentContext& context = document_.context();
    for (PRIM_RichTEXT& frame : document_.page().richTexts) {
        if (frame.editing != 0) {
            context.textEditing = 0;
            frame.prim.selected = 0;
            frame.EndEditing(context);
            frame.editing = 0;
        }
    }
}

void CChildView::EndDrawEditing() {
    for (PRIM_DRAW& frame : document_.page().pictures) {
        if (frame.editMode != 0) {
            document_.context().drawTool = 0;
            frame.editMode = 0;
        }
    }
}

void CChildView::PrepareThumbnails() {
    CWaitDlgBox box;
    box.Show({});
    for (int i = 0; i < document_.pageCount(); ++i) {
        document_.GoToPage(i);
        RefreshAll();
        RenderPageThumbnail(document_.page(), document_.GetPageWidth(), document_.GetPageHeight(),
                            i, document_.thumbnails());
        pageEdit_->repaint();
        pageList_->viewport()->repaint();
    }
    document_.GoToPage(0);
    RefreshAll();
    pagePad_->viewport()->repaint();
    pageEdit_->repaint();
    pageList_->viewport()->repaint();
    box.DestroyWindow();
    if (thumbnailsPrepared_) {
        thumbnailsPrepared_();
    }
}

bool CChildView::OnCommand(int) {
    return false;
}

bool CChildView::IsCommandEnabled(int) const {
    return false;
}

QImage CChildView::StandAloneBanner() {
    QImage banner(289, 36, QImage::Format_RGB32);
    banner.fill(QColor(0, 0, 128));
    QPainter painter(&banner);
    QFont font = platform::makeFont(QString::fromUtf8("ＭＳ ゴシック"), -22);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(banner.rect(), Qt::AlignCenter, platform::qsjis("スタンドアロンモード"));
    return banner;
}

void CChildView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(192, 192, 192));
    if (app_.standAlone) {
        static const QImage banner = StandAloneBanner();
        painter.drawImage(
            QPoint(kBannerX, kBannerY), banner,
            QRect(0, 0, std::min(banner.width(), 600), std::min(banner.height(), 36)));
    }
}

void CChildView::resizeEvent(QResizeEvent*) {
    LayoutChildren(width(), height(), false);
}

} // namespace folvane
