// Every dialog of the binder as a screen reader meets it: named by its
// title, every control in it a user acts on named.

#include "app_fixture.h"
#include "unnamed_controls.h"

#include "folvane/app/dialogs/controls/testing/dialog_driver.h"

#include "folvane/app/dialogs/canvas_size_dialog.h"
#include "folvane/app/dialogs/file_link_sound_dialogs.h"
#include "folvane/app/dialogs/kyozai_input_dialog.h"
#include "folvane/app/dialogs/location_dialogs.h"
#include "folvane/app/dialogs/page_name_dialog.h"
#include "folvane/app/dialogs/pen_size_dialog.h"
#include "folvane/app/dialogs/picture_export_dialog.h"
#include "folvane/app/format/dialogs/text_background_property_dialog.h"
#include "folvane/app/format/dialogs/text_prim_property_dialog.h"
#include "folvane/app/format/dialogs/zukei_prim_property_dialog.h"
#include "folvane/app/question/select_mondai_dialog.h"
#include "folvane/app/study/mondai_result_dialog.h"
#include "folvane/editor/dialogs/property_dialogs.h"
#include "folvane/sound/mci_sound.h"

#include <QAccessible>
#include <QDialog>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace folvane::test {
namespace {

// Opens the binder's dialogs in turn from a table and reads them through Qt's accessibility
// interface. A row holds a factory and a way to run its dialog; the handler given to WhenModal
// before the run examines the shown dialog and rejects it, which lets the run return to the loop.
// The dialogs share one started binder, with its frame as parent and its document and one sound
// object as data, so the binder is ended after the last dialog is gone.
class DialogsReaderTest : public BinderAppTest {};

// Each dialog run as the binder runs it, read once it is up and closed.
TEST_F(DialogsReaderTest, EveryDialogIsNamedByItsTitleAndEveryControlInIt) {
    Ce_fovinaApp binder{Probe()};
    ASSERT_TRUE(binder.InitInstance(""));
    QWidget* frame = binder.MainFrame();
    CPageDocument& document = *binder.Document();
    MciSound sound;
    // A dialog and how the binder runs it.
    struct Row {
        // A factory, not a finished dialog, so that a dialog is built just before its run and
        // destroyed before the next one is made.
        std::function<std::unique_ptr<QDialog>()> make;
        std::function<void(QDialog&)> run = [](QDialog& dialog) { dialog.exec(); };
    };
    // The two slider labels go into values before DoModal runs the dialog. The cast holds because
    // only the row that makes a CZukeiPrimPropertyDialog names this function.
    const auto runShape = [](QDialog& dialog) {
        auto& shape = static_cast<CZukeiPrimPropertyDialog&>(dialog);
        shape.values.sliderLabel[0] = "角の丸み";
        shape.values.sliderLabel[1] = "矢印の大きさ";
        shape.DoModal();
    };
    const std::vector<Row> rows{
        {[&] { return std::make_unique<CFusenPrimPropertyDialog>(frame); }},
        {[&] { return std::make_unique<CFukidasiPrimPropertyDialog>(frame); }},
        {[&] { return std::make_unique<CFlashcardCaptionDialog>(frame); }},
        {[&] { return std::make_unique<CFukidasiTypeDialog>(frame); }},
        {[&] { return std::make_unique<CMondaiPropertyDialog>(frame); }},
        {[&] { return std::make_unique<CMondaiColorDialog>(frame); }},
        {[&] { return std::make_unique<CFukidasiBackgroundPropertyDialog>(frame); }},
        {[&] { return std::make_unique<CTextBackgroundPropertyDialog>(frame); }},
        {[&] { return std::make_unique<CTextPrimPropertyDialog>(frame); }},
        {[&] { return std::make_unique<CZukeiPrimPropertyDialog>(frame); }, runShape},
        {[&] { return std::make_unique<CCanvasSizeDialog>(frame); }},
        {[&] { return std::make_unique<CFilePropertyDialog>(frame, document); }},
        {[&] { return std::make_unique<CPeelFileDlg>(frame, document); }},
        {[&] { return std::make_unique<CLinkStringDialog>(frame); }},
        {[&] { return std::make_unique<CPeelLinkDlg>(frame); }},
        {[&] { return std::make_unique<CSoundPropertyDialog>(frame, document, sound); }},
        {[&] { return std::make_unique<CPeelSoundDlg>(frame, document, sound); }},
        {[&] { return std::make_unique<CKyozaiInputDialog>(frame); }},
        {[&] { return std::make_unique<CSelectLocationBox>(frame); }},
        {[&] { return std::make_unique<CPageNameDialog>(frame); }},
        {[&] { return std::make_unique<CPenSizeSelectDialog>(frame); }},
        {[&] { return std::make_unique<CImageSave>(frame, "Fvln_1"); }},
        {[&] { return std::make_unique<CSelectMondaiDialog>(QuestionLink{}, frame); }},
        {[&] { return std::make_unique<CMondaiResultDialog>(document, frame); }},
    };
    for (const Row& row : rows) {
        const std::unique_ptr<QDialog> dialog = row.make();
        bool read = false;
        WhenModal([&](QWidget& shown) {
            // Set first, as proof that the handler ran: a dialog that returned without coming up
            // would otherwise pass with nothing checked.
            read = true;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&shown);
            const std::string title = face->text(QAccessible::Name).toStdString();
            SCOPED_TRACE(std::string(typeid(shown).name()) + " " + title);
            EXPECT_FALSE(title.empty());
            EXPECT_EQ(face->role(), QAccessible::Dialog);
            std::vector<std::string> unnamed;
            UnnamedControls(face, "", unnamed);
            // The text after << is evaluated on failure only, so front() is not called on an empty
            // list.
            EXPECT_TRUE(unnamed.empty()) << unnamed.front();
            // Ends the dialog's modal loop; without it row.run would not return.
            static_cast<QDialog&>(shown).reject();
        });
        // typeid on this reference gives the concrete dialog class, so a failure tells which row
        // it was.
        QDialog& shownDialog = *dialog;
        row.run(shownDialog);
        EXPECT_TRUE(read) << typeid(shownDialog).name();
    }
    binder.ExitInstance();
}

} // namespace
} // namespace folvane::test
