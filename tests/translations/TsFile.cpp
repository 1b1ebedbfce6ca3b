#include "TsFile.h"

#include <QFile>
#include <QXmlStreamReader>

namespace razidoziv {

bool ReadTsFile(const std::string& path, TsFile& file) {
    QFile input(QString::fromStdString(path));
    if (!input.open(QIODevice::ReadOnly)) return false;
    file = {};
    QXmlStreamReader xml(&input);
    std::string context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QStringView name = xml.name();
        if (name == u"TS") {
            file.language = xml.attributes().value(QStringLiteral("language")).toString().toStdString();
        } else if (name == u"name") {
            context = xml.readElementText().toStdString();
        } else if (name == u"message") {
            file.messages.push_back({context, {}, {}, {}});
        } else if (name == u"source" && !file.messages.empty()) {
            file.messages.back().source = xml.readElementText().toStdString();
        } else if (name == u"translation" && !file.messages.empty()) {
            TsMessage& message = file.messages.back();
            message.type = xml.attributes().value(QStringLiteral("type")).toString().toStdString();
            message.translation = xml.readElementText().toStdString();
        }
    }
    return !xml.hasError();
}

}  // namespace razidoziv
