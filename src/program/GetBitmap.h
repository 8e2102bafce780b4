#pragma once
// The program editor's pictures, compiled in as resources (":/pictures/NAME.bmp"):
// 'lfo' (480 x 60, eight frames) and 'vel' (780 x 60, thirteen frames), frame i at
// x = 60 i showing code i. A picture that is missing, is not a 4-bit BMP of its size
// or does not decode comes back null; the views then draw no frame and work on.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The decoded picture, or a null image. name: "lfo" or "vel".
QImage GetBitmap(const char* name);

// The decoding step: data must be a 4-bit uncompressed BMP of exactly that size.
QImage DecodePicture(const QByteArray& data, QSize expected);

// Reads the pictures from NAME.bmp in this folder instead of the resources; empty
// restores the resources. For tests.
void SetPictureFolder(const QString& folder);
