#pragma once
// The one opener of what a binder's objects carry: attached files and links,
// clicked in the viewer or tried out with "テスト実行" in the attachment
// dialogs. A binder may come from any pupil or teacher, so nothing it carries
// is ever run as a program: a file is refused when its name, its first bytes
// or its execute bit make it one (executables, scripts, desktop entries,
// Windows programs and shortcuts); any other file and every http or https
// link opens through the desktop's opener after the user agreed.

#include <QString>

#include <functional>

class QUrl;
class QWidget;

namespace folvane {

enum class OpenRefusal { None, Program, Missing, NotWeb };

// Missing when the path names no readable regular file, Program when the
// file would run as a program, else None.
OpenRefusal CheckAttachedFile(const QString& path);
// None for an http or https address with a host, else NotWeb.
OpenRefusal CheckLink(const QString& url);

// Whether a file or link name reads as a program by its ending alone: the
// Windows program types and shortcuts, scripts, desktop entries. The attach
// dialogs refuse such names as "じっこうけいしき".
bool IsProgramName(const QString& name);

// Checks, asks "ひらきますか" and opens through the desktop's opener; a
// refusal is shown in the binder's box and opens nothing. Returns true when
// the file or link was handed to the desktop.
bool AskAndOpenAttachedFile(QWidget* owner, const QString& path);
bool AskAndOpenLink(QWidget* owner, const QString& url);

// How a checked file or link is handed to the desktop (QDesktopServices by
// default; tests replace it). Returns the previous opener.
using DesktopOpener = std::function<bool(const QUrl& url)>;
DesktopOpener SetDesktopOpener(DesktopOpener opener);

} // namespace folvane
