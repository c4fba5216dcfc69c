#pragma once
// PageOutput: the binder's pages on paper and as picture files. Printing
// goes through Qt's print dialog (the desktop's printers, or a PDF file):
// each page drawn at its size, stretched onto the printable area as large as
// it fits, centred across its free direction with 4 % margins. The export
// asks for a new folder and a format (CImageSave) and writes every page
// there as "fvln0001.<ext>" and on, JPEG, BMP and PNG through Qt, GIF
// through giflib.

#include <QImage>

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
    // Prints pages first to last (numbered from 1) on a printer set up.
    void PrintPages(QPrinter& printer, int first, int last);

    // The picture command: the dialog, the files, the question whether to
    // open the folder.
    void SavePictures();
    // Writes every page into folder (UTF-8, made already) in the format
    // (0 jpg, 1 bmp, 2 png, 3 gif); the number of pages written.
    int WritePictures(const std::string& folder, int format);

private:
    // The current page drawn as printed: white, at its size, no marks.
    QImage RenderCurrentPage() const;
    // After the pages went by: the remembered page shown again.
    void ShowPageAgain(int page);

    CMainFrame& frame_;
    CPageDocument& document_;
    ApplicationState& app_;
};

} // namespace folvane
