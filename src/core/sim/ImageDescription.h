#pragma once

#include "image/ImageModel.h"

#include <QByteArray>
#include <QString>

namespace mw {

// What a device gets from an image, in the words of the register map:
// communication values, every frame with its options, every register with its
// frame and bytes. `source` names the file the records came from.
QString describeImage(const ImageModel &model, const QString &source);
QByteArray describeImageJson(const ImageModel &model, const QString &source);

// "0x181" for a frame record's identifier, without the type bit.
QString frameIdText(const TCob_Rec &frame);
// "2.0A (11 bits)" or "2.0B (29 bits)".
QString frameTypeText(const TCob_Rec &frame);

} // namespace mw
