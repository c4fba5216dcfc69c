#pragma once
// The question material of a page: one exec.html of the school server's
// question bank and its pictures. The page shows the material instead of
// its own objects and pupils answer on it. This holds the parameters read
// from exec.html, the display items and answer widgets built from them, the
// records "e_kyozai" and "e_kyozaipack" of binder files and the material's
// folders in the work folder.

#include "folvane/document/geometry/geometry.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace folvane {

class XFILE;
struct FlashcardCaptions;

// Answer state bits.
inline constexpr int32_t kAnswerChosenMask = 0x0F;
inline constexpr int32_t kAnswerListOpen = 0x10;
inline constexpr int32_t kAnswerJudged = 0x20;
inline constexpr int32_t kAnswerCorrect = 0x40;
inline constexpr int32_t kAnswerAnswered = 0x80;

struct AnswerRecord {
    static constexpr std::size_t kTextLength = 1000;

    // 0 none, 1 choice buttons, 2 choice list, 3 typed text, 4 the page's
    // question panel.
    int32_t kind = 0;
    int32_t choiceCount = 0;
    // Counted from 1; -1 when the material's answer is not a number.
    int32_t correctChoice = 0;
    std::array<char, kTextLength> correctText{}; // code page 932
    std::array<char, kTextLength> answerText{};
    int32_t state = 0;
    std::array<int32_t, 10> revealed{};

    // kind 0, texts empty, state 0, every revealed value -1; choiceCount and
    // correctChoice stay.
    void Init();
    // Both leave a judged answer alone and replace the whole state.
    void MarkWrong(int widget);
    void MarkCorrect(int widget);
};

// The values of exec.html's parameter block. Strings are code page 932,
// cut to their size minus one byte.
struct KyozaiParameters {
    static constexpr int kGroups = 4; // C, Q, H, E
    static constexpr int kGroupItems = 32;

    struct Group {
        std::array<int32_t, kGroupItems> textLeft{}, textTop{}, textSize{};
        std::array<int32_t, kGroupItems> imageLeft{}, imageTop{}, imageWidth{}, imageHeight{};
        std::array<std::string, kGroupItems> textColour, text, image;
    };

    std::string srcIndex;
    std::array<std::string, 10> aCorrect;
    std::array<std::string, 100> aCHOICE;
    int32_t ansStyle = 0;
    int32_t aCNT = 0;
    int32_t scrHeight = 0;
    std::array<int32_t, 4> ShowAns{};
    std::array<int32_t, 10> aSEC{};
    std::array<int32_t, 100> aSTYLE{};
    std::array<int32_t, 100> aLEFT{}, aTOP{}, aWIDTH{}, aHEIGHT{};
    std::array<Group, kGroups> groups;

    void Reset();
};

struct KyozaiDisplayItem {
    static constexpr std::size_t kTextLength = 1000;

    int32_t inUse = 0;
    float textX = -1, textY = -1;                                      // textX < 0: no text
    int32_t imageX = -1, imageY = -1, imageWidth = 0, imageHeight = 0; // imageX < 0: no picture
    std::u16string text;
    uint32_t colour = 0; // red in the low byte
    QImage picture;      // null: none
    bool isSealPicture = false;
    int32_t textSize = 0;

    void Clear();
};

struct KyozaiAnswerWidget {
    int32_t x = 0, y = 0, width = 0, height = 0; // height by its absolute value
    int32_t style = 0;                           // 0 text, else picture
    QImage picture;
    std::u16string text;
    uint32_t colour = 0;

    // Strict on all four edges.
    bool Contains(FloatPoint point, float zoom) const;
};

// Where a typed answer is asked for: the answer-input dialog of the
// application, placed with its top-left corner at a screen point.
class KyozaiAnswerInput {
public:
    virtual ~KyozaiAnswerInput() = default;
    // The view window's top-left corner on the screen.
    virtual IntPoint ScreenOrigin() const = 0;
    // The typed text (code page 932) or nothing when cancelled.
    virtual std::optional<std::string> AskAnswer(IntPoint topLeft) = 0;
};

struct KyozaiAnswerItem {
    static constexpr std::size_t kCaptionLength = 64;
    static constexpr int kWidgets = 10;

    AnswerRecord answer;
    std::array<KyozaiAnswerWidget, kWidgets> widgets;
    std::array<std::u16string, kWidgets> captions;
    bool sealed = false;
    int32_t fontSize = 10;

    void Clear();
    bool InUse() const { return answer.kind != 0; }
    // caption null: no seal over this widget.
    void SetupWidget(const std::string& pageFolder, std::string_view content, int j, int32_t style,
                     int32_t x, int32_t y, int32_t w, int32_t h, std::string_view colour,
                     int32_t size, const std::u16string_view* caption);
    // Kind 1: the first widget under the point; kinds 2 and 3: 99 for the
    // box; -1 none.
    int HitTest(FloatPoint point, float zoom) const;
    bool Click(FloatPoint point, bool testOnly, float zoom, KyozaiAnswerInput* input);
};

