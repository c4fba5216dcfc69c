#pragma once
// CImageSave: "パソコンに絵としてほぞん", where the pages go as pictures: a
// parent folder (1112, with "参照" to browse), the name of a new folder to
// make in it (1113), proposed from the binder's file name or the time, and
// one of four formats (JPG, BMP, PNG, GIF). "ほぞん" makes the folder,
// asking before it reuses one that is there; the dialog stays open on a
// refusal. The parent folder is remembered for the rest of the run when it
// was chosen by browsing.

#include <QDialog>

#include <string>

class QLineEdit;
class QRadioButton;

namespace folvane {

class CImageSave : public QDialog {
public:
    // proposedName (UTF-8) fills the new folder's name.
    CImageSave(QWidget* parent, const std::string& proposedName);

    // 1 (OK, the folder made) or 2 (Cancel).
    int DoModal();
    // After OK: the full target folder (UTF-8, no trailing "/") and the
    // format index (0 JPG, 1 BMP, 2 PNG, 3 GIF).
    const std::string& Folder() const { return folder_; }
    int Format() const { return format_; }

    // The parent folder remembered by browsing (empty at the start).
    static std::string& LastParentFolder();

    QLineEdit* FolderBox() const { return folderBox_; }
    QLineEdit* NameBox() const { return nameBox_; }

protected:
    void accept() override;

private:
    void Browse();
    void SetFormat(int format);

    QLineEdit* folderBox_ = nullptr;
    QLineEdit* nameBox_ = nullptr;
    QRadioButton* formats_[4] = {};
    std::string folder_;
    int format_ = 0;
};

} // namespace folvane
