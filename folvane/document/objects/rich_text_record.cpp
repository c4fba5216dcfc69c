// The record "e_rtxt" of a text frame, the copy of one frame into another
// and the conversion of version-14 old text objects.

#include "folvane/document/file/document_messages.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/old_text.h"
#include "folvane/document/objects/rich_text.h"
#include "folvane/document/objects/rich_text_markup.h"
#include "folvane/document/objects/stored_ranges.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace folvane {

namespace {

void showCode(const char* code) {
    ShowDocumentMessage(code, DocumentMessageIcon::None);
}

// A failure of a field after the header names the field by a code.
bool failed(bool result, const char* code) {
    if (result) {
        showCode(code);
    }
    return result;
}

uint8_t flag(bool value) {
    return value ? 1 : 0;
}

// White space as the C library's iswspace judges it.
bool isWideSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Runs of blanks that begin with an ideographic space go before a line feed.
std::u16string dropSpacesBeforeLineFeeds(std::u16string text) {
    for (std::size_t p = 0; p < text.size(); ++p) {
        if (text[p] != u'\u3000') {
            continue;
        }
        const std::size_t lineFeed = text.find(u'\n', p);
        if (lineFeed == std::u16string::npos) {
            break;
        }
        std::size_t end = lineFeed;
        while (end > p && isWideSpace(text[end - 1])) {
            --end;
        }
        text.erase(end, lineFeed - end);
        p = end; // the line feed; the loop steps past it
    }
    return text;
}

// Tabs become blanks and the carriage return of each CR LF goes.
std::string plainLines(std::string_view cp932) {
    std::string out;
    out.reserve(cp932.size());
    for (std::size_t i = 0; i < cp932.size(); ++i) {
        const char c = cp932[i];
        if (platform::isLeadByte(static_cast<unsigned char>(c)) && i + 1 < cp932.size()) {
            out += c;
            out += cp932[++i];
        } else if (c == '\t') {
            out += ' ';
        } else if (!(c == '\r' && i + 1 < cp932.size() && cp932[i + 1] == '\n')) {
            out += c;
        }
    }
    return out;
}

} // namespace

bool PRIM_RichTEXT::Write(XFILE& stream, const TextFrameStart* start) const {
    std::string markup;
    ToMarkup(markup);
    if (!OptimizeRichTextMarkup(markup)) {
        ShowDocumentMessage(platform::sjis("RichTextPrimの最適化でエラーが発生しました。"),
                            DocumentMessageIcon::None);
    }
    if (markup.size() >= kMarkupLimit) {
        // More attribute changes than the record holds: the frame keeps what
        // fits, cut between two characters, and the user is told.
        markup.resize(MarkupCutLength(markup, kMarkupLimit - 1));
        ShowDocumentMessage(
            platform::sjis(
                "「字」のわくの文字や書式が多すぎるため、わくの後ろの文字を保存できません"
                "でした。"),
            DocumentMessageIcon::Warning);
    }
    // A frame being edited is written as its editing leaves it: the frame
    // the text was fitted into and the turn it was shown without go back.
    PRIM frame = prim;
    if (start != nullptr) {
        frame.cx = start->cx;
        frame.cy = start->cy;
        frame.width = start->width;
        frame.height = start->height;
    }
    const PrimTransform& turn =
        start != nullptr && start->transform.isSet ? start->transform : transform;
    if (stream.PutTag(kTag) || frame.Write(stream)) {
        return true;
    }
    return failed(stream.PutMatrix(turn), "01") || failed(stream.PutFloat(pointSize), "03") ||
           failed(stream.PutWideString(FaceName()), "04") ||
           failed(stream.PutInt(static_cast<int32_t>(color)), "05") ||
           failed(stream.PutInt(static_cast<int32_t>(backColor)), "06") ||
           failed(stream.PutInt(static_cast<int32_t>(lineColor)), "07") ||
           failed(stream.PutBool(italic != 0), "08") || failed(stream.PutBool(bold != 0), "09") ||
           failed(stream.PutBool(underline != 0), "10") || failed(stream.PutString(markup), "12") ||
           failed(stream.PutBool(vertical != 0), "13") ||
           failed(stream.PutBool(drawBorder != 0), "14") ||
           failed(stream.PutBool(fillBackground != 0), "15") ||
           failed(stream.PutInt(align), "16") || failed(stream.PutInt(linePitch), "17") ||
           failed(stream.PutTag(XFILE_END_MARK), "18");
}

