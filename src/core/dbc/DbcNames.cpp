/*
 * Names and classifies the words of a DBC file: the keyword lists, the wider set of name
 * characters the reader accepts, and the strict ASCII identifiers the writer makes. The keyword
 * lists are function-local statics built on first use. allKeywords extends dbcStatementKeywords,
 * which extends dbcSkippedStatements, so each list holds the one before it. toDbcNodeName builds
 * on toDbcIdentifier and adds "_" until the name is no keyword.
 */
#include "dbc/DbcNames.h"

namespace mw {

namespace {

// ASCII only, unlike isDbcNameChar, so names made by the writer read back with stricter tools.
bool isAsciiIdentStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isAsciiIdentChar(QChar c)
{
    return isAsciiIdentStart(c) || (c >= u'0' && c <= u'9');
}

const QStringList &allKeywords()
{
    // Adds the keywords that also name objects or relations; these end a node list but are not
    // statement-only.
    static const QStringList keywords = dbcStatementKeywords()
        + QStringList { QStringLiteral("BU_"), QStringLiteral("BO_"), QStringLiteral("SG_"),
              QStringLiteral("BU_SG_REL_"), QStringLiteral("BU_EV_REL_"), QStringLiteral("BU_BO_REL_") };
    return keywords;
}

} // namespace

const QStringList &dbcSkippedStatements()
{
    static const QStringList statements = {
        QStringLiteral("VAL_TABLE_"),
        QStringLiteral("BA_DEF_REL_"),
        QStringLiteral("BA_REL_"),
        QStringLiteral("BA_DEF_DEF_REL_"),
        QStringLiteral("BA_DEF_SGTYPE_"),
        QStringLiteral("BA_SGTYPE_"),
        QStringLiteral("SIG_GROUP_"),
        QStringLiteral("SIG_VALTYPE_"),
        QStringLiteral("SIGTYPE_VALTYPE_"),
        QStringLiteral("EV_"),
        QStringLiteral("ENVVAR_DATA_"),
        QStringLiteral("SGTYPE_"),
        QStringLiteral("SGTYPE_VAL_"),
        QStringLiteral("SIG_TYPE_REF_"),
        QStringLiteral("BO_TX_BU_"),
        QStringLiteral("SG_MUL_VAL_"),
        QStringLiteral("CAT_DEF_"),
        QStringLiteral("CAT_"),
        QStringLiteral("FILTER"),
    };
    return statements;
}

const QStringList &dbcStatementKeywords()
{
    static const QStringList keywords = dbcSkippedStatements()
        + QStringList { QStringLiteral("VERSION"), QStringLiteral("NS_"), QStringLiteral("BS_"), QStringLiteral("CM_"),
              QStringLiteral("VAL_"), QStringLiteral("BA_DEF_"), QStringLiteral("BA_DEF_DEF_"), QStringLiteral("BA_") };
    return keywords;
}

bool isDbcKeyword(QStringView word)
{
    return allKeywords().contains(word);
}

bool isDbcNameChar(QChar c)
{
    // isLetter also takes letters outside ASCII, but digits are ASCII only.
    return c.isLetter() || (c >= u'0' && c <= u'9') || c == u'_';
}

bool isDbcIdentifier(const QString &name)
{
    if (name.isEmpty() || !isAsciiIdentStart(name.at(0)))
        return false;
    for (QChar c : name) {
        if (!isAsciiIdentChar(c))
            return false;
    }
    return true;
}

QString toDbcIdentifier(const QString &name)
{
    QString result;
    // One extra character is reserved for a possible leading "_".
    result.reserve(name.size() + 1);
    // Each UTF-16 unit is handled on its own: "3 Phase" becomes "3_Phase", and then "_3_Phase"
    // because a digit cannot come first. An empty name gives "_".
    for (QChar c : name)
        result.append(isAsciiIdentChar(c) ? c : QChar(u'_'));
    if (result.isEmpty() || !isAsciiIdentStart(result.at(0)))
        result.prepend(u'_');
    return result;
}

QString toDbcNodeName(const QString &name)
{
    QString result = toDbcIdentifier(name);
    // Example: "BO " becomes "BO_", which is a keyword, so the result is "BO__".
    while (isDbcKeyword(result))
        result.append(u'_');
    return result;
}

} // namespace mw