struct KyozaiData {
    static constexpr std::size_t kIdLength = 64;
    static constexpr std::string_view kTag = "e_kyozai";
    static constexpr std::string_view kPackTag = "e_kyozaipack";
    static constexpr int kPackEntries = 100;
    static constexpr int32_t kDefaultViewerHeight = 488;
    static constexpr int kAnswerItems = 10;
    static constexpr int kTilePicture = 188;
    static constexpr int kBannerQuestion = 219; // "もんだい"
    static constexpr int kBannerCheck = 220;    // "かくにん"

    // Why preparing failed (downloadError).
    enum DownloadError : int32_t {
        DOWNLOAD_CANNOT_OPEN = 1,
        DOWNLOAD_EARLY_END = 2,
        DOWNLOAD_NOT_HTML = 3,
        DOWNLOAD_BAD_LINE = 4,
        DOWNLOAD_STATE = 5,
    };
    // Why loading failed (loadError).
    enum LoadError : int32_t {
        LOAD_NOT_PREPARED = 9,
        LOAD_EARLY_END = 21,
        LOAD_NOT_HTML = 22,
        LOAD_BAD_LINE = 23,
        LOAD_STATE = 24,
    };

    std::array<char16_t, kIdLength> id{};
    int32_t downloadState = 0;
    int32_t downloadError = 0;
    int32_t loadState = 0;
    int32_t loadError = 0;
    std::array<std::array<KyozaiDisplayItem, KyozaiParameters::kGroupItems>,
               KyozaiParameters::kGroups>
        displayItems;
    KyozaiDisplayItem tile;
    std::array<KyozaiAnswerItem, kAnswerItems> answers;
    // 0 Q, 1 H, 2 E is shown besides C.
    int32_t viewGroup = 0;
    int32_t viewerHeight = kDefaultViewerHeight;
    KyozaiParameters params;

    // full also empties id and the four state fields.
    void Reset(bool full);
    void SetId(std::u16string_view text);
    std::u16string_view Id() const;

    // Rebuilds the page folder "kyozai_temp/NNN" of page pageIndex from the
    // material folder and fills the page's answer records from exec.html;
    // heightOut gets the page's viewer height and countOut the number of its
    // answers. False on success; a failure is in downloadState/Error.
    bool Prepare(int32_t& heightOut, const std::string& workFolder, int pageIndex,
                 std::array<AnswerRecord, 10>& answers, int& countOut);
    // Reads the page folder's exec.html again and builds what is shown;
    // captions are the texts of the page's seals (used when pageKind is 2).
    // True on failure (loadState/Error).
    bool Load(const FlashcardCaptions& captions, int32_t pageKind, int pageIndex,
              const std::string& workFolder, const std::array<AnswerRecord, 10>& records);
    // The page folder of page pageIndex (UTF-8, no trailing "/").
    static std::string PageFolder(const std::string& workFolder, int pageIndex);

    // 0 line done, 1 end of the block ("InitHead();"), negative: bad line.
    int ParseParameterLine(std::string_view line);

    // -1 none, 1 "かくにん", 2 "もんだい".
    int BannerCode() const;
    // Offers the click to every answer item and copies each item's state and
    // revealed values back into records (not with testOnly).
    bool ClickAnswers(FloatPoint point, bool testOnly, float zoom,
                      std::array<AnswerRecord, 10>& records, KyozaiAnswerInput* input);
    void CloseAnswerLists();
    // Kind 1: the widget index; kinds 2 and 3: the answer item's index; -1.
    int HitTestChoice(FloatPoint point, float zoom) const;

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
    // Copies the material folder id of sourceFolder to "kyozai_data/<id>" in
    // destinationFolder. False on success.
    static bool CopyToClipboardFolder(std::u16string_view id, const std::string& destinationFolder,
                                      const std::string& sourceFolder);

private:
    // 0 success, else a DownloadError.
    int readExecHtml(const std::string& path);
    void buildDisplayItems(const std::string& pageFolder);
    void buildAnswerItems(const std::string& pageFolder, const FlashcardCaptions& captions,
                          int32_t pageKind, const std::array<AnswerRecord, 10>& records);
};

// The numbers of the material's pages. Hexadecimal digits of text, most
// significant first, other characters skipped; decimal digits, -1 as soon
// as a character is not a digit, 0 for "".
uint32_t ParseHex(std::string_view text);
int32_t ParseDecimal(std::string_view text);

// Replaces the named and numeric forms of < > & " ' / and the no-break
// space, byte-wise over code page 932 text.
std::string DecodeHtmlEntities(std::string_view text);

// The picture a material names: a base name in pageFolder (any folder part
// dropped, a hostile name refused) or "=" and a picture resource number.
QImage KyozaiPicture(const std::string& pageFolder, std::string_view name);
// The program's own pictures of the material: 188 the tile (64 x 64), 219
// and 220 the banners (110 x 28).
const QImage& KyozaiResourcePicture(int resource);

} // namespace folvane
