#pragma once
// The exercise mode (every mode but 0 and 3; in practice 1): a teacher opens
// the binder material to set as an exercise, and the choice goes to the
// retrieve script under the start command's request identifier. Material
// may be set only from the places every class can reach.

#include <optional>
#include <string>

class QWidget;

namespace dokubox {

class CFolderController;
class CFolderNode;

// The kind of the last node passed walking up from the file's parent until
// the root, the folder area or the binder area; 0 when the parent itself
// ends the walk or there is none.
int ExerciseAreaKind(const CFolderNode& file);
// The refusal for material from that area (code page 932; empty for a kind
// the rules do not know); nullopt when the area allows it.
std::optional<std::string> ExerciseRefusal(int areaKind);

// Reports the opened file to the retrieve script and closes the client.
// False without a word for a file that is not a ".qvx" file; false after a
// box for material from a refused area or when the script did not take the
// choice (the client then stays open, so the teacher can try again). The
// boxes are owned by `owner`, the main window, which closes once the choice
// is sent.
bool HandOverForExercise(CFolderController& controller, CFolderNode& file, QWidget* owner);

} // namespace dokubox
