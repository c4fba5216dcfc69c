// The service's file types as the desktop's file-type database holds them
// once installed (valto-client.xml, compiled as the package's trigger does):
// a binder and the two start files are known by their contents, and Qt's own
// file dialog names their type in Japanese; without the types it says "不明".

#include "platform/file_dialog.h"
#include "platform/testing/fresh_process.h"
#include "platform/testing/temp_dir.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using platform::test_support::TempDir;

// The service's files, each with a name that does not give its type away.
const struct {
    const char* name;
    const char* bytes;
    const char* type;
    const char* comment;
} kFiles[] = {
    {"binder.qvx", "e_data__0015\x01\x00\x00\x00", "application/x-valto-binder",
     "フォルヴァン教材"},
    {"binder-copy", "e_data__0015\x04\x00\x00\x00", "application/x-valto-binder",
     "フォルヴァン教材"},
    {"tmp.kSR3kdb",
     "kSR3kdb\x01"
     "abc=",
     "application/x-valto-folder-client-start", "ドクボックス起動ファイル"},
    {"start",
     "kSR3kdb\x01"
     "abc=",
     "application/x-valto-folder-client-start", "ドクボックス起動ファイル"},
    {"viewer.dat",
     "kSR3fvw\x01"
     "abc=",
     "application/x-valto-viewer-start", "フォルヴァン再生ファイル"},
};

// A file-type database holding the service's types beside the system's.
std::string CompiledTypes(const TempDir& home) {
    const std::string packages = home.file("mime/packages");
    std::filesystem::create_directories(packages);
    std::filesystem::copy_file(VALTO_MIME_PACKAGE, packages + "/valto-client.xml");
    const std::string compile = "update-mime-database " + home.file("mime");
    return std::system(compile.c_str()) == 0 ? home.path() : std::string();
}

TEST(InstalledFileTypes, AreKnownByTheirContentsAndNamedInTheFileDialog) {
    static TempDir home{"valto-mime"};
    static const std::string types = CompiledTypes(home);
    ASSERT_FALSE(types.empty()) << "update-mime-database failed";
    if (!platform::test_support::inFreshProcess({{"XDG_DATA_HOME", types}}))
        return;

    TempDir folder{"valto-files"};
    for (const auto& file : kFiles)
        std::ofstream(folder.file(file.name), std::ios::binary) << file.bytes;
    const QMimeDatabase database;
    for (const auto& file : kFiles) {
        const QString path = QString::fromStdString(folder.file(file.name));
        EXPECT_EQ(database.mimeTypeForFile(path).name().toStdString(), file.type) << file.name;
    }

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setDirectory(QString::fromStdString(folder.path()));
    platform::fitFileDialog(dialog);
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const auto typeShown = [&](const char* name) {
        const QModelIndex cell = model->index(QString::fromStdString(folder.file(name)), 2);
        return model->data(cell).toString().toStdString();
    };
    // The dialog reads the folder on a thread of its own.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto& file : kFiles) {
                if (typeShown(file.name).empty())
                    return false;
            }
            return true;
        },
        20000));
    for (const auto& file : kFiles)
        EXPECT_EQ(typeShown(file.name), file.comment) << file.name;
}

} // namespace
