/*
 * Shows a document's current page inside a margin and turns mouse, keys and input-method events
 * into edits of it. A press picks a kind of drag; dragTo() alters only the tracker items, and
 * finishDrag() writes them to the page. Keys go first to the text frame being edited, then to the
 * commands, then to the selected objects. The document's context is shared state: from constructor
 * to destructor this widget is its main window and caret owner. The caret and input-method methods
 * only store what they are told, and paintEvent() draws from that.
 */
#include "folvane/document/testing/widget/page_edit_widget.h"

#include "folvane/document/document_context.h"
#include "folvane/document/draw_helpers.h"
#include "folvane/document/page_data.h"
#include "folvane/document/page_document.h"
#include "folvane/document/page_slots.h"
#include "folvane/document/render_context.h"
#include "folvane/document/rich_text.h"
#include "folvane/document/rich_text_layout.h"
#include "folvane/document/selection_info.h"
#include "folvane/document/slot_records.h"
#include "platform/qt_text.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace folvane {

namespace {

// The main window's client coordinates put the page at (236, 148); this
// widget puts it at (20, 20).
const QPoint kMainToWidget(PageEditWidget::kMargin - PRIM_RichTEXT::kPageLeftInWindow,
                           PageEditWidget::kMargin - PRIM_RichTEXT::kPageTopInWindow);

// Turns widget coordinates into page coordinates at scale 1: with a margin of 20, the widget's
// (120, 70) is the page's (100, 50).
FloatPoint pagePoint(QPoint at) {
    return {static_cast<float>(at.x() - PageEditWidget::kMargin),
            static_cast<float>(at.y() - PageEditWidget::kMargin)};
}

} // namespace

// Takes over the document's context. The previous main window is saved in the initialiser list,
// before the body overwrites it, and the destructor puts it back, so widgets sharing one context
// must be destroyed in the reverse order of their creation.
PageEditWidget::PageEditWidget(CPageDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), context_(document.context()),
      previousMain_(context_.mainWindow) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held, which is all that dragging
    // needs.
    setMouseTracking(false);
    // The context menu is built by Qt from the actions that addCommand() adds to the widget.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    context_.drawTool = 0;
    context_.textEditing = 0;
    context_.mainWindow = this;
    context_.caret.Create(this);

    // updateCommands() looks these names up and uses the result without a null check, so each name
    // it mentions must be registered before its first call at the end of this constructor.
    addCommand("centre", tr("Centre horizontally"), QKeySequence(Qt::CTRL | Qt::Key_E),
               &PageEditWidget::centre);
    addCommand("group", tr("Group"), QKeySequence(Qt::CTRL | Qt::Key_G), &PageEditWidget::group);
    addCommand("ungroup", tr("Ungroup"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G),
               &PageEditWidget::ungroup);
    addCommand("rotateRight", tr("Rotate right 90 degrees"), QKeySequence(Qt::CTRL | Qt::Key_R),
               &PageEditWidget::rotateRight);
    addCommand("rotateLeft", tr("Rotate left 90 degrees"), QKeySequence(Qt::CTRL | Qt::Key_L),
               &PageEditWidget::rotateLeft);
    addCommand("flipHorizontal", tr("Mirror left to right"), QKeySequence(Qt::CTRL | Qt::Key_H),
               &PageEditWidget::flipHorizontal);
    addCommand("flipVertical", tr("Mirror top to bottom"), QKeySequence(Qt::CTRL | Qt::Key_J),
               &PageEditWidget::flipVertical);
    addCommand("resetTransform", tr("Undo rotation and mirroring"),
               QKeySequence(Qt::CTRL | Qt::Key_0), &PageEditWidget::resetTransform);
    addCommand("forward", tr("Bring forward"), QKeySequence(Qt::CTRL | Qt::Key_BracketRight),
               &PageEditWidget::forward);
    addCommand("backward", tr("Send backward"), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft),
               &PageEditWidget::backward);
    addCommand("front", tr("Bring to front"), QKeySequence(Qt::CTRL | Qt::Key_Home),
               &PageEditWidget::front);
    addCommand("back", tr("Send to back"), QKeySequence(Qt::CTRL | Qt::Key_End),
               &PageEditWidget::back);
    addCommand("rotationMode", tr("Rotation mode"), QKeySequence(Qt::CTRL | Qt::Key_T),
               &PageEditWidget::toggleRotationMode);
    // setChecked() in updateCommands() has no effect on an action that is not checkable, so this
    // comes first.
    command("rotationMode")->setCheckable(true);
    addCommand("bold", tr("Bold"), QKeySequence(Qt::CTRL | Qt::Key_B), &PageEditWidget::bold);
    addCommand("lock", tr("Lock"), QKeySequence(Qt::CTRL | Qt::Key_K), &PageEditWidget::lock);
    addCommand("unlock", tr("Unlock"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K),
               &PageEditWidget::unlock);
    updateCommands();
}

