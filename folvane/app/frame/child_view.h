#pragma once
// CChildView: the editor's one client window in the main frame. It owns the
// fifteen tool bars (which the frame creates and places), the page list,
// and the page pad with the page edit window; it lays them out, paints the
// grey ground (with the stand-alone banner), ends the text and drawing edit
// modes, refreshes after every change and switches pages. The main frame
// offers every command to it first: its command table is the editor's.

#include "folvane/app/frame/rules/frame_rules.h"
#include "folvane/app/viewer/viewer_commands.h"
#include "folvane/document/objects/prim.h"
#include "folvane/editor/command_family.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <span>

namespace folvane {

class ArrangeCommands;
class CabsToolBar;
class DocumentHistory;
class EditHistoryCommands;
class ClipboardCommands;
class DrawToolCommands;
class PageCommands;
class CPageDocument;
class CPageEditWindow;
class EditorKeys;
class ObjectCommands;
class FormatCommands;
class CPageListWindow;
class CPagePadWindow;
struct ApplicationState;

class CChildView : public QWidget, public PreviewView {
public:
    CChildView(QWidget* frame, CPageDocument& document, const ApplicationState& app);
    ~CChildView() override;

    // The frame's creation: one bar of the table's place, then the three
    // page windows. False when a page window cannot be made.
    CabsToolBar& CreateToolBar(ToolBarIndex index, const ToolBarPlace& place);
    // Every bar in its place of kToolBarPlaces.
    void CreateToolBars();
    void CreatePageWindows();
    // The table the page bar is built from (its buttons are loaded again).
    void SetPageBarTable(PageBarTable table);
    PageBarTable GetPageBarTable() const { return pageBarTable_; }

    CabsToolBar* ToolBar(ToolBarIndex index) const { return bars_[index]; }
    CPageListWindow* PageList() const { return pageList_; }
    CPagePadWindow* PagePad() const { return pagePad_; }
    CPageEditWindow* PageEdit() const { return pageEdit_; }
    EditorKeys* Keys() const { return keys_.get(); }
    ObjectCommands* Objects() const { return objects_.get(); }
    DrawToolCommands* DrawTools() const { return drawTools_.get(); }
    PageCommands* Pages() const { return pages_.get(); }

    // After every change: the current page's list entry, the tool bars, and
    // a repaint of the view and the page windows.
    void RefreshAll() override;
    // Which bars stand in the places they share and what their buttons show.
    void UpdateToolBars();
    // Ends the edit modes, makes the page current (a failure is shown) and
    // lays out and refreshes.
    void ShowPage(int page) override;
    // The band of tool bars is 128 pixels high; below it the page list (x 0,
    // width 216) and the page pad. keepListAndPad leaves the list where it
    // is and lays the pad out in place.
    void LayoutChildren(int width, int height, bool keepListAndPad);
    void LayoutInPlace() override { LayoutChildren(width(), height(), true); }
    // The page edit window shows no page while the preview runs.
    void SetPreviewing(bool previewing) override;
    void EndTextEditing() override;
    void EndDrawEditing() override;
    // The shape properties (a double click on a shape).
    void EditShapeProperties(SelectionInfo& info) override;
    // 元にもどす and やりなおし, as their commands.
    void UndoChange() override;
    void RedoChange() override;
    // The history of the document's changes, which every command of the
    // view, key and gesture of its page windows records into.
    DocumentHistory& History() const { return *history_; }
    // Draws the thumbnail of every page behind a wait box, then shows the
    // first page; the frame's pending thumbnail timer is stopped after.
    void PrepareThumbnails() override;
    // The thumbnail of page n, the page shown, drawn as the page list keeps
    // it: from the page, then as the edit window paints it.
    void DrawThumbnail(int n);
    void SetThumbnailsPrepared(std::function<void()> done) {
        thumbnailsPrepared_ = std::move(done);
    }

    // The command table: true when the view handled the command. A command
    // whose handler is not built yet is neither handled nor enabled. Every
    // command but the file, viewer and history commands is one step of the
    // history (one that changes nothing leaves none); the drawing tools'
    // join the drawing in the frame being drawn in.
    bool OnCommand(int command);
    bool IsCommandEnabled(int command) const;
    static bool IsCommandBuilt(int command);
    // The file commands are carried by the application, which hands them in.
    void SetFileCommands(CommandFamily* commands) { fileCommands_ = commands; }

    // The view's command families in the order they are asked: what each
    // builds and the family that answers (null until it is made). A command
    // goes to the first family that builds it.
    struct CommandFamilyRow {
        bool (*builds)(int command);
        CommandFamily* (*family)(const CChildView& view);
    };
    static std::span<const CommandFamilyRow> CommandFamilies();

    // The banner of the stand-alone mode (picture 258, 289 x 36).
    static QImage StandAloneBanner();
    static constexpr int kBannerX = 216;
    static constexpr int kBannerY = 92;
    static constexpr int kBandHeight = 128;
    static constexpr int kListWidth = 216;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    static const CommandFamilyRow kCommandFamilies[];
    // The keys to the next pane (or the one before): a tool bar, the page
    // list, the page.
    void MovePane(bool next);
    // The family that takes the command; null when none builds it or that
    // one is not made yet.
    CommandFamily* FamilyFor(int command) const;
    void LoadPageBar();

    CPageDocument& document_;
    const ApplicationState& app_;
    std::unique_ptr<DocumentHistory> history_;
    std::unique_ptr<EditHistoryCommands> historyCommands_;
    std::array<CabsToolBar*, kToolBarCount> bars_{};
    CPageListWindow* pageList_ = nullptr;
    CPagePadWindow* pagePad_ = nullptr;
    CPageEditWindow* pageEdit_ = nullptr;
    std::unique_ptr<EditorKeys> keys_;
    std::unique_ptr<ObjectCommands> objects_;
    std::unique_ptr<ArrangeCommands> arrange_;
    std::unique_ptr<DrawToolCommands> drawTools_;
    std::unique_ptr<PageCommands> pages_;
    std::unique_ptr<FormatCommands> format_;
    std::unique_ptr<ClipboardCommands> clipboard_;
    // The kind of the selection the tool bars were last set for.
    PRIM_KIND lastSelectionKind_ = PRIM_KIND::None;
    std::function<void()> thumbnailsPrepared_;
    PageBarTable pageBarTable_ = PageBarTable::Pupil;
    CommandFamily* fileCommands_ = nullptr;
    std::unique_ptr<ViewerCommands> viewer_;
};

} // namespace folvane