bool PRIM_RichTEXT::Read(XFILE& stream) {
    Reset();
    int32_t colours[3] = {};
    bool styles[3] = {};
    std::string markup;
    if (stream.ExpectString(kTag) || prim.Read(stream) || stream.GetMatrix(transform) ||
        stream.GetFloatWithin(pointSize, kMinStoredPoints, kMaxStoredPoints, kDefaultPointSize) ||
        stream.GetWideString(faceName.data(), kFaceLength) || stream.GetInt(colours[0]) ||
        stream.GetInt(colours[1]) || stream.GetInt(colours[2]) || stream.GetBool(styles[0]) ||
        stream.GetBool(styles[1]) || stream.GetBool(styles[2]) ||
        stream.GetString(markup, kMarkupLimit)) {
        return true;
    }
    color = static_cast<uint32_t>(colours[0]);
    backColor = static_cast<uint32_t>(colours[1]);
    lineColor = static_cast<uint32_t>(colours[2]);
    italic = flag(styles[0]);
    bold = flag(styles[1]);
    underline = flag(styles[2]);
    // A broken mark keeps the characters read before it.
    FromMarkup(markup);
    bool switches[3] = {};
    if (stream.GetBool(switches[0]) || stream.GetBool(switches[1]) || stream.GetBool(switches[2]) ||
        stream.GetInt(align) || stream.GetInt(linePitch) || stream.ExpectString(XFILE_END_MARK)) {
        return true;
    }
    vertical = flag(switches[0]);
    drawBorder = flag(switches[1]);
    fillBackground = flag(switches[2]);
    linePitch = WithinOr(linePitch, 0, kMaxStoredLinePitch, kDefaultLinePitch);
    return false;
}

void PRIM_RichTEXT::CopyFrom(const PRIM_RichTEXT& source, bool keepGroups,
                             PasteAttachments& attachments) {
    PRIM::CopyForPaste(source.prim, prim, keepGroups, attachments);
    CopyTransform(source.transform, transform);
    faceName = source.faceName;
    pointSize = source.pointSize;
    color = source.color;
    backColor = source.backColor;
    lineColor = source.lineColor;
    italic = source.italic;
    bold = source.bold;
    underline = source.underline;
    vertical = source.vertical;
    drawBorder = source.drawBorder;
    fillBackground = source.fillBackground;
    align = source.align;
    linePitch = source.linePitch;
    // The characters as they are: what the markup would carry, without the
    // record's limit on it.
    chars = source.chars;
}

void PRIM_RichTEXT::ImportOldText(const PRIM_TEXT& old) {
    Reset();
    PRIM::CopyHeader(old.prim, prim);
    // The old frame stays in its group: the page's other objects keep their
    // group numbers too (the paste's shift does not apply here).
    prim.groupId = old.prim.groupId;
    CopyTransform(old.transform, transform);

    AppendPlainText(
        plainLines(platform::utf16ToCp932(dropSpacesBeforeLineFeeds(std::u16string(old.Text())))));

    StatedText64 face;
    SetTextValue64(old.Face(), face);
    ApplyFaceName(face, WholeText());
    // A size from a damaged file is kept to the sizes a character can have.
    const float points = std::isfinite(old.pointSize)
                             ? std::clamp(old.pointSize, 0.0f, static_cast<float>(kMaxFontPoints))
                             : 24.0f;
    ApplyPointSize({1, points}, WholeText());

    color = old.textColour;
    const TextRange whole = WholeText();
    SetColor(whole, old.textColour);
    backColor = old.backColour;
    lineColor = old.borderColour;
    italic = old.italic;
    bold = old.bold;
    underline = old.underline;
    vertical = old.vertical;
    drawBorder = old.borderOn;
    fillBackground = old.backOn;
    // Old frames aligned right with every value but 0 and 1.
    align = old.alignment == 0 || old.alignment == 1 ? old.alignment : TEXT_ALIGN_RIGHT;
    linePitch = kDefaultLinePitch;
    SetItalic(whole, italic != 0);
    SetBold(whole, bold != 0);
    SetUnderline(whole, underline != 0);
}

} // namespace folvane