// Frames still in editing are ended while the context still has this widget as its window and
// caret owner; only then is the caret released and the previous window restored.
PageEditWidget::~PageEditWidget() {
    for (PRIM_RichTEXT& frame : document_.page().richTexts) {
        if (frame.editing) {
            frame.EndEditing(context_);
        }
    }
    context_.textEditing = 0;
    context_.caret.Release();
    context_.mainWindow = previousMain_;
}

// Finds the action by the object name addCommand() gave it, among direct children only; null when
// there is no such name.
QAction* PageEditWidget::command(const char* name) const {
    return findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// Registers a command under a name, with its keys shown after a tab in the menu text. The keys are
// not set as the action's shortcut but kept in keys_, so keyPressEvent() decides when they apply
// and a frame being edited can take the key first.
void PageEditWidget::addCommand(const char* name, const QString& text, const QKeySequence& keys,
                                void (PageEditWidget::*run)()) {
    auto* action =
        new QAction(text + QLatin1Char('\t') + keys.toString(QKeySequence::NativeText), this);
    action->setObjectName(QString::fromLatin1(name));
    // The refresh of the command states and the repaint happen here for every command, so the
    // command methods need only change the document or the context.
    connect(action, &QAction::triggered, this, [this, run] {
        (this->*run)();
        updateCommands();
        update();
    });
    addAction(action);
    keys_.emplace_back(keys, action);
}

QSize PageEditWidget::sizeHint() const {
    return {document_.pageWidth() + 2 * kMargin, document_.pageHeight() + 2 * kMargin};
}

// A frame counts only while it is editing, in use and selected at once; one that has lost its
// selection is passed over even if its editing flag is still set. Null when there is none.
PRIM_RichTEXT* PageEditWidget::editedFrame() const {
    for (PRIM_RichTEXT& frame : document_.page().richTexts) {
        if (frame.editing && frame.prim.inUse && frame.prim.selected) {
            return &frame;
        }
    }
    return nullptr;
}

// True only when the summary reports one common lock value (state 1) and that value forbids
// moving. A selection that mixes locked and free objects is therefore not held to be locked here.
bool PageEditWidget::selectionMoveLocked() const {
    SelectionInfo info;
    document_.page().GetSelectionInfo(info);
    return info.lock.state == 1 && (info.lock.value == LOCK_MOVE || info.lock.value == LOCK_FULL);
}

// Derives every enabled and checked state afresh from the page and context, so it must run after
// each change of selection, lock, grouping or rotation mode.
void PageEditWidget::updateCommands() {
    const CPageData& page = document_.page();
    const int selected = page.CountSelected();
    bool anyUnlocked = false;
    ForEachObject(page, [&anyUnlocked](const auto& slot, int32_t kind, int32_t) {
        // For turning and mirroring, one selected object that may move is enough, unlike centring,
        // which is refused when the whole selection shares a moving lock. The question does not
        // count as such an object.
        anyUnlocked = anyUnlocked || (slot.prim.selected && kind != PRIM_KIND_QUESTION &&
                                      slot.prim.lock != LOCK_MOVE && slot.prim.lock != LOCK_FULL);
    });
    const bool turning = page.HasSelection() && anyUnlocked;
    command("centre")->setEnabled(selected > 0 && !selectionMoveLocked());
    command("group")->setEnabled(page.CanGroupSelection(false));
    bool grouped = false;
    ForEachObject(page, [&grouped](const auto& slot, int32_t, int32_t) {
        grouped = grouped || (slot.prim.selected && slot.prim.groupId > 0);
    });
    command("ungroup")->setEnabled(grouped);
    for (const char* name : {"rotateRight", "rotateLeft", "flipHorizontal", "flipVertical"}) {
        command(name)->setEnabled(turning);
    }
    command("resetTransform")->setEnabled(page.HasSelection() && !selectionMoveLocked());
    // The stacking commands are offered for exactly one selected object, not for several.
    for (const char* name : {"forward", "backward", "front", "back"}) {
        command(name)->setEnabled(selected == 1);
    }
    command("rotationMode")->setChecked(context_.freeRotation != 0);
    for (const char* name : {"bold", "lock", "unlock"}) {
        command(name)->setEnabled(selected > 0);
    }
}

void PageEditWidget::changed() {
    document_.SetModified(true);
}

// Must follow each change of the selection. Frames that are no longer selected stop editing first;
// then the context's flag is worked out again from editedFrame(), and with no frame left the
// unfinished composition text is dropped too.
void PageEditWidget::selectionChanged() {
    if (context_.textEditing) {
        document_.page().EndTextEditingOfUnselected();
        context_.textEditing = editedFrame() != nullptr ? 1 : 0;
        if (!context_.textEditing) {
            preedit_.clear();
        }
    }
    updateCommands();
}

// Commands.

void PageEditWidget::centre() {
    document_.page().CenterSelectionHorizontally(
        {0, 0, document_.pageWidth(), document_.pageHeight()});
    changed();
}

void PageEditWidget::group() {
    document_.page().GroupSelection();
    changed();
}

void PageEditWidget::ungroup() {
    document_.page().UngroupSelection();
    changed();
}

void PageEditWidget::rotate(float degrees) {
    // The document is marked modified only when the page reports that something was turned; the
    // mirroring commands follow the same rule.
    if (document_.page().RotateSelection(degrees)) {
        changed();
    }
}

void PageEditWidget::rotateRight() {
    rotate(90.0f);
}

void PageEditWidget::rotateLeft() {
    rotate(-90.0f);
}

void PageEditWidget::flipHorizontal() {
    if (document_.page().FlipSelectionHorizontally()) {
        changed();
    }
}

void PageEditWidget::flipVertical() {
    if (document_.page().FlipSelectionVertically()) {
        changed();
    }
}

void PageEditWidget::resetTransform() {
    document_.page().ResetSelectionTransform();
    // Resetting also leaves rotation mode; the command's check mark follows when updateCommands()
    // runs after the command.
    context_.freeRotation = 0;
    changed();
}

void PageEditWidget::forward() {
    document_.page().BringSelectionForward();
    changed();
}

void PageEditWidget::backward() {
    document_.page().SendSelectionBackward();
    changed();
}

void PageEditWidget::front() {
    document_.page().BringSelectionToFront();
    changed();
}

void PageEditWidget::back() {
    document_.page().SendSelectionToBack();
    changed();
}

void PageEditWidget::toggleRotationMode() {
    context_.freeRotation = context_.freeRotation ? 0 : 1;
}

// Attributes, through the selection's summary.

void PageEditWidget::bold() {
    SelectionInfo info;
    document_.page().GetSelectionInfo(info);
    // Bold off when the first kind's section is uniformly bold.
    uint8_t on = 1;
    // Text, labels and balloons are asked in this order, and the first whose state is not 0
    // decides. If text has state 0 and the labels are uniformly bold, the result is 0; if the
    // labels are mixed, it is 1. When all three have state 0, it stays 1.
    for (const StatedValue<uint8_t>* seen :
         {&info.text.bold, &info.label.bold, &info.balloon.bold}) {
        if (seen->state != 0) {
            on = seen->state == 1 && seen->value ? 0 : 1;
            break;
        }
    }
    // The decision goes into all three sections, so a mixed selection ends up with one common
    // setting whichever kind decided it.
    info.text.bold.Set(on);
    info.label.bold.Set(on);
    info.balloon.bold.Set(on);
    document_.ApplySelectionInfo(info, 4);
}

// Reads the selection's summary, replaces only its lock value and hands the whole summary back to
// the document.
void PageEditWidget::setLock(uint16_t value) {
    SelectionInfo info;
    document_.page().GetSelectionInfo(info);
    info.lock.Set(value);
    document_.ApplySelectionInfo(info, 0);
}

void PageEditWidget::lock() {
    setLock(LOCK_FULL);
}

void PageEditWidget::unlock() {
    setLock(LOCK_NONE);
}

// Mouse.

void PageEditWidget::mousePressEvent(QMouseEvent* event) {
    // A left press is tried in a fixed order: text of the edited frame, then the handles of the
    // present selection, then a new selection. The handles must come before SelectAtPoint(), which
    // may change the selection they belong to.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    CPageData& page = document_.page();
    if (PRIM_RichTEXT* frame = editedFrame()) {
        if (SlotRecord<PRIM_RichTEXT>::HitCode(*frame, pagePoint(at), 1.0f, false, true) ==
            HIT_BODY) {
            // The last argument of SelectByMouse() is the stage of the drag: 0 at the press, 1
            // while moving and 2 at the release.
            frame->SelectByMouse(context_, {at.x(), at.y()}, {at.x(), at.y()}, {at.x(), at.y()}, 0);
            drag_ = Drag::Text;
            pressAt_ = at;
            update();
            return;
        }
    }
    const int32_t onSelection = page.HitTestSelection(pagePoint(at), 1.0f, rotationMode());
    if (onSelection == HIT_CORNER) {
        startDrag(Drag::Rotate, onSelection, at);
        return;
    }
    // Every code from HIT_TOP upward is treated as a resize handle, so this depends on the
    // numbering of the hit codes. HIT_CORNER has already been taken out above for rotation.
    if (onSelection >= HIT_TOP && !rotationMode()) {
        startDrag(Drag::Resize, onSelection, at);
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int32_t hit = page.SelectAtPoint(pagePoint(at), 1.0f, rotationMode(), shift, ctrl, {});
    if (hit != HIT_NONE) {
        // Hitting one member of a group brings in the rest, so the drag that follows moves the
        // group as a whole.
        page.SelectWholeGroups();
    }
    // Runs before startDrag(), because the tracker items are built from the selection as it now
    // stands. It also ends text editing in a frame the press has deselected.
    selectionChanged();
    startDrag(hit != HIT_NONE ? Drag::Move : Drag::Band, HIT_BODY, at);
}

// Sets up the state that dragTo() and finishDrag() rely on. Only moving, resizing and rotating
// build tracker items; a band needs just the two points.
void PageEditWidget::startDrag(Drag drag, int32_t hit, QPoint at) {
    drag_ = drag;
    dragHit_ = hit;
    pressAt_ = dragAt_ = at;
    dragChanged_ = false;
    if (drag == Drag::Move || drag == Drag::Resize || drag == Drag::Rotate) {
        document_.page().BuildTrackerItems(items_.data(), 1.0f);
        // The start values let dragTo() work out each position from the press point instead of
        // adding up small steps, so rounding does not accumulate. The first item that is not valid
        // ends the list.
        for (TrackerItem& item : items_) {
            if (!item.valid) {
                break;
            }
            item.startCx = item.cx;
            item.startCy = item.cy;
            item.startWidth = item.width;
            item.startHeight = item.height;
        }
    }
    update();
}

void PageEditWidget::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ == Drag::None) {
        return;
    }
    dragTo(event->position().toPoint());
}

