#pragma once

// Reads the scenario tables that the desktop and the browser tests share
// (tests/scenarios/*.json).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace scenarios {

// A table file's top-level object; a file that is missing or not JSON fails the test.
inline QJsonObject load(const char* fileName)
{
    QFile file(QStringLiteral(KELDORA_SCENARIOS_DIR "/") + QString::fromUtf8(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << fileName;
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject())
        ADD_FAILURE() << fileName << ": " << error.errorString().toStdString() << " at " << error.offset;
    return document.object();
}

// A text is a string, {"repeat": s, "times": n} for s written n times, or a list of these.
inline std::string text(const QJsonValue& value)
{
    if (value.isString())
        return value.toString().toStdString();
    if (value.isArray()) {
        std::string joined;
        for (const QJsonValue& part : value.toArray())
            joined += text(part);
        return joined;
    }
    const QJsonObject run = value.toObject();
    const std::string piece = run.value("repeat").toString().toStdString();
    std::string repeated;
    for (int i = run.value("times").toInt(-1); i > 0; --i)
        repeated += piece;
    if (piece.empty() || run.value("times").toInt(-1) < 0)
        ADD_FAILURE() << "not a text: " << QJsonDocument(QJsonArray{value}).toJson().toStdString();
    return repeated;
}

inline std::vector<std::string> texts(const QJsonValue& value)
{
    std::vector<std::string> result;
    for (const QJsonValue& item : value.toArray())
        result.push_back(text(item));
    return result;
}

inline std::map<std::string, std::string> textsByControl(const QJsonValue& value)
{
    std::map<std::string, std::string> result;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        result[it.key().toStdString()] = text(it.value());
    return result;
}

}  // namespace scenarios
