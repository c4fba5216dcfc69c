#pragma once
// The child view's commands that put new objects on the current page: the
// thirteen shapes (from the shape bar, and the menus' ids for them), text
// frames, peel seals, sticky notes, empty picture frames, pictures from a
// file, the screen capture and the page's question panel, and the shape
// mode of "ずけい". Each new object is selected and the view refreshed; a
// full page gives its kind's message and changes nothing.

#include "folvane/editor/command_family.h"

#include <QPointer>

#include <cstdint>

class QWidget;

namespace folvane {

class CCaptureWindow;
class CPageDocument;
class CPageEditWindow;
class EditorView;
struct IntRect;

class ObjectCommands : public CommandFamily {
public:
    // owner is the child view: the boxes' owner; its top-level window is
    // hidden while a capture runs.
    ObjectCommands(CPageDocument& document, CPageEditWindow& editWindow, EditorView& view,
                   QWidget& owner);
    ~ObjectCommands() override;
    ObjectCommands(const ObjectCommands&) = delete;
    ObjectCommands& operator=(const ObjectCommands&) = delete;

    static bool Builds(int command);
    // True when the command was one of these.
    bool Run(int command) override;
    bool IsEnabled(int command) const override;

    // The capture in progress, null when none.
    CCaptureWindow* Capture() const;

    // The shape type a command creates, 0 for none.
    static int32_t ShapeTypeOf(int command);

private:
    void BeginCreation();
    // The new selection moved by the grown paste offset; the document is
    // changed.
    void PlaceBesideLast();
    void AddShape(int command);
    void AddSimple(int command);
    bool AddDrawFrame(const IntRect& rect);
    void AddPictureFile();
    void AddQuestionPanel();
    void StartCapture();
    void ShapeMode();

    CPageDocument& document_;
    CPageEditWindow& editWindow_;
    EditorView& view_;
    QWidget& owner_;
    QPointer<CCaptureWindow> capture_;
};

} // namespace folvane
