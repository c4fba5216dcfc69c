#pragma once
// PageOutput: the binder's pages on paper and as picture files. Printing
// goes through Qt's print dialog (the desktop's printers, or a PDF file):
// each page drawn at its size, stretched onto the printable area as large as
// it fits, centred across its free direction with 4 % margins. The export
// asks for a new folder and a format (CImageSave) and writes every page
// there as "fvln0001.<ext>" and on, JPEG, BMP and PNG through Qt, GIF
// through giflib.
//
// Both show their progress over the pages in a dialog with キャンセル, which
// stops them before the next page: an export stopped leaves none of its
// files (nor its folder, when that is empty then), a printing into a file
// leaves no file, a printing on a printer sends no further page (the pages
// drawn before go out: Qt cannot take back a print job it began).

#include <QImage>

#include <functional>
#include <string>

class QPrinter;

namespace folvane {

class CMainFrame;
class CPageDocument;
struct ApplicationState;

class PageOutput {
public:
    PageOutput(CMainFrame& frame, CPageDocument& document, ApplicationState& app);

    // The print command: the dialog, then the pages it names.
    void Print();
    // Prints pages first to last (numbered from 1) on a printer set up;
    // false when stopped.
    bool PrintPages(QPrinter& printer, int first, int last);

    // The picture command: the dialog, the files, the question whether to
    // open the folder.
    void SavePictures();
    // Writes every page into folder (UTF-8, made already) in the format
    // (0 jpg, 1 bmp, 2 png, 3 gif); the number of pages written, -1 when
    // stopped (none of them left then).
    int WritePictures(const std::string& folder, int format);

    // Told after each page printed or written, with its number (tests stop
    // the work there as a user does).
    void SetPageDoneHandler(std::function<void(int page)> handler) {
        pageDone_ = std::move(handler);
    }

private:
    // The current page drawn as printed: white, at its size, no marks.
    QImage RenderCurrentPage() const;
    // After the pages went by: the remembered page shown again.
    void ShowPageAgain(int page);

    CMainFrame& frame_;
    CPageDocument& document_;
    ApplicationState& app_;
    std::function<void(int)> pageDone_;
};

} // namespace folvane
