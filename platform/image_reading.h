#pragma once
// Pictures of a known format read by Qt's reader of that format alone. A
// reader left to find the format, and one told the format but left to detect
// it too, first asks every installed image plugin whether it reads the data,
// which loads them all: milliseconds at a program's first picture.

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>

namespace platform {

// Makes reader read as format ("png") and nothing else.
void readOnlyAs(QImageReader& reader, const QByteArray& format);

// The picture of a file (a resource ":/..." too), or of bytes, in format;
// null where it does not read as one.
QImage readImageAs(const QString& path, const QByteArray& format);
QImage readImageAs(const QByteArray& bytes, const QByteArray& format);

} // namespace platform
