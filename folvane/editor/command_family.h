#pragma once
// CommandFamily: one family of the commands the child view carries out (the
// viewer's, the file, formatting, object, arrangement, drawing-tool and page
// commands, the clipboard's). Which commands a family builds is a static
// test of each family (ObjectCommands::Builds, ...), asked before the
// families exist; the view's table pairs it with the family that answers.

namespace folvane {

class CommandFamily {
public:
    virtual ~CommandFamily() = default;
    // Whether one of the family's commands can be run now.
    virtual bool IsEnabled(int command) const = 0;
    // Runs one of the family's commands; true when it was handled.
    virtual bool Run(int command) = 0;
};

} // namespace folvane
