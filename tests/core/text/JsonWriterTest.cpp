#include "text/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <gtest/gtest.h>

// The writer must give the bytes QJsonDocument gives for the same document:
// reports written by it replaced reports written through QJsonDocument.

namespace {

// Strings that take each path of the escaping: the short escapes, other
// control characters, DEL, a slash, two- and three-byte UTF-8, a surrogate
// pair and lone halves of one.
const QString kHardStrings[] = {
    QString(),
    QStringLiteral("plain"),
    QString::fromUtf8("q\"b\\s\b\f\n\r\t"),
    QString::fromUtf8("\x01\x1f\x7f/"),
    QString::fromUtf8("\xc3\xa9\xe2\x80\xa8\xf0\x9f\x98\x80"),
    QString(QChar(0xD800)) + u'x',
    QString(QChar(0xDC00)),
    QString(QChar(0xD83D)),
};

TEST(JsonWriterTest, WritesWhatQJsonDocumentWritesForEveryKindOfValue)
{
    QJsonObject expected;
    mw::JsonWriter json;
    json.beginObject();
    // Members in the order of their names, upper case first, as QJsonObject
    // keeps them.
    json.key(u"Beta");
    json.value(true);
    expected.insert(QStringLiteral("Beta"), true);
    json.key(u"alpha");
    json.value(-5);
    expected.insert(QStringLiteral("alpha"), -5);
    json.key(u"emptyObject");
    json.beginObject();
    json.endObject();
    expected.insert(QStringLiteral("emptyObject"), QJsonObject());
    json.key(u"nothing");
    json.null();
    expected.insert(QStringLiteral("nothing"), QJsonValue());
    json.key(u"strings");
    json.beginArray();
    QJsonArray strings;
    for (const QString &text : kHardStrings) {
        json.value(text);
        strings.append(text);
    }
    json.beginArray();
    json.endArray();
    strings.append(QJsonArray());
    json.beginArray();
    json.beginObject();
    json.key(u"k");
    json.value(QLatin1StringView("v"));
    json.endObject();
    json.endArray();
    strings.append(QJsonArray { QJsonObject { { QStringLiteral("k"), QStringLiteral("v") } } });
    json.endArray();
    expected.insert(QStringLiteral("strings"), strings);
    json.key(u"zeta");
    json.value(qint64(1) << 40);
    expected.insert(QStringLiteral("zeta"), qint64(1) << 40);
    json.endObject();

    EXPECT_EQ(json.finish(), QJsonDocument(expected).toJson(QJsonDocument::Indented));
}

TEST(JsonWriterTest, TopLevelArraysAndRandomStringsMatchQJsonDocument)
{
    {
        mw::JsonWriter json;
        json.beginArray();
        json.endArray();
        EXPECT_EQ(json.finish(), QJsonDocument(QJsonArray()).toJson(QJsonDocument::Indented));
    }
    QRandomGenerator random(2312);
    for (int round = 0; round < 200; ++round) {
        QString text;
        const int length = random.bounded(12);
        for (int i = 0; i < length; ++i) {
            // Mostly low code points, where the escapes are, and some of
            // every plane and of the surrogate range.
            const int pick = random.bounded(4);
            const char16_t unit = pick == 0 ? char16_t(random.bounded(0x80))
                : pick == 1                 ? char16_t(0xD800 + random.bounded(0x800))
                                            : char16_t(random.bounded(0x10000));
            text.append(QChar(unit));
        }
        mw::JsonWriter json;
        json.beginArray();
        json.value(text);
        json.endArray();
        ASSERT_EQ(json.finish(), QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Indented))
            << "round " << round;
    }
}

} // namespace