void PageEditWidget::dragTo(QPoint at) {
    dragAt_ = at;
    const QPoint delta = at - pressAt_;
    // Once set, this stays set for the drag: moving away and back to the press point still counts
    // as a change.
    dragChanged_ = dragChanged_ || !delta.isNull();
    if (drag_ == Drag::Text) {
        if (PRIM_RichTEXT* frame = editedFrame()) {
            frame->SelectByMouse(context_, {at.x(), at.y()}, {pressAt_.x(), pressAt_.y()},
                                 {pressAt_.x(), pressAt_.y()}, 1);
        }
    }
    for (TrackerItem& item : items_) {
        if (!item.valid || drag_ == Drag::Band || drag_ == Drag::Text) {
            break;
        }
        if (drag_ == Drag::Move) {
            item.cx = item.startCx + delta.x();
            item.cy = item.startCy + delta.y();
        } else if (drag_ == Drag::Resize) {
            // The mouse's way in the object's own axes.
            FloatPoint local{static_cast<float>(delta.x()), static_cast<float>(delta.y())};
            // The mouse's way is a direction, not a place, so the translation is removed before
            // the inverse is applied. For an object turned a quarter clockwise, moving the mouse
            // down by 10 becomes 10 along its own x axis, and its right handle widens it by 10.
            PrimTransform turn = item.transform;
            turn.dx = turn.dy = 0;
            PrimTransform::InverseTransformPoints(turn, &local, 1);
            const auto lx = static_cast<int32_t>(std::lround(local.x));
            const auto ly = static_cast<int32_t>(std::lround(local.y));
            // Handles on the right and bottom add the movement, those on the left and top subtract
            // it, and a corner does both. With a start width of 100, pulling the left handle by
            // -30 gives 130.
            int32_t w = item.startWidth, h = item.startHeight;
            if (dragHit_ == HIT_RIGHT || dragHit_ == HIT_TOP_RIGHT ||
                dragHit_ == HIT_BOTTOM_RIGHT) {
                w += lx;
            }
            if (dragHit_ == HIT_LEFT || dragHit_ == HIT_TOP_LEFT || dragHit_ == HIT_BOTTOM_LEFT) {
                w -= lx;
            }
            if (dragHit_ == HIT_BOTTOM || dragHit_ == HIT_BOTTOM_LEFT ||
                dragHit_ == HIT_BOTTOM_RIGHT) {
                h += ly;
            }
            if (dragHit_ == HIT_TOP || dragHit_ == HIT_TOP_LEFT || dragHit_ == HIT_TOP_RIGHT) {
                h -= ly;
            }
            // Dragging a handle past the opposite side stops at 1 instead of giving a zero or
            // negative size: 20 wide with -50 on the right handle would be -30 and becomes 1.
            item.width = std::max(w, 1);
            item.height = std::max(h, 1);
        } else {
            // The angle is the direction from the object's centre to the mouse minus the direction
            // to the press point. Pressed straight above the centre (-90 degrees) and now to its
            // right (0), it is 90. Crossing the half turn can give a value such as -340, which is
            // the same turn as 20.
            const QPointF centre(item.startCx + kMargin, item.startCy + kMargin);
            const QPointF from = QPointF(pressAt_) - centre;
            const QPointF to = QPointF(at) - centre;
            item.angle =
                static_cast<float>((std::atan2(to.y(), to.x()) - std::atan2(from.y(), from.x())) *
                                   180.0 / std::numbers::pi);
        }
    }
    update();
}

void PageEditWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || drag_ == Drag::None) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    finishDrag(event->position().toPoint());
}

void PageEditWidget::finishDrag(QPoint at) {
    // Takes in the release point first, so the result is right even if no move event reported it.
    dragTo(at);
    CPageData& page = document_.page();
    // The drag is over before its result is applied, so the repaint that follows draws neither
    // trackers nor band.
    const Drag drag = std::exchange(drag_, Drag::None);
    switch (drag) {
    case Drag::Text:
        if (PRIM_RichTEXT* frame = editedFrame()) {
            frame->SelectByMouse(context_, {at.x(), at.y()}, {pressAt_.x(), pressAt_.y()},
                                 {pressAt_.x(), pressAt_.y()}, 2);
        }
        break;
    case Drag::Band: {
        // The corners may come in any order, hence normalized(), and the margin is taken off to
        // get page coordinates. QRect counts both corner pixels: from (20, 20) to (30, 30) with a
        // margin of 20 the band is at (0, 0) and 11 wide.
        const QRect band = QRect(pressAt_, at).normalized().translated(-kMargin, -kMargin);
        // A click without movement needs nothing more, since the press has already settled the
        // selection.
        if (dragChanged_) {
            page.SelectInRect({band.x(), band.y(), band.width(), band.height()}, 1.0f);
            page.SelectWholeGroups();
            selectionChanged();
        }
        break;
    }
    case Drag::Move:
    case Drag::Resize:
        // A move or resize that TrackerLeavesPage() reports is dropped as a whole, not cut back to
        // the edge; the objects keep their old place and size because only the trackers had
        // changed.
        if (dragChanged_ && !page.TrackerLeavesPage(items_.data(), document_.pageWidth(),
                                                    document_.pageHeight(), 1.0f, dragHit_)) {
            page.ApplyTrackerItems(items_.data(), 1.0f, dragHit_);
            context_.pasteOffsetX = context_.pasteOffsetY = 0;
            // Follows ApplyTrackerItems(), so that the shapes are recalculated from their new
            // geometry.
            page.RecalcSelectedShapes();
            changed();
        }
        break;
    case Drag::Rotate:
        if (dragChanged_) {
            page.ApplyTrackerMatrices(items_.data());
            changed();
        }
        break;
    case Drag::None:
        break;
    }
    // Marking the first item as not valid empties the list, since every loop over it stops there.
    items_[0].valid = 0;
    updateCommands();
    update();
}

void PageEditWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    CPageData& page = document_.page();
    ObjectRef one;
    // The first click has already selected the object, so the second one opens a single selected
    // text frame for editing. FindSingleSelected() fills in the reference, so it must stand before
    // the test of the kind.
    if (event->button() == Qt::LeftButton && !context_.textEditing &&
        page.FindSingleSelected(one) == 1 && one.kind == PRIM_KIND_RICHTEXT &&
        page.HitTestSelection(pagePoint(event->position().toPoint()), 1.0f, false) == HIT_BODY) {
        drag_ = Drag::None;
        context_.textEditing = 1;
        page.EndTextEditingOfUnselected();
        updateCommands();
        update();
        return;
    }
    // In all other cases Qt's default treats the double click as another press, so quick clicking
    // still selects and drags.
    QWidget::mouseDoubleClickEvent(event);
}

// Keys.

bool PageEditWidget::focusNextPrevChild(bool) {
    return false; // Tab walks the objects
}

// Offers a key to the frame being edited. False means the frame has no use for it, and
// keyPressEvent() goes on to the commands and object keys. Copying and dropping a composition
// return early, as they leave the text as it was and need no new layout.
bool PageEditWidget::editKey(QKeyEvent* event, PRIM_RichTEXT& frame) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Must precede the plain Escape below: while a composition is open, the key cancels only that
    // and is not sent to the frame as character 27.
    if (event->key() == Qt::Key_Escape && !preedit_.isEmpty()) {
        // The composition is dropped; nothing of it reaches the text.
        preedit_.clear();
        QGuiApplication::inputMethod()->reset();
        frame.EndImeComposition(context_);
        return true;
    }
    if (event->matches(QKeySequence::Copy)) {
        frame.CopyToClipboard();
        return true;
    }
    if (event->matches(QKeySequence::Cut)) {
        frame.CutToClipboard();
    } else if (event->matches(QKeySequence::Paste)) {
        frame.PasteFromClipboard();
    } else if (const int key = TextFrameVirtualKey(event->key()); key != 0) {
        frame.OnKeyDown(context_, key, shift, ctrl);
    } else if (event->key() == Qt::Key_Backspace) {
        frame.OnChar(context_, 8);
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        frame.OnChar(context_, 13);
    } else if (event->key() == Qt::Key_Escape) {
        frame.OnChar(context_, 27);
    } else if (!event->text().isEmpty() && !ctrl) {
        // The text goes in byte by byte, so a character of several bytes takes several calls. The
        // cast keeps bytes of 0x80 and above from arriving as negative numbers.
        for (const char byte : platform::fromQString(event->text())) {
            frame.OnChar(context_, static_cast<uint8_t>(byte));
        }
    } else {
        return false;
    }
    // The order matters: the frame is fitted to the text, then laid out, and only then is the
    // caret's rectangle taken, since it depends on the layout.
    frame.FitFrameToText();
    frame.LayoutForDrawing(DefaultTextMeasurer());
    const CaretRect caret = frame.GetCaretRect();
    context_.caret.Show(&caret, frame.vertical != 0);
    changed();
    return true;
}

