// Writes the sample binders of tests/data with the current writer:
//   make_sample_binders <folder>
// Run again when the file layout grows, and commit the files.

#include "folvane/document/tests/document_fixture.h"
#include "folvane/document/tests/sample_binders.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    int failures = 0;
    const auto save = [&](CPageDocument& doc, const char* name) {
        const int status = doc.Save(folder + "/" + name);
        if (status != XFILE_STATUS_OK) {
            std::fprintf(stderr, "%s: status %d\n", name, status);
            ++failures;
        }
    };
    {
        DocumentFixture f;
        save(*f.document, "empty.qvx");
    }
    {
        DocumentFixture f;
        TempDir source;
        BuildThreePageBinder(*f.document, source.path());
        save(*f.document, "three_pages.qvx");
    }
    {
        DocumentFixture f;
        BuildQuestionBinder(*f.document);
        save(*f.document, "question.qvx");
    }
    return failures == 0 ? 0 : 1;
}
