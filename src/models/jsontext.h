#pragma once

#include <QByteArray>
#include <QStringView>

namespace jel {

// Appends `text` as a JSON string literal (UTF-8, quotes included). Used where member order
// matters, which QJsonObject does not keep.
void appendJsonString(QByteArray &out, QStringView text);
void appendJsonString(QByteArray &out, QByteArrayView utf8);

} // namespace jel