void PageEditWidget::keyPressEvent(QKeyEvent* event) {
    if (PRIM_RichTEXT* frame = editedFrame(); frame && context_.textEditing) {
        if (editKey(event, *frame)) {
            update();
            return;
        }
    }
    // Compares key and modifiers together with the registered commands. A match ends the handling
    // even when the command is disabled, so its keys do not fall through to the object keys.
    const QKeySequence pressed(event->keyCombination());
    for (const auto& [keys, action] : keys_) {
        if (keys == pressed) {
            if (action->isEnabled()) {
                action->trigger();
            }
            return;
        }
    }
    CPageData& page = document_.page();
    int dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    case Qt::Key_Delete:
        document_.DeleteSelection(true);
        selectionChanged();
        update();
        return;
    case Qt::Key_Tab:
        page.SelectNextObject();
        selectionChanged();
        update();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Only the arrow keys get here, with a step of 1 in one direction; a selection under a common
    // moving lock stays where it is.
    if (page.CountSelected() > 0 && !selectionMoveLocked()) {
        document_.MoveSelectionBy(dx, dy);
        changed();
        update();
    }
}

// The input method.

void PageEditWidget::inputMethodEvent(QInputMethodEvent* event) {
    // Composition input is accepted only while a frame is being edited; otherwise the event is
    // left to others.
    PRIM_RichTEXT* frame = context_.textEditing ? editedFrame() : nullptr;
    if (!frame) {
        event->ignore();
        return;
    }
    // At the first composition text the frame is asked to place the input window, before that text
    // is stored and drawn.
    if (!event->preeditString().isEmpty() && !frame->composing) {
        frame->UpdateImeWindow(context_);
    }
    if (!event->commitString().isEmpty()) {
        // The committed text is parked in pendingResult_, where CompositionResult() can hand it
        // out during InsertImeResult(). It is cleared afterwards so that text nobody collected
        // cannot turn up in a later commit.
        pendingResult_ = platform::fromQString(event->commitString());
        if (frame->InsertImeResult(context_)) {
            changed();
        }
        pendingResult_.reset();
    }
    preedit_ = event->preeditString();
    // Ending comes after the commit, so the finished text is inserted while the frame still counts
    // as composing.
    if (preedit_.isEmpty() && frame->composing) {
        frame->EndImeComposition(context_);
    }
    event->accept();
    update();
}

