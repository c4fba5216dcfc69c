#pragma once
// The question material of a page as far as binder files carry it: the
// record "e_kyozai" inside every page record and the record "e_kyozaipack"
// (the files of the material folder) after a page that holds material. The
// material's contents (exec.html parameters, display items, answer widgets)
// are not held here yet.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace folvane {

class XFILE;

struct AnswerRecord {
    static constexpr std::size_t kTextLength = 1000;

    int32_t kind = 0;
    int32_t choiceCount = 0;
    int32_t correctChoice = 0;
    std::array<char, kTextLength> correctText{};
    std::array<char, kTextLength> answerText{};
    int32_t state = 0;
    std::array<int32_t, 10> revealed{};

    // kind 0, texts empty, state 0, every revealed value -1; choiceCount and
    // correctChoice stay.
    void Init();
    // The answer given is forgotten: state 0 and the ten values -1.
    void ClearAnswer();
};

struct KyozaiData {
    static constexpr std::size_t kIdLength = 64;
    static constexpr std::string_view kTag = "e_kyozai";
    static constexpr std::string_view kPackTag = "e_kyozaipack";
    static constexpr int kPackEntries = 100;
    static constexpr int32_t kDefaultViewerHeight = 488;

    std::array<char16_t, kIdLength> id{};
    int32_t downloadState = 0;
    int32_t downloadError = 0;
    int32_t loadState = 0;
    int32_t loadError = 0;
    int32_t viewGroup = 0;
    int32_t viewerHeight = kDefaultViewerHeight;

    // full also empties id and the four state fields.
    void Reset(bool full);
    void SetId(std::u16string_view text);
    std::u16string_view Id() const;

    // Rebuilds the page folder "kyozai_temp/NNN" of page pageIndex from the
    // material folder; heightOut gets the page's viewer height and countOut
    // the number of its answers. False on success. The reading of exec.html
    // into the answers comes with the material's display.
    bool Prepare(int32_t& heightOut, const std::string& workFolder, int pageIndex,
                 std::array<AnswerRecord, 10>& answers, int& countOut);
    // The page folder of page pageIndex (UTF-8, no trailing "/").
    static std::string PageFolder(const std::string& workFolder, int pageIndex);

    // Mode 2 writes an empty id and downloadState 0.
    bool Write(XFILE& stream, int mode) const;
    bool Read(XFILE& stream);
    static bool SkipRecord(XFILE& stream);

    // Folders of the work folder beside the material folders.
    static constexpr std::string_view kPageFolders = "kyozai_temp";
    static constexpr std::string_view kClipboardFolders = "kyozai_data";
    // Every file of the document's own in the work folder begins so.
    static constexpr std::string_view kWorkFilePrefix = "__e_fovina_";

    // Whether id may name a material folder: a plain file name that is
    // neither "." nor ".." nor one of the work folder's own entries.
    static bool IsFolderId(std::u16string_view id);
    // The material folder of id in the work folder (UTF-8, no trailing "/"),
    // or "" when id cannot be a folder name.
    static std::string MaterialFolder(std::u16string_view id, const std::string& workFolder);
    // emptyOut: 1 when the folder cannot be listed (write) or the record holds
    // no file (read).
    static bool WritePack(std::u16string_view id, XFILE& stream, int& emptyOut,
                          const std::string& workFolder);
    static bool ReadPack(XFILE& stream, std::u16string_view id, int& emptyOut,
                         const std::string& workFolder);
};

} // namespace folvane
