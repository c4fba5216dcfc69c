#pragma once
// The folder client's message boxes. The text is formatted printf-style into
// kFormatBufferSize bytes (a longer one is cut at a character boundary) and
// shown centred on the owner (nullptr for none). Formats, values and captions
// are code page 932.

#include <cstdarg>
#include <string>

class QWidget;

namespace dokubox {

// The program's caption, "ヴァルトドクボックス".
const std::string& MessageBoxCaption();

void InfoMessageBox(QWidget* owner, const char* format, ...) __attribute__((format(printf, 2, 3)));
void InfoMessageBoxV(QWidget* owner, const char* format, va_list args);
void WarningMessageBox(QWidget* owner, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void WarningMessageBoxV(QWidget* owner, const char* format, va_list args);

// Yes/No question with the given caption; "No" is the default button unless
// defaultAnswer is 6 (Yes). Returns 6 (Yes) or 7 (No).
int ConfirmMessageBoxV(QWidget* owner, const std::string& caption, int defaultAnswer,
                       const char* format, va_list args);
int ConfirmMessageBox(QWidget* owner, const std::string& caption, int defaultAnswer,
                      const char* format, ...) __attribute__((format(printf, 4, 5)));

} // namespace dokubox
