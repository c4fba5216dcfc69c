#pragma once
// Helpers of the programs that draw the simulations' artwork at build time:
// a picture drawn with QPainter (antialiasing off) on a fixed palette of at
// most 256 colours becomes an 8-bit RLE8 BMP file image; sounds are written
// as PCM WAV files; texts in fixed boxes are drawn small enough to fit.

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class QPainter;

namespace simulations::common::art {

// The palette index of each pixel: the entry of exactly its colour, else the
// nearest one (text edges and the like).
std::vector<std::uint8_t> ToPaletteIndices(const QImage& picture, const std::vector<QRgb>& palette);

// The picture as an RLE8 BMP file image with the palette as its colour table.
std::vector<std::uint8_t> ToRle8Bmp(const QImage& picture, const std::vector<QRgb>& palette);

// A mono 16-bit PCM WAV file image.
std::vector<std::uint8_t> MakeWave(int sampleRate, const std::vector<std::int16_t>& samples);

// The font, made smaller a pixel at a time until the text, drawn with the
// flags (Qt::AlignmentFlag, Qt::TextWordWrap), fits the box: the artwork's
// boxes are fixed, and the installed fonts run wider than the ones it was
// laid out for. A font that fits is returned as it is; none goes below 8
// pixels.
QFont FittedFont(const QFont& font, const QRect& box, int flags, const QString& text);

// Draws the text in the box with the painter's font fitted to it.
void DrawFittedText(QPainter& painter, const QRect& box, int flags, const QString& text);

// Writes the bytes to the path; false (with a line on stderr) when it cannot.
bool WriteBytes(const QString& path, const std::vector<std::uint8_t>& bytes);

} // namespace simulations::common::art