QVariant PageEditWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return imeOpen_;
    case Qt::ImCursorRectangle: {
        // The stored position is in the main window's coordinates and is shifted to this widget's,
        // so (236, 148) becomes (20, 20). The height is at least 10.
        const QPoint at = QPoint(compositionForm_.position.x, compositionForm_.position.y);
        return QRect(at + kMainToWidget, QSize(2, std::max(caretSize_.height(), 10)));
    }
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void PageEditWidget::focusInEvent(QFocusEvent* event) {
    document_.page().ShowTextCaret(true);
    QWidget::focusInEvent(event);
    update();
}

void PageEditWidget::focusOutEvent(QFocusEvent* event) {
    document_.page().ShowTextCaret(false);
    QWidget::focusOutEvent(event);
    update();
}

// TextEditWindow.

void PageEditWidget::CreateSystemCaret(int32_t width, int32_t height) {
    caretExists_ = true;
    // A new caret starts hidden and appears only after ShowSystemCaret().
    caretShown_ = false;
    caretSize_ = QSize(width, height);
    update();
}

void PageEditWidget::DestroySystemCaret() {
    caretExists_ = caretShown_ = false;
    update();
}

void PageEditWidget::SetSystemCaretPos(int32_t x, int32_t y) {
    caretPos_ = {x, y};
    update();
}

IntPoint PageEditWidget::SystemCaretPos() const {
    return caretPos_;
}

void PageEditWidget::ShowSystemCaret() {
    // Showing has no effect unless a caret has been created.
    caretShown_ = caretExists_;
    update();
}

void PageEditWidget::HideSystemCaret() {
    caretShown_ = false;
    update();
}

void PageEditWidget::SetImeOpen(bool open) {
    imeOpen_ = open;
    setAttribute(Qt::WA_InputMethodEnabled, open);
    // Qt's input method works for the focused object, so it is told of the change only while this
    // widget has the focus.
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    }
}

bool PageEditWidget::ImeOpen() const {
    return imeOpen_;
}

