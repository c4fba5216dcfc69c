#pragma once
// The program's quit (a signal, another program's close) arriving while a
// job asks the user: every box is answered Yes and counted, and the first
// also quits the program, ending every event loop as the quit does. Run it
// in a fresh process: the quit stays with the process that saw it.

#include "platform/message_box.h"

#include <QCoreApplication>

namespace dokubox {

class QuitWhileAsking {
public:
    int questions = 0;

private:
    const platform::ScopedMessageBoxHandler handler_{[this](const platform::MessageBoxRequest&) {
        if (++questions == 1) {
            QCoreApplication::exit(0);
        }
        return int(platform::BoxYes);
    }};
};

} // namespace dokubox
