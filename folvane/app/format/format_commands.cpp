/*
 * Carries out the formatting commands on the page's selection. Run finds the command's entry in
 * the rules table, gets the selection's summary and kind, and branches on the entry's action. The
 * handlers change fields of that summary, and Apply hands it to the document with the attribute
 * concerned and refreshes the view. The kind and lock tests come in a different order for
 * different actions, so a new action has to be put in the right group.
 */
#include "folvane/app/format/format_commands.h"

#include "folvane/app/format/dialogs/font_point_dialog.h"
#include "folvane/app/format/rules/format_rules.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/editor/editor_view.h"
#include "folvane/editor/object_property_edit.h"
#include "folvane/editor/tool_bar.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QMenu>

#include <iterator>

namespace folvane {

namespace {

// The selection's kind section has no such attribute: old text, which never
// stays on a page, and strike-through of text frames.
TextAttribute StyleAttribute(const FormatCommandSpec& spec, PRIM_KIND kind) {
    // A text frame names the one attribute that changed; the other kinds go by what is marked in
    // the summary.
    return kind == PRIM_KIND::RichText ? TextFrameStyleAttribute(spec.style)
                                       : TextAttribute::AllMarked;
}

} // namespace

FormatCommands::FormatCommands(CPageDocument& document, EditorView& view, QWidget* owner)
    : document_(document), view_(view), owner_(owner) {}

bool FormatCommands::Builds(int command) {
    return FindFormatCommand(command) != nullptr;
}

// The selection is not looked at: a command for another kind stays enabled, and Run then changes
// nothing.
bool FormatCommands::IsEnabled(int command) const {
    return Builds(command);
}

// The result tells whether the id belongs to this family, not whether anything changed: a refused
// command or a wrong kind also returns true.
bool FormatCommands::Run(int command) {
    const FormatCommandSpec* spec = FindFormatCommand(command);
    if (spec == nullptr || !Builds(command)) {
        return false;
    }
    SelectionInfo info;
    const PRIM_KIND kind = document_.page().selection().GetInfo(info);
    switch (spec->action) {
    case FormatAction::SizeDialog:
    case FormatAction::FacePopup:
        // The lock refuses these whatever the kind; the refresh comes first.
        if (RefusedByLock(info)) {
            return true;
        }
        view_.RefreshAll();
        // The face menu opens without a kind test, because the chosen entry comes back through Run
        // as a Face command and is tested there.
        if (spec->action == FormatAction::FacePopup) {
            ShowFacePopup();
        } else if (ServesKind(*spec, kind)) {
            ChooseSize(info, kind);
        }
        return true;
    case FormatAction::Size:
    case FormatAction::Face:
        // No lock check: the page leaves fully locked objects alone.
        if (!ServesKind(*spec, kind)) {
            return true;
        }
        if (spec->action == FormatAction::Size) {
            // SizeOf gives null for PRIM_KIND::Text, although the table lets that kind through, so
            // the pointer has to be tested.
            if (StatedValue<float>* size = SizeOf(info, kind)) {
                size->Set(static_cast<float>(spec->value));
            }
            Apply(info, TextAttribute::Size);
        } else {
            SetFace(info, kind, platform::sjis(FaceMenuName(spec->value)));
            Apply(info, TextAttribute::Face);
        }
        return true;
    default:
        break;
    }
    // The kind is tested before the lock, so a command that does not concern the selection brings
    // up no lock message.
    if (!ServesKind(*spec, kind) || RefusedByLock(info)) {
        return true;
    }
    switch (spec->action) {
    case FormatAction::Style:
        Toggle(*spec, info, kind);
        break;
    case FormatAction::Align:
        Align(*spec, info, kind);
        break;
    case FormatAction::LineSpacing:
        // The table's value gives the direction alone, 1 or -1; the step and the ends are in the
        // two rules.
        info.text.lineSpacing.Set(spec->value > 0 ? WiderLineSpacing(info.text.lineSpacing)
                                                  : NarrowerLineSpacing(info.text.lineSpacing));
        Apply(info, TextAttribute::LineSpacing);
        break;
    case FormatAction::TextColour:
        ChooseTextColour(info, kind);
        break;
    case FormatAction::FrameBackground:
        EditFrameAndBackground(info);
        break;
    case FormatAction::ShapeProperties:
        // Tests the lock again by itself, because the double click on a shape gets there without
        // Run.
        EditShapeProperties(info);
        break;
    case FormatAction::PictureColours:
        EditPictureFrame(info);
        break;
    case FormatAction::CardColours:
        EditCardColours(info, kind);
        break;
    case FormatAction::BalloonKind:
        ChooseBalloonKind(info);
        break;
    case FormatAction::QuestionColours:
        EditQuestionColours(info);
        break;
    case FormatAction::QuestionProperties:
        EditObjectProperties(owner_, document_, info, PRIM_KIND::Question);
        view_.RefreshAll();
        break;
    default:
        break;
    }
    return true;
}

// Shows the message as part of the test, so call it only where the command would otherwise go
// ahead.
bool FormatCommands::RefusedByLock(const SelectionInfo& info) const {
    if (!IsFullyLocked(info)) {
        return false;
    }
    ShowMessageByKind(owner_, MessageKind::Exclamation,
                      platform::sjis("かんぜんロック中のため、へんこうできません"));
    return true;
}

void FormatCommands::Apply(const SelectionInfo& info, TextAttribute attribute) {
    document_.ApplySelectionInfo(info, attribute);
    view_.RefreshAll();
}

void FormatCommands::Toggle(const FormatCommandSpec& spec, SelectionInfo& info, PRIM_KIND kind) {
    if (StatedValue<uint8_t>* style = StyleOf(info, kind, spec.style)) {
        // The qualifier is needed: inside the class the member Toggle hides the free function of
        // that name.
        folvane::Toggle(*style);
    }
    Apply(info, StyleAttribute(spec, kind));
}

// PRIM_KIND::Text also passes the table's kind test, but has no branch here, so nothing is applied
// for it.
void FormatCommands::Align(const FormatCommandSpec& spec, SelectionInfo& info, PRIM_KIND kind) {
    if (kind == PRIM_KIND::RichText) {
        info.text.align.Set(static_cast<int16_t>(spec.value));
        Apply(info, TextAttribute::Alignment);
    } else if (kind == PRIM_KIND::Balloon) {
        info.balloon.align.Set(spec.value);
        Apply(info, TextAttribute::AllMarked);
    }
}

void FormatCommands::ChooseSize(SelectionInfo& info, PRIM_KIND kind) {
    StatedValue<float>* size = SizeOf(info, kind);
    if (size == nullptr) {
        return;
    }
    // 0 is passed when the selected objects do not share one size. Closing the pop-up without a
    // choice leaves the summary and the page as they were.
    CFontPointDialog popup(size->state == 1 ? size->value : 0.0f, owner_);
    if (popup.TrackPopup() == 1) {
        size->Set(popup.size);
        Apply(info, TextAttribute::Size);
    }
}

void FormatCommands::ShowFacePopup() {
    QMenu menu(owner_);
    menu.setObjectName("faceMenu");
    // Entry i shows FaceMenuName(i) but runs kFaceMenuCommands[i], so that command's value in the
    // rules table must also be i, or the menu would name one face and apply another.
    for (int i = 0; i < static_cast<int>(std::size(kFaceMenuCommands)); ++i) {
        const int command = kFaceMenuCommands[i];
        QAction* item = menu.addAction(platform::qsjis(FaceMenuName(i)));
        // Run is entered a second time from inside the menu's exec and reads a fresh summary, so
        // nothing has to be carried over from the call that opened the menu.
        QObject::connect(item, &QAction::triggered, &menu, [this, command] { Run(command); });
    }
    menu.exec(CabsToolBar::MenuPlace());
}

} // namespace folvane