bool PageEditWidget::SetCompositionWindow(const ImeCompositionForm& form) {
    compositionForm_ = form;
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
    return true;
}

void PageEditWidget::SetCompositionFont(const ImeFont& font) {
    compositionFont_ = font;
}

void PageEditWidget::EndComposition() {
    if (!preedit_.isEmpty()) {
        // Cleared before reset(), so that a nested call of this method finds nothing left to end.
        preedit_.clear();
        QGuiApplication::inputMethod()->reset();
    }
}

std::optional<std::string> PageEditWidget::CompositionResult() {
    // Hands the text out once: a second call gets nothing until another commit arrives.
    return std::exchange(pendingResult_, std::nullopt);
}

// Drawing.

void PageEditWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    const QRect pageRect(kMargin, kMargin, document_.pageWidth(), document_.pageHeight());
    painter.fillRect(pageRect, Qt::white);
    painter.save();
    painter.translate(kMargin, kMargin);
    RenderTarget target{&painter};
    const CPageData& page = document_.page();
    if (const PRIM_RichTEXT* frame = editedFrame()) {
        // The frame being edited over the rest of the page.
        const ObjectRef edited{PRIM_KIND_RICHTEXT, HIT_NONE,
                               static_cast<int32_t>(frame - page.richTexts.data())};
        // The frame's slot number is its distance from the start of the page's array, so the third
        // frame gives 2.
        page.RenderEditCanvas(target, 1.0f, rotationMode(), context_.outputFlag, edited);
    } else {
        page.Render(target, 1.0f, rotationMode(), context_.outputFlag, ObjectRef{});
    }
    painter.restore();

    paintTrackers(painter);
    if (drag_ == Drag::Band) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(pressAt_, dragAt_).normalized());
    }
    // The caret is left out while a composition is shown, because that draws its own bar at its
    // end.
    if (caretShown_ && preedit_.isEmpty()) {
        const QPoint at = QPoint(caretPos_.x, caretPos_.y) + kMainToWidget;
        painter.fillRect(QRect(at, caretSize_), Qt::black);
    }
    if (!preedit_.isEmpty()) {
        // The composition where the input method was told to draw it, in
        // the font it was given.
        QFont font(platform::toQString(compositionFont_.face));
        // The height may be negative, so its size without the sign is used, with a floor of 8: -16
        // gives 16 pixels and 3 gives 8.
        font.setPixelSize(std::max(std::abs(compositionFont_.height), 8));
        font.setBold(compositionFont_.weight >= 700);
        font.setItalic(compositionFont_.italic != 0);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        const QPoint at = QPoint(compositionForm_.position.x, compositionForm_.position.y) +
                          kMainToWidget - QPoint(2, 2);
        const QRect box(at, QSize(metrics.horizontalAdvance(preedit_) + 2, metrics.height()));
        painter.fillRect(box, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, preedit_);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.fillRect(QRect(box.topRight(), QSize(2, box.height())), Qt::black);
    }
}

void PageEditWidget::paintTrackers(QPainter& painter) const {
    // Only these three kinds of drag have tracker items; for a band or a text selection nothing is
    // drawn here.
    if (drag_ != Drag::Move && drag_ != Drag::Resize && drag_ != Drag::Rotate) {
        return;
    }
    painter.save();
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    for (const TrackerItem& item : items_) {
        if (!item.valid) {
            break;
        }
        // Where the object will land: a resize is moved so that its
        // opposite side stays.
        const FloatPoint offset = TrackerResizeOffset(item, dragHit_);
        // The object's transform, then the drag's turn, then the place.
        const QTransform place =
            ToQTransform(item.transform) * QTransform().rotate(item.angle) *
            QTransform::fromTranslate(item.cx + offset.x + kMargin, item.cy + offset.y + kMargin);
        // setTransform() replaces the painter's transform, so each item starts afresh, which is
        // why the margin is part of the item's own translation.
        painter.setTransform(place);
        // The rectangle is centred on the origin so that the turns act about the object's centre
        // before the translation puts it in place.
        painter.drawRect(QRectF(-item.width / 2.0, -item.height / 2.0, item.width, item.height));
    }
    painter.restore();
}

} // namespace folvane
