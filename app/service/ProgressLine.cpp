#include "ProgressLine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

namespace razidoziv::service {
namespace {

// Marks the lines that are steps among whatever else the work says on standard error.
constexpr char Mark[] = "razidozivd-step ";

}  // namespace

std::string ProgressLineOf(const ProgressStep& step) {
    QJsonArray fields{step.finished, step.port.number, QString::fromStdString(step.port.device),
                      QString::fromStdString(step.lineSettings), step.tryNumber};
    return Mark + QJsonDocument(fields).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

std::optional<ProgressStep> ProgressStepOf(const std::string& line) {
    if (!line.starts_with(Mark)) return std::nullopt;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(line.substr(sizeof(Mark) - 1)));
    const QJsonArray fields = document.array();
    if (fields.size() != 5 || !fields[0].isBool() || !fields[1].isDouble() ||
        !fields[2].isString() || !fields[3].isString() || !fields[4].isDouble()) {
        return std::nullopt;
    }
    ProgressStep step;
    step.finished = fields[0].toBool();
    step.port.number = fields[1].toInt();
    step.port.device = fields[2].toString().toStdString();
    step.lineSettings = fields[3].toString().toStdString();
    step.tryNumber = fields[4].toInt();
    return step;
}

}  // namespace razidoziv::service
