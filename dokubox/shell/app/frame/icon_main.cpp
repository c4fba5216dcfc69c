// dokubox-icon FOLDER NAME: the program icon's pictures for the desktop's icon
// theme, written at build time.

#include "dokubox/shell/app/frame/program_icon.h"
#include "platform/icon_files.h"

int main(int argc, char** argv) {
    return platform::runThemeIconWriter(argc, argv, &dokubox::MakeProgramIcon);
}
