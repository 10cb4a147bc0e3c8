#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <string>
#include <vector>

namespace mw {

// Writes JSON straight into bytes, in exactly the form
// QJsonDocument::toJson(QJsonDocument::Indented) gives (four spaces a level,
// "\u001f" for control characters), at a fraction of its cost: a report of
// thousands of registers need not build a document in memory first.
// QJsonObject sorts its members by name; here the caller writes them in that
// order (a debug build checks it), so nothing is held back or copied.
//
//     JsonWriter json;
//     json.beginObject();
//     json.key(u"name"); json.value(name);
//     json.endObject();
//     QByteArray bytes = json.finish();
class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The name of the next value inside an object.
    void key(QStringView name);

    void value(const QString &text);
    void value(QLatin1StringView text);
    void value(qint64 number);
    void value(int number) { value(qint64(number)); }
    void value(bool truth);
    void null();

    // The document, with its closing line end; the writer is empty after it.
    QByteArray finish();

private:
    struct Level {
        bool object = false;
        qsizetype count = 0;
        QString lastKey; // only where members are checked (debug builds)
    };

    void beforeValue();
    void begin(bool object);
    void end();
    void appendIndent(qsizetype level);
    void appendQuoted(QStringView text);

    std::vector<Level> m_levels;
    // A standard string rather than a QByteArray: its appends are inline, and
    // a report appends millions of characters.
    std::string m_out;
};

// A string as JSON writes it, without the quotes.
QByteArray jsonEscaped(QStringView text);

} // namespace mw
