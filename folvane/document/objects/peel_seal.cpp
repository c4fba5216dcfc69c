#include "folvane/document/objects/peel_seal.h"

#include "folvane/document/drawing/draw_helpers.h"
#include "folvane/document/objects/object_geometry.h"
#include "folvane/document/objects/stored_ranges.h"
#include "folvane/document/objects/value_helpers.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QString>

#include <algorithm>

namespace folvane {

namespace {

constexpr std::u16string_view kDefaultFace = u"ＭＳ ゴシック";
constexpr std::u16string_view kEmptyHint = u"ダブルクリックで\n文字が入力できます";
constexpr uint32_t kHintColour = 0xFF7A7A7A; // ARGB
constexpr float kHintPoints = 12.0f;

QString toQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

uint8_t flag(uint8_t stored) {
    return stored != 0 ? 1 : 0;
}

} // namespace

void PRIM_LABEL::ResetFields() {
    // A page reset empties 101 seals: the face is copied whole, made once.
    static const std::array<char16_t, kFaceLength> defaultFace = [] {
        std::array<char16_t, kFaceLength> face{};
        CopyWide(face, kDefaultFace);
        return face;
    }();
    text[0] = 0; // read up to its first zero unit
    fontSize = kDefaultFontSize;
    fontFace = defaultFace;
    textColour = 0;
    fillColour = kDefaultFill;
    lineColour = kDefaultLine;
    italic = bold = underline = strikeout = opened = 0;
}

void PRIM_LABEL::InitNew(const IntRect& rect, std::u16string_view value) {
    prim.InitWithRect(rect);
    transform.Reset();
    ResetFields();
    SetText(value);
}

FloatPoint PRIM_LABEL::DogEar(float boxWidth, float boxHeight) {
    return {std::min(0.25f * boxWidth, 12.0f), std::min(boxHeight / 5.0f, 9.0f)};
}

bool PRIM_LABEL::Peel(bool testOnly) {
    if (opened) {
        return false;
    }
    if (!testOnly) {
        opened = 1;
    }
    return true;
}

void PRIM_LABEL::CopyForPaste(const PRIM_LABEL& source, PRIM_LABEL& target,
                              PasteAttachments& attachments) {
    PRIM::CopyForPaste(source.prim, target.prim, true, attachments);
    CopyTransform(source.transform, target.transform);
    static_cast<CardText&>(target) = source;
    target.fontSize = source.fontSize;
    target.textColour = source.textColour;
    target.fillColour = source.fillColour;
    target.lineColour = source.lineColour;
}

void PRIM_LABEL::Draw(RenderTarget& target, const DrawParams& params) const {
    if (!target.graphics || (params.output && opened)) {
        return;
    }
    QPainter& g = *target.graphics;
    const float z = params.zoom;
    const QRectF box = ObjectBox(prim, z);
    const float L = static_cast<float>(box.x());
    const float T = static_cast<float>(box.y());
    const float W = static_cast<float>(box.width());
    const float H = static_cast<float>(box.height());
    const FloatPoint ear = DogEar(W, H);

    const ScopedWorldTransform world(g, ObjectWorldTransform(prim, transform, z));
    const QPointF card[6] = {{L + ear.x, T}, {L + W, T},     {L + W, T + H},
                             {L, T + H},     {L, T + ear.y}, {L + ear.x, T}};
    g.setPen(Qt::NoPen);
    g.setBrush(ColorFromRef(fillColour));
    g.drawPolygon(card, 6);
    g.setBrush(Qt::NoBrush);

    const int align = Qt::AlignCenter | Qt::TextWordWrap;
    g.save();
    g.setClipRect(box, Qt::IntersectClip); // text stays inside its box
    if (!Text().empty()) {
        g.setFont(ObjectFont(FontFace(), PointsToPixels(z, fontSize), StyleBits()));
        g.setPen(ColorFromRef(textColour));
        g.drawText(box, align, toQString(Text()));
    } else if (!params.output) {
        g.setFont(ObjectFont(FontFace(), PointsToPixels(z, kHintPoints), StyleBits()));
        g.setPen(QColor::fromRgba(kHintColour));
        g.drawText(box, align, toQString(kEmptyHint));
    }
    g.restore();

    const QPointF outline[8] = {
        {L + ear.x, T}, {L + W, T},     {L + W, T + H},         {L, T + H},
        {L, T + ear.y}, {L + ear.x, T}, {L + ear.x, T + ear.y}, {L, T + ear.y}};
    g.setPen(QPen(ColorFromRef(lineColour), 1.0));
    g.drawPolyline(outline, 8);

    if (prim.selected && prim.inUse && !params.output) {
        prim.DrawHandles(g, z, params.cornerOnly, params.multiple);
    }
}

void PRIM_LABEL::Rotate(const FloatPoint* pivot, float degrees) {
    RotatePrim(prim, transform, degrees, pivot);
}

void PRIM_LABEL::GatherSelectionInfo(LabelSelection& info) const {
    MergeCardAttributes(*this, info);
}

void PRIM_LABEL::ApplySelectionInfo(const LabelSelection& info) {
    ApplyCardAttributes(info, *this);
}

bool PRIM_LABEL::Write(XFILE& stream) const {
    return stream.PutTag(kTag) || prim.Write(stream) || stream.PutMatrix(transform) ||
           stream.PutWideString(Text()) || stream.PutFloat(fontSize) ||
           stream.PutWideString(FontFace()) || stream.PutInt(static_cast<int32_t>(textColour)) ||
           stream.PutInt(static_cast<int32_t>(fillColour)) ||
           stream.PutInt(static_cast<int32_t>(lineColour)) || stream.PutByte(flag(italic)) ||
           stream.PutByte(flag(bold)) || stream.PutByte(flag(underline)) ||
           stream.PutByte(flag(strikeout)) || stream.PutByte(flag(opened)) ||
           stream.PutTag(XFILE_END_MARK);
}

bool PRIM_LABEL::Read(XFILE& stream) {
    prim.Init();
    transform.Reset();
    ResetFields();
    int32_t colours[3] = {};
    uint8_t styles[5] = {};
    if (stream.ExpectString(kTag) || prim.Read(stream) || stream.GetMatrix(transform) ||
        stream.GetWideString(text.data(), kTextLength) ||
        stream.GetFloatWithin(fontSize, kMinStoredPoints, kMaxStoredPoints, kDefaultFontSize) ||
        stream.GetWideString(fontFace.data(), kFaceLength) || stream.GetInt(colours[0]) ||
        stream.GetInt(colours[1]) || stream.GetInt(colours[2]) || stream.GetBytes(styles, 5) ||
        stream.ExpectString(XFILE_END_MARK)) {
        return true;
    }
    textColour = static_cast<uint32_t>(colours[0]);
    fillColour = static_cast<uint32_t>(colours[1]);
    lineColour = static_cast<uint32_t>(colours[2]);
    italic = flag(styles[0]);
    bold = flag(styles[1]);
    underline = flag(styles[2]);
    strikeout = flag(styles[3]);
    opened = flag(styles[4]);
    return false;
}

} // namespace folvane
