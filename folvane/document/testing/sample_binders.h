#pragma once
// Documents of the round-trip tests. The binders in page/tests/data are frozen
// files: they are never rewritten by the writer under test.

#include "folvane/document/file/xfile.h"
#include "folvane/document/page/page_document.h"

#include "folvane/document/testing/test_area.h"

#include <string>

namespace folvane {

inline const std::u16string kSamplePageNames[3] = {u"はじめに", u"植物のつくり", u"まとめ（復習）"};

// Three pages named in Japanese with flashcard captions, two attached files
// and one sound. Returns 0 or the failing XFILE_STATUS.
inline int BuildThreePageBinder(CPageDocument& doc, const std::string& sourceFolder) {
    writeAll(sourceFolder + "/plan.xls", {'P', 'K', '\0', '\x03', '\xff'});
    writeAll(sourceFolder + "/地図.doc", std::vector<char>(300, 'm'));
    writeAll(sourceFolder + "/chime.wav", {'R', 'I', 'F', 'F', '\0', '\1'});
    if (doc.files().ImportFile(0, doc.workFolder(), sourceFolder + "/plan.xls") ||
        doc.files().ImportFile(7, doc.workFolder(), sourceFolder + "/地図.doc") ||
        doc.sounds().ImportFile(2, doc.workFolder(), sourceFolder + "/chime.wav")) {
        return XFILE_STATUS_OPEN_NG;
    }
    for (int n = 0; n < 3; ++n) {
        if (n > 0) {
            if (const int status = doc.store().AppendBlankPage()) {
                return status;
            }
        }
        doc.page().SetName(kSamplePageNames[n]);
        doc.page().flashcards.Set(n, u"カード" + std::u16string(1, u'1' + n));
    }
    return doc.GoToPage(1);
}

// One page that holds question material: its material folder with two files.
inline int BuildQuestionBinder(CPageDocument& doc) {
    doc.page().SetName(u"もんだい");
    doc.page().kyozaiFlag = 1;
    doc.page().kyozai.SetId(u"12345678");
    doc.page().kyozai.downloadState = 1;
    const std::string folder = KyozaiData::MaterialFolder(doc.page().kyozai.Id(), doc.workFolder());
    std::filesystem::create_directories(folder);
    // The smallest material that prepares: one block ending the script.
    const std::string html = "<HTML>\n<script language=JavaScript>\naCNT=0;\nInitHead();\n"
                             "</script>\n</HTML>\n";
    writeAll(folder + "/exec.html", std::vector<char>(html.begin(), html.end()));
    writeAll(folder + "/CImg1.png", {'\x89', 'P', 'N', 'G'});
    return XFILE_STATUS_OK;
}

} // namespace folvane
